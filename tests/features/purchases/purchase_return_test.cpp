// Purchase returns: the line and purchase records, the return's figures and
// request, and the service's answers and failures against the sandbox.

#include "features/purchases/models/purchase_records.h"
#include "features/purchases/models/purchase_return.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

PurchaseReturnLine returnLine(std::optional<double> ordered, std::optional<double> itemTax, double price)
{
    PurchaseReturnLine l;
    l.id = 7;
    l.productId = 1;
    l.variationId = 2;
    l.quantityOrdered = ordered;
    l.itemTax = itemTax;
    l.purchasePriceIncTax = price;
    return l;
}

TEST(PurchaseReturnTest, TotalsOfAReturn)
{
    struct Case {
        const char* name;
        PurchaseReturnLine line;
        double quantity;
        double beforeTax, tax, total;
    };
    const Case cases[] = {
        {"2 x 11.5 with item tax 3 on 6 ordered", returnLine(6, 3, 11.5), 2, 22, 1, 23},
        {"no item tax", returnLine(6, std::nullopt, 10), 1, 10, 0, 10},
        {"no ordered quantity: the whole tax a unit", returnLine(std::nullopt, 2, 10), 1, 8, 2, 10},
        {"0 ordered: no tax, no division by zero", returnLine(0, 3, 10), 2, 20, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PurchaseReturnLine l = c.line;
        l.returnQuantity = c.quantity;
        const PurchaseReturnTotals t = purchaseReturnTotals({l});
        EXPECT_DOUBLE_EQ(t.totalBeforeTax, c.beforeTax);
        EXPECT_DOUBLE_EQ(t.taxAmount, c.tax);
        EXPECT_DOUBLE_EQ(t.finalTotal, c.total);
        EXPECT_TRUE(std::isfinite(t.finalTotal));
    }
}

// A purchase of `quantity` units at `price` each including the line's tax
// (`itemTax` of it a unit), with its totals as the server keeps them.
PurchaseData purchaseOf(double quantity, double price, double itemTax, double taxAmount, double finalTotal, double shipping)
{
    PurchaseData p;
    PurchaseLine l;
    l.quantity = quantity;
    l.purchasePriceIncTax = QString::number(price, 'f', 4);
    l.itemTax = itemTax;
    p.purchaseLines = {l};
    p.taxAmount = taxAmount;
    p.finalTotal = finalTotal;
    p.shippingCharges = QString::number(shipping, 'f', 4);
    return p;
}

// A unit goes back at what was paid for it: after the line's and the order's
// discount, with its tax; shipping is not paid back.
TEST(PurchaseReturnTest, AUnitGoesBackAtWhatWasPaidForIt)
{
    struct Case {
        const char* name;
        PurchaseData purchase;
        double price;   // the line's price including tax, as the return form gives it
        double unitTax; // the line's tax a unit
        double unit, tax, total; // a unit's price and tax, and the total of two
    };
    const Case cases[] = {
        // 4 jars at 5.00; 10 % off the order (2.00), 7 % order tax on 18.00 (1.26): 19.26.
        {"10 % order discount, 7 % order tax", purchaseOf(4, 5, 0, 1.26, 19.26, 0), 5, 0, 4.815, 0.315, 9.63},
        // The same paid on the line: 5.00 less 10 % is 4.50, with 7 % tax 4.815.
        {"10 % line discount, 7 % line tax", purchaseOf(4, 4.815, 0.315, 1.26, 19.26, 0), 4.815, 0.315, 4.815, 0.315, 9.63},
        {"nothing taken off or added", purchaseOf(4, 5, 0, 0, 20, 0), 5, 0, 5, 0, 10},
        {"shipping is not paid back", purchaseOf(4, 5, 0, 0, 27.5, 7.5), 5, 0, 5, 0, 10},
        {"nor other charges in the total", purchaseOf(4, 5, 0, 1.4, 30, 0), 5, 0, 5.35, 0.35, 10.7},
        // 126.00 of goods, 10.00 off, 7 % of 116.00, 5.00 shipping: 129.12.
        {"fixed order discount, order tax and shipping", purchaseOf(10.5, 12, 0, 8.12, 129.12, 5), 12, 0, 11.821,
         0.7733, 23.642},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PurchaseReturnLine line = returnLine(c.purchase.purchaseLines[0].quantity, c.unitTax * c.purchase.purchaseLines[0].quantity,
                                             c.price);
        line.returnQuantity = 2;
        const QList<PurchaseReturnLine> priced = withOrderTerms({line}, purchaseOrderTerms(c.purchase));
        EXPECT_NEAR(priced[0].returnUnitPrice(), c.unit, 1e-4);
        EXPECT_NEAR(priced[0].returnUnitTax(), c.tax, 1e-4);
        const PurchaseReturnTotals t = purchaseReturnTotals(priced);
        EXPECT_NEAR(t.finalTotal, c.total, 1e-4);
        EXPECT_NEAR(t.totalBeforeTax + t.taxAmount, t.finalTotal, 1e-9);
        const QJsonObject request = purchaseReturnRequest(9, QDateTime::currentDateTime(), QString(), priced, std::nullopt);
        EXPECT_NEAR(request.value("returns").toArray()[0].toObject().value("unit_price").toDouble(), c.unit, 1e-4);
        EXPECT_NEAR(request.value("final_total").toDouble(), c.total, 1e-4);
    }
    // Without its purchase a line keeps its price; a purchase without lines changes nothing.
    EXPECT_DOUBLE_EQ(purchaseOrderTerms(PurchaseData{}).priceShare, 1.0);
    EXPECT_DOUBLE_EQ(returnLine(1, 0, 5).returnUnitPrice(), 5.0);
}

TEST(PurchaseReturnTest, ReturnableQuantity)
{
    PurchaseReturnLine l = returnLine(10, std::nullopt, 1);
    l.quantitySold = 3;
    l.quantityAdjusted = 1;
    l.quantityReturnedPreviously = 2;
    EXPECT_DOUBLE_EQ(l.calculatedQuantityReturnable(), 4);
    l.quantityReturnable = 0;
    EXPECT_DOUBLE_EQ(l.calculatedQuantityReturnable(), 0);
}

TEST(PurchaseReturnTest, JsonKeepsEveryFieldButTheReturnQuantity)
{
    PurchaseReturnLine l = returnLine(6, 3, 11.5);
    l.expDate = QStringLiteral("2026-01-01");
    l.returnQuantity = 4;
    const QJsonObject json = l.toJson();
    EXPECT_EQ(json.value(QStringLiteral("exp_date")).toString(), QStringLiteral("2026-01-01"));
    EXPECT_FALSE(json.contains(QStringLiteral("lotNumber")));
    EXPECT_FALSE(json.contains(QStringLiteral("returnQuantity")));
    const PurchaseReturnLine back = PurchaseReturnLine::fromJson(json);
    EXPECT_DOUBLE_EQ(back.returnQuantity, 0);
    PurchaseReturnLine expected = l;
    expected.returnQuantity = 0;
    EXPECT_EQ(back, expected);
    EXPECT_THROW(PurchaseReturnLine::fromJson(QJsonObject{{QStringLiteral("productId"), 1}}), std::exception);
}

TEST(PurchaseReturnTest, TheRequestListsOnlyReturnedLinesAndATrimmedReference)
{
    PurchaseReturnLine a = returnLine(6, 3, 11.5);
    a.returnQuantity = 2;
    PurchaseReturnLine b = returnLine(1, 0, 5);
    b.id = 8;
    const QDateTime when(QDate(2025, 3, 4), QTime(14, 5, 6));
    for (const auto& [typed, sent] : {std::pair{QStringLiteral("  RET-1 "), QJsonValue(QStringLiteral("RET-1"))},
                                      std::pair{QStringLiteral("   "), QJsonValue(QJsonValue::Null)}}) {
        const QJsonObject r = purchaseReturnRequest(9, when, typed, {a, b}, 2);
        EXPECT_EQ(r.value(QStringLiteral("ref_no")), sent);
        EXPECT_EQ(r.value(QStringLiteral("transaction_date")).toString(), QStringLiteral("2025-03-04 14:05:06"));
        const QJsonArray returns = r.value(QStringLiteral("returns")).toArray();
        ASSERT_EQ(returns.size(), 1);
        EXPECT_EQ(returns[0].toObject().value(QStringLiteral("purchase_line_id")).toInt(), 7);
        EXPECT_DOUBLE_EQ(returns[0].toObject().value(QStringLiteral("unit_price")).toDouble(), 11.5);
        EXPECT_DOUBLE_EQ(r.value(QStringLiteral("final_total")).toDouble(), 23);
        EXPECT_EQ(r.value(QStringLiteral("tax_id")).toInt(), 2);
    }
}

} // namespace
