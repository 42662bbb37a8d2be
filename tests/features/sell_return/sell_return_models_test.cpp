// The sales-return records: the parent sale nested in a return's details,
// the list row and the request the return screen builds.

#include "features/sell/models/sell_details_model.h"
#include "features/sell/models/sell_return_parent.h"
#include "features/sell_return/models/sell_return_list_item.h"
#include "features/sell_return/models/sell_return_request.h"
#include "core/utils/app_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Every required key of the parent record, with values of the right kind.
QJsonObject parentJson()
{
    // Flags such as isQuotation are given as 0 or 1 because the reader takes numbers there: the
    // test of mistyped keys below expects `true` to be refused. A new required key must be added
    // here too, or the tests that read this record would fail for the wrong reason.
    QJsonObject o{{"id", 501}, {"businessId", 1}, {"locationId", 1}, {"type", "sell"}, {"status", "final"},
                  {"isQuotation", 0}, {"paymentStatus", "paid"}, {"contactId", 2}, {"invoiceNo", "0001"},
                  {"transactionDate", "2024-03-05 14:07:00"}, {"totalBeforeTax", 34.5}, {"taxAmount", 2.43},
                  {"discountAmount", 0}, {"rpRedeemed", 0}, {"rpRedeemedAmount", 0}, {"shippingCharges", 0},
                  {"isExport", 0}, {"roundOffAmount", 0}, {"additionalExpenseValue1", 0}, {"additionalExpenseValue2", 0},
                  {"additionalExpenseValue3", 0}, {"additionalExpenseValue4", 0}, {"finalTotal", 36.93},
                  {"isDirectSale", 0}, {"isSuspend", 0}, {"exchangeRate", 1}, {"createdBy", 1},
                  {"essentialsDuration", 0}, {"essentialsAmountPerUnitDuration", 0}, {"crmIsOrderRequest", 0},
                  {"isCreatedFromApi", 0}, {"rpEarned", 0}, {"isRecurring", 0},
                  {"createdAt", "2024-03-05T14:07:00.000000Z"}, {"updatedAt", "2024-03-05T14:07:00.000000Z"}};
    return o;
}

TEST(SellReturnParentModel, ReadsAndWritesAllItsKeys)
{
    QJsonObject json = parentJson();
    // One optional key gets a value and the other an explicit null, so both ways of filling an
    // optional field are read.
    json.insert("packingCharge", 5);
    json.insert("totalAmountRecovered", QJsonValue());
    // A whole number that arrives as a double must still be taken as the integer id 501.
    json.insert("id", 501.0);
    const SellReturnParent parent = SellReturnParent::fromJson(json);
    EXPECT_EQ(parent.id, 501);
    EXPECT_EQ(parent.packingCharge, std::optional<double>(5.0));
    EXPECT_FALSE(parent.totalAmountRecovered.has_value());
    const QJsonObject written = parent.toJson();
    // Writing gives out the whole key set, with null for a field that was never filled, such as
    // journalEntryId. The count therefore changes whenever a field is added to the record.
    EXPECT_EQ(written.size(), 110);
    EXPECT_TRUE(written.value("journalEntryId").isNull());
    // The date was read with a space and is written with a T and milliseconds. The JSON thus
    // differs from the input, which is why the round trip below compares the records and not the
    // two objects.
    EXPECT_EQ(written.value("transactionDate").toString(), "2024-03-05T14:07:00.000");
    EXPECT_EQ(SellReturnParent::fromJson(written), parent);
    EXPECT_TRUE(parent.toString().startsWith("SellReturnParent(id: 501, businessId: 1"));
}

TEST(SellReturnParentModel, AMissingOrMistypedRequiredKeyFailsTheSaleDetails)
{
    // Four ways to spoil a required key: null, absent, a number sent as text, and a boolean where
    // a number is due.
    const struct {
        const char* key;
        QJsonValue value;
    } cases[] = {{"createdBy", QJsonValue()}, {"createdBy", QJsonValue(QJsonValue::Undefined)}, {"id", "12"},
                 {"isQuotation", true}};
    for (const auto& c : cases) {
        QJsonObject parent = parentJson();
        // Undefined stands for an absent key, so the key is taken out, while null stays in the
        // object as a key without a value.
        if (c.value.isUndefined())
            parent.remove(c.key);
        else
            parent.insert(c.key, c.value);
        // The sale around the parent is complete, so the exception can only come from the nested
        // record. It has to pass through the outer reader and not end as a sale with an empty
        // parent.
        const QJsonObject details{{"id", 7}, {"invoiceNo", "CN1"}, {"contactId", 2}, {"returnParent", parent}};
        EXPECT_THROW(SellDetailsModel::fromJson(details), AppException) << c.key;
    }
}

TEST(SellReturnListItemModel, ReadsItsKeysWithTheirDefaults)
{
    const SellReturnListItem item = SellReturnListItem::fromJson(
        {{"id", 12.0}, {"finalTotal", 20}, {"transactionDate", "2024-03-05 14:07:00"}, {"returnParentId", 501}});
    EXPECT_EQ(item.id, 12);
    // No amount was given, and it reads as 0.0 where other absent fields stay empty.
    EXPECT_EQ(item.amountPaid, 0.0);
    EXPECT_EQ(item.toJson().value("transactionDate").toString(), "2024-03-05T14:07:00.000");
    // Four keys went in and ten come out, since the defaults are written as well.
    EXPECT_EQ(item.toJson().size(), 10);
    EXPECT_FALSE(SellReturnListItem::fromJson({{"id", 1}, {"finalTotal", 1}, {"transactionDate", QJsonValue()}})
                     .transactionDate.has_value());
    // The first object lacks finalTotal and the second has its id as text; the message must name
    // the key in quotes.
    for (const QJsonObject& bad : {QJsonObject{{"id", 1}}, QJsonObject{{"id", "12"}, {"finalTotal", 1}}}) {
        try {
            SellReturnListItem::fromJson(bad);
            ADD_FAILURE();
        } catch (const AppException& e) {
            EXPECT_TRUE(e.englishText().contains("'id'") || e.englishText().contains("'finalTotal'")) << e.englishText().toStdString();
        }
    }
}

TEST(SellReturnRequestModel, WritesEveryKeyAndReadsBack)
{
    SellReturnRequest r;
    r.transactionId = 501;
    r.discountType = "fixed";
    // The unit price is left unset and has to appear as null inside the product, not be dropped.
    r.products = {{9001, 2.0, std::nullopt}};
    const QJsonObject expected = QJsonDocument::fromJson(
        R"({"transactionId": 501, "transactionDate": null, "invoiceNo": null, "discountAmount": null, "discountType": "fixed",
            "products": [{"sellLineId": 9001, "quantity": 2.0, "unitPriceIncTax": null}]})").object();
    EXPECT_EQ(r.toJson(), expected);
    EXPECT_EQ(SellReturnRequest::fromJson(expected), r);
    EXPECT_TRUE(r.toString().startsWith("SellReturnRequest(transactionId: 501"));
    // Only a quantity inside the product list changes, from 2 to 1, so both equality and the hash
    // must reach into the nested products.
    SellReturnRequest other = r;
    other.products[0].quantity = 1;
    EXPECT_NE(other, r);
    EXPECT_NE(qHash(other), qHash(r));
}

} // namespace
