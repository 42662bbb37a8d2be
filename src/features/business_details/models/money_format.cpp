#include "features/business_details/models/money_format.h"

#include "core/l10n/interface_locale.h"

#include "features/business_details/models/business_details.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

MoneyFormat MoneyFormat::of(const BusinessDetails* details, const QLocale& locale)
{
    MoneyFormat f;
    // The interface's own locale, so that money is written in the digits of
    // every other number on the screen, whichever Arabic locale a widget holds.
    f.locale = l10n::interfaceLocale(locale);
    if (!details)
        return f;
    f.precision = std::clamp(details->currencyPrecision, 0, 10);
    if (details->currency)
        f.symbol = details->currency->symbol;
    return f;
}

QString MoneyFormat::write(double amount, const QString& sym) const
{
    if (!std::isfinite(amount))
        amount = 0;
    const int digits = std::clamp(precision, 0, 10);
    double magnitude = std::abs(amount);
    const double factor = std::pow(10.0, digits);
    const double scaled = magnitude * factor;
    if (scaled < 9e15) {
        // A relative nudge so that 1.005 (stored as 1.00499999...) rounds up as written.
        magnitude = std::round(scaled + scaled * 1e-12) / factor;
    }
    const bool negative = amount < 0 && magnitude > 0;

    // QLocale puts in the language's own symbol for an empty one, so an
    // absent symbol travels as a private-use placeholder and is taken out.
    static const QString kPlaceholder = QString(QChar(0xE000));
    const QString sign = sym.isEmpty() ? kPlaceholder : sym + QLatin1Char(' ');
    QString out = locale.toCurrencyString(magnitude, sign, digits);
    if (sym.isEmpty())
        out.remove(kPlaceholder);
    // The blank after a symbol that ends the text, or the separator left by
    // the placeholder, would only pad the amount.
    out = out.trimmed();
    // The symbol's blank and a blank of the language's own pattern
    // (Portuguese) would stand side by side.
    static const QRegularExpression kDoubleBlank(QStringLiteral("[ \u00A0\u202F]{2,}"));
    out.replace(kDoubleBlank, QStringLiteral(" "));
    // Some languages' data write negatives the accounting way, in
    // parentheses; a till shows a minus sign.
    if (negative)
        out.prepend(locale.negativeSign());
    // An amount holds no letter of the language around it: in a right-to-left
    // screen it would be laid out by each place's own direction ("€ 103.46"
    // on one card, "103.46 €" on the next). Set apart, it reads the same in
    // every label, table, message and document.
    if (locale.textDirection() == Qt::RightToLeft)
        out = QChar(u'\u2068') + out + QChar(u'\u2069');
    return out;
}

QString MoneyFormat::format(double amount) const { return write(amount, symbol); }

QString MoneyFormat::formatNumber(double amount) const { return write(amount, QString()); }
