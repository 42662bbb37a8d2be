// The sale payload: texts with four decimals, tax split out, payment status,
// and the capped discounts that keep the server's total equal to the cart's.

#include "pos_test_support.h"

#include "core/utils/app_exception.h"

#include "features/pos/models/sale_request.h"
#include "features/pos/models/sell_payload_mapper.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace postest;

namespace {

// Turns carts into the payload sent to the server and checks its texts, its totals and the way it
// reads back. Carts are built with prices that include tax, while the payload carries unit price,
// discount and tax apart, each rounded to four decimals. The expected figures are therefore worked
// out by hand or added up again from the payload by serverTotal, and compared with the cart's own
// total. The last test feeds a payload to SaleRequest, so the writing and the reading side have to
// change together.
class Payload : public ::testing::Test
{
protected:
    void SetUp() override { ensureLogging(); }

    // Sets a customer because the mapper refuses a cart without one; its id 2 comes back as the
    // contact id in the last test.
    static CartState cartOf(QList<CartItem> items)
    {
        CartState cart;
        cart.items = std::move(items);
        cart.customer = customer(2, QStringLiteral("Jamie"));
        return cart;
    }
    static QJsonObject lineOf(const QJsonObject& payload, int i = 0)
    {
        return payload.value(QStringLiteral("products")).toArray().at(i).toObject();
    }
    // Gives an empty string for a missing key and also for a JSON number, so a check through it
    // proves that the amount was sent as text.
    static QString text(const QJsonObject& o, const char* key) { return o.value(QString::fromLatin1(key)).toString(); }

