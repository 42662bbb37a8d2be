#include "core/database/database_exception.h"
#include "core/database/queued_operation_dao.h"
#include "features/products/database/pending_stock.h"
#include "features/products/database/product_code_lookup.h"
#include "features/products/database/product_search_index.h"
#include "features/schema/app_schema.h"
#include "features/products/products_test_support.h"

using namespace producttest;

namespace {

class ProductTableTest : public CatalogueDatabaseTest
{
};

TEST_F(ProductTableTest, InsertDefaultsAndRequiredColumns)
{
    ProductsTableCompanion minimal;
    minimal.name = QStringLiteral("A");
    minimal.type = QStringLiteral("single");
    minimal.enableStock = true;
    minimal.businessId = qint64(1);
    minimal.isInactive = false;
    minimal.notForSelling = false;
    db_->runBlocking([&](Connection& c) { productsTable.validateInsert(minimal); });
    const qint64 id = db_->runBlocking([&](Connection& c) { return productsTable.insert(c, minimal); });
    const auto row = await(dao().getProductByLocalId(id));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->serverId);
    EXPECT_FALSE(row->sku);
    EXPECT_TRUE(row->needsSync);
    EXPECT_FALSE(row->isSynced || row->isDeletedLocally || row->woocommerceDisableSync || row->enableSerialNumber);
    EXPECT_TRUE(productsTable.text(*row).contains(QStringLiteral("serverId: null")));

    ProductsTableCompanion missing = minimal;
    missing.enableStock = Value<bool>();
    EXPECT_THROW(db_->runBlocking([&](Connection&) { productsTable.validateInsert(missing); }), DataException);

    // Two rows without SKU coexist; the empty text is a value like any other.
    ProductsTableCompanion second = minimal;
    EXPECT_NO_THROW(insertProduct(second));
    second.sku = std::optional<QString>(QString());
    insertProduct(second);
    EXPECT_ANY_THROW(insertProduct(second));
}

TEST_F(ProductTableTest, LocalIdsAreNeverReused)
{
    const qint64 a = insertProduct(productRow(QStringLiteral("A"), QStringLiteral("A"), 1));
    exec(QStringLiteral("DELETE FROM products_table WHERE local_id = ?"), {a});
    EXPECT_GT(insertProduct(productRow(QStringLiteral("B"), QStringLiteral("B"), 2)), a);
}

class WordSearchTest : public CatalogueDatabaseTest
{
protected:
    void SetUp() override
    {
        CatalogueDatabaseTest::SetUp();
        // local id, name, sku, variations (name, sub-sku)
        tea_ = insertProduct(productRow(QStringLiteral("Green Tea Loose"), QStringLiteral("TEA-100"), 1));
        insertVariation(variationRow(tea_, QStringLiteral("Default"), QStringLiteral("TEA-100"), 11));
        shirt_ = insertProduct(productRow(QStringLiteral("Harbour Shirt"), QStringLiteral("SH-2"), 2, true,
                                          QStringLiteral("variable")));
        insertVariation(variationRow(shirt_, QStringLiteral("Large"), QStringLiteral("SH-2-L"), 21));
        insertVariation(variationRow(shirt_, QStringLiteral("Small"), QStringLiteral("SH-2-S"), 22));
        percent_ = insertProduct(productRow(QStringLiteral("Discount 50% Box"), QStringLiteral("BOX50"), 3, false));
        deleted_ = insertProduct(productRow(QStringLiteral("Old Tea"), QStringLiteral("OLD"), 4, false));
        exec(QStringLiteral("UPDATE products_table SET is_deleted_locally = 1 WHERE local_id = ?"), {deleted_});
    }

