/*
 * Pins down how the sale models read and write JSON: which keys are required, which types are
 * accepted, and which fields appear in the output. Most tests feed small JSON texts through
 * fromJson, either expecting a yes or no from reads() or comparing the value after a round trip
 * through toJson. The models differ on purpose in these tests, so a rule that holds for one record
 * must not be carried over to another.
 */
#include "features/sell/models/payment_line.h"
#include "features/sell/models/sales_list_item.h"
#include "features/sell/models/sell.h"
#include "features/sell/models/sell_details_model.h"
#include "features/sell/models/selling_price_group_minimal.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A typing error in a test's JSON is reported here together with the text. Without that check it
// would yield an empty object and look like a model rejecting its input.
QJsonObject obj(const char* text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.object();
}

// Only AppException counts as a refusal. Any other exception passes through and fails the test, so
// a crash of another kind cannot pass for a proper rejection.
bool reads(const std::function<void()>& read)
{
    try {
        read();
        return true;
    } catch (const AppException&) {
        return false;
    }
}

TEST(SellModelsTest, PaymentLineReadsStrictlyAndKeepsTheAmountAsSent)
{
    const PaymentLine minimal = PaymentLine::fromJson(obj(R"({"method":"cash","paidOn":"2024-01-01"})"));
    EXPECT_FALSE(minimal.isReturn);
    EXPECT_FALSE(minimal.id);
    const QJsonObject written = minimal.toJson();
    // All 27 keys are written even when unset. The 24 nulls leave three with a value: method and
    // paidOn as given, and isReturn, which reads as false when missing.
    EXPECT_EQ(written.size(), 27);
    int nulls = 0;
    for (auto it = written.begin(); it != written.end(); ++it)
        nulls += it->isNull() ? 1 : 0;
    EXPECT_EQ(nulls, 24);

    // A null isReturn is accepted, but 1 and "true" are not turned into a bool. A number with a
    // fraction is accepted as an id, a string is not. paidOn may be any string, since "x" passes.
    const struct {
        const char* json;
        bool ok;
    } cases[] = {
        {R"({"method":"cash","paidOn":"x","isReturn":null})", true},
        {R"({"method":"cash","paidOn":"x","isReturn":1})", false},
        {R"({"method":"cash","paidOn":"x","isReturn":"true"})", false},
        {R"({"method":"cash","paidOn":"x","id":12.9})", true},
        {R"({"method":"cash","paidOn":"x","id":"12"})", false},
        {R"({"method":"cash"})", false},
        {R"({"method":"cash","paidOn":null})", false},
        {R"({"method":5,"paidOn":"x"})", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reads([&] { PaymentLine::fromJson(obj(c.json)); }), c.ok) << c.json;
    // The fraction is cut off, not rounded: 12.9 gives 12.
    EXPECT_EQ(PaymentLine::fromJson(obj(R"({"method":"cash","paidOn":"x","id":12.9})")).id, 12);

    const PaymentLine number = PaymentLine::fromJson(obj(R"({"method":"cash","paidOn":"x","amount":15.5})"));
    const PaymentLine text = PaymentLine::fromJson(obj(R"({"method":"cash","paidOn":"x","amount":"15.50"})"));
    // The amount keeps its JSON type and spelling, so "15.50" does not become 15.5 on the way out.
    // For the same reason the number 10 and the string "10" compare as different, and amountValue
    // is what gives a number for calculating.
    EXPECT_EQ(number.toJson().value(QStringLiteral("amount")), QJsonValue(15.5));
    EXPECT_EQ(text.toJson().value(QStringLiteral("amount")), QJsonValue(QStringLiteral("15.50")));
    EXPECT_NE(PaymentLine::fromJson(obj(R"({"method":"c","paidOn":"x","amount":10})")),
              PaymentLine::fromJson(obj(R"({"method":"c","paidOn":"x","amount":"10"})")));
    EXPECT_EQ(PaymentLine::fromJson(text.toJson()), text);
    EXPECT_EQ(text.amountValue(), 15.5);

    // copyWith takes a function that edits the copy, which makes it possible to set a field back
    // to null. The original text is unchanged, as the comparison after clearing the note shows.
    const PaymentLine noted = text.copyWith([](PaymentLine& p) { p.note = QStringLiteral("n"); });
    EXPECT_EQ(noted.copyWith([](PaymentLine& p) { p.note = std::nullopt; }), text);
    EXPECT_EQ(text.copyWith([](PaymentLine&) {}), text);
    EXPECT_TRUE(text.toString().startsWith(QStringLiteral("PaymentLine(id: null, transactionId: null")));
}

TEST(SellModelsTest, SellDetailsReadRequiredKeysAndWriteOnlySetFields)
{
    const SellDetailsModel minimal = SellDetailsModel::fromJson(obj(R"({"id":7,"invoiceNo":"A1","contactId":3})"));
    EXPECT_TRUE(minimal.sellLines.isEmpty());
    // Unlike PaymentLine, this model leaves unset fields out. The two lists are written even when
    // they are empty.
    EXPECT_EQ(minimal.toJson().keys(),
              (QStringList{"contactId", "id", "invoiceNo", "paymentLines", "sellLines"}));

    // isQuotation is a number here, so true is refused, the opposite of isReturn in PaymentLine.
    // Null is fine for optional keys and for sellLines but not for contactId. An error inside a
    // nested line or returnParent makes the whole sale fail instead of dropping that part.
    const struct {
        const char* json;
        bool ok;
    } cases[] = {
        {R"({"id":7.9,"invoiceNo":"A1","contactId":3})", true},
        {R"({"id":"7","invoiceNo":"A1","contactId":3})", false},
        {R"({"id":7,"invoiceNo":"A1"})", false},
        {R"({"id":7,"invoiceNo":"A1","contactId":null})", false},
        {R"({"id":7,"invoice_no":"A1","contactId":3})", false},
        {R"({"id":7,"invoiceNo":"A1","contactId":3,"businessId":null})", true},
        {R"({"id":7,"invoiceNo":"A1","contactId":3,"isQuotation":true})", false},
        {R"({"id":7,"invoiceNo":"A1","contactId":3,"isQuotation":1})", true},
        {R"({"id":7,"invoiceNo":"A1","contactId":3,"sellLines":null})", true},
        {R"({"id":7,"invoiceNo":"A1","contactId":3,"sellLines":[1]})", false},
        {R"({"id":7,"invoiceNo":"A1","contactId":3,"transactionDate":"not a date"})", false},
        {R"({"id":7,"invoiceNo":"A1","contactId":3,"returnParent":{"id":1}})", false},
        {R"({"id":7,"invoiceNo":"A1","contactId":3,"sellLines":[{"id":1,"productId":"15","variationId":2}]})", false},
        {R"({"id":7,"invoiceNo":"A1","contactId":3,"sellLines":[{"id":1,"productId":15,"variationId":2,"woocommerceLineItemsId":5}]})", false},
        {R"({"id":7,"invoiceNo":"A1","contactId":3,"sellLines":[{"id":1,"productId":15,"variationId":2,"variation":[]}]})", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reads([&] { SellDetailsModel::fromJson(obj(c.json)); }), c.ok) << c.json;
    EXPECT_EQ(SellDetailsModel::fromJson(obj(R"({"id":7.9,"invoiceNo":"A1","contactId":3})")).id, 7);
    EXPECT_EQ(SellDetailsModel::fromJson(obj(R"({"id":7,"invoiceNo":"A1","contactId":3,"finalTotal":12})")).finalTotal, 12.0);
}

TEST(SellModelsTest, DateTimesKeepTheirZoneThroughJson)
{
    const SellDetailsModel local =
        SellDetailsModel::fromJson(obj(R"({"id":1,"invoiceNo":"A","contactId":1,"transactionDate":"2024-03-05 14:07:00"})"));
    // Text without a zone stays without one: the space becomes a T and milliseconds are added, but
    // no Z.
    EXPECT_EQ(local.toJson().value(QStringLiteral("transactionDate")).toString(), QStringLiteral("2024-03-05T14:07:00.000"));
    const SellDetailsModel utc =
        SellDetailsModel::fromJson(obj(R"({"id":1,"invoiceNo":"A","contactId":1,"transactionDate":"2024-03-05T14:07:00Z"})"));
    EXPECT_EQ(utc.toJson().value(QStringLiteral("transactionDate")).toString(), QStringLiteral("2024-03-05T14:07:00.000Z"));
    // An offset is converted to UTC, so 17:07 at +03:00 becomes 14:07Z and equals the value above.
    const SellDetailsModel offset = SellDetailsModel::fromJson(
        obj(R"({"id":1,"invoiceNo":"A","contactId":1,"transactionDate":"2024-03-05T17:07:00+03:00"})"));
    EXPECT_EQ(offset, utc);
    // Both show 14:07 on the clock, yet they must differ, because only one of them names its zone.
    EXPECT_NE(local, utc);
}

TEST(SellModelsTest, SellDetailsRoundTripAndCompareLinesInOrder)
{
    const QJsonObject json = obj(R"({"id":9,"invoiceNo":"INV-9","contactId":4,"finalTotal":30.5,"paymentStatus":"partial",
        "sellLines":[{"id":1,"productId":2,"variationId":3,"quantity":2,"sellLineNote":"a"},
                     {"id":2,"productId":2,"variationId":4,"quantity":1}],
        "paymentLines":[{"method":"cash","paidOn":"2024-01-01 10:00:00","amount":"10.0000"},
                        {"method":"cash","paidOn":"2024-01-01 10:00:00","amount":"2","isReturn":true}]})");
    const SellDetailsModel a = SellDetailsModel::fromJson(json);
    EXPECT_EQ(SellDetailsModel::fromJson(a.toJson()), a);
    // Equal values need equal hashes, or lookups in a QHash or QSet would miss them.
    EXPECT_EQ(qHash(SellDetailsModel::fromJson(json)), qHash(a));
    // The payment marked as a return is subtracted: 10 - 2 = 8.
    EXPECT_DOUBLE_EQ(a.totalPaid(), 8.0);

    // The copy shares nothing visible with json, so only swapped changes. The same two lines in
    // another order must make the sales unequal.
    QJsonObject swapped = json;
    QJsonArray lines = json.value(QStringLiteral("sellLines")).toArray();
    swapped.insert(QStringLiteral("sellLines"), QJsonArray{lines.at(1), lines.at(0)});
    EXPECT_NE(SellDetailsModel::fromJson(swapped), a);
    EXPECT_TRUE(a.toString().startsWith(QStringLiteral("SellDetailsModel(id: 9, invoiceNo: INV-9")));
    EXPECT_TRUE(a.sellLines.first().toString().startsWith(QStringLiteral("SellLine(id: 1, productId: 2")));
}

TEST(SellModelsTest, ListSaleRecordsHaveRulesOfTheirOwn)
{
    const Sell bare = Sell::fromJson(obj(R"({"id":5,"sellLines":null})"));
    // A null list reads as empty and is written back as an empty list. Here id is the only
    // required key, unlike in SellDetailsModel.
    EXPECT_EQ(bare.toJson().keys(), (QStringList{"id", "paymentLines", "sellLines"}));

    // Within this record a line needs a quantity, and a payment amount must be a string, so the
    // number 10 is refused where PaymentLine would take it. productVariations must be an object,
    // not a list.
    const struct {
        const char* json;
        bool ok;
    } cases[] = {
        {R"({"id":5,"sellLines":[{"id":1}]})", false},
        {R"({"id":5,"paymentLines":[{"id":1,"amount":10}]})", false},
        {R"({"id":5,"paymentLines":[{"id":1,"amount":"10.0000"}]})", true},
        {R"({"id":5,"sellLines":[{"id":1,"quantity":1,"productVariations":[]}]})", false},
        {R"({"id":5,"sellLines":[{"id":1,"quantity":1,"productVariations":{"id":3,"sellPriceIncTax":"1.5"}}]})", true},
        {R"({"id":5,"isQuotation":1})", true},
        {R"({"id":5,"isQuotation":true})", false},
        {R"({"id":5,"sellLines":[{"id":1,"quantity":1,"category":{"id":2,"name":"C"}}]})", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reads([&] { Sell::fromJson(obj(c.json)); }), c.ok) << c.json;

    const Sell full = Sell::fromJson(obj(R"({"id":5,"invoiceNo":"I","finalTotal":20,
        "sellLines":[{"id":1,"quantity":1,"category":{"id":2,"name":"C"}},{"id":2,"quantity":3}],
        "paymentLines":[{"id":1,"amount":"10.0000"},{"id":2,"amount":"4","isReturn":true}]})"));
    EXPECT_EQ(Sell::fromJson(full.toJson()), full);
    EXPECT_FALSE(full.paymentLines.first().isReturn);
    // A payment that is not a return omits the key, whereas PaymentLine writes it as false.
    EXPECT_FALSE(full.paymentLines.first().toJson().contains(QStringLiteral("isReturn")));
    EXPECT_EQ(full.paymentLines.first().toJson().value(QStringLiteral("amount")).toString(), QStringLiteral("10.0000"));
    // The return of 4 is left out of the sum and not subtracted, so the total is 10, where
    // SellDetailsModel would give 6.
    EXPECT_DOUBLE_EQ(full.totalPaid(), 10.0);
    EXPECT_TRUE(full.sellLines.first().category->toString().startsWith(QStringLiteral("SellCategory(id: 2, name: C")));
}

TEST(SellModelsTest, ListItemAndPriceGroupWriteWhatTheyHold)
{
    SalesListItem item;
    item.id = -17;
    // finalTotal is written although it was never set, while the other unset fields are left out.
    // A negative id is written like any other.
    EXPECT_EQ(item.toJson().keys(), (QStringList{"finalTotal", "id"}));
    EXPECT_TRUE(item.toString().endsWith(QStringLiteral(", isQuotation: null)")));

    const auto group = SellingPriceGroupMinimal::fromJson(obj(R"({"id":3,"name":"Retail"})"));
    EXPECT_EQ(group.toJson(), obj(R"({"id":3,"name":"Retail"})"));
    // The name is required, so an id alone is refused.
    EXPECT_FALSE(reads([] { SellingPriceGroupMinimal::fromJson(obj(R"({"id":3})")); }));
}

} // namespace
