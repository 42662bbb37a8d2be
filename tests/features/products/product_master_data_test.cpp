// The catalogue's nested master data: typed records through the product's
// JSON form, their attachment when products are assembled from local rows,
// and copies of the product records.

#include "core/json/json_readers.h"
#include "features/brands/database/brands_table.h"
#include "features/categories/database/categories_table.h"
#include "features/products/products_test_support.h"
#include "features/tax_rates/database/tax_rates_table.h"
#include "features/units/database/units_table.h"

using namespace producttest;

namespace {

// Text that does not parse gives an empty object, not an error, so a typo in a literal shows up
// later as missing fields.
QJsonObject obj(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// Ids come both as numbers and as text ("4") to exercise the conversion. The tests below reuse
// this text and change single keys of a fresh parse.
const char* kServerProduct = R"json({"id": 1, "name": "Tea", "businessId": 1, "type": "single", "enableStock": true,
    "sku": "T1", "isInactive": false, "brandId": "4",
    "brand": {"id": "4", "name": "Harbour", "description": null},
    "unit": {"id": 1, "actualName": "Pieces", "shortName": "Pc(s)", "allowDecimal": false, "baseUnitMultiplier": 12},
    "category": {"id": 2, "name": "Drinks", "subCategories": [{"id": 3, "name": "Tea"}]},
    "subCategory": {"id": 3, "name": "Tea", "parentId": 2},
    "productTax": {"id": 2, "name": "VAT 7%", "amount": 7},
    "warranty": {"id": 1, "name": "One year", "duration": 1, "durationType": "years"},
    "productVariations": [{"id": 5, "variations": [{"id": 6, "discounts": [{"id": 3, "discountAmount": "10.0000"}]}]}]})json";

TEST(ProductMasterDataJson, NestedRecordsAreTypedAndWrittenBack)
{
    const Product p = Product::fromJson(obj(kServerProduct));
    ASSERT_TRUE(p.brand && p.unit && p.category && p.subCategory && p.productTax && p.warranty);
    EXPECT_EQ(p.brand->id, 4); // id texts of nested records are numbers after the pre-pass
    EXPECT_EQ(p.brand->name, QStringLiteral("Harbour"));
    EXPECT_DOUBLE_EQ(*p.unit->baseUnitMultiplier, 12.0);
    EXPECT_EQ(p.category->subCategories.size(), 1);
    EXPECT_EQ(p.subCategory->parentId, 2);
    EXPECT_DOUBLE_EQ(p.productTax->amount, 7.0);
    // Duration 1 with type "years" is shown in the singular and capitalised.
    EXPECT_EQ(p.warranty->calculatedDurationDisplay(), QStringLiteral("1 Year"));
    const Discount& discount = p.productVariations.first().variations.first().discounts.first();
    // The amount stays text, so its four decimals survive; a number would lose the trailing zeros.
    EXPECT_EQ(discount.discountAmount, QStringLiteral("10.0000"));

    // Written with each record's own writer, read back to the same values.
    const QJsonObject written = p.toJson();
    EXPECT_EQ(written.value(QStringLiteral("brand")).toObject(), p.brand->toJson());
    // The input gave three keys, but the tax rate's writer puts out ten, so fields that were not
    // given are written as well. The warranty below is written with just the four keys it was read
    // from.
    EXPECT_EQ(written.value(QStringLiteral("productTax")).toObject().size(), 10);
    EXPECT_EQ(written.value(QStringLiteral("warranty")).toObject(),
              obj(R"({"id": 1, "name": "One year", "duration": 1, "durationType": "years"})"));
    const Product back = Product::fromJson(written);
    EXPECT_EQ(back.toJson(), written);
    EXPECT_EQ(*back.brand, *p.brand);
    EXPECT_EQ(*back.category, *p.category);
    // The warranty compares by identity: each read makes its own.
    EXPECT_NE(back, p);
    // Putting p's own warranty into the copy makes the two products equal, which shows that the
    // warranty was the only difference. Equal products must then also hash alike.
    const Product sameWarranty = back.copyWith([&](Product& c) { c.warranty = p.warranty; });
    EXPECT_EQ(sameWarranty, p);
    EXPECT_EQ(qHash(sameWarranty), qHash(p));
}

