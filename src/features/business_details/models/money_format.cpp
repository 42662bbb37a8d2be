#include "features/business_details/models/money_format.h"

#include "features/business_details/models/business_details.h"

#include <algorithm>
#include <cmath>

MoneyFormat MoneyFormat::of(const BusinessDetails* details, const QLocale& locale)
{
    MoneyFormat f;
    if (!details)
        return f;
    f.precision = std::clamp(details->currencyPrecision, 0, 10);
    f.symbolAfter = details->currencySymbolPlacement.trimmed().compare(QLatin1String("after"), Qt::CaseInsensitive) == 0;
    if (details->currency) {
        f.symbol = details->currency->symbol;
        f.thousandSeparator = details->currency->thousandSeparator;
        f.decimalSeparator = details->currency->decimalSeparator;
    } else {
        f.thousandSeparator = locale.groupSeparator();
        f.decimalSeparator = locale.decimalPoint();
    }
    // A currency whose two separators are the same would make amounts unreadable.
    if (f.decimalSeparator.isEmpty())
        f.decimalSeparator = QStringLiteral(".");
    if (f.thousandSeparator == f.decimalSeparator)
        f.thousandSeparator = f.decimalSeparator == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
    return f;
}

QString MoneyFormat::formatNumber(double amount) const
{
    if (!std::isfinite(amount))
        amount = 0;
    const int digits = std::clamp(precision, 0, 10);
    const bool negative = amount < 0;
    const double scaled = std::abs(amount) * std::pow(10.0, digits);

    QString whole;
    QString fraction;
    if (scaled < 9e15) {
        // A relative nudge so that 1.005 (stored as 1.00499999...) rounds up as written.
        const auto units = static_cast<long long>(std::round(scaled + scaled * 1e-12));
        const long long factor = static_cast<long long>(std::llround(std::pow(10.0, digits)));
        whole = QString::number(units / factor);
        if (digits > 0)
            fraction = QString::number(units % factor).rightJustified(digits, QLatin1Char('0'));
    } else {
        const QString plain = QString::number(std::abs(amount), 'f', digits);
        const qsizetype dot = plain.indexOf(QLatin1Char('.'));
        whole = dot < 0 ? plain : plain.left(dot);
        if (dot >= 0)
            fraction = plain.mid(dot + 1);
    }

    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += thousandSeparator;
        grouped += whole.at(i);
    }
    QString out = grouped;
    if (digits > 0)
        out += decimalSeparator + fraction;
    const bool isZero = whole.count(QLatin1Char('0')) == whole.size() && fraction.count(QLatin1Char('0')) == fraction.size();
    return negative && !isZero ? QLatin1Char('-') + out : out;
}

QString MoneyFormat::format(double amount) const
{
    QString number = formatNumber(amount);
    const bool negative = number.startsWith(QLatin1Char('-'));
    if (negative)
        number.remove(0, 1);
    QString out;
    if (symbol.isEmpty())
        out = number;
    else if (symbolAfter)
        out = number + QLatin1Char(' ') + symbol;
    else
        out = symbol + QLatin1Char(' ') + number;
    return negative ? QLatin1Char('-') + out : out;
}
