/*
 * Turns the product dialog's typed texts into what is sent, shown and compared. The state keeps
 * each text as typed: a decimal comma becomes a point only when a variation row is written as
 * JSON, and the profit calculation reads either sign. In that JSON, values loaded with the row go
 * before ones derived from its typed prices, and blank prices end as "0". The hash functions go
 * with the defaulted == of the row and the state, so a change to what == compares has to be
 * checked against them.
 */
#include "features/products/providers/product_form_state.h"

#include <QHashFunctions>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

// A box holding only spaces counts as empty, so the fallbacks below apply to it too.
bool blank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

// None becomes JSON null, but a text that is present and empty stays an empty string.
QJsonValue textOrNull(const std::optional<QString>& text) { return text ? QJsonValue(*text) : QJsonValue(); }

// Only blanks and the decimal comma are handled: "  " gives "0" and "80,5" gives "80.5", while any
// other text passes through without being checked as a number.
QString priceOrZero(const std::optional<QString>& text)
{
    return blank(text) ? QStringLiteral("0") : product_form::decimalPointText(*text);
}

// The branch is picked at compile time, because QString::number has no overload for a QString.
template <class T>
QString shown(const std::optional<T>& v)
{
    if (!v)
        return QStringLiteral("null");
    if constexpr (std::is_same_v<T, QString>)
        return *v;
    else
        return QString::number(*v);
}