// Each case swaps one valid nested record for a broken one: a brand without a name, a category
// without an id, a tax rate without an amount, a warranty without a duration type, and a unit
// whose allowDecimal is text. The whole product must be refused, not read with that record left
// out.
TEST(ProductMasterDataJson, ABrokenNestedRecordFailsTheProduct)
{
    for (const char* nested : {R"({"brand": {"id": 1}})", R"({"category": {"name": "no id"}})",
                               R"({"productTax": {"id": 1, "name": "VAT"}})", R"({"warranty": {"name": "W", "duration": 1}})",
                               R"({"unit": {"allowDecimal": "yes"}})"}) {
        // Parsed anew on each pass, so a broken record from one case does not carry over into the
        // next.
        QJsonObject o = obj(kServerProduct);
        const QJsonObject change = obj(nested);
        // Each change holds a single key, so begin() is that key, and insert replaces the valid
        // record stored under it.
        o.insert(change.begin().key(), change.begin().value());
        EXPECT_THROW(Product::fromJson(o), JsonReadError) << nested;
    }
    // An explicit null is not a broken record: it reads as no record at all, and an absent brand
    // is left out of the written JSON instead of being written as null.
    QJsonObject nulls = obj(kServerProduct);
    for (const char* key : {"brand", "unit", "category", "subCategory", "productTax", "warranty"})
        nulls.insert(QLatin1String(key), QJsonValue());
    const Product p = Product::fromJson(nulls);
    EXPECT_FALSE(p.brand || p.unit || p.category || p.subCategory || p.productTax || p.warranty);
    EXPECT_FALSE(p.toJson().contains(QStringLiteral("brand")));
}

TEST(NestedMasterDataRows, ABrandFromARowTheIdIsTheServerIdOrTheNegatedLocalId)
{
    BrandDbEntity row;
    row.localId = 7;
    row.name = QStringLiteral("Local");
    row.description = QStringLiteral("made here");
    row.needsSync = true;
    const Brand local = ProductRepository::nestedBrandOf(row);
    // Without a server id the local id 7 becomes -7; the sign keeps it apart from a server id of
    // 7.
    EXPECT_EQ(local.id, -7);
    // The nested brand is a reduced copy: the row's local id and its pending-sync flag are not
    // carried over, though both are set above.
    EXPECT_FALSE(local.localId.has_value());
    EXPECT_FALSE(local.needsSync);
    EXPECT_EQ(local.description, QStringLiteral("made here"));
    row.serverId = 12;
    EXPECT_EQ(ProductRepository::nestedBrandOf(row).id, 12);
}

TEST(NestedMasterDataRows, ACategoryFromARowTheIdIsTheServerIdOrTheNegatedLocalId)
{
    CategoryDbEntity row;
    row.localId = 7;
    row.name = QStringLiteral("Offline");
    row.parentId = 3;
    row.categoryType = QStringLiteral("product");
    row.description = QStringLiteral("not carried");
    row.needsSync = true;
    // The parent id is passed on as stored. The description is dropped here, while the brand
    // conversion keeps it.
    const Category c = ProductRepository::nestedCategoryOf(row);
    EXPECT_EQ(c.id, -7);
    EXPECT_FALSE(c.localId.has_value());
    EXPECT_EQ(c.parentId, 3);
    EXPECT_FALSE(c.description.has_value());
    EXPECT_FALSE(c.needsSync);
    row.serverId = 21;
    EXPECT_EQ(ProductRepository::nestedCategoryOf(row).id, 21);
}

TEST(NestedMasterDataRows, AUnitFromARowKeepsTheLocalIdAndTheFlags)
{
    UnitDbEntity row;
    row.localId = 4;
    row.actualName = QStringLiteral("Kilogram");
    row.shortName = QStringLiteral("kg");
    row.allowDecimal = true;
    row.needsSync = true;
    row.deletedAt = QDateTime::fromSecsSinceEpoch(1700000000);
    const Unit u = ProductRepository::nestedUnitOf(row);
    // The id is negated as for brands and categories, but a unit also keeps the positive local id
    // and the needsSync flag.
    EXPECT_EQ(u.id, -4);
    EXPECT_EQ(u.localId, 4);
    EXPECT_TRUE(u.needsSync);
    EXPECT_EQ(u.allowDecimal, true);
    // The row holds a date and time, the unit holds ISO text, so the expected value is converted
    // the same way.
    EXPECT_EQ(u.deletedAt, row.deletedAt->toString(Qt::ISODate));
    EXPECT_FALSE(u.baseUnit);
}