    QList<qint64> found(const QString& term)
    {
        QList<qint64> ids;
        for (const auto& row : await(dao().getProducts(0, term, 100, 0)))
            ids.append(row.localId);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    qint64 tea_ = 0, shirt_ = 0, percent_ = 0, deleted_ = 0;
};

TEST_F(WordSearchTest, EveryWordSomewhere)
{
    struct Case {
        const char* term;
        QList<qint64> WordSearchTest::*unused;
    };
    EXPECT_EQ(found(QStringLiteral("  GREEN   loose ")), (QList<qint64>{tea_}));
    EXPECT_EQ(found(QStringLiteral("tea")), (QList<qint64>{tea_}));       // the deleted one is hidden
    EXPECT_EQ(found(QStringLiteral("harbour large")), (QList<qint64>{shirt_})); // name + variation name
    EXPECT_EQ(found(QStringLiteral("sh-2-s")), (QList<qint64>{shirt_}));  // a variation's sub-SKU
    EXPECT_EQ(found(QStringLiteral("50%")), (QList<qint64>{percent_}));   // a wildcard word
    EXPECT_EQ(found(QStringLiteral("5_")), (QList<qint64>{percent_}));
    EXPECT_EQ(found(QStringLiteral("sh")), (QList<qint64>{shirt_}));      // a short word
    EXPECT_EQ(found(QStringLiteral("h")), (QList<qint64>{shirt_}));
    EXPECT_EQ(found(QStringLiteral("-")), (QList<qint64>{tea_, shirt_}));
    EXPECT_EQ(found(QStringLiteral("tea shirt")), QList<qint64>());
    EXPECT_EQ(found(QStringLiteral("   ")).size(), 3);
    EXPECT_EQ(await(dao().countProducts(false, std::nullopt, QStringLiteral("a"))), 2);
}

TEST_F(WordSearchTest, TheIndexFollowsRenamesAndDeletes)
{
    exec(QStringLiteral("UPDATE products_table SET name = 'Black Coffee' WHERE local_id = ?"), {tea_});
    EXPECT_EQ(found(QStringLiteral("coffee")), (QList<qint64>{tea_}));
    EXPECT_EQ(found(QStringLiteral("green")), QList<qint64>());
    exec(QStringLiteral("UPDATE variations SET name = 'Medium' WHERE server_id = 21"));
    EXPECT_EQ(found(QStringLiteral("medium")), (QList<qint64>{shirt_}));
    EXPECT_EQ(found(QStringLiteral("me")), (QList<qint64>{shirt_})); // short words are in the index too
    exec(QStringLiteral("DELETE FROM variations WHERE server_id = 22"));
    EXPECT_EQ(found(QStringLiteral("small")), QList<qint64>());
    exec(QStringLiteral("DELETE FROM products_table WHERE local_id = ?"), {percent_});
    EXPECT_EQ(found(QStringLiteral("box")), QList<qint64>());
    // Every index entry was removed with the text it was made from.
    EXPECT_NO_THROW(exec(QStringLiteral("INSERT INTO catalogue_search_fts (catalogue_search_fts) VALUES ('integrity-check')")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM catalogue_search_docs")), 3);
}

// What the search learnt of the index's pieces (how many products hold
// each) follows every write, on this connection or another one: a piece no
// product held a moment ago may be in the product just written.
TEST_F(WordSearchTest, AProductWrittenAfterASearchIsFoundByTheNextOne)
{
    EXPECT_EQ(found(QStringLiteral("zzq tea")), QList<qint64>());
    exec(QStringLiteral("UPDATE products_table SET name = 'Zzq Tea' WHERE local_id = ?"), {tea_});
    EXPECT_EQ(found(QStringLiteral("zzq tea")), (QList<qint64>{tea_}));

    EXPECT_EQ(found(QStringLiteral("zzr")), QList<qint64>());
    {
        const auto other = openCatalogueDatabase(dir_.filePath(QStringLiteral("client.sqlite")));
        const qint64 shirt = shirt_;
        other->runBlocking([shirt](Connection& c) {
            c.execute(QStringLiteral("UPDATE products_table SET name = 'Zzr Shirt' WHERE local_id = ?"), {shirt});
        });
    }
    EXPECT_EQ(found(QStringLiteral("zzr")), (QList<qint64>{shirt_}));
}

// The doc test answers for each word what instr does, all words in one call.
TEST_F(ProductTableTest, TheDocTestAgreesWithInstr)
{
    struct Case {
        QString doc;
        QStringList words;
    };
    const QList<Case> cases{
        {QStringLiteral("smoky lamp 7\ngen0007"), {QStringLiteral("lamp"), QStringLiteral("7")}},
        {QStringLiteral("smoky lamp 7\ngen0007"), {QStringLiteral("lamp"), QStringLiteral("8")}},
        {QStringLiteral("smoky lamp 7"), {QStringLiteral("smoky lamp 7")}},
        {QStringLiteral("smoky lamp 7"), {QStringLiteral("lamp 7\n")}},
        {QStringLiteral("smoky lamp"), {QStringLiteral("")}},
        {QStringLiteral("ünïcode kaffee"), {QStringLiteral("ünï"), QStringLiteral("kaffee")}},
        {QStringLiteral("ünïcode kaffee"), {QStringLiteral("Ünï")}},
        {QStringLiteral("ünïcode"), {QStringLiteral("n\u0308")}},
        {QStringLiteral(""), {QStringLiteral("x")}},
    };
    db_->runBlocking([&](Connection& c) {
        for (const Case& k : cases) {
            SCOPED_TRACE(k.doc.toStdString() + " / " + k.words.join(QLatin1Char('|')).toStdString());
            QString holds = QStringLiteral("SELECT catalogue_doc_holds(?");
            QString instr = QStringLiteral("SELECT 1");
            SqlArgs docAndWords{k.doc};
            SqlArgs pairs;
            for (const QString& w : k.words) {
                holds += QStringLiteral(", ?");
                instr += QStringLiteral(" AND instr(?, ?) > 0");
                docAndWords << w;
                pairs << k.doc << w;
            }
            EXPECT_EQ(c.scalar(holds + QLatin1Char(')'), docAndWords)->toInt64(), c.scalar(instr, pairs)->toInt64());
        }
        EXPECT_TRUE(c.scalar(QStringLiteral("SELECT catalogue_doc_holds(NULL, 'a')"))->isNull());
    });
}

// A catalogue large enough that a page query walks past its first products
// and turns to the index: words from one in three products to none, short
// and long, and every order of the pages.
class SearchPlansTest : public CatalogueDatabaseTest
{
protected:
    void SetUp() override
    {
        CatalogueDatabaseTest::SetUp();
        const char* const adjectives[] = {"Classic", "Fresh", "Wild", "Royal", "Zesty", "Smoky", "Golden"};
        const char* const nouns[] = {"Coffee", "Tea", "Mug", "Lamp", "Shirt"};
        db_->runBlocking([&](Connection& c) {
            c.transaction([&] {
                for (int n = 1; n <= kProducts; ++n) {
                    const QString sku = QStringLiteral("GEN%1").arg(n, 5, 10, QLatin1Char('0'));
                    QString name = QStringLiteral("%1 %2 %3").arg(QLatin1String(adjectives[n % 7]),
                                                                  QLatin1String(nouns[(n / 7) % 5]))
                                       .arg(n);
                    if (n == 1234)
                        name = QStringLiteral("Rare Qi Jacket XL"); // the only "xl", "qi" and "q"
                    // Too many for the index's candidates, yet sparse among the first products by SKU
                    // (from the highest): a page there is only partly filled.
                    if (n <= 1200 || n % 40 == 0)
                        name += QStringLiteral(" Bulk");
                    ProductsTableCompanion p = productRow(name, sku, n, n % 10 != 0, QStringLiteral("variable"));
                    p.brandId = std::optional<qint64>(n % 4 + 1);
                    const qint64 local = productsTable.insert(c, p);
                    for (int k = 0; k < 2; ++k) {
                        const qint64 vid = qint64(n) * 10 + k;
                        variationsTable.insert(c, variationRow(local, QString::fromLatin1(k ? "Large" : "Small"),
                                                               sku + QLatin1Char('-') + QString::number(k + 1), vid));
                        variationLocationDetailsTable.insert(c, stockRow(local, vid, std::nullopt, 1, (n + k) % 3));
                    }
                }
            });
        });
    }

    // The products matching `term` under `filter` with the word conditions
    // evaluated as `mode` has them, in the order and page of `tail`.
    QList<qint64> matching(const QString& term, WordSearchMode mode, const QString& filter, const QString& tail)
    {
        const SqlExpr where = productWordSearch(term, mode);
        return db_->runBlocking([&](Connection& c) {
            QList<qint64> ids;
            c.forEachRow(QStringLiteral("SELECT p.local_id FROM products_table p WHERE p.is_deleted_locally = 0 AND ")
                             + filter + QStringLiteral(" AND ") + where.sql() + tail,
                         where.args(), [&](Statement& s) { ids.append(s.int64(0)); });
            return ids;
        });
    }

    // The same by the plain LIKE scan: what the search means.
    QList<qint64> scanned(const QString& term, const QString& filter, const QString& tail)
    {
        return matching(term, WordSearchMode::plain, filter, tail);
    }

    static QList<qint64> ids(const QList<ProductDbEntity>& rows)
    {
        QList<qint64> out;
        for (const ProductDbEntity& r : rows)
            out.append(r.localId);
        return out;
    }

    static constexpr int kProducts = 3000;
};

TEST_F(SearchPlansTest, EveryWayFindsWhatThePlainScanFinds)
{
    const QStringList terms = {
        QStringLiteral("xl"),          QStringLiteral("q"),           QStringLiteral("qi jacket"),
        QStringLiteral("royal"),       QStringLiteral("mug 12"),      QStringLiteral("zesty lamp 7"),
        QStringLiteral("GEN01234"),    QStringLiteral("gen00321-2"),  QStringLiteral("large"),
        QStringLiteral("nothing here"), QStringLiteral("e"),          QStringLiteral("99"),
        QStringLiteral("ffe"),         QStringLiteral("coffee 1%"),   QStringLiteral("t_a 2"),
        QStringLiteral("\"quoted\""), QStringLiteral("smo 30"),
        // A rare code beside a common word of the variations, codes whose
        // letters are in every product, a word with a piece no product has.
        QStringLiteral("gen01234 small"), QStringLiteral("n0123"),   QStringLiteral("en02-1"),
        QStringLiteral("lamp gen0299"),   QStringLiteral("zzqx lamp"), QStringLiteral("gen0123_ large"),
    };
    const QString stock = QStringLiteral(
        "(p.enable_stock = 0 OR EXISTS (SELECT 1 FROM variation_location_details_table s WHERE s.product_local_id = "
        "p.local_id AND s.location_id = 1 AND s.qty_available > 0.0))");
    for (const QString& term : terms) {
        SCOPED_TRACE(term.toStdString());
        // Every match, whichever way the conditions are evaluated.
        const QList<qint64> all = scanned(term, QStringLiteral("1"), QStringLiteral(" ORDER BY p.local_id"));
        for (WordSearchMode mode : {WordSearchMode::index, WordSearchMode::walk})
            EXPECT_EQ(matching(term, mode, QStringLiteral("1"), QStringLiteral(" ORDER BY p.local_id")), all);
        EXPECT_EQ(await(dao().countProducts(false, std::nullopt, term)), all.size());
        // The selling screen's pages: the first two, and further on.
        using Page = std::pair<qint64, qint64>;
        for (const auto& [limit, offset] : {Page{2, 0}, Page{20, 40}})
            EXPECT_EQ(ids(await(dao().getProducts(1, term, limit, offset))),
                      scanned(term, stock, QStringLiteral(" ORDER BY p.sku DESC LIMIT %1 OFFSET %2").arg(limit).arg(offset)));
        // The product list in an order an index gives and in one it sorts.
        ProductListFilter list;
        list.searchTerm = term;
        list.brandId = qint64(2);
        list.limit = 20;
        list.orderBy = QStringLiteral("sku");
        EXPECT_EQ(ids(await(dao().getAllProductsForListView(list))),
                  scanned(term, QStringLiteral("p.brand_id = 2"), QStringLiteral(" ORDER BY p.sku DESC LIMIT 20")));
        list.orderBy = QStringLiteral("product_name");
        list.ascending = true;
        EXPECT_EQ(ids(await(dao().getAllProductsForListView(list))),
                  scanned(term, QStringLiteral("p.brand_id = 2"),
                          QStringLiteral(" ORDER BY p.name COLLATE NOCASE ASC, p.local_id ASC LIMIT 20")));
        EXPECT_EQ(await(dao().countProductsForListView(list)),
                  scanned(term, QStringLiteral("p.brand_id = 2"), QString()).size());
    }
    // The rare words are there once, and only through the rows that hold them.
    EXPECT_EQ(scanned(QStringLiteral("xl"), QStringLiteral("1"), QString()).size(), 1);
    EXPECT_EQ(await(dao().getProducts(0, QStringLiteral("XL"), 2, 0)).size(), 1);
    EXPECT_EQ(await(dao().getProducts(0, QStringLiteral("zz"), 2, 0)).size(), 0);
}

// The search asks the index for the pieces likeliest to be rare first, and
// learns how many products hold a piece from a sample of its entries: exact
// while they are few, of the right size when they are many.
TEST_F(SearchPlansTest, TheIndexIsAskedForRarePiecesFirstAndSampled)
{
    EXPECT_EQ(productSearchIndexTerms(QStringLiteral("gen01234")),
              (QStringList{QStringLiteral("234"), QStringLiteral("123"), QStringLiteral("012"), QStringLiteral("n01"),
                           QStringLiteral("en0"), QStringLiteral("gen")}));
    EXPECT_EQ(productSearchIndexTerms(QStringLiteral("coffee")), (QStringList{QStringLiteral("fee"), QStringLiteral("cof")}));
    EXPECT_EQ(productSearchIndexTerms(QStringLiteral("xl")), QStringList{QStringLiteral("xl")});
    db_->runBlocking([&](Connection& c) {
        const qint64 highest = c.scalar(QStringLiteral("SELECT max(local_id) FROM catalogue_search_docs"))->toInt64();
        EXPECT_EQ(productSearchTermDocs(c, QStringLiteral("xl"), highest), 1);
        EXPECT_EQ(productSearchTermDocs(c, QStringLiteral("zzq"), highest), 0);
        for (const QString& term : {QStringLiteral("ffe"), QStringLiteral("bul"), QStringLiteral("e")}) {
            SCOPED_TRACE(term.toStdString());
            const qint64 truth = c.scalar(QStringLiteral("SELECT count(*) FROM catalogue_search_docs WHERE instr(doc, ?) > 0"),
                                          {term})
                                     ->toInt64();
            ASSERT_GT(truth, 256);
            const qint64 estimate = productSearchTermDocs(c, term, highest);
            // "bul" is in the first 1,200 products and then one in forty:
            // sampled from the start it looks common three times as often.
            EXPECT_GE(estimate, truth / 3);
            EXPECT_LE(estimate, truth * 3);
        }
    });
}

// A word in too many products for the index's candidates but too few among
// the first products to fill the page there: the page goes on past them,
// offsets counted across both parts. Products without a SKU (sorted first
// going up, last going down, among themselves by local id) keep their
// place, whether the page is found by a walk or among few candidates.
TEST_F(SearchPlansTest, PagesOfAWordTooCommonForTheIndexAndTooRareForTheFirstProducts)
{
    ASSERT_GT(scanned(QStringLiteral("bulk"), QStringLiteral("1"), QString()).size(), 1000);
    const QString inStock = QStringLiteral(
        "(p.enable_stock = 0 OR EXISTS (SELECT 1 FROM variation_location_details_table s WHERE s.product_local_id = "
        "p.local_id AND s.location_id = 1 AND s.qty_available > 0.0))");
    auto checkPages = [&](const QString& term) {
        SCOPED_TRACE(term.toStdString());
        using Page = std::pair<qint64, qint64>;
        for (const auto& [limit, offset] : {Page{2, 0}, Page{3, 1}, Page{20, 10}, Page{20, 40}, Page{50, 30},
                                            Page{10, 1240}, Page{10, 1300}}) {
            SCOPED_TRACE(testing::Message() << "limit " << limit << " offset " << offset);
            const QString tail = QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(offset);
            EXPECT_EQ(ids(await(dao().getProducts(1, term, limit, offset))),
                      scanned(term, inStock, QStringLiteral(" ORDER BY p.sku DESC, p.local_id DESC") + tail));
            ProductListFilter list;
            list.searchTerm = term;
            list.limit = limit;
            list.offset = offset;
            list.orderBy = QStringLiteral("sku");
            for (bool ascending : {false, true}) {
                list.ascending = ascending;
                const QString dir = ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
                EXPECT_EQ(ids(await(dao().getAllProductsForListView(list))),
                          scanned(term, QStringLiteral("1"),
                                  QStringLiteral(" ORDER BY p.sku") + dir + QStringLiteral(", p.local_id") + dir + tail));
            }
            EXPECT_EQ(ids(await(dao().getAllProductsForPurchases(limit, offset, term))),
                      scanned(term, QStringLiteral("p.not_for_selling = 0"),
                              QStringLiteral(" ORDER BY p.name ASC, p.local_id ASC") + tail));
        }
    };
    checkPages(QStringLiteral("bulk"));
    insertProduct(productRow(QStringLiteral("Bulk Box Without SKU"), std::nullopt, 90001, false));
    insertProduct(productRow(QStringLiteral("Bulk Crate Without SKU"), std::nullopt, 90002, false));
    insertProduct(productRow(QStringLiteral("Bulk Sack Without SKU"), std::nullopt, 90003, false));
    checkPages(QStringLiteral("bulk"));
    checkPages(QStringLiteral("without sku"));
}

TEST_F(WordSearchTest, LocationAndStockFilter)
{
    const qint64 teaVariation = scalar(QStringLiteral("SELECT local_id FROM variations WHERE server_id = 11"));
    insertStock(stockRow(tea_, 11, teaVariation, 1, 0.0));
    insertStock(stockRow(shirt_, 21, std::nullopt, 1, 4.0));
    auto at = [&](qint64 location, bool onlyInStock) {
        QList<qint64> ids;
        for (const auto& row : await(dao().getProducts(location, std::nullopt, 10, 0, std::nullopt, std::nullopt, onlyInStock)))
            ids.append(row.localId);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(at(1, true), (QList<qint64>{shirt_, percent_}));       // the box does not track stock
    EXPECT_EQ(at(1, false), (QList<qint64>{tea_, shirt_, percent_})); // quantity 0 counts without the flag
    EXPECT_EQ(at(2, false), (QList<qint64>{percent_}));
    EXPECT_EQ(await(dao().countProducts(true, 1, std::nullopt, true)), 2);
    EXPECT_EQ(await(dao().countProducts(true, 0, std::nullopt, true)), 3);
    ProductListFilter f;
    f.locationId = 1;
    EXPECT_EQ(await(dao().getAllProductsForListView(f)).size(), 2); // the box has no stock row there
}

TEST_F(ProductTableTest, IndexedAndPlainSearchFindTheSameProducts)
{
    const char* adjectives[] = {"Classic", "Fresh", "Smoky", "Ünïcode", "Zesty"};
    const char* nouns[] = {"Coffee", "Tea", "Mug", "Lamp"};
    db_->runBlocking([&](Connection& c) {
        c.transaction([&] {
            for (int n = 1; n <= 900; ++n) {
                auto p = productRow(QStringLiteral("%1 %2 %3").arg(QLatin1String(adjectives[n % 5]), QLatin1String(nouns[n % 4])).arg(n),
                                    QStringLiteral("S%1").arg(n, 4, 10, QLatin1Char('0')), n, n % 3 != 0);
                if (n % 5 == 3)
                    p.name = QStringLiteral("Ünïcode Kaffee %1").arg(n);
                const qint64 local = productsTable.insert(c, p);
                variationsTable.insert(c, variationRow(local, n % 2 ? QStringLiteral("Large") : QStringLiteral("Small"),
                                                       QStringLiteral("S%1-V").arg(n), n * 10));
            }
        });
    });
    auto ids = [&](const QString& term, WordSearchMode mode) {
        return db_->runBlocking([term, mode](Connection& c) {
            const SqlExpr where = productWordSearch(term, mode);
            QList<qint64> out;
            c.forEachRow(QStringLiteral("SELECT p.local_id FROM products_table p WHERE ")
                             + (where.isEmpty() ? QStringLiteral("1") : where.sql()) + QStringLiteral(" ORDER BY 1"),
                         where.args(), [&](Statement& s) { out.append(s.int64(0)); });
            return out;
        });
    };
    const QStringList terms{"coffee", "COFFEE 1", "tea lamp", "large", "s01", "s0123-v", "ünï", "ÜNÏCODE", "kaffee 8",
                            "mug 9%", "la_p", "zz", "e", "smoky large 4", "-v", "nothing"};
    for (const QString& term : terms) {
        const QList<qint64> plain = ids(term, WordSearchMode::plain);
        EXPECT_EQ(ids(term, WordSearchMode::index), plain) << term.toStdString();
        EXPECT_EQ(ids(term, WordSearchMode::walk), plain) << term.toStdString();
    }
    // A common word takes the plain walk, a rare one the index; pages agree.
    EXPECT_EQ(await(dao().getProducts(0, QStringLiteral("large"), 1000, 0)).size(), ids(QStringLiteral("large"), WordSearchMode::plain).size());
    EXPECT_EQ(await(dao().getProducts(0, QStringLiteral("coffee 1"), 1000, 0)).size(),
              ids(QStringLiteral("coffee 1"), WordSearchMode::plain).size());
    EXPECT_EQ(await(dao().getProducts(0, QStringLiteral("smoky lamp 7"), 1000, 0)).size(),
              ids(QStringLiteral("smoky lamp 7"), WordSearchMode::plain).size());
}

class LookupTest : public CatalogueDatabaseTest
{
};

TEST_F(LookupTest, SkuLookupsSkipDeletedRowsAndRefuseDuplicates)
{
    const qint64 p = insertProduct(productRow(QStringLiteral("A"), QStringLiteral("A1"), 1));
    const qint64 v = insertVariation(variationRow(p, QStringLiteral("Default"), QStringLiteral("A1"), 10));
    EXPECT_TRUE(await(dao().getProductBySku(QStringLiteral("A1"))));
    EXPECT_FALSE(await(dao().getProductBySku(QStringLiteral("a1"))));
    const auto match = await(dao().findDirectVariationBySubSku(QStringLiteral("A1")));
    ASSERT_TRUE(match);
    EXPECT_EQ(match->variation.localId, v);
    EXPECT_EQ(match->product.localId, p);

    exec(QStringLiteral("UPDATE products_table SET is_deleted_locally = 1 WHERE local_id = ?"), {p});
    EXPECT_FALSE(await(dao().getProductBySku(QStringLiteral("A1"))));
    EXPECT_FALSE(await(dao().findDirectVariationBySubSku(QStringLiteral("A1"))));

    const qint64 q = insertProduct(productRow(QStringLiteral("B"), QStringLiteral("B1"), 2));
    insertVariation(variationRow(q, QStringLiteral("X"), QStringLiteral("DUP"), 20));
    insertVariation(variationRow(q, QStringLiteral("Y"), QStringLiteral("DUP"), 21));
    EXPECT_EQ(failureOf(dao().findDirectVariationBySubSku(QStringLiteral("DUP"))), QStringLiteral("Too many elements"));
}

TEST_F(LookupTest, LongIdListsAreChunked)
{
    QList<qint64> ids;
    for (qint64 i = 1; i <= 40000; ++i)
        ids.append(i);
    insertProduct(productRow(QStringLiteral("A"), QStringLiteral("A1"), 39999));
    EXPECT_EQ(await(dao().getProductsByServerIds(ids)).size(), 1);
    EXPECT_TRUE(await(dao().getVariationsForProducts(ids)).isEmpty());
    EXPECT_TRUE(await(dao().getStockForVariations(ids, ids, 1)).isEmpty());
}

TEST_F(LookupTest, SkuOrSubSkuAtLocationKeepsFive)
{
    const qint64 p = insertProduct(productRow(QStringLiteral("A"), QStringLiteral("MANY"), 1, true, QStringLiteral("variable")));
    for (int i = 0; i < 7; ++i) {
        const qint64 v = insertVariation(variationRow(p, QStringLiteral("V%1").arg(i), QStringLiteral("MANY-%1").arg(i), 100 + i));
        insertStock(stockRow(p, 100 + i, v, 1, 1.0));
    }
    EXPECT_EQ(await(variations().findBySkuOrSubSkuInLocation(QStringLiteral("MANY"), 1)).size(), 5);
    EXPECT_EQ(await(variations().findBySkuOrSubSkuInLocation(QStringLiteral("MANY-3"), 1)).size(), 1);
    EXPECT_TRUE(await(variations().findBySkuOrSubSkuInLocation(QStringLiteral("MANY-3"), 2)).isEmpty());
}

// A scanned code's price-group prices come from a table the point of sale
// brings, which a store may lack at first and get while it is open: each scan
// reads what the table holds then, and none while it is missing.
TEST_F(LookupTest, AScansPricesFollowThePriceTableAsItComesAndGoes)
{
    const qint64 p = insertProduct(productRow(QStringLiteral("A"), QStringLiteral("A1"), 1));
    const qint64 v = insertVariation(variationRow(p, QStringLiteral("Default"), QStringLiteral("A1"), 10));
    insertStock(stockRow(p, 10, v, 1, 5.0));
    auto prices = [&] {
        const ScannedCodeRows rows =
            db_->runBlocking([](Connection& c) { return readScannedCodeRows(c, QStringLiteral("A1"), 1); });
        EXPECT_EQ(rows.matches.size(), 1);
        QStringList out;
        for (const SellingPriceGroupRow& r : rows.prices)
            out << QStringLiteral("%1:%2=%3").arg(r.priceGroupId).arg(r.priceType).arg(r.priceIncTax);
        return out;
    };
    EXPECT_EQ(prices(), QStringList());
    exec(QStringLiteral("CREATE TABLE selling_price_groups (local_id INTEGER PRIMARY KEY AUTOINCREMENT, server_id INTEGER, "
                        "variation_server_id INTEGER, price_group_id INTEGER NOT NULL, price_inc_tax REAL NOT NULL, "
                        "price_type TEXT NOT NULL)"));
    EXPECT_EQ(prices(), QStringList());
    exec(QStringLiteral("INSERT INTO selling_price_groups (server_id, variation_server_id, price_group_id, price_inc_tax, "
                        "price_type) VALUES (1, 10, 3, 4.5, 'fixed'), (2, 11, 3, 9, 'fixed')"));
    EXPECT_EQ(prices(), QStringList({"3:fixed=4.5"}));
    exec(QStringLiteral("INSERT INTO selling_price_groups (server_id, variation_server_id, price_group_id, price_inc_tax, "
                        "price_type) VALUES (3, 10, 4, 20, 'percentage')"));
    EXPECT_EQ(prices(), QStringList({"3:fixed=4.5", "4:percentage=20"}));
    exec(QStringLiteral("DROP TABLE selling_price_groups"));
    EXPECT_EQ(prices(), QStringList());
    exec(QStringLiteral("CREATE TABLE selling_price_groups (local_id INTEGER PRIMARY KEY AUTOINCREMENT, server_id INTEGER, "
                        "variation_server_id INTEGER, price_group_id INTEGER NOT NULL, price_inc_tax REAL NOT NULL, "
                        "price_type TEXT NOT NULL)"));
    exec(QStringLiteral("INSERT INTO selling_price_groups (server_id, variation_server_id, price_group_id, price_inc_tax, "
                        "price_type) VALUES (4, 10, 5, 1.25, 'fixed')"));
    EXPECT_EQ(prices(), QStringList({"5:fixed=1.25"}));
}

class StockTest : public CatalogueDatabaseTest
{
protected:
    double qty(qint64 stockLocalId)
    {
        return db_->runBlocking([stockLocalId](Connection& c) {
            return c.scalar(QStringLiteral("SELECT qty_available FROM variation_location_details_table WHERE local_id = ?"),
                            {stockLocalId})
                ->toDouble();
        });
    }
};

TEST_F(StockTest, SaleLowersOneRowByServerOrLocalId)
{
    const qint64 p = insertProduct(productRow(QStringLiteral("A"), QStringLiteral("A1"), 1));
    const qint64 synced = insertVariation(variationRow(p, QStringLiteral("S"), QStringLiteral("A1-S"), 10));
    const qint64 local = insertVariation(variationRow(p, QStringLiteral("L"), QStringLiteral("A1-L"), std::nullopt));
    const qint64 serverRow = insertStock(stockRow(p, 10, std::nullopt, 1, 1.0, 500));
    const qint64 tiedRow = insertStock(stockRow(p, std::nullopt, synced, 1, 9.0));
    const qint64 localRow = insertStock(stockRow(p, std::nullopt, local, 1, 3.0));

    struct Case {
        qint64 variationId;
        double quantity;
        int changed;
    } cases[] = {{10, 0.0, 0}, {10, -1.0, 0}, {10, 2.0, 1}, {-local, 1.5, 1}, {-999, 1.0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(await(dao().decreaseVariationStock(c.variationId, 1, c.quantity)), c.changed) << c.variationId;
    EXPECT_DOUBLE_EQ(qty(serverRow), -1.0); // the server's row, once; nothing clamps it
    EXPECT_DOUBLE_EQ(qty(tiedRow), 9.0);
    EXPECT_DOUBLE_EQ(qty(localRow), 1.5);
    // A variation whose only row is tied to its local id is found through its server id.
    exec(QStringLiteral("DELETE FROM variation_location_details_table WHERE local_id = ?"), {serverRow});
    EXPECT_EQ(await(dao().decreaseVariationStock(10, 1, 4.0)), 1);
    EXPECT_DOUBLE_EQ(qty(tiedRow), 5.0);
    const QList<std::tuple<qint64, qint64, double>> sale{{10, 1, 1.0}, {-local, 1, 1.0}};
    EXPECT_EQ(await(dao().decreaseStockForSale(sale)), 2);
}

TEST_F(StockTest, PurchaseRaisesOrCreatesTheRow)
{
    const qint64 p = insertProduct(productRow(QStringLiteral("A"), QStringLiteral("A1"), 1));
    const qint64 v = insertVariation(variationRow(p, QStringLiteral("S"), QStringLiteral("A1-S"), 10, 3));
    const qint64 serverRow = insertStock(stockRow(p, 10, std::nullopt, 1, 2.0, 500));
    await(variations().incrementStockForPurchase(v, 1, 5.0));
    EXPECT_DOUBLE_EQ(qty(serverRow), 7.0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT variation_local_id FROM variation_location_details_table WHERE local_id = ?"),
                     {serverRow}),
              v);
    await(variations().incrementStockForPurchase(v, 2, -3.0));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM variation_location_details_table WHERE location_id = 2 AND "
                                    "qty_available = -3.0 AND product_variation_id = 3 AND variation_local_id = ?"),
                     {v}),
              1);
    await(variations().incrementStockForPurchase(9999, 1, 1.0)); // logged, nothing changes
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM variation_location_details_table")), 2);
}

class CacheTest : public CatalogueDatabaseTest
{
protected:
    ProductCacheEntry entry(qint64 serverId, const QString& sku, QList<qint64> variationIds)
    {
        ProductCacheEntry e;
        e.serverId = serverId;
        e.product = productRow(QStringLiteral("P%1").arg(serverId), sku, serverId);
        for (qint64 id : variationIds) {
            VariationsCompanion v = variationRow(0, QStringLiteral("V%1").arg(id), QStringLiteral("%1-%2").arg(sku).arg(id), id);
            e.variations.append(v);
            e.stock.append(stockRow(0, id, std::nullopt, 1, 5.0, id * 10));
        }
        e.locationIds = {1};
        return e;
    }
    qint64 localIdOfVariation(qint64 serverId)
    {
        return scalar(QStringLiteral("SELECT local_id FROM variations WHERE server_id = ?"), {serverId});
    }
    // Every stock row: "local id:server id v<variation server id>@location=quantity".
    QStringList stockRows()
    {
        QStringList rows;
        db_->runBlocking([&](Connection& c) {
            c.forEachRow(QStringLiteral("SELECT local_id, coalesce(server_id, 0), variation_server_id, location_id, "
                                        "qty_available FROM variation_location_details_table ORDER BY local_id"),
                         {}, [&](Statement& s) {
                             rows.append(QStringLiteral("%1:%2 v%3@%4=%5")
                                             .arg(s.int64(0))
                                             .arg(s.int64(1))
                                             .arg(s.int64(2))
                                             .arg(s.int64(3))
                                             .arg(s.real(4)));
                         });
            return 0;
        });
        return rows;
    }
};

TEST_F(CacheTest, RecachingKeepsLocalIds)
{
    await(dao().cacheProducts({entry(1, QStringLiteral("A"), {10, 11})}, {}));
    const qint64 product = scalar(QStringLiteral("SELECT local_id FROM products_table WHERE server_id = 1"));
    const qint64 variation = localIdOfVariation(10);
    auto again = entry(1, QStringLiteral("A"), {10, 11});
    again.product.name = QStringLiteral("Renamed");
    await(dao().cacheProducts({again}, {}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT local_id FROM products_table WHERE server_id = 1")), product);
    EXPECT_EQ(localIdOfVariation(10), variation);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM variation_location_details_table")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM product_locations")), 1);
}

// A product's location list is replaced by the first entry of each call that
// names it, and a further entry of the same call adds to it; every row written
// gets a new id, in the order of the entries.
TEST_F(CacheTest, LocationListsAreReplacedPerCallAndAddedToWithinOne)
{
    ProductCacheOptions rewrite;
    rewrite.rewriteLocations = true;
    auto listed = [&](qint64 serverId, const QString& sku, QList<qint64> locations) {
        ProductCacheEntry e = entry(serverId, sku, {serverId * 10});
        e.locationIds = std::move(locations);
        return e;
    };
    await(dao().cacheProducts({listed(1, QStringLiteral("A"), {1, 2}), listed(2, QStringLiteral("B"), {1})}, rewrite));
    ProductCacheEntry again = listed(1, QStringLiteral("A"), {2});
    again.writeProductRow = again.writeVariations = false;
    await(dao().cacheProducts({listed(1, QStringLiteral("A"), {3}), listed(2, QStringLiteral("B"), {}), again}, rewrite));
    QStringList rows;
    db_->runBlocking([&](Connection& c) {
        c.forEachRow(QStringLiteral("SELECT id, product_id, location_id FROM product_locations ORDER BY id"), {},
                     [&](Statement& s) { rows.append(QStringLiteral("%1:%2@%3").arg(s.int64(0)).arg(s.int64(1)).arg(s.int64(2))); });
        return 0;
    });
    EXPECT_EQ(rows, (QStringList{QStringLiteral("4:1@3"), QStringLiteral("5:1@2")}));
}

// An entry that does not write its locations leaves the stored rows as they
// are (ids included), also alongside the call's rewrite of other products;
// one that does replaces them, by an empty list too.
TEST_F(CacheTest, AnEntryWritesItsLocationsOnlyWhenTold)
{
    ProductCacheOptions rewrite;
    rewrite.rewriteLocations = true;
    auto listed = [&](qint64 serverId, const QString& sku, QList<qint64> locations, bool writeLocations) {
        ProductCacheEntry e = entry(serverId, sku, {serverId * 10});
        e.locationIds = std::move(locations);
        e.writeLocations = writeLocations;
        return e;
    };
    auto rows = [&] {
        QStringList out;
        db_->runBlocking([&](Connection& c) {
            c.forEachRow(QStringLiteral("SELECT id, product_id, location_id FROM product_locations ORDER BY id"), {},
                         [&](Statement& s) { out.append(QStringLiteral("%1:%2@%3").arg(s.int64(0)).arg(s.int64(1)).arg(s.int64(2))); });
            return 0;
        });
        return out;
    };
    await(dao().cacheProducts({listed(1, QStringLiteral("A"), {1, 2}, true), listed(2, QStringLiteral("B"), {1}, true)},
                              rewrite));
    ASSERT_EQ(rows(), (QStringList{QStringLiteral("1:1@1"), QStringLiteral("2:1@2"), QStringLiteral("3:2@1")}));
    // Told not to: neither a different list nor an empty one touches them.
    ProductCacheEntry further = listed(1, QStringLiteral("A"), {3}, false);
    further.writeProductRow = further.writeVariations = false;
    await(dao().cacheProducts({further, listed(2, QStringLiteral("B"), {}, false)}, rewrite));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("1:1@1"), QStringLiteral("2:1@2"), QStringLiteral("3:2@1")}));
    // A copy that does not write them, after one of the same call that does:
    // the list is the first copy's alone.
    ProductCacheEntry copy = listed(1, QStringLiteral("A"), {4}, false);
    copy.writeProductRow = copy.writeVariations = false;
    await(dao().cacheProducts({listed(1, QStringLiteral("A"), {3}, true), copy, listed(2, QStringLiteral("B"), {}, true)},
                              rewrite));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("4:1@3")}));
}

