/*
 * Reduces the business details and the cart to the few values the display draws, writes them as
 * JSON and reads them back. toJson() and fromJson() share their key names, so a key changed in one
 * must change in the other.
 */
#include "features/pos/views/customer_display/customer_display_profile.h"

#include "core/json/json_fields.h"
#include "features/business_details/models/business_details.h"
#include "features/pos/models/cart_state.h"

CustomerDisplayProfile CustomerDisplayProfile::of(const BusinessDetails& details, const CartState& cart,
                                                  const QHash<int, double>& taxRates)
{
    CustomerDisplayProfile p;
    p.name = details.name;
    // An empty logo text is stored as no logo, so the two compare as equal.
    if (details.logo && !details.logo->isEmpty())
        p.logo = details.logo;
    if (details.currency)
        p.currencySymbol = details.currency->symbol;
    p.currencyPrecision = details.currencyPrecision;
    for (const CartItem& item : cart.items)
        if (item.product && item.product->taxId) {
            // An id missing from the table is left out, and a repeated one overwrites itself.
            // Lines with the ids 3, 3 and 7 and a table holding just 3 give one entry.
            const auto it = taxRates.constFind(*item.product->taxId);
            if (it != taxRates.constEnd())
                p.taxRates.insert(it.key(), it.value());
        }
    return p;
}

QJsonObject CustomerDisplayProfile::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), name);
    // A missing logo is written as null, while a missing currency or precision leaves its key out.
    o.insert(QStringLiteral("logo"), logo ? QJsonValue(*logo) : QJsonValue());
    if (currencySymbol)
        o.insert(QStringLiteral("currency"), QJsonObject{{QStringLiteral("symbol"), *currencySymbol}});
    if (currencyPrecision)
        o.insert(QStringLiteral("currencyPrecision"), *currencyPrecision);
    QJsonObject rates;
    // JSON keys are text, so id 3 travels as "3" and fromJson() turns it back into a number.
    for (auto it = taxRates.constBegin(); it != taxRates.constEnd(); ++it)
        rates.insert(QString::number(it.key()), it.value());
    o.insert(QStringLiteral("taxRates"), rates);
    return o;
}

CustomerDisplayProfile CustomerDisplayProfile::fromJson(const QJsonObject& json)
{
    CustomerDisplayProfile p;
    p.name = jsonfields::optionalString(json, QStringLiteral("name")).value_or(QString());
    p.logo = jsonfields::optionalString(json, QStringLiteral("logo"));
    if (const std::optional<QJsonObject> currency = jsonfields::optionalObject(json, QStringLiteral("currency")))
        p.currencySymbol = jsonfields::optionalString(*currency, QStringLiteral("symbol"));
    p.currencyPrecision = jsonfields::optionalInt(json, QStringLiteral("currencyPrecision"));
    const QJsonValue rates = json.value(QStringLiteral("taxRates"));
    if (rates.isObject()) {
        const QJsonObject map = rates.toObject();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            bool ok = false;
            const int id = it.key().toInt(&ok);
            // A bad entry is skipped and does not fail the whole profile: {"3": 10, "x": 5, "4":
            // "7"} gives 3 to 10 alone.
            if (ok && it.value().isDouble())
                p.taxRates.insert(id, it.value().toDouble());
        }
    }
    return p;
}