TEST(ProductCopyWith, ReplacesClearsAndSharesTheRest)
{
    const Product p = Product::fromJson(obj(kServerProduct));
    const Product same = p.copyWith([](Product&) {});
    EXPECT_EQ(same, p);
    EXPECT_EQ(qHash(same), qHash(p));
    // The copy still points at the same list data as the original. An edit that touched the list
    // through a non-const accessor would detach it, and this check would fail.
    EXPECT_TRUE(same.productVariations.isSharedWith(p.productVariations));

    const Product changed = p.copyWith([](Product& c) {
        c.name = QStringLiteral("Green tea");
        c.brand.reset();  // an explicit null clears an optional record
        c.unitId.reset(); // ... and an optional value
    });
    EXPECT_EQ(changed.name, QStringLiteral("Green tea"));
    EXPECT_FALSE(changed.brand || changed.unitId);
    EXPECT_EQ(changed.sku, p.sku);
    EXPECT_EQ(changed.category, p.category);
    EXPECT_EQ(changed.warranty, p.warranty); // the same record, not a copy
    EXPECT_TRUE(changed.productVariations.isSharedWith(p.productVariations));
    EXPECT_NE(changed, p);
    EXPECT_NE(qHash(changed), qHash(p));
    EXPECT_EQ(p.name, QStringLiteral("Tea")); // the original is untouched

    // A group copy replacing its variations; a variation copy clearing its sub-SKU.
    const ProductVariation& group = p.productVariations.first();
    const VariationDetail& variation = group.variations.first();
    // copyWith runs the edit on a copy and returns it, so the steps chain: renamed has sub-SKU
    // T1-A and local id 9, then cleared loses the sub-SKU and keeps the 9. The variation inside p
    // stays as it was.
    const VariationDetail renamed = variation.copyWith([](VariationDetail& v) {
        v.subSku = QStringLiteral("T1-A");
        v.localId = 9;
    });
    const VariationDetail cleared = renamed.copyWith([](VariationDetail& v) { v.subSku.reset(); });
    EXPECT_FALSE(cleared.subSku);
    EXPECT_EQ(cleared.localId, 9);
    EXPECT_TRUE(cleared.discounts.isSharedWith(variation.discounts));
    EXPECT_NE(cleared, variation); // the local id differs, though JSON does not show it
    EXPECT_NE(qHash(cleared), qHash(variation));
    // The edit replaces the whole variation list with one holding renamed, and the group's own id
    // stays.
    const ProductVariation regrouped = group.copyWith([&](ProductVariation& g) { g.variations = {renamed}; });
    EXPECT_EQ(regrouped.id, group.id);
    EXPECT_EQ(regrouped.variations.first().subSku, QStringLiteral("T1-A"));

    VariationLocationDetail stock;
    stock.id = 1;
    stock.name = QStringLiteral("Tea");
    stock.qtyAvailable = 3;
    const VariationLocationDetail moved = stock.copyWith([](VariationLocationDetail& s) {
        s.locationId = 2;
        s.name.reset();
    });
    EXPECT_EQ(moved.qtyAvailable, 3.0);
    EXPECT_FALSE(moved.name);
    EXPECT_NE(moved, stock);
    // An edit that does nothing must leave the hash alone, as equal records have to hash alike.
    EXPECT_EQ(qHash(stock.copyWith([](VariationLocationDetail&) {})), qHash(stock));
}

// Products assembled from local rows get the master data of the local tables,
// matched on the server id of each record.
class MasterDataAssemblyTest : public CatalogueDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the statements below already need the database.
        CatalogueDatabaseTest::SetUp();
        // Local and server ids differ on purpose: Harbour is local 1 and server 4, so brand id 4
        // finds it only through the server id.
        exec(QStringLiteral("INSERT INTO brands_table (local_id, server_id, name) VALUES (1, 4, 'Harbour'), (5, NULL, 'Local')"));
        exec(QStringLiteral("INSERT INTO categories_table (server_id, name, category_type) VALUES (10, 'Drinks', 'product')"));
        // The parent id 10 is the server id of Drinks, the same kind of id the products use for
        // their categories.
        exec(QStringLiteral("INSERT INTO categories_table (server_id, name, parent_id, category_type) "
                            "VALUES (11, 'Tea', 10, 'product')"));
        exec(QStringLiteral("INSERT INTO units_table (server_id, actual_name, short_name, allow_decimal) "
                            "VALUES (3, 'Kilogram', 'kg', 1)"));
        exec(QStringLiteral("INSERT INTO tax_rates_table (server_id, name, amount, is_tax_group, for_tax_group) "
                            "VALUES (2, 'VAT 7%', 7.0, 0, 0)"));
        // 100 is the product's server id. The brand, category, unit and tax ids set below are the
        // server ids inserted above.
        ProductsTableCompanion full = productRow(QStringLiteral("Loose tea"), QStringLiteral("LT1"), 100);
        full.brandId = std::optional<qint64>(4);
        full.categoryId = std::optional<qint64>(10);
        full.subCategoryId = std::optional<qint64>(11);
        full.unitId = std::optional<qint64>(3);
        full.taxId = std::optional<qint64>(2);
        // The local id given by the insert ties the stock row to the product and is used later to
        // read the product by local id.
        fullLocal_ = insertProduct(full);
        insertStock(stockRow(fullLocal_, std::nullopt, std::nullopt, 1, 5.0));
        // Ids that match nothing stored: the local-only brand has local id 5 but no server id.
        ProductsTableCompanion dangling = productRow(QStringLiteral("Odd"), QStringLiteral("OD1"), 101);
        dangling.brandId = std::optional<qint64>(5);
        dangling.categoryId = std::optional<qint64>(99);
        dangling.taxId = std::optional<qint64>(77);
        insertProduct(dangling);
    }

    // Built on first use, because db_ is dereferenced here and must already point at an open
    // database. Later calls in the same test get the same repository.
    ProductRepository& repository()
    {
        if (!repository_)
            repository_ = std::make_unique<ProductRepository>(service_, *db_, gate_, ProductRepositoryContext{});
        return *repository_;
    }
    void TearDown() override
    {
        // The repository was given the database, so it goes before the base class tears down.
        repository_.reset();
        CatalogueDatabaseTest::TearDown();
    }

    qint64 fullLocal_ = 0;
    ApiClient client_{ApiClientOptions{QStringLiteral("http://127.0.0.1:9")}};
    // Members are initialised in declaration order, so client_ must stay above service_, which is
    // built from it.
    ProductService service_{client_};
    ProductDownloadGate gate_;
    std::unique_ptr<ProductRepository> repository_;
};

