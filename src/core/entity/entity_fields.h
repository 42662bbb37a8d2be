#pragma once

// The field list of an offline-first entity and what follows from it without
// the table layer: the model's members, its JSON reading and writing, and the
// value conversions between model and row. Light on purpose: the model
// headers that screens and providers include see only this.
//
// A field list is one macro taking four "kinds" of entries:
//
//   #define BRAND_FIELDS(BOTH, ROW, MODEL, LOCAL)
//       MODEL(localId, std::optional<int>)
//       MODEL(id, std::optional<int>)
//       BOTH(name, "name", QString, QString)
//       ROW(useForRepair, "use_for_repair", std::optional<bool>)
//       ...
//
//   BOTH(member, sql_name, RowType, ModelType)  a column of the row and a member of the model
//   ROW(member, sql_name, RowType)              a column only (kept here, not shown)
//   MODEL(member, ModelType)                    a member of the model, in its JSON
//   LOCAL(member, ModelType)                    a member of the model, never in its JSON
//
// The member name is also the JSON key of the model and the property of the
// column. The row's `localId`, `serverId`, `needsSync` and `isDeletedLocally`
// are added by the kit; the model's `localId`, `id`, `needsSync` and
// `isDeletedLocally`, when it lists them, are filled from them.
//
// JSON reading follows the member's type: a plain QString, int or double is
// required, a std::optional is optional (null or absent reads as none), a bool
// reads false when absent; dates are ISO-8601 texts. A type of an entity's
// own (an enum) gives readJsonField / jsonFieldValue / assignField overloads
// next to it, found by argument-dependent lookup.

#include "core/json/json_fields.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>

namespace entity_fields {

// --- JSON of one model member -------------------------------------------

inline void readJsonField(const QJsonObject& o, const QString& k, QString& v) { v = jsonfields::requiredString(o, k); }
inline void readJsonField(const QJsonObject& o, const QString& k, std::optional<QString>& v) { v = jsonfields::optionalString(o, k); }
inline void readJsonField(const QJsonObject& o, const QString& k, int& v) { v = jsonfields::requiredInt(o, k); }
inline void readJsonField(const QJsonObject& o, const QString& k, std::optional<int>& v) { v = jsonfields::optionalInt(o, k); }
inline void readJsonField(const QJsonObject& o, const QString& k, qint64& v) { v = jsonfields::requiredInt64(o, k); }
inline void readJsonField(const QJsonObject& o, const QString& k, std::optional<qint64>& v) { v = jsonfields::optionalInt64(o, k); }
inline void readJsonField(const QJsonObject& o, const QString& k, double& v) { v = jsonfields::requiredDouble(o, k); }
inline void readJsonField(const QJsonObject& o, const QString& k, std::optional<double>& v) { v = jsonfields::optionalDouble(o, k); }
inline void readJsonField(const QJsonObject& o, const QString& k, bool& v) { v = jsonfields::boolOr(o, k, false); }
inline void readJsonField(const QJsonObject& o, const QString& k, std::optional<bool>& v) { v = jsonfields::optionalBool(o, k); }
inline void readJsonField(const QJsonObject& o, const QString& k, std::optional<QDateTime>& v) { v = jsonfields::optionalDate(o, k); }

template <class T>
QJsonValue jsonFieldValue(const T& v)
{
    if constexpr (std::is_same_v<T, qint64>)
        return QJsonValue(double(v));
    else
        return QJsonValue(v);
}
template <class T>
QJsonValue jsonFieldValue(const std::optional<T>& v)
{
    return v ? jsonFieldValue(*v) : QJsonValue();
}
inline QJsonValue jsonFieldValue(const std::optional<QDateTime>& v) { return jsonfields::orNull(v); }

// Whether a member counts as set (written by a "set only" toJson).
template <class T>
bool isSet(const T&) { return true; }
template <class T>
bool isSet(const std::optional<T>& v) { return v.has_value(); }

// --- Model <-> row values -------------------------------------------------

// int <-> qint64 and the like, through optionals; an entity's own types give
// `void assignField(To&, const From&)` overloads next to them.
template <class To, class From>
void assignField(To& out, const From& in)
{
    out = To(in);
}
template <class To, class From>
void assignField(std::optional<To>& out, const std::optional<From>& in)
{
    if (!in) {
        out = std::nullopt;
        return;
    }
    To value{};
    assignField(value, *in);
    out = std::move(value);
}
template <class To, class From>
void assignField(std::optional<To>& out, const From& in)
{
    To value{};
    assignField(value, in);
    out = std::move(value);
}
// A model member that may be unset into a column that may not: its default when unset.
template <class To, class From>
void assignField(To& out, const std::optional<From>& in)
{
    out = To{};
    if (in)
        assignField(out, *in);
}

// A date the model keeps as the ISO text it received, stored as a date: a
// text that does not read as one is stored as none.
inline void assignField(std::optional<QDateTime>& out, const std::optional<QString>& in)
{
    out = std::nullopt;
    const QDateTime parsed = in ? QDateTime::fromString(*in, Qt::ISODateWithMs) : QDateTime();
    if (parsed.isValid())
        out = parsed;
}
inline void assignField(std::optional<QString>& out, const std::optional<QDateTime>& in)
{
    out = in ? std::optional<QString>(in->toString(Qt::ISODate)) : std::nullopt;
}

template <class To, class From>
To convertValue(const From& in)
{
    To out{};
    assignField(out, in);
    return out;
}

// --- Hash of one model member ----------------------------------------------

// Consistent with the model's ==: dates by instant, an unset optional apart
// from any value. An entity's own types give a `hashField` overload next to them.
template <class T>
size_t hashField(size_t seed, const T& v)
{
    return qHashMulti(seed, v);
}
inline size_t hashField(size_t seed, const QDateTime& v) { return qHashMulti(seed, v.isValid() ? v.toMSecsSinceEpoch() : -1); }
template <class T>
size_t hashField(size_t seed, const std::optional<T>& v)
{
    return v ? hashField(qHashMulti(seed, true), *v) : qHashMulti(seed, false);
}

// Whether a model written with every key ("nulls included") or only the set ones.
enum class JsonWrite { allKeys, setOnly };

} // namespace entity_fields