// New stock rows are written after the rows before them in the call were
// looked at: a stock row named twice in one call is one row, with the figure
// of its last copy, and a row found by its variation takes the new figure.
TEST_F(CacheTest, AStockRowNamedTwiceInOneCallIsOneRow)
{
    ProductCacheEntry first = entry(1, QStringLiteral("A"), {10, 11});
    ProductCacheEntry again = entry(1, QStringLiteral("A"), {10});
    again.writeProductRow = again.writeVariations = false;
    again.stock = {stockRow(0, 10, std::nullopt, 1, 7.0, 100), stockRow(0, 11, std::nullopt, 2, 3.0, 0)};
    again.stock[1].serverId = std::nullopt;
    await(dao().cacheProducts({first, again}, {}));
    EXPECT_EQ(stockRows(), (QStringList{QStringLiteral("1:100 v10@1=7"), QStringLiteral("2:110 v11@1=5"),
                                        QStringLiteral("3:0 v11@2=3")}));
}

// Rows made here for variations whose ids lie far apart (looked for by list,
// not over a span), one known by its variation's local id alone, the other by
// its server id alone: each takes the server's row at its location, and the
// variation's other location gets a row of its own.
TEST_F(CacheTest, RowsMadeHereForFarApartVariationsTakeTheServersRows)
{
    await(dao().cacheProducts({entry(1, QStringLiteral("A"), {10}), entry(2, QStringLiteral("B"), {1000000})}, {}));
    exec(QStringLiteral("UPDATE variation_location_details_table SET server_id = NULL"));
    exec(QStringLiteral("UPDATE variation_location_details_table SET variation_server_id = NULL WHERE variation_server_id = 10"));
    exec(QStringLiteral("UPDATE variation_location_details_table SET variation_local_id = NULL WHERE variation_server_id = 1000000"));
    ProductCacheEntry near = entry(1, QStringLiteral("A"), {10});
    near.stock = {stockRow(0, 10, std::nullopt, 1, 7.0, 101), stockRow(0, 10, std::nullopt, 2, 8.0, 102)};
    ProductCacheEntry far = entry(2, QStringLiteral("B"), {1000000});
    far.stock = {stockRow(0, 1000000, std::nullopt, 1, 9.0, 10000001), stockRow(0, 1000000, std::nullopt, 2, 4.0, 10000002)};
    await(dao().cacheProducts({near, far}, {}));
    EXPECT_EQ(stockRows(), (QStringList{QStringLiteral("1:101 v10@1=7"), QStringLiteral("2:10000001 v1000000@1=9"),
                                        QStringLiteral("3:102 v10@2=8"), QStringLiteral("4:10000002 v1000000@2=4")}));
}

