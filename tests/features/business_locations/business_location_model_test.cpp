/*
 * Pins down how a business location moves between JSON, the in-memory model and a stored table
 * row. Reading JSON is strict about value kinds and fills in some defaults, while reading a row
 * tolerates a damaged column and leaves the field unset. Equality and hash have to agree, since
 * the round-trip tests lean on both. The smaller Location model is checked at the end for its own
 * rule of writing unset fields as null.
 */
#include "business_test_support.h"
#include "features/business_locations/database/business_locations_table.h"
#include "features/business_locations/models/business_location.h"
#include "features/business_locations/models/location.h"
#include "features/business_locations/repositories/business_location_repository.h"
#include "core/json/json_readers.h"

#include <QJsonArray>

using namespace businesstest;

namespace {

// A complete location in the model's own camel-case keys. Both flags are false because their
// default is true: a reader that skipped them would show up at once. The card entries carry null
// accounts, so the optional values are exercised as well.
QJsonObject fullLocationJson()
{
    return parseObject(R"({
        "id": 1, "businessId": 1, "locationId": "BL0001", "name": "Main Store", "landmark": "Ferry",
        "country": "Germany", "state": "Hamburg", "city": "Hamburg", "zipCode": "20457",
        "invoiceSchemeId": 1, "invoiceLayoutId": 2, "sellingPriceGroupId": 3, "printReceiptOnInvoice": false,
        "receiptPrinterType": "browser", "printerId": 4, "mobile": "+49 1", "alternateNumber": "+49 2",
        "email": "main@example.test", "website": "https://example.test", "featuredProducts": ["1", "3"],
        "isActive": false,
        "defaultPaymentAccounts": {"cash": {"isEnabled": true, "account": "1"}, "card": {"isEnabled": false, "account": null}},
        "paymentMethods": [{"name": "cash", "label": "Cash", "accountId": "1"}, {"name": "card", "label": "Card", "accountId": null}],
        "customField1": "a", "customField2": "b", "customField3": "c", "customField4": "d",
        "deletedAt": null, "createdAt": "2024-01-01T08:00:00Z", "updatedAt": "2024-01-15T09:30:00Z"
    })");
}

} // namespace

TEST(BusinessLocationModel, AnIdOnlyObjectGetsTheDefaultsAndWritesBackTheFourKeys)
{
    // A fractional id is cut, not rounded: 3.9 becomes 3.
    const BusinessLocation l = BusinessLocation::fromJson(parseObject(R"({"id": 3.9})"));
    EXPECT_EQ(l.id, 3);
    EXPECT_TRUE(l.printReceiptOnInvoice);
    EXPECT_TRUE(l.isActive);
    // The absent product list becomes an empty list, while the absent accounts and payment methods
    // stay unset. That difference decides which keys are written back below.
    ASSERT_TRUE(l.featuredProducts.has_value());
    EXPECT_TRUE(l.featuredProducts->isEmpty());
    EXPECT_FALSE(l.defaultPaymentAccounts.has_value());
    EXPECT_FALSE(l.paymentMethods.has_value());

    const QJsonObject out = l.toJson();
    // QJsonObject returns its keys sorted, so this list has to be in alphabetical order.
    EXPECT_EQ(out.keys(), (QStringList{"featuredProducts", "id", "isActive", "printReceiptOnInvoice"}));
    EXPECT_EQ(out.value("featuredProducts").toArray().size(), 0);
}

TEST(BusinessLocationModel, ValuesOfTheWrongKindFailTheWholeRead)
{
    // The first case lacks the id and the others hold one wrong value each. There is no lenient
    // conversion here: 1 is not a boolean and "3" is not an id. Loose server values must therefore
    // be converted before they reach fromJson.
    const char* cases[] = {
        R"({})",
        R"({"id": "3"})",
        R"({"id": 1, "isActive": 1})",
        R"({"id": 1, "name": 5})",
        R"({"id": 1, "featuredProducts": [1]})",
        R"({"id": 1, "featuredProducts": "1,3"})",
        R"({"id": 1, "paymentMethods": [1]})",
        R"({"id": 1, "paymentMethods": {"name": "cash"}})",
        R"({"id": 1, "defaultPaymentAccounts": {"cash": 1}})",
        R"({"id": 1, "defaultPaymentAccounts": {"cash": {"isEnabled": "1"}}})",
    };
    for (const char* json : cases)
        EXPECT_THROW(BusinessLocation::fromJson(parseObject(json)), JsonReadError) << json;
}