#define ENTITY_KIT_IGNORE_4(...)
#define ENTITY_KIT_MODEL_MEMBER_BOTH(member, sql, RowT, ModelT) ModelT member{};
#define ENTITY_KIT_MODEL_MEMBER(member, ModelT) ModelT member{};
#define ENTITY_KIT_JSON_READ_BOTH(member, sql, RowT, ModelT) readJsonField(o, QStringLiteral(#member), m.member);
#define ENTITY_KIT_JSON_READ(member, ModelT) readJsonField(o, QStringLiteral(#member), m.member);
#define ENTITY_KIT_JSON_WRITE_BOTH(member, sql, RowT, ModelT) ENTITY_KIT_JSON_WRITE(member, ModelT)
#define ENTITY_KIT_JSON_WRITE(member, ModelT)                                                                          \
    if (mode == entity_fields::JsonWrite::allKeys || isSet(m.member))                                                  \
        o.insert(QStringLiteral(#member), jsonFieldValue(m.member));
#define ENTITY_KIT_TEXT_BOTH(member, sql, RowT, ModelT) ENTITY_KIT_TEXT(member, ModelT)
#define ENTITY_KIT_TEXT(member, ModelT)                                                                                \
    parts.append(QStringLiteral(#member ": ") + jsonfields::text(jsonFieldValue(m.member)));

#define ENTITY_KIT_HASH_BOTH(member, sql, RowT, ModelT) seed = hashField(seed, m.member);
#define ENTITY_KIT_HASH(member, ModelT) seed = hashField(seed, m.member);

// The model's members, in the order of the field list.
#define ENTITY_MODEL_MEMBERS(FIELDS)                                                                                   \
    FIELDS(ENTITY_KIT_MODEL_MEMBER_BOTH, ENTITY_KIT_IGNORE_4, ENTITY_KIT_MODEL_MEMBER, ENTITY_KIT_MODEL_MEMBER)

// Inside the model: its JSON reading (throws JsonReadError) and writing, its
// text for logs and its equality, defined by ENTITY_MODEL_JSON.
#define ENTITY_MODEL_FUNCTIONS(Model)                                                                                  \
    static Model fromJson(const QJsonObject& json);                                                                    \
    QJsonObject toJson() const;                                                                                        \
    QString toString() const;                                                                                          \
    bool operator==(const Model&) const = default;

// The same for a model that holds a record nested by shared pointer, whose
// equality and qHash go by its JSON form (ENTITY_MODEL_SAME_BY_JSON).
#define ENTITY_MODEL_FUNCTIONS_BY_JSON(Model)                                                                          \
    static Model fromJson(const QJsonObject& json);                                                                    \
    QJsonObject toJson() const;                                                                                        \
    QString toString() const;                                                                                          \
    bool operator==(const Model&) const;

// Defines `size_t qHash(const Model&, size_t seed)` over every member of the
// list; the model's header declares it.
#define ENTITY_MODEL_HASH(Model, FIELDS)                                                                               \
    size_t qHash(const Model& m, size_t seed)                                                                          \
    {                                                                                                                  \
        using namespace entity_fields;                                                                                 \
        FIELDS(ENTITY_KIT_HASH_BOTH, ENTITY_KIT_IGNORE_4, ENTITY_KIT_HASH, ENTITY_KIT_HASH)                            \
        return seed;                                                                                                   \
    }

// Defines `Model Model::fromJson(const QJsonObject&)` (throws JsonReadError),
// `QJsonObject Model::toJson() const` and `QString Model::toString() const`
// ("Brand(localId: 1, name: Acme, ...)") from the field list.
#define ENTITY_MODEL_JSON(Model, FIELDS, WRITE_MODE)                                                                   \
    Model Model::fromJson(const QJsonObject& o)                                                                        \
    {                                                                                                                  \
        using namespace entity_fields;                                                                                 \
        Model m;                                                                                                       \
        FIELDS(ENTITY_KIT_JSON_READ_BOTH, ENTITY_KIT_IGNORE_4, ENTITY_KIT_JSON_READ, ENTITY_KIT_IGNORE_4)              \
        return m;                                                                                                      \
    }                                                                                                                  \
    QJsonObject Model::toJson() const                                                                                  \
    {                                                                                                                  \
        using namespace entity_fields;                                                                                 \
        const Model& m = *this;                                                                                        \
        const JsonWrite mode = WRITE_MODE;                                                                             \
        QJsonObject o;                                                                                                 \
        FIELDS(ENTITY_KIT_JSON_WRITE_BOTH, ENTITY_KIT_IGNORE_4, ENTITY_KIT_JSON_WRITE, ENTITY_KIT_IGNORE_4)            \
        return o;                                                                                                      \
    }                                                                                                                  \
    QString Model::toString() const                                                                                    \
    {                                                                                                                  \
        using namespace entity_fields;                                                                                 \
        const Model& m = *this;                                                                                        \
        QStringList parts;                                                                                             \
        FIELDS(ENTITY_KIT_TEXT_BOTH, ENTITY_KIT_IGNORE_4, ENTITY_KIT_TEXT, ENTITY_KIT_TEXT)                            \
        return QStringLiteral(#Model "(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');                       \
    }
