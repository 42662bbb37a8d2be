/*
 * Pins down how product records are read from and written to JSON, and what is worked out from
 * them: prices, stock per location, display names and search results. Tests of a whole product
 * start from one small valid record, lay changes over it through read() and look at what
 * Product::fromJson makes of it, so each shows little but the fields it is about. Lenient and
 * strict reading are held apart: some fields turn text into numbers or fall back to a default,
 * while others make the whole read throw. Tables of cases print their own input when one fails.
 */
#include "features/products/models/variation_names.h"
#include "features/products/models/pos_search_result.h"
#include "features/products/models/price_text.h"
#include "features/products/models/product.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Text that does not parse, or whose top level is not an object, gives an empty object and no
// error. A slip in a test's JSON therefore shows up as unchanged base values, not as a parse
// failure.
QJsonObject objectOf(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

QJsonObject baseProduct()
{
    return objectOf(R"({"id": 1, "name": "Tea", "businessId": 1, "type": "single", "enableStock": true, "sku": "T1",
                   "isInactive": false})");
}

// Lays the changes over the base record key by key. A value replaces the old one whole, nested
// objects included, and a key can be added or replaced but not taken out; tests of a missing key
// remove it by hand.
Product read(QJsonObject changes)
{
    QJsonObject o = baseProduct();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        o.insert(it.key(), it.value());
    return Product::fromJson(o);
}

TEST(ProductJson, LenientIdsAndWholeNumbers)
{
    EXPECT_EQ(read(objectOf(R"({"id": "42", "businessId": " 7 "})")).id, 42);
    EXPECT_EQ(read(objectOf(R"({"id": " 42 "})")).businessId, 1);
    // Text that is no number gives id 0, the same as a missing id, so neither makes the read
    // throw.
    EXPECT_EQ(read(objectOf(R"({"id": "abc"})")).id, 0);
    QJsonObject noId = baseProduct();
    noId.remove(QStringLiteral("id"));
    EXPECT_EQ(Product::fromJson(noId).id, 0);
    EXPECT_FALSE(read(objectOf(R"({"unitId": ""})")).unitId.has_value());
    EXPECT_FALSE(read(objectOf(R"({"unitId": true})")).unitId.has_value());
    // Fractions are cut off, not rounded: 3.9 gives 3, and the text "2.5" gives 2.
    EXPECT_EQ(read(objectOf(R"({"unitId": 3.9})")).unitId, 3);
    EXPECT_EQ(read(objectOf(R"({"expiryPeriod": "2.5"})")).expiryPeriod, 2);
}

TEST(ProductJson, WrongKindsFailTheRead)
{
    // Each entry spoils one thing in a record that otherwise reads. The last two lie deeper: a
    // group without its id, and a variation whose price is a number where text is expected, so a
    // failure far down still fails the whole product.
    const char* failing[] = {R"({"enableStock": 1})", R"({"alertQuantity": 5})", R"({"expiryPeriod": true})",
                             R"({"brand": "x"})",     R"({"productVariations": {}})",
                             R"({"productVariations": [{"name": "no id"}]})",
                             R"({"productVariations": [{"id": 1, "variations": [{"id": 2, "sellPriceIncTax": 12.5}]}]})"};
    for (const char* changes : failing)
        EXPECT_ANY_THROW(read(objectOf(changes))) << changes;
    QJsonObject noInactive = baseProduct();
    noInactive.remove(QStringLiteral("isInactive"));
    EXPECT_ANY_THROW(Product::fromJson(noInactive));
}

TEST(ProductJson, DefaultsAndWriting)
{
    const Product p = read({});
    EXPECT_FALSE(p.notForSelling);
    EXPECT_FALSE(p.enableSerialNumber);
    EXPECT_TRUE(p.ecomActiveInStore);
    // Empty lists are written as lists, while unset optional fields and the local ones leave no
    // key behind. The written form must still read back as an equal product.
    const QJsonObject written = p.toJson();
    EXPECT_EQ(written.value(QStringLiteral("productVariations")), QJsonArray());
    EXPECT_EQ(written.value(QStringLiteral("productLocations")), QJsonArray());
    for (const char* absent : {"unitId", "brand", "createdAt", "localId", "isLocalOnly", "syncStatus"})
        EXPECT_FALSE(written.contains(QLatin1String(absent))) << absent;
    EXPECT_EQ(Product::fromJson(written), p);
}

