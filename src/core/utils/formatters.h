#pragma once

#include <QString>

class QLocale;

#include <optional>

// Number and money texts shared by many screens. Money here is always written
// in US dollars the US English way; amounts in the business's own currency are
// formatted by the business profile.
class Formatters
{
public:
    // "$ 1,234.50"; an absent value counts as 0; negatives read "-$ 3.00".
    static QString formatCurrency(std::optional<double> value);
    // "5" for whole values, else exactly `decimalDigits` decimals, no grouping; absent gives "0".
    static QString formatQuantity(std::optional<double> value, int decimalDigits = 2);
    // A quantity as the screens show it ("#,##0.##"): grouped, at most two
    // decimals and none that are zero, in the digits and marks of the
    // interface's locale for that language ("1,234.5"; Arabic writes the same
    // Western digits as every other number of its screens).
    static QString formatQuantityText(double value, const QLocale& locale);
    // Two decimals, no grouping.
    static QString formatDecimal(double value);
    // The shortest text that reads back as the same number, with a point on
    // whole numbers ("10.0", "12.5", "0.1"); no grouping.
    static QString shortestDecimal(double value);
    // Reads back what formatCurrency writes ("$ 1,234.50" is 1234.5) as well as
    // a decimal comma ("12,50" is 12.5); absent for blank or unreadable text.
    static std::optional<double> tryParseCurrency(const std::optional<QString>& text);

    // A number as people type or show it: the symbol and spaces are ignored,
    // "," and "." are told apart as grouping or decimal mark by where they stand
    // ("1,234.50", "1.234,50", "1 234,5", "12,5", "-7,5"). Absent when no number is left.
    static std::optional<double> parseLooseNumber(const QString& text);
    // A number typed into a form: trimmed, a decimal comma read as a point
    // ("12,5" is 12.5), no grouping. Absent when blank, unreadable or not finite.
    static std::optional<double> parseDecimal(const QString& text);
    // An amount as payloads carry it: four decimals, so that a sum of binary
    // fractions (1.7999999999999998) is sent as what was meant (1.8); never "-0".
    static double round4(double value);
};
