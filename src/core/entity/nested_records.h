#pragma once

// Records that hold or name others of their kind (a unit's base unit, a
// category's sub-categories and parent): their JSON, how one names another,
// and which a form offers it to name.

#include "core/entity/entity_fields.h"
#include "core/json/json_hash.h"

#include <QHash>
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
// (their own namespace: the online records read theirs otherwise), or
// defines its JSON by ENTITY_NESTED_MODEL_JSON below.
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

// The record of `records` that `reference` names (see referenceOf), if any.
template <class M>
const M* recordNamed(const QList<M>& records, qint64 reference)
{
    for (const M& m : records)
        if (referenceOf(m) == reference)
            return &m;
    return nullptr;
}

// Each record with the record of the list it names by server id (a unit's
// base unit), when that one is listed: `link` holds a shared copy of it.
template <class M, class Id>
QList<M> withLinked(QList<M> records, Id M::*id, std::shared_ptr<const M> M::*link)
{
    QHash<qint64, M> byId;
    for (const M& m : records)
        if (m.id)
            byId.insert(qint64(*m.id), m);
    for (M& m : records) {
        const auto it = (m.*id) ? byId.constFind(qint64(*(m.*id))) : byId.constEnd();
        if (it != byId.constEnd())
            m.*link = std::make_shared<const M>(*it);
    }
    return records;
}

} // namespace entity_fields

// The equality and qHash of a model that holds a record nested by shared
// pointer: by its JSON form, which writes the nested record by value (a
// defaulted == would compare the pointers). The model declares both.
#define ENTITY_MODEL_SAME_BY_JSON(Model)                                                                               \
    bool Model::operator==(const Model& o) const { return toJson() == o.toJson(); }                                    \
    size_t qHash(const Model& m, size_t seed) { return jsonfields::hashOfJson(m.toJson(), seed); }

// A model's JSON (ENTITY_MODEL_JSON) with its nested records read and written
// as above, and its equality and qHash by that JSON (ENTITY_MODEL_SAME_BY_JSON):
// the source of a model declared with ENTITY_MODEL_FUNCTIONS_BY_JSON.
#define ENTITY_NESTED_MODEL_JSON(Model, FIELDS, WRITE_MODE)                                                            \
    using entity_fields::nested::jsonFieldValue;                                                                       \
    using entity_fields::nested::readJsonField;                                                                        \
    ENTITY_MODEL_JSON(Model, FIELDS, WRITE_MODE)                                                                       \
    ENTITY_MODEL_SAME_BY_JSON(Model)
