// The purchase payload, details and latest-purchases models: their JSON, and
// the totals of a purchase.

#include "core/json/json_readers.h"
#include "features/purchases/models/purchase_create_model.h"
#include "features/purchases/models/purchase_records.h"
#include "features/purchases/models/purchase_totals.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Text that does not parse gives an empty object here, not an error, so a slip in a literal below
// shows up as missing keys in a model's reader.
QJsonObject obj(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// One full reply in the mix of types the readers expect: ids and header totals as numbers, line
// prices and the paid amount as text. It leaves out the tax, the contact's name, the card type and
// the line's own discount and tax amounts, and the tests below rely on those gaps.
const char* kDetails = R"({"success": true, "data": {
  "id": 15.0, "businessId": 1, "locationId": 1, "type": "purchase", "status": "received", "paymentStatus": "due",
  "transactionDate": "2024-03-04 09:30:00", "totalBeforeTax": 100, "taxAmount": 0, "discountAmount": 0, "finalTotal": 100,
  "contactId": 4, "contact": {"id": 4}, "location": {"id": 1, "name": "Main"},
  "purchaseLines": [{"id": 1, "transactionId": 15, "productId": 1, "variationId": 1, "quantity": 2.5,
     "purchasePrice": "40.0000", "purchasePriceIncTax": "40.0000",
     "product": {"id": 1, "name": "Tea", "sku": "T", "unitId": 1, "imageUrl": "", "unit": {"id": 1, "actualName": "Pieces", "shortName": "Pc"}},
     "variations": {"id": 1, "name": "Green", "productId": 1, "subSku": "T-01", "productVariationId": 1,
        "defaultPurchasePrice": "40", "defaultSellPrice": "50", "sellPriceIncTax": "53.5",
        "productVariation": {"id": 1, "name": "DUMMY"}}}],
  "paymentLines": [{"id": 1, "transactionId": 15, "businessId": 1, "isReturn": false, "amount": "10.0", "method": "card",
     "cardNumber": "4111111111111111", "paidOn": "2024-03-04 09:35:00", "createdBy": 1, "paymentFor": 4,
     "paymentRefNo": "PP1", "createdAt": "x", "updatedAt": "y"}]}})";

TEST(PurchaseModels, DetailsReadStrictlyAndRoundTrip)
{
    const PurchaseDetails d = PurchaseDetails::fromJson(obj(kDetails));
    EXPECT_EQ(d.data.id, 15) << "15.0 reads 15";
    EXPECT_DOUBLE_EQ(d.data.totalBeforeTax, 100.0);
    ASSERT_EQ(d.data.purchaseLines.size(), 1);
    EXPECT_DOUBLE_EQ(d.data.purchaseLines[0].quantity, 2.5);
    EXPECT_EQ(d.data.purchaseLines[0].purchasePrice, QStringLiteral("40.0000"));
    ASSERT_EQ(d.data.paymentLines.size(), 1);
    EXPECT_EQ(d.data.paymentLines[0].cardType, QStringLiteral("credit")) << "the card type defaults to credit";
    // An absent tax reads as none, while an empty tax object is refused further down: the two are
    // not the same.
    EXPECT_FALSE(d.data.tax);
    EXPECT_FALSE(d.data.contact.name);
    // Writing must give back the types that reading insists on, such as prices as text, or this
    // second read would throw.
    EXPECT_EQ(PurchaseDetails::fromJson(d.toJson()), d);
    // Purchases that compare equal must hash alike, or a QHash or QSet keyed by them would miss
    // one.
    EXPECT_EQ(qHash(PurchaseDetails::fromJson(d.toJson())), qHash(d));

    const PurchaseLineInput form = PurchaseLineInput::fromPurchaseLine(d.data.purchaseLines[0]);
    // The code in the name is the variation's subSku (T-01), not the product's own sku (T).
    EXPECT_EQ(form.tempProductName, QStringLiteral("Tea (Green) - SKU: T-01"));
    EXPECT_EQ(form.quantity, 2.5);
    // The stored line has no ppWithoutDiscount, so the form falls back to a price it does have.
    // The line's price and the variation's default are both 40 here; the next test sets them
    // apart.
    EXPECT_EQ(form.ppWithoutDiscount, 40.0);
    // Taken from sellPriceIncTax, not from the defaultSellPrice of 50.
    EXPECT_EQ(form.sellingPriceIncTax, 53.5);

    // What a reader refuses: each edit of the reply fails the whole read.
    struct Case {
        const char* name;
        // Gets the data object, not the whole reply, and changes it in place.
        std::function<void(QJsonObject&)> edit;
    };
    const Case refused[] = {
        {"id as text", [](QJsonObject& p) { p["id"] = "15"; }},
        {"price as a number", [](QJsonObject& p) {
             // toArray and toObject return copies, so the changed line goes back into the array
             // and the array back into the purchase. Without both steps the reply would stay as it
             // was and nothing would be refused.
             QJsonArray lines = p["purchaseLines"].toArray();
             QJsonObject l = lines[0].toObject();
             l["purchasePrice"] = 40;
             lines[0] = l;
             p["purchaseLines"] = lines;
         }},
        {"isReturn as 0", [](QJsonObject& p) {
             QJsonArray pays = p["paymentLines"].toArray();
             QJsonObject l = pays[0].toObject();
             // The number 0 is not taken for false: a flag has to be a JSON boolean.
             l["isReturn"] = 0;
             pays[0] = l;
             p["paymentLines"] = pays;
         }},
        {"an empty tax", [](QJsonObject& p) { p["tax"] = QJsonObject(); }},
        {"no location", [](QJsonObject& p) { p.remove("location"); }},
    };
    for (const Case& c : refused) {
        // Parsed anew for each case, so that a refusal comes from that case's edit alone.
        QJsonObject body = obj(kDetails);
        QJsonObject data = body["data"].toObject();
        c.edit(data);
        body["data"] = data;
        EXPECT_THROW(PurchaseDetails::fromJson(body), AppException) << c.name;
    }
}

