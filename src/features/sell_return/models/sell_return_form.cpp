/*
 * Works out a return's amounts from the sale and the typed text, with free functions that keep no
 * state. totalsOf brings the others together: it prices the entered quantities, takes off the
 * discount, then adds the order tax at the sale's own rate. The text functions at the end serve
 * the input boxes.
 */
#include "features/sell_return/models/sell_return_form.h"

#include "features/sell/models/sale_amounts.h"

#include <cmath>
#include <limits>

namespace sell_return_form {

std::optional<double> readNumber(const QString& text)
{
    QString t = text.trimmed();
    // "1,5" reads as 1.5, but "1,234.5" turns into "1.234.5" and gives none, so grouped thousands
    // are not accepted.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double maxOf(const SellLine& line)
{
    const double left = line.quantity.value_or(0.0) - line.quantityReturned.value_or(0.0);
    return left < 0 ? 0.0 : left;
}

double priceOf(const SellLine& line) { return sale_amounts::unitPriceIncTax(line); }

double orderTaxShare(const SellDetailsModel& sale)
{
    // 200 before tax with a 10 percent discount and 18 tax gives 18 / 180 = 0.1.
    const double tax = sale.taxAmount.value_or(0.0);
    const double before = sale.totalBeforeTax.value_or(0.0);
    // The negated comparisons turn away NaN as well as zero and negatives.
    if (!(tax > 0) || !(before > 0))
        return 0.0;
    const double amount = sale.discountAmount.value_or(0.0);
    const double discount = sale.discountType == QStringLiteral("percentage") ? before * amount / 100.0 : amount;
    return before - discount > 0 ? tax / (before - discount) : 0.0;
}

double discountOf(double subtotal, double entered, const QString& type)
{
    if (!(entered > 0))
        return 0.0;
    // On a subtotal of 80, 10 as a percentage gives 8, while a plain amount of 100 is cut to 80,
    // which keeps the net from going below 0.
    const double d = type == QLatin1String("percentage") ? subtotal * entered / 100.0 : entered;
    return d > subtotal ? subtotal : d;
}

Totals totalsOf(const SellDetailsModel& sale, const QHash<qint64, double>& quantities, const QString& discountText,
                const QString& discountType)
{
    Totals t;
    double lineTax = 0;
    for (const SellLine& line : sale.sellLines) {
        const double quantity = quantities.value(line.id, 0.0);
        t.subtotal += quantity * priceOf(line);
        lineTax += quantity * line.itemTax.value_or(0.0);
    }
    t.discount = discountOf(t.subtotal, readNumber(discountText).value_or(0.0), discountType);
    const double net = t.subtotal - t.discount;
    // Two units at 110, each with 10 tax inside, less a discount of 22: net 198, line tax 20 * 198
    // / 220 = 18. With an order share of 0.1 the order tax is 19.8, the tax 37.8 and the total
    // 217.8.
    t.orderTax = net * orderTaxShare(sale);
    // The lines' tax is inside their prices and shrinks with the return discount.
    t.tax = (t.subtotal > 0 ? lineTax * net / t.subtotal : 0.0) + t.orderTax;
    t.total = net + t.orderTax;
    return t;
}

QString boxText(double quantity)
{
    if (quantity == std::floor(quantity))
        return QString::number(qint64(quantity));
    return QString::number(quantity, 'f', 2);
}

QString shortestDecimal(double value)
{
    QString text = QString::number(value, 'g', std::numeric_limits<double>::max_digits10);
    // The shortest form that reads back the same.
    for (int digits = 1; digits <= std::numeric_limits<double>::max_digits10; ++digits) {
        // 0.25 fails with one digit and stops at two; 17 digits are enough for any finite double
        // to read back the same.
        const QString candidate = QString::number(value, 'g', digits);
        if (candidate.toDouble() == value) {
            text = candidate;
            break;
        }
    }
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QString leadingNumber(const QString& input, int decimals)
{
    QString out;
    bool separator = false;
    int after = 0;
    for (const QChar c : input) {
        // isDigit also accepts digits of other scripts, hence the ASCII limit.
        if (c.isDigit() && c.unicode() < 128) {
            if (separator) {
                // With two decimals "12,345" gives "12,34"; the separator stays as typed.
                if (after == decimals)
                    break;
                ++after;
            }
            out += c;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !separator && decimals > 0) {
            separator = true;
            out += c;
        } else {
            break;
        }
    }
    return out;
}

} // namespace sell_return_form
