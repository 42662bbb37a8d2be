/*
 * Works out unit prices, discounts and tax totals from the optional fields of a sale and its
 * lines. A missing quantity, tax or price counts as 0, and nothing is rounded here. The per-unit
 * functions feed the sums over the lines.
 */
#include "features/sell/models/sale_amounts.h"

#include <algorithm>

namespace sale_amounts {

double unitPriceBeforeDiscount(const SellLine& line)
{
    return line.unitPriceBeforeDiscount.value_or(line.unitPrice.value_or(0.0));
}

double discountPerUnit(const SellLine& line)
{
    const double value = line.lineDiscountAmount.value_or(0.0);
    if (!(value > 0))
        return 0.0;
    // With a price of 200, a percentage of 10 gives 20; anything over 100 is capped, so it takes
    // off at most the whole price.
    if (line.lineDiscountType == QStringLiteral("percentage"))
        return unitPriceBeforeDiscount(line) * std::min(value, 100.0) / 100.0;
    return value;
}

double unitPriceIncTax(const SellLine& line)
{
    // A stored price wins as it is, with no discount or tax applied again.
    if (line.unitPriceIncTax)
        return *line.unitPriceIncTax;
    // The server's "unit_price" is after the discount once it names the
    // price before it; a line saved here from the sale payload carries the
    // price before the discount alone.
    const double afterDiscount = line.unitPriceBeforeDiscount ? line.unitPrice.value_or(*line.unitPriceBeforeDiscount)
                                                              : unitPriceBeforeDiscount(line) - discountPerUnit(line);
    return afterDiscount + line.itemTax.value_or(0.0);
}

double lineTax(const SellLine& line) { return line.itemTax.value_or(0.0) * line.quantity.value_or(0.0); }

double linesTax(const SellDetailsModel& sale)
{
    double sum = 0;
    for (const SellLine& line : sale.sellLines)
        sum += lineTax(line);
    return sum;
}

double taxPaid(const SellDetailsModel& sale) { return linesTax(sale) + sale.taxAmount.value_or(0.0); }

double linesBeforeTax(const SellDetailsModel& sale)
{
    double sum = 0;
    // With 110 including tax, 10 tax and quantity 3, the line adds 300.
    for (const SellLine& line : sale.sellLines)
        sum += (unitPriceIncTax(line) - line.itemTax.value_or(0.0)) * line.quantity.value_or(0.0);
    return sum;
}

} // namespace sale_amounts
