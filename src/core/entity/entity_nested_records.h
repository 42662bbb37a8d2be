#pragma once

// A model member that holds records of the model's own kind, sent nested
// (a tree's children: "subCategories"): read from a list of objects, absent
// as none, written as a list. For an entity's field list (entity_fields.h);
// the record type gives `static T fromJson(const QJsonObject&)` and `toJson()`.

#include "core/json/json_fields.h"

#include <QJsonArray>
#include <QList>

namespace entity_fields {

template <class T>
    requires requires(const QJsonObject& o, const T& t) {
        T::fromJson(o);
        t.toJson();
    }
void readJsonField(const QJsonObject& o, const QString& key, QList<T>& records)
{
    records.clear();
    const QJsonValue v = o.value(key);
    if (jsonfields::isAbsent(v))
        return;
    if (!v.isArray())
        jsonfields::fail(key, QStringLiteral("List"), v);
    for (const QJsonValue& e : v.toArray()) {
        if (!e.isObject())
            jsonfields::fail(key, QStringLiteral("Map"), e);
        records.append(T::fromJson(e.toObject()));
    }
}

template <class T>
    requires requires(const T& t) { t.toJson(); }
QJsonValue jsonFieldValue(const QList<T>& records)
{
    QJsonArray out;
    for (const T& r : records)
        out.append(r.toJson());
    return out;
}

} // namespace entity_fields
