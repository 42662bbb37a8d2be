#pragma once

// Records that hold or name others of their kind (a unit's base unit, a
// category's sub-categories and parent): their JSON, how one names another,
// and which a form offers it to name.

#include "core/entity/entity_fields.h"

#include <QJsonArray>
#include <QList>
#include <QSet>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace entity_fields {

// A record nested in another of its kind: one shared and never changed
// through its holder (a unit's base unit: an object, or null), or a list (a
// category's sub-categories: a list of objects, or absent). Each is read by
// its model's fromJson and written by its toJson. The model's source names
// them before ENTITY_MODEL_JSON:
//   using entity_fields::nested::readJsonField;
//   using entity_fields::nested::jsonFieldValue;
// (their own namespace: the online records read theirs otherwise).
namespace nested {

template <class M>
    requires requires(const QJsonObject& j) { M::fromJson(j); }
void readJsonField(const QJsonObject& o, const QString& k, std::shared_ptr<const M>& v)
{
    const std::optional<QJsonObject> object = jsonfields::optionalObject(o, k);
    v = object ? std::make_shared<const M>(M::fromJson(*object)) : nullptr;
}
template <class M>
    requires requires(const M& m) { m.toJson(); }
QJsonValue jsonFieldValue(const std::shared_ptr<const M>& v)
{
    return v ? QJsonValue(v->toJson()) : QJsonValue(QJsonValue::Null);
}
template <class M>
    requires requires(const QJsonObject& j) { M::fromJson(j); }
void readJsonField(const QJsonObject& o, const QString& k, QList<M>& v)
{
    v.clear();
    const QJsonValue list = o.value(k);
    if (jsonfields::isAbsent(list))
        return;
    if (!list.isArray())
        jsonfields::fail(k, QStringLiteral("List"), list);
    for (const QJsonValue& e : list.toArray()) {
        if (!e.isObject())
            jsonfields::fail(k, QStringLiteral("Map"), e);
        v.append(M::fromJson(e.toObject()));
    }
}
template <class M>
    requires requires(const M& m) { m.toJson(); }
QJsonValue jsonFieldValue(const QList<M>& v)
{
    QJsonArray out;
    for (const M& m : v)
        out.append(m.toJson());
    return out;
}

} // namespace nested

// How another record names this one (a parent, a base unit): its server id,
// or its local id negated while it has none (an id of 0 is none).
template <class M>
qint64 referenceOf(const M& m)
{
    if constexpr (requires { m.id.has_value(); })
        return m.id ? qint64(*m.id) : -qint64(m.localId.value_or(0));
    else
        return m.id != 0 ? qint64(m.id) : -qint64(m.localId.value_or(0));
}

// Whether two models are the same record: by their local ids when both have
// one, else by their server ids.
template <class M>
bool sameRecord(const M& a, const M& b)
{
    if (a.localId && b.localId)
        return *a.localId == *b.localId;
    return referenceOf(a) > 0 && referenceOf(a) == referenceOf(b);
}

// The records another one may name (a base unit, a parent) as choices of its
// form, each by referenceOf with its text: all of them but the record edited
// (none: a new one) and those `leftOut` names (the records below it).
template <class M, class Text>
std::vector<std::pair<QJsonValue, QString>> choicesWithout(const QList<M>& records, const std::optional<M>& editing, Text textOf,
                                                           const QSet<qint64>& leftOut = {})
{
    std::vector<std::pair<QJsonValue, QString>> items;
    for (const M& m : records)
        if (!(editing && sameRecord(m, *editing)) && !leftOut.contains(referenceOf(m)))
            items.emplace_back(referenceOf(m), textOf(m));
    return items;
}

} // namespace entity_fields