QString shown(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

namespace product_form {

// "1,234.5" and "1,2,3" come back unchanged, but "1,234" is read as a decimal and becomes "1.234".
QString decimalPointText(const QString& text)
{
    // Only a lone decimal comma: thousands groupings are not typed in these boxes.
    if (text.count(QLatin1Char(',')) == 1 && !text.contains(QLatin1Char('.')))
        return QString(text).replace(QLatin1Char(','), QLatin1Char('.'));
    return text;
}

QString shownPrice(const QString& text, int precision)
{
    // A separator with a digit behind it is required. Without this test a whole number would lose
    // zeros that count: "500" at precision 2 would be cut to "50".
    static const QRegularExpression number(QStringLiteral("^-?\\d*[.,]\\d+$"));
    if (!number.match(text).hasMatch())
        return text;
    // The pattern lets one separator through, so one of the two searches gives -1 and the larger
    // result is the position found.
    const qsizetype point = std::max(text.indexOf(QLatin1Char('.')), text.indexOf(QLatin1Char(',')));
    // The length below which no zero is dropped. For "5.1000" at 2 the point is at 1 and keep is
    // 4, which leaves "5.10"; "5.1250" stops earlier, at its 5. A negative precision counts as 0.
    const qsizetype keep = point + 1 + std::max(precision, 0);
    QString out = text;
    while (out.size() > keep && out.endsWith(QLatin1Char('0')))
        out.chop(1);
    // The separator can end up last only when no decimals are kept: "5.00" at 0 shrinks to "5."
    // and then to "5".
    if (out.endsWith(QLatin1Char('.')) || out.endsWith(QLatin1Char(',')))
        out.chop(1);
    return out;
}

std::optional<QString> shownPrice(const std::optional<QString>& text, int precision)
{
    return text ? std::optional<QString>(shownPrice(*text, precision)) : std::nullopt;
}

QString profitPercentText(const std::optional<QString>& purchase, const std::optional<QString>& selling)
{
    auto number = [](const std::optional<QString>& text) {
        bool ok = false;
        const double v = QString(text.value_or(QStringLiteral("0"))).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
        return ok && std::isfinite(v) ? v : 0.0;
    };
    const double p = number(purchase);
    const double s = number(selling);
    // Keeps the division below away from zero, and covers missing, unreadable and negative
    // purchase prices as well.
    if (!(p > 0))
        return QStringLiteral("0.00");
    // Purchase 80 and selling 100 give 20 / 80 * 100 = 25, shown as "25.00"; selling at 60 gives
    // "-25.00".
    const double percent = (s - p) / p * 100.0;
    // Halves away from zero at the hundredth; the small nudge keeps values such
    // as 0.125 (stored a hair below) on the side the user reads.
    const double scaled = percent * 100.0;
    const double rounded = std::round(scaled + (scaled >= 0 ? 1e-9 : -1e-9)) / 100.0;
    QString out = QString::number(rounded, 'f', 2);
    // A very small loss rounds to negative zero: purchase 100000 and selling 99999 give -0.001
    // percent, which would otherwise keep its minus sign.
    if (out == QLatin1String("-0.00"))
        out = QStringLiteral("0.00");
    return out;
}

} // namespace product_form

VariationFormData VariationFormData::copyWith(QString templateName_, QString valueName_, std::optional<QString> subSku_,
                                              std::optional<QString> purchasePrice_,
                                              std::optional<QString> sellPrice_) const
{
    // Starting from a full copy keeps the fields that have no box, such as the id, which the
    // payload needs to name an existing value.
    VariationFormData copy = *this;
    copy.templateName = std::move(templateName_);
    copy.valueName = std::move(valueName_);
    copy.subSku = std::move(subSku_);
    copy.purchasePrice = std::move(purchasePrice_);
    copy.sellPrice = std::move(sellPrice_);
    return copy;
}

// A new row with purchase "80,5" and selling "100" gives "80.5" for both purchase keys, "24.22"
// for the profit, "100" for both selling keys, and no id.
QJsonObject VariationFormData::toJsonForApiVariationValue() const
{
    QJsonObject o;
    o.insert(QStringLiteral("value"), valueName);
    o.insert(QStringLiteral("sub_sku"), textOrNull(subSku));
    o.insert(QStringLiteral("default_purchase_price"), priceOrZero(purchasePrice));
    QString dpp;
    // Without a loaded tax-inclusive price the purchase price stands in as it is; no tax is added
    // to it.
    if (!blank(dppIncTax))
        dpp = product_form::decimalPointText(*dppIncTax);
    else if (purchasePrice)
        dpp = product_form::decimalPointText(*purchasePrice);
    else
        dpp = QStringLiteral("0");
    o.insert(QStringLiteral("dpp_inc_tax"), dpp);
    // A row typed here has neither of its own: they follow its prices, as the
    // single product's do, instead of telling the server 0.
    o.insert(QStringLiteral("profit_percent"),
             blank(profitPercent) ? product_form::profitPercentText(purchasePrice, sellPrice) : priceOrZero(profitPercent));
    // The fallback is chosen before the conversion, so "0" is sent only when the loaded default
    // and the typed selling price are both blank.
    o.insert(QStringLiteral("default_sell_price"), priceOrZero(blank(defaultSellPrice) ? sellPrice : defaultSellPrice));
    o.insert(QStringLiteral("sell_price_inc_tax"), priceOrZero(sellPrice));
    // For a new row the key is left out altogether rather than sent as null; an id of 0 or below
    // is treated the same way.
    if (id && *id > 0)
        o.insert(QStringLiteral("id"), *id);
    return o;
}

// None and an empty text hash alike although == tells them apart. That costs a collision at worst,
// as equal rows still get equal hashes.
size_t qHash(const VariationFormData& r, size_t seed)
{
    return qHashMulti(seed, r.id.value_or(-1), r.productVariationId.value_or(-1), r.templateName, r.valueName,
                      r.subSku.value_or(QString()), r.purchasePrice.value_or(QString()), r.sellPrice.value_or(QString()),
                      r.profitPercent.value_or(QString()), r.dppIncTax.value_or(QString()),
                      r.defaultSellPrice.value_or(QString()));
}

QString ProductFormState::toString() const
{
    QStringList rows;
    for (const auto& r : variationsData)
        rows.append(QStringLiteral("%1/%2").arg(r.templateName, r.valueName));
    QStringList options;
    for (const auto& [name, values] : variationOptions)
        options.append(name + QStringLiteral(": [") + values.join(QStringLiteral(", ")) + QLatin1Char(']'));
    QStringList locations;
    for (int id : selectedLocations)
        locations.append(QString::number(id));
    // Texts go in without quotes or escaping, so a field holding none and one holding the word
    // "null" look the same. Variation rows are cut down to template and value name.
    const QList<std::pair<const char*, QString>> fields{
        {"productName", productName},
        {"sku", shown(sku)},
        {"productType", productType},
        {"description", shown(description)},
        {"imageUrl", shown(imageUrl)},
        {"imageFile", imageFile ? imageFile->path : QStringLiteral("null")},
        {"unitId", shown(unitId)},
        {"categoryId", shown(categoryId)},
        {"subCategoryId", shown(subCategoryId)},
        {"brandId", shown(brandId)},
        {"taxId", shown(taxId)},
        {"taxType", taxType},
        {"enableStock", shown(enableStock)},
        {"alertQuantity", shown(alertQuantity)},
        {"selectedLocations", QLatin1Char('[') + locations.join(QStringLiteral(", ")) + QLatin1Char(']')},
        {"barcodeType", shown(barcodeType)},
        {"singlePurchasePriceExTax", shown(singlePurchasePriceExTax)},
        {"singlePurchasePriceIncTax", shown(singlePurchasePriceIncTax)},
        {"singleSellPriceIncTax", shown(singleSellPriceIncTax)},
        {"singleProfitPercent", shown(singleProfitPercent)},
        {"variationMode", variationMode},
        {"variationsData", QLatin1Char('[') + rows.join(QStringLiteral(", ")) + QLatin1Char(']')},
        {"variationOptions", QLatin1Char('{') + options.join(QStringLiteral(", ")) + QLatin1Char('}')},
        {"variablePurchasePrice", shown(variablePurchasePrice)},
        {"variableSellPrice", shown(variableSellPrice)},
        {"variableProfitPercent", shown(variableProfitPercent)},
        {"isLoading", shown(isLoading)},
        {"errorMessage", shown(errorMessage)},
        {"isDirty", shown(isDirty)},
        {"isSaveSuccess", shown(isSaveSuccess)},
    };
    QStringList parts;
    for (const auto& [name, value] : fields)
        parts.append(QString::fromLatin1(name) + QStringLiteral(": ") + value);
    return QStringLiteral("ProductFormState(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The picture is hashed by its pointer because == compares it by identity. Fields left out, such
// as the description, only cause collisions; a field that == ignored could not be added here.
size_t qHash(const ProductFormState& s, size_t seed)
{
    // Agrees with ==: the fields most likely to differ; equal states hash alike.
    size_t h = qHashMulti(seed, s.productName, s.sku.value_or(QString()), s.productType, s.unitId.value_or(-1),
                          s.categoryId.value_or(-1), s.brandId.value_or(-1), s.taxId.value_or(-1), s.taxType,
                          s.enableStock, s.isLoading, s.isDirty, s.isSaveSuccess,
                          quintptr(s.imageFile.get()));
    // The running hash is the seed for the next row, so the order of the rows counts, as it does
    // in ==.
    for (const auto& r : s.variationsData)
        h = qHash(r, h);
    for (int id : s.selectedLocations)
        h = qHashMulti(h, id);
    return h;
}
