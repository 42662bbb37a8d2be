#pragma once

#include "features/sell/models/sell_details_model.h"

#include <QHash>
#include <QString>

#include <optional>

// The arithmetic of the return screen, kept apart from its widgets: what may
// still be returned per line, the totals of the entered quantities and
// discount, and how quantities are written. Floating point, no rounding
// (rounding belongs to the money format).
namespace sell_return_form {

// Text read as a number with "," as ".": nothing when empty or unreadable.
std::optional<double> readNumber(const QString& text);
// Sold less already returned, never below 0.
double maxOf(const SellLine& line);
// What one unit of the line cost, line discount off and tax included.
double priceOf(const SellLine& line);
// The sale's order tax per unit of its net amount (after the order discount), or 0.
double orderTaxShare(const SellDetailsModel& sale);
// The discount of a return: a percentage of the subtotal or an amount, never
// more than the subtotal, 0 unless above 0.
double discountOf(double subtotal, double entered, const QString& type);

// The subtotal is at the prices paid, tax included; `tax` is all the tax the
// return gives back (the lines' share and the order tax); the total adds the
// order tax alone, the lines' being inside their prices.
struct Totals {
    double subtotal = 0.0;
    double discount = 0.0;
    double tax = 0.0;
    double orderTax = 0.0;
    double total = 0.0;
};
// `quantities`: sale-line id -> quantity entered (lines without one count 0).
Totals totalsOf(const SellDetailsModel& sale, const QHash<qint64, double>& quantities, const QString& discountText,
                const QString& discountType);

// A quantity for a quantity box: whole numbers without decimals, others with two.
QString boxText(double quantity);
// The shortest decimal text that reads back as the number, always with a point ("3.0").
QString shortestDecimal(double value);
// The leading part of `input` that is digits, at most one separator ("." or
// ",") and at most `decimals` digits after it.
QString leadingNumber(const QString& input, int decimals);

} // namespace sell_return_form
