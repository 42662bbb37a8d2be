#pragma once

#include "features/sell/models/sell_details_model.h"

// What the lines of a sale cost, read the same way by the receipt, the sale
// details and the return screen. A line's "unit_price_before_discount" and
// "unit_price" are without tax, its "line_discount_amount" is per unit and
// its "item_tax" is the tax of one unit after the discount; the sale's
// "tax_amount" is the order tax alone. Lines kept only on this computer may
// lack the server's derived prices; they are worked out from the others.
namespace sale_amounts {

// The unit price without tax, before the line discount.
double unitPriceBeforeDiscount(const SellLine& line);
// The line discount of one unit, without tax ("percentage": of the price).
double discountPerUnit(const SellLine& line);
// What one unit cost the customer, line discount off and tax included.
double unitPriceIncTax(const SellLine& line);
// The tax of the whole line.
double lineTax(const SellLine& line);
// The tax of all lines.
double linesTax(const SellDetailsModel& sale);
// All the tax the customer paid: the lines' and the order's.
double taxPaid(const SellDetailsModel& sale);
// The lines' amount without tax, after their discounts.
double linesBeforeTax(const SellDetailsModel& sale);

} // namespace sale_amounts
