#include "features/products/products_test_support.h"

using namespace producttest;

namespace {

// The point-of-sale search over the seeded catalogue of business 1:
//  1 "Espresso Beans 1kg" MH0001 (single; stock 40 at 1, 12 at 2)
//  2 "Harbour T-Shirt" MH0002 (variable: MH0002-1..3; stock 15, 20, 0 at 1)
//  3 "Butter Croissant" MH0003 (single; 60 at 1, 24 at 2)
//  4 "Loose Green Tea" 0004 (single; 7.5 at 1)
class PosSearchTest : public CatalogueSandboxTest
{
protected:
    void SetUp() override
    {
        CatalogueSandboxTest::SetUp();
        await(repository().forceFullProductSync());
    }
    PosSearchResult search(const QString& q, qint64 location = 1) { return await(repository().handlePosSearch(location, q)); }
    static QString variationOf(const PosSearchResult& r)
    {
        const auto* added = std::get_if<PosSearchResult::ItemAdded>(&r.value);
        return added ? added->variationDetail.subSku.value_or(QString()) + QStringLiteral(" x")
                           + QString::number(added->quantity)
                     : r.toString().left(40);
    }
};

TEST_F(PosSearchTest, WordSearchOutcomes)
{
    EXPECT_EQ(search(QStringLiteral("   ")), PosSearchResult::updateProductList(QString()));
    EXPECT_EQ(variationOf(search(QStringLiteral(" croissant "))), QStringLiteral("MH0003 x1"));
    const PosSearchResult shirt = search(QStringLiteral("harbour"));
    ASSERT_TRUE(std::holds_alternative<PosSearchResult::VariationSelectionRequired>(shirt.value));
    EXPECT_EQ(search(QStringLiteral("e")), PosSearchResult::updateProductList(QStringLiteral("e")));
    EXPECT_EQ(search(QStringLiteral("nothing like this")), PosSearchResult::noMatch());
    // The tea is stocked at location 1 only.
    EXPECT_EQ(search(QStringLiteral("green tea"), 2), PosSearchResult::noMatch());
}

// A whole download written in many small transactions (each flush of the
// index adds a piece) leaves the index in one piece, and that piece finds
// what the search means: the plain LIKE scan, word by word.
class SearchIndexPiecesTest : public CatalogueSandboxTest
{
protected:
    QList<qint64> matches(const QString& term, WordSearchMode mode)
    {
        return db().runBlocking([term, mode](Connection& c) {
            const SqlExpr where = productWordSearch(term, mode);
            QList<qint64> ids;
            c.forEachRow(QStringLiteral("SELECT p.local_id FROM products_table p WHERE ") + where.sql()
                             + QStringLiteral(" ORDER BY p.local_id"),
                         where.args(), [&](Statement& s) { ids.append(s.int64(0)); });
            return ids;
        });
    }
    int pieces()
    {
        return db().runBlocking([](Connection& c) { return productSearchIndexSegments(c); });
    }
};

TEST_F(SearchIndexPiecesTest, AWholeDownloadLeavesOnePieceThatFindsWhatTheScanFinds)
{
    sandbox::generateProductCatalogue(server().database(), 1, 40, {1, 2});
    context_.cataloguePageSize = 3;
    context_.productsPerWrite = 3;
    await(repository().forceFullProductSync());
    EXPECT_EQ(pieces(), 1);
    const QStringList terms{QStringLiteral("coffee"), QStringLiteral("e"),      QStringLiteral("12"),
                            QStringLiteral("mh0002-2"), QStringLiteral("tea 1"), QStringLiteral("nothing here")};
    for (const QString& term : terms) {
        SCOPED_TRACE(term.toStdString());
        EXPECT_EQ(matches(term, WordSearchMode::index), matches(term, WordSearchMode::plain));
    }
    // A second download over it rewrites the docs: one piece again.
    server().database().exec("UPDATE products SET name = 'Renamed ' || name WHERE id % 5 = 0");
    await(repository().forceFullProductSync());
    EXPECT_EQ(pieces(), 1);
    EXPECT_EQ(matches(QStringLiteral("renamed"), WordSearchMode::index), matches(QStringLiteral("renamed"), WordSearchMode::plain));
    EXPECT_FALSE(matches(QStringLiteral("renamed"), WordSearchMode::plain).isEmpty());
    EXPECT_NO_THROW(db().runBlocking([](Connection& c) {
        c.execute(QStringLiteral("INSERT INTO catalogue_search_fts (catalogue_search_fts) VALUES ('integrity-check')"));
    }));
}

// A change pull writes page after page, each leaving a piece of the index:
// one that rewrote a large share of the catalogue merges them again, one of a
// few products leaves that to the index's own merges.
TEST_F(SearchIndexPiecesTest, AChangePullOfALargeShareOfTheCatalogueMergesTheIndex)
{
    sandbox::generateProductCatalogue(server().database(), 1, 40, {1, 2});
    // Changed long ago: the pulls bring only what the test changes.
    server().database().exec("UPDATE products SET updated_at = '2020-01-01T00:00:00.000Z'");
    context_.cataloguePageSize = 3;
    await(repository().forceFullProductSync());
    ASSERT_EQ(pieces(), 1);
    await(db().appSettingsDao().setIntValue(QStringLiteral("last_full_product_sync_timestamp_v1"),
                                            QDateTime::currentMSecsSinceEpoch()));
    const qint64 stored = scalar(QStringLiteral("SELECT COUNT(*) FROM products_table"));
    // A few seconds ago: the server is asked by whole seconds.
    const std::string earlier = QDateTime::currentDateTimeUtc().addSecs(-3).toString(Qt::ISODateWithMs).toStdString();
    server().database().exec("UPDATE products SET name = name || ' Again', updated_at = ? WHERE id = 1", {earlier});
    EXPECT_EQ(await(repository().pullProductChanges()), 2); // at both locations
    EXPECT_GT(pieces(), 1);

    const std::string later = QDateTime::currentDateTimeUtc().addSecs(2).toString(Qt::ISODateWithMs).toStdString();
    server().database().exec("UPDATE products SET name = 'Renamed ' || name, updated_at = ? WHERE id % 4 = 0", {later});
    const qint64 renamed = serverScalar("SELECT COUNT(*) FROM products WHERE id % 4 = 0");
    ASSERT_GE(renamed * 10, stored);
    ASSERT_LT(renamed * 2, stored) << "a pull, not the whole download";
    const std::optional<int> pulled = await(repository().pullProductChanges());
    ASSERT_TRUE(pulled.has_value());
    EXPECT_GE(*pulled, renamed); // most of them at both locations
    EXPECT_EQ(pieces(), 1);
    EXPECT_EQ(matches(QStringLiteral("renamed"), WordSearchMode::index).size(), renamed);
    for (const QString& term : {QStringLiteral("renamed"), QStringLiteral("again"), QStringLiteral("e 1")})
        EXPECT_EQ(matches(term, WordSearchMode::index), matches(term, WordSearchMode::plain)) << term.toStdString();
    EXPECT_NO_THROW(db().runBlocking([](Connection& c) {
        c.execute(QStringLiteral("INSERT INTO catalogue_search_fts (catalogue_search_fts) VALUES ('integrity-check')"));
    }));
}

TEST_F(PosSearchTest, ExactSubSkuChecksTheStock)
{
    EXPECT_EQ(variationOf(search(QStringLiteral("MH0002-2"))), QStringLiteral("MH0002-2 x1"));
    EXPECT_EQ(search(QStringLiteral("MH0002-3")),
              PosSearchResult::error(QStringLiteral("Error during direct SKU lookup: Exception: The quantity of this product "
                                                    "(Harbour T-Shirt - L) has run out.")));
    posSettings_ = QJsonObject{{QStringLiteral("allow_overselling"), QStringLiteral("  YES ")}};
    EXPECT_EQ(variationOf(search(QStringLiteral("MH0002-3"))), QStringLiteral("MH0002-3 x1"));
    posSettings_.reset();

    // Two variations with one sub-SKU.
    db().runBlocking([](Connection& c) { c.execute(QStringLiteral("UPDATE variations SET sub_sku = 'MH0002-1' WHERE server_id = 3")); });
    EXPECT_EQ(search(QStringLiteral("MH0002-1")),
              PosSearchResult::error(QStringLiteral("Error during direct SKU lookup: Bad state: Too many elements")));
}

TEST_F(PosSearchTest, AVariationMadeHereIsFoundAndCheckedByItsLocalId)
{
    QJsonObject data{{"name", "Local Lemonade"}, {"type", "single"}, {"sku", "LEM-1"}, {"enable_stock", 1},
                     {"single_dsp_inc_tax", "2.50"}, {"product_locations", QJsonArray{1}}};
    const Product created = await(repository().createProduct(data));
    EXPECT_TRUE(created.isLocalOnly);
    // Stock 0 after creation: sold out, told as such instead of going to the word search.
    EXPECT_TRUE(std::holds_alternative<PosSearchResult::Error>(search(QStringLiteral("LEM-1")).value));
    const qint64 variationLocalId = created.firstVariation()->localId.value();
    await(repository().variationDao().incrementStockForPurchase(variationLocalId, 1, 3.0));
    const PosSearchResult found = search(QStringLiteral("LEM-1"));
    ASSERT_TRUE(std::holds_alternative<PosSearchResult::ItemAdded>(found.value));
    const auto& item = std::get<PosSearchResult::ItemAdded>(found.value);
    EXPECT_EQ(item.variationDetail.id, -variationLocalId);
    EXPECT_DOUBLE_EQ(item.variationDetail.quantityForLocation(1), 3.0);
    // A sale of it lowers that row.
    EXPECT_EQ(await(repository().productDao().decreaseVariationStock(item.variationDetail.id, 1, 1.0)), 1);
    EXPECT_DOUBLE_EQ(await(repository().getProductDetailsByLocalId(*created.localId))->totalQuantityForLocation(1), 2.0);
}

TEST_F(PosSearchTest, WeighingScaleLabels)
{
    scaleSettings_ = QJsonObject{{"label_prefix", "20"}, {"product_sku_length", 4}, {"qty_length", 1}, {"qty_length_decimal", 2}};
    // Prefix 20, five SKU digits (leading zeros dropped), two whole and three
    // decimal quantity digits, one check digit.
    db().runBlocking([](Connection& c) { c.execute(QStringLiteral("UPDATE products_table SET sku = '123' WHERE server_id = 4")); });
    EXPECT_EQ(variationOf(search(QStringLiteral("2000123012507"))), QStringLiteral("0004 x1.25"));
    EXPECT_EQ(variationOf(search(QStringLiteral("2000123AB2507"))), QStringLiteral("0004 x0.25"));
    EXPECT_EQ(variationOf(search(QStringLiteral("2000123000007"))), QStringLiteral("0004 x0"));
    EXPECT_FALSE(await(repository().findProductByWeighingScaleBarcode(QStringLiteral("200012"))));  // too short
    EXPECT_FALSE(await(repository().findProductByWeighingScaleBarcode(QStringLiteral("2100123012507")))); // other prefix

    scaleSettings_ = QJsonObject{{"product_sku_length", 5}, {"qty_length", 0}, {"qty_length_decimal", 3}};
    const auto scan = await(repository().findProductByWeighingScaleBarcode(QStringLiteral("00012307509")));
    ASSERT_TRUE(scan);
    EXPECT_DOUBLE_EQ(scan->quantity, 0.075);
    EXPECT_EQ(scan->product.sku, QStringLiteral("123"));

    scaleSettings_ = QJsonObject{{"product_sku_length", 0}, {"qty_length", 0}, {"qty_length_decimal", 3}};
    EXPECT_FALSE(await(repository().findProductByWeighingScaleBarcode(QStringLiteral("00012307509"))));
}

TEST_F(PosSearchTest, CodeAtLocationNeedsOneMatch)
{
    const auto one = await(repository().findVariationBySkuOrSubSkuInLocation(QStringLiteral("MH0002-1"), 1));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->variationDetail->subSku, QStringLiteral("MH0002-1"));
    EXPECT_DOUBLE_EQ(one->vld->qtyAvailable, 15.0);
    EXPECT_FALSE(await(repository().findVariationBySkuOrSubSkuInLocation(QStringLiteral("MH0002"), 1))); // three variations
    EXPECT_FALSE(await(repository().findVariationBySkuOrSubSkuInLocation(QStringLiteral("MH0002-1"), 2)));
}

