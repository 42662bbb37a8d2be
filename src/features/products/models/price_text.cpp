#include "features/products/models/price_text.h"

#include <charconv>

namespace {

// The common form ("12.5000", "-3", "7"): digits with at most one point,
// read without copying the text; anything else takes the general way. Both
// give the nearest double.
std::optional<double> plainDecimal(const QString& text)
{
    constexpr qsizetype kLongest = 48;
    const qsizetype n = text.size();
    if (n == 0 || n > kLongest)
        return std::nullopt;
    char bytes[kLongest];
    bool point = false;
    bool digitBefore = false;
    bool digitAfter = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            (point ? digitAfter : digitBefore) = true;
        } else if (c == u'.' && !point && digitBefore) {
            point = true;
        } else if (!(c == u'-' && i == 0)) {
            return std::nullopt;
        }
        // Narrowing loses nothing: only digits, one point and a leading minus get this far.
        bytes[i] = char(c);
    }
    // Sends "5." and "-" on to the general way; ".5" has already stopped in the loop.
    if (!digitBefore || (point && !digitAfter))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(bytes, bytes + n, value);
    if (error != std::errc() || end != bytes + n)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> parsePriceText(const QString& raw)
{
    if (const std::optional<double> plain = plainDecimal(raw))
        return plain;
    QString text = raw.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
    const qsizetype point = text.lastIndexOf(QLatin1Char('.'));
    // "1,234.50" loses its comma and "1.234,50" loses its point before the comma is swapped; both
    // give 1234.5.
    if (comma >= 0 && point >= 0) {
        if (comma > point) {
            text.remove(QLatin1Char('.'));
            text.replace(QLatin1Char(','), QLatin1Char('.'));
        } else {
            text.remove(QLatin1Char(','));
        }
    } else if (comma >= 0) {
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<double> parsePriceValue(const QJsonValue& value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString())
        return parsePriceText(value.toString());
    return std::nullopt;
}