TEST_F(CacheTest, UnsentLocalEditsAreNotOverwritten)
{
    await(dao().cacheProducts({entry(1, QStringLiteral("A"), {10})}, {}));
    const qint64 product = scalar(QStringLiteral("SELECT local_id FROM products_table WHERE server_id = 1"));
    exec(QStringLiteral("UPDATE products_table SET name = 'Edited here', needs_sync = 1 WHERE local_id = ?"), {product});
    auto server = entry(1, QStringLiteral("A"), {10});
    server.product.name = QStringLiteral("Server name");
    const auto result = await(dao().cacheProducts({server}, {}));
    EXPECT_EQ(result.skippedUnsent, QList<qint64>{1});
    EXPECT_EQ(await(dao().getProductByLocalId(product))->name, QStringLiteral("Edited here"));
    // The server's answer to this computer's own change does overwrite.
    await(dao().cacheProducts({server}, {false, true}));
    EXPECT_EQ(await(dao().getProductByLocalId(product))->name, QStringLiteral("Server name"));
}

TEST_F(CacheTest, ReplacingTheCatalogueKeepsUnsentRowsAndSaleLines)
{
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS sell_lines_table (local_id INTEGER PRIMARY KEY, product_local_id INTEGER)"));
    await(dao().cacheProducts({entry(1, QStringLiteral("A"), {10}), entry(2, QStringLiteral("B"), {20}),
                               entry(3, QStringLiteral("C"), {30})},
                              {}));
    const qint64 second = scalar(QStringLiteral("SELECT local_id FROM products_table WHERE server_id = 2"));
    const qint64 third = scalar(QStringLiteral("SELECT local_id FROM products_table WHERE server_id = 3"));
    exec(QStringLiteral("INSERT INTO sell_lines_table (product_local_id) VALUES (?)"), {second});
    // Product 3's deletion is queued and unsent; a product made here waits for its create.
    exec(QStringLiteral("UPDATE products_table SET is_deleted_locally = 1, needs_sync = 1 WHERE local_id = ?"), {third});
    ProductsTableCompanion local = productRow(QStringLiteral("Made here"), QStringLiteral("LOCAL"), 0);
    local.serverId = std::optional<qint64>();
    const qint64 made = insertProduct(local);
    exec(QStringLiteral("UPDATE products_table SET needs_sync = 0 WHERE local_id = ?"), {made});
    exec(QStringLiteral("INSERT INTO queued_operations_table (operation_type, entity_type, local_entity_id, status, "
                        "retry_count, created_at) VALUES ('createProduct', 'Product', ?, 'pending', 0, 0)"),
         {made});

    const auto result = await(dao().cacheProducts({entry(1, QStringLiteral("A"), {10})}, {true, false}));
    EXPECT_EQ(result.removedProducts, 1); // product 2 only
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table WHERE server_id = 2")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM variations WHERE server_id = 20")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT is_deleted_locally FROM products_table WHERE server_id = 3")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM variations WHERE server_id = 30")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table WHERE local_id = ?"), {made}), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sell_lines_table")), 1);

    UnsentOperations keep;
    keep.add(QStringLiteral("Product"), made);
    await(dao().clearAllProductsAndVariations(keep));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sell_lines_table")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT local_id FROM products_table")), made);
}

