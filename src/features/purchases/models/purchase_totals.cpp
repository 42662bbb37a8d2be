/*
 * Derives a purchase's money totals from its create model, each from the one before: line sums,
 * the discount on them, order tax on the rest, then the final total. Absent prices, taxes and
 * shipping count as 0.
 */
#include "features/purchases/models/purchase_totals.h"

#include <cmath>

double purchaseDiscount(const std::optional<QString>& type, const std::optional<double>& amount, double totalBeforeTax)
{
    if (type == QStringLiteral("fixed"))
        return amount.value_or(0.0);
    if (type == QStringLiteral("percentage"))
        return totalBeforeTax * amount.value_or(0.0) / 100.0;
    return 0.0;
}

PurchaseTotals purchaseTotals(const PurchaseCreateModel& model, std::optional<double> orderTaxPercent)
{
    PurchaseTotals t;
    for (const PurchaseLineInput& line : model.purchases) {
        t.totalBeforeTax += line.purchasePrice.value_or(0.0) * line.quantity;
        t.lineTax += line.itemTax.value_or(0.0) * line.quantity;
    }
    t.discount = purchaseDiscount(model.discountType, model.discountAmount, t.totalBeforeTax);
    // Lines of 200 less a 10 percent discount leave 180, so a 5 percent rate adds 9. A discount
    // above the lines leaves 0 to tax.
    if (orderTaxPercent)
        t.orderTax = std::max(0.0, t.totalBeforeTax - t.discount) * *orderTaxPercent / 100.0;
    t.taxAmount = t.lineTax + t.orderTax;
    t.finalTotal = t.taxAmount + t.totalBeforeTax - t.discount + model.shippingCharges.value_or(0.0);
    if (t.finalTotal < 0)
        t.finalTotal = 0.0;
    return t;
}