    // The total a server works out from the payload alone.
    static double serverTotal(const QJsonObject& payload)
    {
        // Leaves out the order's tax, so the result can be compared with the cart's total only for
        // carts that have none, as in the capped discounts test.
        double sum = 0;
        for (const QJsonValue& v : payload.value(QStringLiteral("products")).toArray()) {
            const QJsonObject l = v.toObject();
            // Discount and tax are amounts per unit, so they are applied before multiplying by the
            // quantity. For the worked example: 100 - 10 + 9 = 99, times 2 is 198.
            const double unit = text(l, "unit_price").toDouble() - text(l, "line_discount_amount").toDouble()
                                + text(l, "item_tax").toDouble();
            sum += unit * l.value(QStringLiteral("quantity")).toDouble();
        }
        // The order's discount is taken from the lines alone; shipping and packing are added
        // afterwards and are never discounted.
        const double discount = text(payload, "discount_amount").toDouble();
        if (text(payload, "discount_type") == QLatin1String("percentage"))
            sum -= sum * discount / 100;
        else
            sum -= discount;
        return sum + text(payload, "shipping_charges").toDouble() + text(payload, "packing_charge").toDouble();
    }
};

TEST_F(Payload, TheWorkedExample)
{
    // The price of 110 includes 10% tax, so it is 100 without. The 10% discount takes 10 from
    // that, and the tax on the remaining 90 is 9.
    CartState cart = cartOf({line(110, 2, 10, CartItem::kPercentage, 10)});
    cart.overallDiscountValue = 20;
    cart.overallTaxId = 3;
    cart.overallTaxPercent = 5;
    cart.shippingCharges = 5;
    cart.payments = QList<QJsonObject>{{{QStringLiteral("amount"), 200}, {QStringLiteral("method"), QStringLiteral("cash")}}};
    // The arguments after the cart are the invoice number, the location and the sale's status.
    // Without an invoice number the key is left out.
    const QJsonObject p = SellPayloadMapper::fromCartState(cart, std::nullopt, 1, QStringLiteral("final"));
    const QJsonObject l = lineOf(p);
    EXPECT_EQ(l.value(QStringLiteral("quantity")).toDouble(), 2.0);
    EXPECT_EQ(text(l, "unit_price"), QStringLiteral("100.0000"));
    EXPECT_EQ(text(l, "line_discount_amount"), QStringLiteral("10.0000"));
    // The line's percentage has already been turned into an amount, so the type sent is fixed.
    EXPECT_EQ(text(l, "line_discount_type"), QStringLiteral("fixed"));
    EXPECT_EQ(text(l, "item_tax"), QStringLiteral("9.0000"));
    EXPECT_EQ(text(p, "discount_type"), QStringLiteral("fixed"));
    EXPECT_EQ(text(p, "discount_amount"), QStringLiteral("20.0000"));
    EXPECT_EQ(p.value(QStringLiteral("tax_rate_id")).toInt(), 3);
    EXPECT_EQ(text(p, "shipping_charges"), QStringLiteral("5.0000"));
    // The 200 paid less the total of 191.0909.
    EXPECT_EQ(text(p, "change_return"), QStringLiteral("8.9091"));
    // Lines of 198 less the discount of 20 leave 178, which is 161.8182 without the line tax. The
    // order's 5% on that is 8.0909, and with shipping of 5 the total is 178 + 8.0909 + 5 =
    // 191.0909.
    EXPECT_EQ(text(p, "final_total"), QStringLiteral("191.0909"));
    EXPECT_EQ(text(p, "payment_status"), QStringLiteral("paid"));
    EXPECT_FALSE(p.contains(QStringLiteral("invoice_no")));
    EXPECT_FALSE(p.contains(QStringLiteral("exchange_rate")));
}

TEST_F(Payload, EmptyCartAndMissingCustomerFail)
{
    CartState empty;
    // With a customer set, the missing lines are the one reason left to fail; the second cart is
    // the reverse case.
    empty.customer = customer(1, QStringLiteral("Walk-In"));
    EXPECT_THROW(SellPayloadMapper::fromCartState(empty, std::nullopt, 1, QStringLiteral("final")), AppException);
    CartState noCustomer;
    noCustomer.items = {line(1, 1)};
    try {
        SellPayloadMapper::fromCartState(noCustomer, std::nullopt, 1, QStringLiteral("final"));
        // Reached only if nothing was thrown; without it the test would pass although the mapper
        // accepted the cart.
        FAIL();
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Please select a customer before preparing the sale data."));
    }
}

TEST_F(Payload, PaymentStatusThresholds)
{
    // Differences up to 0.001 count as nothing. 99.9995 of 100 is paid, 0.001 is still due and
    // 0.0011 is the first partial payment, while a total of 0.0009 is paid without any money.
    struct Case {
        double total, paid;
        const char* status;
    } cases[] = {{100, 99.9995, "paid"}, {100, 0.001, "due"}, {100, 0.0011, "partial"}, {100, 0, "due"},
                 {0.0009, 0, "paid"},    {0.5, 0, "due"},   {100, 150, "paid"}};
    for (const Case& c : cases)
        EXPECT_EQ(SellPayloadMapper::paymentStatus(c.total, c.paid), QString::fromLatin1(c.status))
            << c.total << " paid " << c.paid;
    // Amounts as numbers, texts with a comma, empty or missing.
    EXPECT_DOUBLE_EQ(SellPayloadMapper::paidAmount({{{QStringLiteral("amount"), 10}},
                                                    {{QStringLiteral("amount"), QStringLiteral("2,5")}},
                                                    {{QStringLiteral("amount"), QStringLiteral("")}},
                                                    {}}),
                     12.5);
}

TEST_F(Payload, FourDecimalsRoundHalvesAwayFromZero)
{
    // The halves at the fifth decimal move away from zero on both sides. A tiny negative value
    // must come out as 0.0000, without a minus sign.
    struct Case {
        double value;
        const char* text;
    } cases[] = {{9, "9.0000"}, {1.00005, "1.0001"}, {-1.00005, "-1.0001"}, {2.5, "2.5000"}, {-0.00001, "0.0000"},
                 {4.54545454, "4.5455"}};
    for (const Case& c : cases)
        EXPECT_EQ(SellPayloadMapper::fourDecimals(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST_F(Payload, LineDiscountsGoWithoutTax)
{
    // Without tax, the 5 typed in is sent unchanged.
    EXPECT_EQ(text(lineOf(SellPayloadMapper::fromCartState(cartOf({line(20, 1, 0, CartItem::kFixed, 5)}), {}, 1,
                                                           QStringLiteral("final"))),
                   "line_discount_amount"),
              QStringLiteral("5.0000"));
    // With 10% tax in the price, the 5 includes tax as well, so 5 / 1.1 = 4.5455 is sent.
    EXPECT_EQ(text(lineOf(SellPayloadMapper::fromCartState(cartOf({line(20, 1, 10, CartItem::kFixed, 5)}), {}, 1,
                                                           QStringLiteral("final"))),
                   "line_discount_amount"),
              QStringLiteral("4.5455"));
}

TEST_F(Payload, OrderDiscountTypes)
{
    CartState untaxed = cartOf({line(50, 2)});
    untaxed.overallDiscountType = CartItem::kPercentage;
    untaxed.overallDiscountValue = 10;
    // With no tax on the lines the percentage goes out as it is: 10 here means 10%, not an amount.
    QJsonObject p = SellPayloadMapper::fromCartState(untaxed, {}, 1, QStringLiteral("final"));
    EXPECT_EQ(text(p, "discount_type"), QStringLiteral("percentage"));
    EXPECT_EQ(text(p, "discount_amount"), QStringLiteral("10.0000"));

    CartState taxed = cartOf({line(55, 2, 10)});
    taxed.overallDiscountType = CartItem::kPercentage;
    taxed.overallDiscountValue = 10;
    // With taxed lines the percentage becomes an amount, taken from the total with tax: 10% of 2 *
    // 55 is 11.
    p = SellPayloadMapper::fromCartState(taxed, {}, 1, QStringLiteral("final"));
    EXPECT_EQ(text(p, "discount_type"), QStringLiteral("fixed"));
    EXPECT_EQ(text(p, "discount_amount"), QStringLiteral("11.0000"));
}

TEST_F(Payload, OptionalKeysAppearOnlyWhenSet)
{
    CartState cart = cartOf({line(10, 1)});
    // Set but empty, which counts the same as not set: the key is left out.
    cart.saleNote = QString();
    cart.exchangeRate = 1.5;
    cart.staffNote = QStringLiteral("check id");
    cart.commissionAgentId = 4;
    const QJsonObject p = SellPayloadMapper::fromCartState(cart, QStringLiteral("INV-9"), 2, QStringLiteral("draft"));
    EXPECT_FALSE(p.contains(QStringLiteral("sale_note")));
    // The exchange rate goes as a JSON number, unlike the amounts, which are texts.
    EXPECT_EQ(p.value(QStringLiteral("exchange_rate")).toDouble(), 1.5);
    EXPECT_EQ(text(p, "staff_note"), QStringLiteral("check id"));
    EXPECT_EQ(p.value(QStringLiteral("commission_agent")).toInt(), 4);
    // An agent not sent yet goes by its negated local id, for the replay to resolve.
    cart.commissionAgentId = -3;
    EXPECT_EQ(SellPayloadMapper::fromCartState(cart, QStringLiteral("INV-9"), 2, QStringLiteral("draft"))
                  .value(QStringLiteral("commission_agent"))
                  .toInt(),
              -3);
    // p was built before the agent changed and does not follow the cart, so these checks still
    // concern the first payload.
    EXPECT_EQ(text(p, "invoice_no"), QStringLiteral("INV-9"));
    // The payments key is present even when nothing was paid, as an empty list, whereas
    // change_return is dropped.
    EXPECT_TRUE(p.value(QStringLiteral("payments")).isArray());
    EXPECT_TRUE(p.value(QStringLiteral("payments")).toArray().isEmpty());
    EXPECT_FALSE(p.contains(QStringLiteral("change_return")));
    EXPECT_EQ(text(p, "payment_status"), QStringLiteral("due"));
}

// A fixed discount larger than what it is taken from is capped as the cart
// caps it, so the server's total is the cart's.
TEST_F(Payload, OversizedFixedDiscountsAreCappedLikeTheCart)
{
    struct Case {
        const char* name;
        CartState cart;
    };
    // The 10 off is capped at the price of 8, so the first line costs nothing and the cart comes
    // to 20.
    CartState lineCase = cartOf({line(8, 3, 0, CartItem::kFixed, 10), line(20, 1, 0, CartItem::kFixed, 0, 2)});
    // The cap also holds with tax: 15 off a price of 11 leaves 0, and the second line gives 22 - 2
    // = 20.
    CartState taxedLine = cartOf({line(11, 2, 10, CartItem::kFixed, 15), line(22, 1, 10, CartItem::kFixed, 2, 2)});
    // The discount of 45 is capped at the 30 of the lines and does not reach the shipping, so 3
    // remains to pay.
    CartState orderCase = cartOf({line(30, 1)});
    orderCase.overallDiscountValue = 45;
    orderCase.shippingCharges = 3;
    // Both caps at once: the first line falls to 0, the second gives 3 * 9.49 = 28.47, the order's
    // discount takes all of that, and only the packing of 1.25 is left.
    CartState both = cartOf({line(12, 2, 7, CartItem::kFixed, 20), line(9.99, 3, 7, CartItem::kFixed, 0.5, 2)});
    both.overallDiscountValue = 500;
    both.packingCharges = 1.25;
    for (const Case& c : {Case{"line", lineCase}, Case{"taxed_line", taxedLine}, Case{"order", orderCase},
                          Case{"both", both}}) {
        const QJsonObject p = SellPayloadMapper::fromCartState(c.cart, {}, 1, QStringLiteral("final"));
        // Wider than the check below, because each text is rounded by up to 0.00005 and the
        // quantity multiplies that error; final_total is rounded just once.
        EXPECT_NEAR(serverTotal(p), c.cart.finalTotal(), 0.0005 * 6) << c.name;
        EXPECT_NEAR(text(p, "final_total").toDouble(), c.cart.finalTotal(), 0.00005) << c.name;
    }
}

// What the till sends is what this computer keeps of a sale made offline:
// the payload reads back into the typed request with every value the cart gave.
TEST_F(Payload, ThePayloadReadsBackIntoTheRequestKeptHere)
{
    CartItem item = line(10, 3, 10, CartItem::kFixed, 1);
    item.lineNote = QStringLiteral("no sugar");
    item.selectedSubUnitId = 7;
    CartState cart = cartOf({item});
    cart.saleNote = QStringLiteral("table 4");
    cart.shippingCharges = 2.5;
    cart.shippingAddress = QStringLiteral("Hafenstrasse 12");
    // One amount is a text and one a number, since both forms have to be read.
    cart.payments = QList<QJsonObject>{{{"amount", "20.0000"}, {"method", "cash"}}, {{"amount", 5}, {"method", "card"}}};
    const QJsonObject payload = SellPayloadMapper::fromCartState(cart, std::nullopt, 2, QStringLiteral("final"));
    const SaleRequest sale = SaleRequest::fromPayload(payload);
    EXPECT_EQ(sale.contactId, 2);
    EXPECT_EQ(sale.locationId, 2);
    EXPECT_EQ(sale.status, "final");
    EXPECT_TRUE(sale.lowersStock());
    EXPECT_TRUE(sale.transactionDate);
    // Compared with the payload's texts, not the cart: a unit price of 10 / 1.1 was sent as
    // 9.0909, and the lost decimals cannot come back.
    EXPECT_NEAR(sale.finalTotal, text(payload, "final_total").toDouble(), 1e-9);
    EXPECT_EQ(sale.saleNote, "table 4");
    EXPECT_EQ(sale.shippingAddress, "Hafenstrasse 12");
    EXPECT_EQ(sale.shippingCharges, 2.5);
    ASSERT_EQ(sale.lines.size(), 1);
    const SaleRequest::Line& l = sale.lines[0];
    EXPECT_EQ(l.productId, 1);
    EXPECT_EQ(l.variationId, 1);
    EXPECT_EQ(l.quantity, 3);
    EXPECT_NEAR(*l.unitPrice, text(lineOf(payload), "unit_price").toDouble(), 1e-9);
    EXPECT_NEAR(*l.lineDiscountAmount, text(lineOf(payload), "line_discount_amount").toDouble(), 1e-9);
    EXPECT_NEAR(*l.itemTax, text(lineOf(payload), "item_tax").toDouble(), 1e-9);
    EXPECT_EQ(l.sellLineNote, "no sugar");
    EXPECT_EQ(l.subUnitId, 7);
    ASSERT_EQ(sale.payments.size(), 2);
    EXPECT_EQ(sale.payments[0].amount, 20.0);
    EXPECT_EQ(sale.payments[1].method, "card");
    // Here 20 + 5 = 25 is paid of 3 * 9 + 2.5 = 29.5, so the status is partial.
    EXPECT_EQ(sale.paymentStatus(), sale.paid() >= sale.finalTotal - 0.001 ? "paid" : "partial");

    // A queued payload from an older file, by hand: entries that are not maps
    // are skipped, a payment without method is "unknown", a quotation keeps stock.
    const SaleRequest old = SaleRequest::fromPayload(QJsonObject{
        {"status", "draft"}, {"is_quotation", "1"}, {"final_total", "bad"},
        {"products", QJsonArray{7, QJsonObject{{"product_id", "-4"}, {"quantity", "2.5"}}}},
        {"payments", QJsonArray{QJsonObject{{"amount", "1,5"}}}}});
    // The flag arrives as the text "1" and still reads as true.
    EXPECT_TRUE(old.isQuotation);
    EXPECT_FALSE(old.lowersStock());
    // A total that is not a number reads as 0 and does not reject the whole sale.
    EXPECT_EQ(old.finalTotal, 0);
    ASSERT_EQ(old.lines.size(), 1);
    // Ids and quantities sent as texts are converted, and a negative id keeps its sign.
    EXPECT_EQ(old.lines[0].productId, -4);
    EXPECT_EQ(old.lines[0].quantity, 2.5);
    ASSERT_EQ(old.payments.size(), 1);
    EXPECT_EQ(old.payments[0].method, "unknown");
    EXPECT_EQ(old.paymentStatus(), "paid") << "nothing to pay";
}

} // namespace
