/*
 * Holds the amount reader that accepts numbers and decimal texts, and the one-line text form that
 * the records print.
 */
#include "features/purchases/models/purchase_model_json.h"

#include "core/json/json_readers.h"

namespace purchase_json {

std::optional<double> optionalAmount(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (jsonfields::isAbsent(v))
        return std::nullopt;
    // Both 12.5 and "12.5" give 12.5; a bool, list or object skips the conversion and ends, like
    // an unreadable text, in the failure below.
    const std::optional<double> amount = v.isDouble() || v.isString() ? doubleFromString(v) : std::nullopt;
    if (!amount)
        jsonfields::fail(key, QStringLiteral("a number"), v);
    return amount;
}

QString textForm(const char* name, const QJsonObject& json, const QStringList& order)
{
    QStringList parts;
    for (const QString& key : order) {
        const QJsonValue v = json.value(key);
        QString shown;
        // QJsonDocument is built from an object or a list only, so single values go through
        // jsonfields::text.
        if (v.isObject())
            shown = QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
        else if (v.isArray())
            shown = QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
        else
            shown = jsonfields::text(v);
        parts.append(key + QStringLiteral(": ") + shown);
    }
    return QString::fromLatin1(name) + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace purchase_json