TEST_F(CacheTest, ClearingTheCatalogueKeepsTheLinesOfSalesStillToBeSent)
{
    exec(QStringLiteral("CREATE TABLE sells_table (local_id INTEGER PRIMARY KEY, needs_sync INTEGER NOT NULL)"));
    exec(QStringLiteral("CREATE TABLE sell_lines_table (local_id INTEGER PRIMARY KEY, local_sell_id INTEGER, "
                        "product_local_id INTEGER)"));
    await(dao().cacheProducts({entry(1, QStringLiteral("A"), {10})}, {}));
    const qint64 product = scalar(QStringLiteral("SELECT local_id FROM products_table WHERE server_id = 1"));
    struct Sale {
        qint64 localId;
        bool needsSync;
        bool queued;
        bool linesKept;
    };
    const Sale sales[] = {
        {1, false, false, false}, // on the server: its copy goes with the catalogue
        {2, true, false, true},   // made here, not sent yet
        {3, false, true, true},   // its queued change has not reached the server
    };
    UnsentOperations keep;
    for (const Sale& sale : sales) {
        exec(QStringLiteral("INSERT INTO sells_table (local_id, needs_sync) VALUES (?, ?)"), {sale.localId, sale.needsSync ? 1 : 0});
        exec(QStringLiteral("INSERT INTO sell_lines_table (local_sell_id, product_local_id) VALUES (?, ?)"),
             {sale.localId, product});
        if (sale.queued)
            keep.add(QStringLiteral("Sell"), sale.localId);
    }
    exec(QStringLiteral("INSERT INTO sell_lines_table (local_sell_id, product_local_id) VALUES (NULL, ?)"), {product});

    await(dao().clearAllProductsAndVariations(keep));
    for (const Sale& sale : sales)
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sell_lines_table WHERE local_sell_id = ?"), {sale.localId}),
                  sale.linesKept ? 1 : 0)
            << "sale " << sale.localId;
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sell_lines_table")), 2) << "a line of no sale goes";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sells_table")), 3) << "the sales themselves are not this one's to clear";
}