TEST_F(MasterDataAssemblyTest, BatchAssemblyAttachesEveryRecordItFinds)
{
    // The checks below take the products by position, so they also expect the result in the order
    // of the ids asked for.
    const QList<Product> products = await(repository().getProductsDetailsByIds({100, 101}));
    ASSERT_EQ(products.size(), 2);
    const Product& full = products.at(0);
    ASSERT_TRUE(full.brand && full.category && full.subCategory && full.unit && full.productTax);
    EXPECT_EQ(full.brand->id, 4);
    EXPECT_EQ(full.brand->name, QStringLiteral("Harbour"));
    EXPECT_EQ(full.category->name, QStringLiteral("Drinks"));
    EXPECT_EQ(full.subCategory->name, QStringLiteral("Tea"));
    EXPECT_EQ(full.subCategory->parentId, 10);
    EXPECT_EQ(full.unit->shortName, QStringLiteral("kg"));
    EXPECT_EQ(full.unit->allowDecimal, true);
    EXPECT_EQ(full.productTax->name, QStringLiteral("VAT 7%"));
    EXPECT_FALSE(full.productTax->createdAt.has_value());

    const Product& odd = products.at(1);
    // Brand 5, category 99 and tax rate 77 match no server id, and the row sets no sub-category or
    // unit id. A missing record leaves an empty field and does not drop the product.
    EXPECT_FALSE(odd.brand || odd.category || odd.subCategory || odd.unit || odd.productTax);
    EXPECT_EQ(odd.brandId, 5); // the id stays; only the record is missing

    // The point-of-sale page attaches the same.
    const auto page = await(repository().getPaginatedProductsFromLocalDb(1, false, 1, 10, QStringLiteral("loose")));
    ASSERT_EQ(page.data.size(), 1);
    EXPECT_EQ(page.data.first().unit, full.unit);
}

TEST_F(MasterDataAssemblyTest, SingleProductReadsAttachWhatTheirCallersUse)
{
    // Details by local or server id: brand, category, unit and tax rate.
    for (const auto& product : {await(repository().getProductDetailsByLocalId(fullLocal_)),
                                await(repository().getProductDetailsById(100))}) {
        ASSERT_TRUE(product);
        EXPECT_EQ(product->brand->name, QStringLiteral("Harbour"));
        EXPECT_EQ(product->category->name, QStringLiteral("Drinks"));
        EXPECT_EQ(product->productTax->amount, 7.0);
        // The row does have sub-category id 11, but unlike the batch read these reads do not
        // attach its record.
        EXPECT_FALSE(product->subCategory);
        EXPECT_TRUE(product->unit) << "the details page shows the unit's name";
    }
    // The search's lookup by server id: the tax rate only.
    const auto searched = await(repository().getProductByServerId(100));
    ASSERT_TRUE(searched);
    EXPECT_TRUE(searched->productTax);
    EXPECT_FALSE(searched->brand || searched->category);

    // A product whose stored rate is gone gets none.
    exec(QStringLiteral("DELETE FROM tax_rates_table"));
    EXPECT_FALSE(await(repository().getProductDetailsById(100))->productTax);
}

} // namespace