// A stored line opened for editing keeps what it was bought at, whatever the
// variation's default price is now (0.6 a piece for a line of dozens at 33).
TEST(PurchaseModels, AnEditedLineStartsFromItsOwnPrices)
{
    struct Case {
        const char* name;
        QJsonObject extra;
        // price and incTax go into the stored line; the fields after them are what the form must
        // then hold.
        const char* price;
        const char* incTax;
        double ppWithoutDiscount, discountPercent, itemTax;
        std::optional<qint64> taxId;
    };
    // In the first case 40 less 10 percent is 36, the line's price, and 3.6 tax on top makes 39.6.
    // In the third no tax amount is stored, so the form works it out as 35.31 - 33 = 2.31. The
    // second shows that the extra amounts may be numbers or text, while purchasePrice itself must
    // be text.
    const Case cases[] = {
        {"its own price before discount, discount and tax",
         QJsonObject{{"ppWithoutDiscount", "40.0000"}, {"discountPercent", "10.0000"}, {"itemTax", "3.6000"}, {"taxId", 2}},
         "36.0000", "39.6000", 40.0, 10.0, 3.6, 2},
        {"amounts given as numbers", QJsonObject{{"ppWithoutDiscount", 12}, {"discountPercent", 0}, {"itemTax", 0}}, "12.0000",
         "12.0000", 12.0, 0.0, 0.0, std::nullopt},
        {"a source without them: the line's price, its tax from the price with tax", QJsonObject{}, "33.0000", "35.3100", 33.0,
         0.0, 2.31, std::nullopt},
    };
    for (const Case& c : cases) {
        QJsonObject body = obj(kDetails);
        QJsonObject data = body["data"].toObject();
        QJsonArray lines = data["purchaseLines"].toArray();
        QJsonObject l = lines[0].toObject();
        QJsonObject variation = l["variations"].toObject();
        // No case expects 0.6, so a form that started from the variation's default price would
        // fail each of them.
        variation["defaultPurchasePrice"] = "0.6000";
        l["variations"] = variation;
        l["purchasePrice"] = c.price;
        l["purchasePriceIncTax"] = c.incTax;
        // The third case adds nothing, which leaves the keys absent rather than null.
        for (auto it = c.extra.begin(); it != c.extra.end(); ++it)
            l[it.key()] = it.value();
        lines[0] = l;
        data["purchaseLines"] = lines;
        body["data"] = data;
        const PurchaseDetails d = PurchaseDetails::fromJson(body);
        EXPECT_EQ(PurchaseDetails::fromJson(d.toJson()), d) << c.name;
        const PurchaseLineInput form = PurchaseLineInput::fromPurchaseLine(d.data.purchaseLines[0]);
        // No case expects -1, so an empty optional fails the comparison with the case's name
        // instead of throwing.
        EXPECT_NEAR(form.ppWithoutDiscount.value_or(-1), c.ppWithoutDiscount, 1e-9) << c.name;
        EXPECT_NEAR(form.discountPercent, c.discountPercent, 1e-9) << c.name;
        EXPECT_NEAR(form.itemTax.value_or(-1), c.itemTax, 1e-9) << c.name;
        EXPECT_EQ(form.purchaseLineTaxId, c.taxId) << c.name;
    }
    QJsonObject body = obj(kDetails);
    QJsonObject data = body["data"].toObject();
    QJsonArray lines = data["purchaseLines"].toArray();
    QJsonObject l = lines[0].toObject();
    // A missing amount is worked out from the prices, but one that is there and cannot be read
    // fails the whole read.
    l["itemTax"] = "none";
    lines[0] = l;
    data["purchaseLines"] = lines;
    body["data"] = data;
    EXPECT_THROW(PurchaseDetails::fromJson(body), AppException) << "an amount that is no number";
}