TEST_F(PosSearchTest, LocalReads)
{
    const auto page = await(repository().getPaginatedProductsFromLocalDb(1, true, 1, 2, std::nullopt));
    EXPECT_EQ(page.total, 4);
    EXPECT_EQ(page.data.size(), 2);
    EXPECT_EQ(page.data.first().sku, QStringLiteral("MH0003")); // SKU descending
    const auto empty = await(repository().getPaginatedProductsFromLocalDb(2, true, 1, 50, QStringLiteral("tea")));
    EXPECT_EQ(empty.total, 0);
    EXPECT_TRUE(empty.data.isEmpty());

    const auto several = await(repository().getProductsDetailsByIds({2, 4, 2}));
    EXPECT_EQ(several.size(), 2);
    const auto shirt = await(repository().getProductDetailsById(2));
    ASSERT_TRUE(shirt);
    ASSERT_EQ(shirt->productVariations.size(), 1);
    EXPECT_EQ(shirt->productVariations.first().name, QStringLiteral("Size")); // the group's own name, as downloaded
    EXPECT_EQ(shirt->productVariations.first().variations.size(), 3);

    const auto listed = await(repository().getAllProductsForListView(std::nullopt, std::nullopt,
                                                                      QJsonObject{{"location_id", 2}}, 1, 20, std::nullopt));
    EXPECT_EQ(listed.size(), 2);
    EXPECT_EQ(failureOf(repository().getAllProductsForListView(std::nullopt, std::nullopt, QJsonObject{{"unit_id", "1"}}, 1,
                                                               20, std::nullopt)),
              QStringLiteral("The filter \"unit_id\" must be a number."));

    const auto pairs = await(repository().searchProductsAndVariationsForStockTransfer(1, QStringLiteral("HARBOUR")));
    EXPECT_EQ(pairs.size(), 3); // every variation of a product whose name holds the term
    EXPECT_TRUE(await(repository().searchLocalProducts(1, QStringLiteral("   "))).isEmpty());
}

} // namespace