TEST(BusinessLocationModel, JsonRoundTripKeepsEveryFieldAndEqualValuesHashAlike)
{
    const BusinessLocation l = BusinessLocation::fromJson(fullLocationJson());
    EXPECT_EQ(l.name, QStringLiteral("Main Store"));
    EXPECT_FALSE(l.isActive);
    EXPECT_FALSE(l.printReceiptOnInvoice);
    ASSERT_TRUE(l.defaultPaymentAccounts);
    EXPECT_TRUE(l.defaultPaymentAccounts->value("cash").isEnabled);
    EXPECT_FALSE(l.deletedAt.has_value());

    // Goes out through toJson and in again, so a field missing from either direction makes the two
    // values differ.
    const BusinessLocation back = BusinessLocation::fromJson(l.toJson());
    EXPECT_EQ(back, l);
    EXPECT_EQ(qHash(back), qHash(l));
    EXPECT_TRUE(l.toString().startsWith(QStringLiteral("BusinessLocation(id: 1, businessId: 1, locationId: BL0001")));
}

TEST(BusinessLocationModel, PaymentMethodOrderMattersAccountInsertionOrderDoesNot)
{
    BusinessLocation a = BusinessLocation::fromJson(fullLocationJson());
    BusinessLocation b = a;
    // Swaps cash and card, which leaves the same entries in another order.
    std::reverse(b.paymentMethods->begin(), b.paymentMethods->end());
    EXPECT_NE(a, b);

    // QMap keeps its entries sorted by key, so the two maps are equal although they were filled in
    // opposite order.
    QMap<QString, DefaultPaymentAccount> first;
    first.insert("cash", {true, "1"});
    first.insert("card", {false, std::nullopt});
    QMap<QString, DefaultPaymentAccount> second;
    second.insert("card", {false, std::nullopt});
    second.insert("cash", {true, "1"});
    a.defaultPaymentAccounts = first;
    // Copying again also undoes the reversed payment methods, leaving the accounts as the one
    // thing that could differ.
    b = a;
    b.defaultPaymentAccounts = second;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));

    // A missing list differs from an empty one.
    a.featuredProducts = QStringList();
    b.featuredProducts = std::nullopt;
    EXPECT_NE(a, b);
}

TEST(BusinessLocationModel, AStoredRowKeepsTheServersFlagAndSurvivesADamagedColumn)
{
    BusinessLocationDbEntity row;
    row.id = 7;
    row.name = QStringLiteral("Kiosk");
    row.locationIdApi = QStringLiteral("BL7");
    row.isActive = false;
    row.defaultPaymentAccountsJson = QStringLiteral(R"({"cash":{"isEnabled":true,"account":"2"}})");
    // Text that is not JSON costs this one field; the rest of the row must still load.
    row.paymentMethodsJson = QStringLiteral("not json");

    const BusinessLocation l = BusinessLocationRepository::toModel(row);
    EXPECT_EQ(l.id, 7);
    EXPECT_EQ(l.locationId, QStringLiteral("BL7"));
    EXPECT_FALSE(l.isActive);
    // A row without products gives no list at all, unlike fromJson, which gives an empty one.
    // toJson then leaves the key out.
    EXPECT_FALSE(l.featuredProducts.has_value());
    EXPECT_FALSE(l.paymentMethods.has_value());
    ASSERT_TRUE(l.defaultPaymentAccounts);
    EXPECT_EQ(l.defaultPaymentAccounts->value("cash").account, QStringLiteral("2"));
    EXPECT_FALSE(l.toJson().contains("featuredProducts"));

    // And back to a row: what the table keeps of it.
    const BusinessLocationsTableCompanion c = BusinessLocationRepository::toCompanion(l, QDateTime::fromSecsSinceEpoch(100));
    EXPECT_EQ(c.locationIdApi.value(), QStringLiteral("BL7"));
    EXPECT_FALSE(c.isActive.value());
    // Present but without a value: the companion writes a null into the column instead of leaving
    // the column out of the write. The damaged text is therefore not carried over.
    EXPECT_TRUE(c.paymentMethodsJson.present());
    EXPECT_FALSE(c.paymentMethodsJson.value().has_value());
}

TEST(LocationModel, NameIsRequiredAndNullFieldsAreWrittenAsNull)
{
    EXPECT_THROW(Location::fromJson(parseObject(R"({"id": 1})")), JsonReadError);
    const Location l = Location::fromJson(parseObject(R"({"id": 2.0, "name": "HQ", "city": "Kuwait City"})"));
    EXPECT_EQ(l.id, 2);
    const QJsonObject out = l.toJson();
    // Three fields were set, yet the full set of 13 keys is written, the unset ones as null.
    // Reading that output again must give an equal value, so null and absent mean the same to
    // fromJson.
    EXPECT_EQ(out.size(), 13);
    EXPECT_TRUE(out.value("locationAddress").isNull());
    EXPECT_EQ(out.value("city").toString(), QStringLiteral("Kuwait City"));
    EXPECT_EQ(Location::fromJson(out), l);
}