TEST(ProductJson, LocalIdentityDoesNotTravel)
{
    Product p = read({});
    p.id = -5;
    p.localId = 5;
    p.isLocalOnly = true;
    p.syncStatus = SyncStatus::syncing;
    // The negative id survives the round trip, but the local id, the local flag and the sync
    // status are not in the JSON. The two products differ although their ids match.
    const Product back = Product::fromJson(p.toJson());
    EXPECT_EQ(back.id, -5);
    EXPECT_FALSE(back.localId.has_value());
    EXPECT_FALSE(back.isLocalOnly);
    EXPECT_NE(back, p);
}

TEST(ProductJson, WarrantyComparesByIdentity)
{
    // Equal JSON read twice gives equal products until a warranty is in it; then each reading
    // holds a warranty of its own and the products differ. Tests that compare two readings must do
    // without one.
    const QJsonObject withWarranty = read(objectOf(R"({"warranty": {"id": 1, "name": "1 year", "duration": 1, "durationType": "years"}})")).toJson();
    EXPECT_EQ(Product::fromJson(baseProduct()), Product::fromJson(baseProduct()));
    EXPECT_NE(Product::fromJson(withWarranty), Product::fromJson(withWarranty));
}

TEST(ProductJson, SubUnitIds)
{
    // In a list, entries that give no number are dropped: null and "x" vanish and 3.7 becomes 3.
    // Text counts when it is itself a JSON list, so "4,5" gives no value at all, which is kept
    // apart from an empty list.
    struct Case {
        const char* json;
        std::optional<QList<int>> expected;
    } cases[] = {
        {R"([1, "2", 3.7, null, "x"])", QList<int>{1, 2, 3}},
        {R"("[4, \"5\"]")", QList<int>{4, 5}},
        {R"("4,5")", std::nullopt},
        {R"(7)", std::nullopt},
        {R"([])", QList<int>{}},
    };
    for (const Case& c : cases) {
        // The document parser takes an object or an array at the top level, so the bare value is
        // wrapped in a list and taken out again.
        const QJsonValue v = QJsonDocument::fromJson(QByteArray("[") + c.json + "]").array().first();
        EXPECT_EQ(subUnitIdsFromJson(v), c.expected) << c.json;
    }
    EXPECT_EQ(read(objectOf(R"({"subUnitIds": []})")).toJson().value(QStringLiteral("subUnitIds")), QJsonArray());
}

TEST(ProductDerived, QuantityAndPrices)
{
    const Product p = read(objectOf(R"({"productVariations": [{"id": 1, "variations": [
        {"id": 10, "sellPriceIncTax": "12,50", "defaultPurchasePrice": "1,234.50",
         "variationLocationDetails": [{"id": 1, "productId": 1, "variationId": 10, "locationId": 1, "qtyAvailable": 5},
                                      {"id": 2, "productId": 1, "variationId": 10, "locationId": 2, "qtyAvailable": 7}]},
        {"id": 11, "variationLocationDetails": [{"id": 3, "productId": 1, "variationId": 11, "locationId": 1,
                                                 "qtyAvailable": 2.5}]}]}]})"));
    // Location 1 has stock in both variations, 5 + 2.5 = 7.5; location 2 has it in the first
    // alone.
    EXPECT_DOUBLE_EQ(p.totalQuantityForLocation(1), 7.5);
    EXPECT_DOUBLE_EQ(p.totalQuantityForLocation(2), 7.0);
    EXPECT_DOUBLE_EQ(p.totalQuantityForLocation(3), 0.0);
    EXPECT_DOUBLE_EQ(p.effectiveSellPrice(), 12.5);
    // Thousands separators are read, not turned into a failed parse.
    EXPECT_DOUBLE_EQ(p.effectivePurchasePrice(), 1234.5);
    // The first group holds no variation, and the price 9 in the second group is not used in its
    // place: the result is 0.
    EXPECT_DOUBLE_EQ(read(objectOf(R"({"productVariations": [{"id": 1}, {"id": 2, "variations": [{"id": 3,
        "sellPriceIncTax": "9"}]}]})")).effectiveSellPrice(), 0.0);
}