// New products and variations are written many to a statement: they get the
// ids one insert per row gives, in the order of the entries, also past a
// statement's worth of rows and when an entry of the call names one again
// before it was written.
TEST_F(CacheTest, NewRowsGetTheirIdsInTheOrderOfTheEntries)
{
    QList<ProductCacheEntry> entries;
    for (qint64 id = 1; id <= 150; ++id) {
        entries.append(entry(id, QStringLiteral("S%1").arg(id), {id * 10, id * 10 + 1}));
        if (id == 70) {
            // Product 70 again at once: its stock at another location, and
            // its first variation once more (a copy that brings variations).
            ProductCacheEntry again = entry(70, QStringLiteral("S70"), {700});
            again.writeProductRow = false;
            again.variations[0].name = QStringLiteral("Renamed");
            again.stock = {stockRow(0, 700, std::nullopt, 2, 1.0, 99999)};
            entries.append(again);
        }
    }
    await(dao().cacheProducts(entries, {}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table WHERE local_id = server_id")), 150);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM variations v JOIN products_table p ON p.local_id = "
                                    "v.product_local_id WHERE v.local_id = 2 * p.server_id - 1 + v.server_id % 10")),
              300);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM variations WHERE server_id = 700 AND name = 'Renamed'")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM variation_location_details_table d JOIN variations v ON "
                                    "v.server_id = d.variation_server_id WHERE d.product_local_id = v.product_local_id")),
              301);
    EXPECT_EQ(scalar(QStringLiteral("SELECT product_local_id FROM variation_location_details_table WHERE server_id = 99999")),
              70);
}

