// Readers of the cart's stored JSON shared by the cart line and the cart state:
// a missing or null value takes its fallback, a value of the wrong type is a
// read error naming its key.
#pragma once

#include "core/json/json_readers.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace cart_json {

// A rate or amount takes part in a sum only when it is above zero.
inline bool counts(double v) { return v > 0; }

inline double numberOr(const QJsonObject& o, const QString& key, double fallback)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isDouble())
        throw JsonReadError(key, QStringLiteral("expected a number"));
    return v.toDouble();
}

inline std::optional<QString> optionalText(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw JsonReadError(key, QStringLiteral("expected a text"));
    return v.toString();
}

} // namespace cart_json