TEST(PriceText, Forms)
{
    // With both separators present the last one marks the decimals, so "1,234.50" and "1.234,50"
    // both give 1234.5. The same separator twice, as in "1.234.50", is refused. Values are
    // compared exactly, without a tolerance.
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"12.5", 12.5},        {"12,50", 12.5},      {"1,234.50", 1234.5}, {"1.234,50", 1234.5},
                 {" 7 ", 7.0},          {"", std::nullopt},   {"abc", std::nullopt}, {"1.234.50", std::nullopt},
                 {"-3,25", -3.25},     {"0.1", 0.1},         {"-12.0000", -12.0},  {"2.675", 2.675},
                 {"1e3", 1000.0},      {"12-3", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(parsePriceText(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(VariationRecord, JsonAndDerived)
{
    VariationDetail v;
    v.id = 4;
    const QJsonObject minimal = v.toJson();
    EXPECT_EQ(minimal.keys(), (QStringList{"discounts", "id", "media", "sellingPriceGroup", "variationLocationDetails"}));
    EXPECT_EQ(VariationDetail::fromJson(minimal), v);
    v.localId = 9;
    EXPECT_NE(VariationDetail::fromJson(v.toJson()), v);

    v.sellPriceIncTax = QStringLiteral("12,50");
    // Both rows belong to price group 7, and the fixed one gives 9. Group 8 has no row, so the
    // variation's own price of 12.5 stands.
    v.sellingPriceGroup = {SellingPriceGroupPrice{1, 4, 7, 9.0, QStringLiteral("fixed"), {}, {}},
                           SellingPriceGroupPrice{2, 4, 7, 8.0, QStringLiteral("percentage"), {}, {}}};
    EXPECT_DOUBLE_EQ(v.effectiveSellPrice(), 12.5);
    EXPECT_DOUBLE_EQ(v.effectiveSellPrice(7), 9.0);
    EXPECT_DOUBLE_EQ(v.effectiveSellPrice(8), 12.5);
    // Two rows for the same location 2: the first one counts, giving 3, and they are not added up
    // to 8.
    v.variationLocationDetails = {VariationLocationDetail{1, 1, {}, {}, {}, 4, 2, 3.0, {}, {}},
                                  VariationLocationDetail{2, 1, {}, {}, {}, 4, 2, 5.0, {}, {}}};
    EXPECT_DOUBLE_EQ(v.quantityForLocation(2), 3.0);
    EXPECT_DOUBLE_EQ(v.quantityForLocation(1), 0.0);
    const VariationDetail api = v.toApiVariation();
    EXPECT_EQ(api.name, QString());
    EXPECT_TRUE(api.variationLocationDetails.isEmpty());
    EXPECT_TRUE(api.sellingPriceGroup.isEmpty());
    EXPECT_ANY_THROW(VariationDetail::fromJson(objectOf(R"({"id": "4"})")));

    // Unlike a variation, a stock row writes its unset fields as nulls, so all ten keys are there.
    const QJsonObject stock = v.variationLocationDetails.first().toJson();
    EXPECT_EQ(stock.size(), 10);
    EXPECT_TRUE(stock.value(QStringLiteral("name")).isNull());
}

TEST(PosSearchResultRecord, EqualityAndText)
{
    EXPECT_EQ(PosSearchResult::noMatch(), PosSearchResult::noMatch());
    EXPECT_NE(PosSearchResult::updateProductList(QStringLiteral("a")), PosSearchResult::updateProductList(QStringLiteral("b")));
    EXPECT_EQ(PosSearchResult::error(QStringLiteral("x")).toString(), QStringLiteral("PosSearchResult.error(message: x)"));
    // Each handler returns a number of its own, so the result tells which one was called.
    const int which = PosSearchResult::updateProductList(QStringLiteral("t"))
                          .when<int>([](const QString&) { return 1; },
                                     [](const Product&, const VariationDetail&, double) { return 2; }, [] { return 3; },
                                     [](const QString&) { return 4; }, [](const Product&) { return 5; });
    EXPECT_EQ(which, 4);
}

} // namespace

// The one variation of a single product is named by the server only for its
// own sake ("DUMMY", "Default"): a label, a search row or a till message names
// the product alone.
TEST(VariationNames, AProductWithItsVariationNamesAVariationWorthShowing)
{
    struct Case {
        std::optional<QString> variation;
        QString expected;
    };
    const Case cases[] = {{QStringLiteral("DUMMY"), QStringLiteral("Day Candle")},
                          {QStringLiteral("Default"), QStringLiteral("Day Candle")},
                          {QStringLiteral("  "), QStringLiteral("Day Candle")},
                          {std::nullopt, QStringLiteral("Day Candle")},
                          {QStringLiteral("Red"), QStringLiteral("Day Candle (Red)")}};
    for (const Case& c : cases)
        EXPECT_EQ(productWithVariationName(QStringLiteral("Day Candle"), c.variation), c.expected)
            << c.variation.value_or(QStringLiteral("<none>")).toStdString();
}