TEST_F(CacheTest, AFailingWriteRollsEverythingBack)
{
    await(dao().cacheProducts({entry(1, QStringLiteral("A"), {10})}, {}));
    // Product 2 claims product 1's SKU: the unique constraint stops the call.
    EXPECT_ANY_THROW(await(dao().cacheProducts({entry(3, QStringLiteral("C"), {30}), entry(2, QStringLiteral("A"), {20})},
                                               {true, false})));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM variations")), 1);
    // Product 3, written by the statement that failed, went with the rest; the
    // search index and its triggers are as before the call.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table WHERE server_id = 3")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM catalogue_search_docs")), 1);
    EXPECT_EQ(scalar(QStringLiteral(
                  "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'trigger' AND name LIKE 'catalogue_search_%'")),
              6);
}

TEST_F(CacheTest, OldFilesGetTheNewColumnAndTheSearchIndex)
{
    // A file of version 28: no sub_unit_ids, no search index, one product.
    insertProduct(productRow(QStringLiteral("Old Green Tea"), QStringLiteral("OLD1"), 1));
    db_.reset();
    const QString path = dir_.filePath(QStringLiteral("client.sqlite"));
    {
        Connection c(path);
        registerProductSearchTokenizer(c);
        c.executeScript(QStringLiteral(
            "DROP TRIGGER catalogue_search_product_ai; DROP TRIGGER catalogue_search_product_au;"
            "DROP TRIGGER catalogue_search_product_ad; DROP TRIGGER catalogue_search_variation_ai;"
            "DROP TRIGGER catalogue_search_variation_au; DROP TRIGGER catalogue_search_variation_ad;"
            "DROP TABLE catalogue_search_fts; DROP TABLE catalogue_search_docs;"
            // the older index: case-folding, over its own copy of the text
            "CREATE VIRTUAL TABLE catalogue_search_fts USING fts5(doc, tokenize='trigram');"
            "INSERT INTO catalogue_search_fts (rowid, doc) VALUES (1, 'stale text');"
            "ALTER TABLE products_table DROP COLUMN sub_unit_ids; PRAGMA user_version = 28;"));
    }
    db_ = openCatalogueDatabase(path);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('products_table') WHERE name = 'sub_unit_ids'")), 1);
    EXPECT_EQ(await(dao().getProducts(0, QStringLiteral("green"), 10, 0)).size(), 1);
    EXPECT_TRUE(await(dao().getProducts(0, QStringLiteral("stale"), 10, 0)).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM catalogue_search_fts WHERE catalogue_search_fts MATCH "
                                    "'\"old\" AND \"gre\" AND \"ree\"'")),
              1);
}

