#include "core/utils/formatters.h"

#include "core/l10n/interface_locale.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

QString Formatters::formatCurrency(std::optional<double> value)
{
    const double v = value.value_or(0.0);
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Formatted without its sign, so that the minus can go before the dollar sign: -3 gives "3.00"
    // here and "-$ 3.00" below.
    const QString digits = us.toString(std::abs(v), 'f', 2);
    // -0.001 rounds to 0.00 and must not read as a negative amount.
    const bool negative = v < 0 && digits != QLatin1String("0.00");
    return (negative ? QStringLiteral("-$ ") : QStringLiteral("$ ")) + digits;
}

QString Formatters::formatQuantity(std::optional<double> value, int decimalDigits)
{
    if (!value)
        return QStringLiteral("0");
    const double v = *value;
    if (std::isfinite(v) && v == std::trunc(v))
        return QString::number(v, 'f', 0);
    return QString::number(v, 'f', std::max(0, decimalDigits));
}

QString Formatters::formatQuantityText(double value, const QLocale& given)
{
    const QLocale locale = l10n::interfaceLocale(given);
    if (!std::isfinite(value))
        return locale.toString(0);
    // Rounding has to come before the zero test: -0.004 becomes -0.0 here and is caught there, but
    // tested unrounded it would keep its minus sign.
    double v = std::round(value * 100.0) / 100.0;
    if (v == 0.0)
        v = 0.0; // no "-0" for a tiny negative rest
    QString text = locale.toString(v, 'f', 2);
    const QString point = locale.decimalPoint();
    const QString zero = locale.zeroDigit();
    if (!point.isEmpty() && text.contains(point)) {
        // The decimal point ends the loop, so zeros of the whole part survive: "1,200.00" becomes
        // "1,200." and then "1,200".
        while (text.endsWith(zero))
            text.chop(zero.size());
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

QString Formatters::formatDecimal(double value) { return QString::number(value, 'f', 2); }

QString Formatters::shortestDecimal(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Only plain whole numbers get the suffix: "10" becomes "10.0", while "1e+300" would no longer
    // be a number with ".0" behind it.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1String("inf"))
        && !text.contains(QLatin1String("nan")))
        text += QStringLiteral(".0");
    return text;
}

std::optional<double> Formatters::tryParseCurrency(const std::optional<QString>& text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return parseLooseNumber(*text);
}

double Formatters::round4(double value)
{
    const double r = std::round(value * 10000.0) / 10000.0;
    // -0.00001 rounds to -0.0, which equals 0 and is replaced by a zero without a sign.
    return r == 0 ? 0.0 : r;
}

std::optional<double> Formatters::parseDecimal(const QString& text)
{
    QString t = text.trimmed();
    // Grouping isn't understood here: "1,234.5" becomes "1.234.5" and is refused, and "1,234"
    // reads as 1.234.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> Formatters::parseLooseNumber(const QString& text)
{
    static const QRegularExpression kNotNumeric(QStringLiteral("[^\\d.,-]"));
    QString s = text;
    // "-$ 1,234.50" closes up to "-1,234.50". A minus after a digit stays in the text too and
    // makes the conversion fail.
    s.remove(kNotNumeric);
    if (s.isEmpty())
        return std::nullopt;

    const qsizetype lastComma = s.lastIndexOf(QLatin1Char(','));
    const qsizetype lastDot = s.lastIndexOf(QLatin1Char('.'));
    const qsizetype commas = s.count(QLatin1Char(','));
    const qsizetype dots = s.count(QLatin1Char('.'));

    // Decide which mark (if any) is the decimal one; the other is grouping.
    QChar decimal;
    if (commas > 0 && dots > 0) {
        // With both marks present the later one is the decimal: in "1.234,50" the comma at index 5
        // beats the dot at index 1.
        decimal = lastComma > lastDot ? QLatin1Char(',') : QLatin1Char('.');
    } else if (commas > 0 || dots > 0) {
        const QChar mark = commas > 0 ? QLatin1Char(',') : QLatin1Char('.');
        const qsizetype count = commas > 0 ? commas : dots;
        const qsizetype last = commas > 0 ? lastComma : lastDot;
        if (count > 1) {
            decimal = QChar(); // "1,234,567" or "1.234.567": grouping only
        } else {
            const QString head = s.left(last);
            const qsizetype tail = s.size() - last - 1;
            // Nobody groups after a lone zero, so "0,125" is 0.125 although three digits follow
            // the comma.
            const bool headIsZero = head.isEmpty() || head == QLatin1String("-") || head == QLatin1String("0")
                                    || head == QLatin1String("-0");
            // A single comma before exactly three digits is US grouping ("1,234");
            // a single dot is always a decimal point.
            if (mark == QLatin1Char(',') && tail == 3 && !headIsZero)
                decimal = QChar();
            else
                decimal = mark;
        }
    }

    QString normal;
    normal.reserve(s.size());
    for (const QChar c : s) {
        if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
            // A null `decimal` equals neither mark, so a text with grouping only loses all its
            // marks.
            if (c == decimal)
                normal += QLatin1Char('.');
        } else {
            normal += c;
        }
    }
    bool ok = false;
    const double v = normal.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}