TEST(PurchaseModels, ThePayloadWritesTheServersKeys)
{
    // The payload uses keys with underscores, unlike the replies above. A fractional id is cut,
    // not rounded: 7.9 gives 7, not 8.
    const PurchaseLineInput bare = PurchaseLineInput::fromJson(obj(R"({"product_id": 7.9, "variation_id": 3, "quantity": 2})"));
    EXPECT_EQ(bare.productId, 7);
    EXPECT_EQ(bare.quantity, 2.0);
    // keys() returns the keys sorted, hence the order of this list. discount_percent is written
    // although the input had none, because it always has a value.
    EXPECT_EQ(bare.toJson().keys(), (QStringList{"discount_percent", "product_id", "quantity", "variation_id"}))
        << "a line of null optionals writes four keys";

    const QJsonObject header = obj(R"({"contact_id": 4, "location_id": 1, "status": "received", "exchange_rate": 1,
        "purchases": [{"product_id": 1, "variation_id": 1, "quantity": 2.5, "sub_unit_id": 4, "lot_number": "L1",
                       "default_sell_price": 9.5}],
        "payment": null, "local_id": "abc"})");
    const PurchaseCreateModel m = PurchaseCreateModel::fromJson(header);
    EXPECT_TRUE(m.payment && m.payment->isEmpty()) << "null payments read as an empty list";
    const QJsonObject written = m.toJson();
    // The header writes its null fields too, while a line leaves them out. A new header field
    // therefore changes this count.
    EXPECT_EQ(written.size(), 17);
    EXPECT_TRUE(written.value("payment").isArray());
    // A missing key would give an undefined value, for which isNull is false, so this proves that
    // the key is there and holds null.
    EXPECT_TRUE(written.value("tax_id").isNull());
    EXPECT_EQ(written.value("local_id").toString(), QStringLiteral("abc"));
    const QJsonObject line = written.value("purchases").toArray().first().toObject();
    EXPECT_EQ(line.value("quantity").toDouble(), 2.5);
    EXPECT_EQ(line.value("sub_unit_id").toInt(), 4);
    EXPECT_EQ(line.value("default_sell_price").toDouble(), 9.5);
    EXPECT_EQ(PurchaseCreateModel::fromJson(written), m);
    // The function edits the copy directly, so a field can be set to null as well as to another
    // value.
    PurchaseCreateModel cleared = m.copyWith([](PurchaseCreateModel& c) { c.localId = std::nullopt; });
    EXPECT_TRUE(cleared.toJson().value("local_id").isNull());

    // In turn: the contact id as text, no purchases key, and a purchase that is not an object.
    for (const char* bad : {R"({"contact_id": "4", "location_id": 1, "status": "r", "exchange_rate": 1, "purchases": []})",
                            R"({"contact_id": 4, "location_id": 1, "status": "r", "exchange_rate": 1})",
                            R"({"contact_id": 4, "location_id": 1, "status": "r", "exchange_rate": 1, "purchases": [1]})"})
        EXPECT_THROW(PurchaseCreateModel::fromJson(obj(bad)), AppException) << bad;
}