// A write makes the docs of the products it adds from the rows in hand and
// drops the index's triggers while it writes: the docs are those SQL makes
// (case folded as SQL folds it), and the triggers are back afterwards, also
// after a write that failed.
TEST_F(CacheTest, AWriteMakesTheDocsSqlMakesAndLeavesTheTriggersAsTheyWere)
{
    const auto triggers = [this] {
        return db_->runBlocking([](Connection& c) {
            QStringList out;
            c.forEachRow(QStringLiteral("SELECT name || ':' || sql FROM sqlite_schema WHERE type = 'trigger' AND name "
                                        "LIKE 'catalogue_search_%' ORDER BY name"),
                         {}, [&](Statement& s) { out.append(s.text(0)); });
            return out;
        });
    };
    const auto docs = [this] {
        return db_->runBlocking([](Connection& c) {
            QStringList out;
            c.forEachRow(QStringLiteral("SELECT local_id || '=' || doc FROM catalogue_search_docs ORDER BY local_id"), {},
                         [&](Statement& s) { out.append(s.text(0)); });
            return out;
        });
    };
    const QStringList before = triggers();
    ASSERT_EQ(before.size(), 6);

    ProductCacheEntry accents = entry(1, QStringLiteral("ÄPFEL-Saft"), {10, 11});
    accents.product.name = QStringLiteral("Grüne ÄPFEL Éclair");
    ProductCacheEntry noSku = entry(2, QString(), {});
    noSku.product.sku = std::optional<QString>();
    ProductCacheEntry noSubSku = entry(3, QStringLiteral("MUG"), {30});
    noSubSku.variations[0].subSku = std::optional<QString>();
    await(dao().cacheProducts({accents, noSku, noSubSku}, {}));
    const QStringList written = docs();
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(written.at(0), QStringLiteral("1=grüne Äpfel Éclair\nÄpfel-saft\nv10\nÄpfel-saft-10\nv11\nÄpfel-saft-11"));
    // The same docs as the index's own SQL makes them.
    db_->runBlocking([](Connection& c) { refreshProductSearchDocs(c, {1, 2, 3}); });
    EXPECT_EQ(docs(), written);
    EXPECT_EQ(triggers(), before);
    EXPECT_NO_THROW(exec(QStringLiteral("INSERT INTO catalogue_search_fts (catalogue_search_fts) VALUES ('integrity-check')")));

    // A product without its name fails the write; nothing of it stays.
    ProductCacheEntry broken = entry(4, QStringLiteral("BROKEN"), {40});
    broken.product.name = Value<QString>();
    EXPECT_THROW(await(dao().cacheProducts({entry(5, QStringLiteral("FINE"), {50}), broken}, {})), DataException);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM products_table")), 3);
    EXPECT_EQ(triggers(), before);
    // The live triggers follow an edit made here.
    exec(QStringLiteral("UPDATE products_table SET name = 'Plain Mug' WHERE server_id = 3"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM catalogue_search_docs WHERE doc LIKE 'plain mug%'")), 1);
}

// Stock moved here by records still queued (a purchase, an adjustment, a
// transfer, a sale) and a download of the server's stock in between.
class PendingStockTest : public CacheTest
{
protected:
    // Product 1 with variation 10: 20 at location 1 and 8 at location 2 on the server.
    ProductCacheEntry serverCopy(double at1, double at2)
    {
        ProductCacheEntry e = entry(1, QStringLiteral("A"), {10});
        e.stock = {stockRow(0, 10, std::nullopt, 1, at1, 100), stockRow(0, 10, std::nullopt, 2, at2, 101)};
        e.locationIds = {1, 2};
        return e;
    }
    double stockAt(qint64 location)
    {
        return db_->runBlocking([location](Connection& c) {
            return c.scalar(QStringLiteral("SELECT SUM(qty_available) FROM variation_location_details_table WHERE "
                                           "variation_server_id = 10 AND location_id = ?"),
                            {location})
                ->toDouble();
        });
    }
    // Moves made for record (entity, id) and its operation queued, in one transaction.
    qint64 record(const QString& entity, qint64 id, const QList<std::pair<qint64, double>>& moves, bool asSale)
    {
        return db_->runBlocking([=](Connection& c) {
            return c.transaction([&] {
                {
                    const StockMoveOwner owner(c, entity, id);
                    for (const auto& [location, quantity] : moves) {
                        if (asSale)
                            ProductDao::decreaseStockForSaleIn(c, {{10, location, -quantity}});
                        else
                            VariationDao::moveStockIn(c, 10, location, quantity);
                    }
                }
                return QueuedOperationDao::addOperationIn(c, QueuedOperationsTableCompanion::insert(
                                                                 QStringLiteral("create") + entity, entity, id, QStringLiteral("{}")));
            });
        });
    }
    void setStatus(qint64 operation, const QString& status)
    {
        exec(QStringLiteral("UPDATE queued_operations_table SET status = ? WHERE id = ?"), {status, operation});
    }
};

TEST_F(PendingStockTest, ADownloadKeepsWhatRecordsStillToBeSentMoveAndAgreesWithTheServerOnceTheyAreSent)
{
    struct Case {
        const char* entity;
        QList<std::pair<qint64, double>> moves; // (location, quantity)
        bool asSale;
    };
    const Case cases[] = {
        {"Purchase", {{1, 5.0}}, false},
        {"StockAdjustment", {{1, -2.0}}, false},
        {"StockTransfer", {{1, -3.0}, {2, 3.0}}, false},
        {"Sell", {{1, -1.0}, {2, -4.0}}, true},
    };
    qint64 id = 0;
    for (const Case& k : cases) {
        await(dao().cacheProducts({serverCopy(20, 8)}, {}));
        double d1 = 0, d2 = 0;
        for (const auto& [location, quantity] : k.moves)
            (location == 1 ? d1 : d2) += quantity;
        const qint64 op = record(QString::fromLatin1(k.entity), ++id, k.moves, k.asSale);
        EXPECT_DOUBLE_EQ(stockAt(1), 20 + d1) << k.entity;

        // The server has not got the record yet: its figures come down unchanged.
        await(dao().cacheProducts({serverCopy(20, 8)}, {}));
        EXPECT_DOUBLE_EQ(stockAt(1), 20 + d1) << k.entity << ": the record's move is kept";
        EXPECT_DOUBLE_EQ(stockAt(2), 8 + d2) << k.entity;
        setStatus(op, QueuedOperation::kStatusFailed);
        await(dao().cacheProducts({serverCopy(20, 8)}, {}));
        EXPECT_DOUBLE_EQ(stockAt(1), 20 + d1) << k.entity << ": a failed record is still not on the server";

        // Sent: the server's figures hold it, and count it once.
        setStatus(op, QueuedOperation::kStatusCompleted);
        await(dao().cacheProducts({serverCopy(20 + d1, 8 + d2)}, {}));
        EXPECT_DOUBLE_EQ(stockAt(1), 20 + d1) << k.entity;
        EXPECT_DOUBLE_EQ(stockAt(2), 8 + d2) << k.entity;
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM pending_stock_moves")), 0) << k.entity;
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM variation_location_details_table")), 2) << k.entity;
    }
}

TEST_F(PendingStockTest, ARecordSentAndChangedAgainCountsOnlyTheChange)
{
    await(dao().cacheProducts({serverCopy(20, 8)}, {}));
    setStatus(record(QStringLiteral("Purchase"), 1, {{1, 5.0}}, false), QueuedOperation::kStatusCompleted);
    // A minute later the purchase is edited offline from 5 to 8.
    exec(QStringLiteral("UPDATE pending_stock_moves SET recorded_at = recorded_at - 120"));
    record(QStringLiteral("Purchase"), 1, {{1, -5.0}, {1, 8.0}}, false);
    EXPECT_DOUBLE_EQ(stockAt(1), 28.0);
    await(dao().cacheProducts({serverCopy(25, 8)}, {}));
    EXPECT_DOUBLE_EQ(stockAt(1), 28.0) << "the server's 25 and the edit's 3";
    // Stock written for no record moves nothing a download keeps.
    await(variations().incrementStockForPurchase(localIdOfVariation(10), 1, 4.0));
    await(dao().cacheProducts({serverCopy(25, 8)}, {}));
    EXPECT_DOUBLE_EQ(stockAt(1), 28.0);
}

// A product made here has its stock rows before the server knows it; the
// download that brings the server's rows takes those rows over.
TEST_F(PendingStockTest, ADownloadAdoptsTheStockRowMadeHereForEachVariationAndLocation)
{
    const ProductDbEntity made = await(dao().insertLocalProductWithDetails(
        productRow(QStringLiteral("Made here"), QStringLiteral("A"), 0), {{1, 4.0}, {2, 0.0}},
        {variationRow(0, QStringLiteral("Default"), QStringLiteral("A-1"), std::nullopt)}));
    exec(QStringLiteral("UPDATE products_table SET server_id = NULL WHERE local_id = ?"), {made.localId});
    EXPECT_TRUE(await(dao().applyCreatedProduct(made.localId, 1, {ProductDao::CreatedVariation{10, QStringLiteral("A-1")}})));
    await(dao().cacheProducts({serverCopy(4, 0)}, {}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM variation_location_details_table")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM variation_location_details_table WHERE server_id IS NULL")), 0);
    EXPECT_DOUBLE_EQ(stockAt(1), 4.0);
    const auto product = await(dao().getProductByServerId(1));
    ASSERT_TRUE(product);
    EXPECT_EQ(product->localId, made.localId);
    const QList<VariationLocationDetailDbEntity> rows =
        await(dao().getStockForVariations({10}, {localIdOfVariation(10)}, std::nullopt));
    EXPECT_EQ(rows.size(), 2) << "one row per location for the counting";
}

// A file written before the adoption can hold two rows of one variation at
// one location: the upgrade keeps the server's.
TEST(StockUpgradeTest, DoubledStockRowsAreMergedOnUpgrade)
{
    ensureLogging();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("client.sqlite"));
    auto db = std::make_unique<AppDatabase>(DatabaseOptions{path, app_schema::schema()});
    db->runBlocking([](Connection& c) {
        const qint64 p = productsTable.insert(c, productRow(QStringLiteral("A"), QStringLiteral("A"), 1));
        const qint64 v = variationsTable.insert(c, variationRow(p, QStringLiteral("V"), QStringLiteral("A-1"), 10));
        variationLocationDetailsTable.insert(c, stockRow(p, 10, v, 1, 4.0));             // made here
        variationLocationDetailsTable.insert(c, stockRow(p, 10, std::nullopt, 1, 3.0, 100)); // the server's
        variationLocationDetailsTable.insert(c, stockRow(p, std::nullopt, v, 2, 1.0));   // the only one at 2
        c.setUserVersion(29);
    });
    db.reset();
    db = std::make_unique<AppDatabase>(DatabaseOptions{path, app_schema::schema()});
    const auto rows = db->runBlocking([](Connection& c) {
        return c.select(QStringLiteral("SELECT location_id, server_id, qty_available, variation_local_id IS NOT NULL "
                                       "FROM variation_location_details_table ORDER BY location_id"));
    });
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).at(1).toInt64(), 100);
    EXPECT_DOUBLE_EQ(rows.at(0).at(2).toDouble(), 3.0);
    EXPECT_EQ(rows.at(0).at(3).toInt64(), 1) << "the kept row knows its variation's local id";
    EXPECT_DOUBLE_EQ(rows.at(1).at(2).toDouble(), 1.0);
}

// Every order of the product list is read from an index, not sorted.
TEST(ListOrderTest, EveryOrderIsServedByAnIndex)
{
    ensureLogging();
    QTemporaryDir dir;
    AppDatabase db(DatabaseOptions{dir.filePath(QStringLiteral("client.sqlite")), app_schema::schema()});
    for (const char* order : {"sku", "product_name", "newest"})
        for (const bool ascending : {true, false}) {
            const QString sql = QStringLiteral("EXPLAIN QUERY PLAN SELECT p.local_id FROM products_table p WHERE "
                                               "p.is_deleted_locally = 0")
                                + productListOrderSql(QString::fromLatin1(order), ascending) + QStringLiteral(" LIMIT 20");
            const QString plan = db.runBlocking([sql](Connection& c) {
                QStringList lines;
                for (const SqlRow& row : c.select(sql))
                    lines << row.at(3).toString();
                return lines.join(QLatin1Char('\n'));
            });
            EXPECT_FALSE(plan.contains(QLatin1String("TEMP B-TREE"))) << order << ascending << "\n" << plan.toStdString();
            EXPECT_TRUE(plan.contains(QLatin1String("USING INDEX"))) << order << ascending << "\n" << plan.toStdString();
        }
}

} // namespace
