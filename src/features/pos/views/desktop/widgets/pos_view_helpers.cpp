/*
 * Formatting, parsing and naming rules as plain functions; they share no state and can be called
 * in any order.
 */
#include "features/pos/views/desktop/widgets/pos_view_helpers.h"

#include <QRegularExpression>

#include <cmath>

namespace posview {

QString quantityText(double value)
{
    // 3.0 gives "3" and 2.5 gives "2.50". Infinite values and NaN skip the integer cast, which is
    // not defined for them.
    if (std::isfinite(value) && value == std::floor(value))
        return QString::number(qint64(value));
    return QString::number(value, 'f', 2);
}

QString keepMoneyPrefix(const QString& text, int decimals)
{
    // With 2 decimals "12.345" is cut to "12.34". Every part of the pattern is optional, so "abc"
    // matches as an empty text.
    const QRegularExpression re(QStringLiteral("^\\d*[\\.,]?\\d{0,%1}").arg(decimals));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(0) : QString();
}

std::optional<double> parseNumber(const QString& text)
{
    QString t = text.trimmed();
    // "1,5" reads as 1.5, but "1,234.5" turns into "1.234.5" and gives none: thousands separators
    // are not understood.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<VariationDetail> firstVariation(const Product& product)
{
    for (const ProductVariation& group : product.productVariations)
        if (!group.variations.isEmpty())
            return group.variations.first();
    return std::nullopt;
}

bool isHiddenVariationName(const std::optional<QString>& name)
{
    return !name || name->isEmpty() || *name == QLatin1String("Default") || *name == QLatin1String("DUMMY");
}

QString variationNoticeName(const VariationDetail& variation)
{
    // "Default" and "DUMMY" name no real variation: the sub-SKU says more.
    if (!isHiddenVariationName(variation.name))
        return *variation.name;
    // Without a sub-SKU the id is the last resort, as in "#12".
    if (variation.subSku && !variation.subSku->isEmpty())
        return *variation.subSku;
    return QStringLiteral("#%1").arg(variation.id);
}

QString withoutExceptionPrefix(QString text)
{
    const QString prefix = QStringLiteral("Exception: ");
    // The prefix is removed wherever it first occurs, not just at the start: "Error: Exception: x"
    // becomes "Error: x".
    const int at = text.indexOf(prefix);
    if (at >= 0)
        text.remove(at, prefix.size());
    return text;
}

} // namespace posview
