#pragma once

#include "core/json/json_fields.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// What the product and variation models share in reading, hashing and showing
// their JSON.
namespace product_json {

// The records of a list field; an absent field is an empty list, anything but
// a list of maps fails naming the field.
template <class T>
QList<T> listOf(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    QList<T> out;
    if (jsonfields::isAbsent(v))
        return out;
    if (!v.isArray())
        jsonfields::fail(key, QStringLiteral("List"), v);
    for (const QJsonValue& e : v.toArray()) {
        if (!e.isObject())
            jsonfields::fail(key, QStringLiteral("Map"), e);
        out.append(T::fromJson(e.toObject()));
    }
    return out;
}

inline size_t hashOfJson(const QJsonObject& o, size_t seed)
{
    return qHash(QJsonDocument(o).toJson(QJsonDocument::Compact), seed);
}

// A field as the models' text form shows it ("null" when absent).
inline QString t(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }
inline QString t(const std::optional<int>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }
inline QString t(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace product_json