TEST(PurchaseModels, LatestPurchasesCompareTheirCreatorByIdAndReadRealQuantities)
{
    QJsonObject p = obj(R"({"id": 3, "businessId": 1, "locationId": 1, "type": "purchase", "status": "received",
        "paymentStatus": "due", "transactionDate": "2024-03-04 09:30:00", "totalBeforeTax": 5, "taxAmount": 0,
        "discountAmount": 0, "finalTotal": 5, "contactId": 4, "contact": {"id": 4, "name": "S", "balance": "0"},
        "location": {"id": 1}, "createdBy": {"id": 1, "username": "admin"},
        "purchaseLines": [{"id": 1, "transactionId": 3, "productId": 1, "variationId": 1, "quantity": 2.5,
            "purchasePrice": "2", "purchasePriceIncTax": "2", "product": {"id": 1, "name": "P", "sku": "S"},
            "variations": {"id": 1, "name": "V"}}],
        "tax": {"id": 2, "name": "VAT", "amount": 7}})");
    const PurchaseWithDetails a = PurchaseWithDetails::fromJson(p);
    EXPECT_DOUBLE_EQ(a.purchaseLines[0].quantity, 2.5);
    // The product in this reply has no imageUrl; that reads as an empty text and does not fail the
    // read.
    EXPECT_EQ(a.purchaseLines[0].product.imageUrl, QString());
    EXPECT_DOUBLE_EQ(a.tax->amount, 7.0);
    // Same creator id, other username. The hash has to ignore the name just as the comparison
    // does, or equal purchases would get different hashes.
    p["createdBy"] = QJsonObject{{"id", 1}, {"username", "someone else"}};
    const PurchaseWithDetails b = PurchaseWithDetails::fromJson(p);
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // The creator is required here, although the details reply above does without one.
    p.remove("createdBy");
    EXPECT_THROW(PurchaseWithDetails::fromJson(p), AppException);
}

TEST(PurchaseModels, Totals)
{
    // Sets just what the cases vary; the other fields of a line keep their defaults.
    auto line = [](double qty, std::optional<double> price, std::optional<double> tax) {
        PurchaseLineInput l;
        l.quantity = qty;
        l.purchasePrice = price;
        l.itemTax = tax;
        return l;
    };
    struct Case {
        const char* name;
        QList<PurchaseLineInput> lines;
        std::optional<QString> discountType;
        std::optional<double> discountAmount;
        std::optional<double> shipping;
        // Handed to purchaseTotals as its own argument; the model is not given it.
        std::optional<double> orderTax;
        double beforeTax, tax, final;
    };
    // Before tax: 10 * 4.5 + 3 * 2 = 51. Item tax: 10 * 0.5 = 5, and the line without a tax adds
    // nothing.
    const QList<PurchaseLineInput> worked{line(10, 4.5, 0.5), line(3, 2.0, std::nullopt)};
    // The worked example takes 10 percent off the 51 before tax: 51 - 5.1 + 5 + 4 = 54.9. With an
    // order tax of 10 the tax is 10, not 15, so it takes the place of the item taxes: 51 - 1 + 10
    // = 60. The oversized discount would give 51 - 500 + 5 + 4 = -440, which is held at 0.
    const Case cases[] = {
        {"the worked example", worked, QStringLiteral("percentage"), 10.0, 4.0, std::nullopt, 51.0, 5.0, 54.9},
        {"Fixed with a capital is no discount", worked, QStringLiteral("Fixed"), 10.0, 4.0, std::nullopt, 51.0, 5.0, 60.0},
        {"an oversized fixed discount gives 0", worked, QStringLiteral("fixed"), 500.0, 4.0, std::nullopt, 51.0, 5.0, 0.0},
        {"the order tax is added", worked, QStringLiteral("fixed"), 1.0, std::nullopt, 10.0, 51.0, 10.0, 60.0},
        {"a line without a price counts 0", {line(3, std::nullopt, std::nullopt)}, std::nullopt, std::nullopt, std::nullopt,
         std::nullopt, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        PurchaseCreateModel m;
        m.purchases = c.lines;
        m.discountType = c.discountType;
        m.discountAmount = c.discountAmount;
        m.shippingCharges = c.shipping;
        const PurchaseTotals t = purchaseTotals(m, c.orderTax);
        // Compared with a tolerance, since amounts such as 5.1 have no exact binary form.
        EXPECT_NEAR(t.totalBeforeTax, c.beforeTax, 1e-9) << c.name;
        EXPECT_NEAR(t.taxAmount, c.tax, 1e-9) << c.name;
        EXPECT_NEAR(t.finalTotal, c.final, 1e-9) << c.name;
    }
}

} // namespace
