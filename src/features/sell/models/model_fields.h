#pragma once

// Field rules shared by the sales models. Every model lists its fields once
// (an X-macro list in its header) and these overloads read, write, compare,
// hash and print them:
// - keys are the camelCase field names, nothing else is looked at;
// - integers take any JSON number, truncated toward zero; reals any number;
//   texts only strings; date-times ISO 8601 strings; a value of another kind
//   fails the whole read with a JsonReadError naming the key;
// - a required field that is missing or null fails; an optional one is empty;
// - date-times keep whether they are UTC: equal only with the same instant
//   and the same flag, written as 2024-03-05T14:07:00.000 (+ "Z" for UTC).

#include "core/json/json_readers.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>

namespace sell_model_fields {

[[noreturn]] void fail(const QString& key, const QString& expected, const QJsonValue& got);
inline bool isAbsent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

// The ISO 8601 forms the server sends; nothing for text that is not one.
std::optional<QDateTime> parseDateTime(const QString& text);
QString dateTimeText(const QDateTime& v);

// --- reading one present, non-null value --------------------------------------

inline void readPresent(const QString& key, const QJsonValue& v, qint64& out)
{
    if (!v.isDouble())
        fail(key, QStringLiteral("int"), v);
    out = qint64(v.toDouble()); // truncates toward zero
}
inline void readPresent(const QString& key, const QJsonValue& v, double& out)
{
    if (!v.isDouble())
        fail(key, QStringLiteral("double"), v);
    out = v.toDouble();
}
inline void readPresent(const QString& key, const QJsonValue& v, QString& out)
{
    if (!v.isString())
        fail(key, QStringLiteral("String"), v);
    out = v.toString();
}
inline void readPresent(const QString& key, const QJsonValue& v, bool& out)
{
    if (!v.isBool())
        fail(key, QStringLiteral("bool"), v);
    out = v.toBool();
}
inline void readPresent(const QString& key, const QJsonValue& v, QDateTime& out)
{
    if (!v.isString())
        fail(key, QStringLiteral("String"), v);
    const auto parsed = parseDateTime(v.toString());
    if (!parsed)
        throw DataFormatError(QStringLiteral("Invalid date format: ") + v.toString());
    out = *parsed;
}
inline void readPresent(const QString&, const QJsonValue& v, QJsonValue& out) { out = v; }

// A nested record with its own reader.
template <class T>
    requires requires(const QJsonObject& o) { T::fromJson(o); }
void readPresent(const QString& key, const QJsonValue& v, T& out)
{
    if (!v.isObject())
        fail(key, QStringLiteral("Map"), v);
    out = T::fromJson(v.toObject());
}
template <class T>
void readPresent(const QString& key, const QJsonValue& v, QList<T>& out)
{
    if (!v.isArray())
        fail(key, QStringLiteral("List"), v);
    out.clear();
    for (const QJsonValue& e : v.toArray()) {
        if (!e.isObject())
            fail(key, QStringLiteral("Map"), e);
        out.append(T::fromJson(e.toObject()));
    }
}

// Required: missing or null fails.
template <class T>
void readRequired(const QJsonObject& o, const char* key, T& out)
{
    const QString k = QLatin1String(key);
    const QJsonValue v = o.value(k);
    if (isAbsent(v))
        fail(k, QStringLiteral("a value"), v);
    readPresent(k, v, out);
}
// Optional: missing or null leaves it empty (a list empty, a flag at its default).
template <class T>
void readOptional(const QJsonObject& o, const char* key, std::optional<T>& out)
{
    const QString k = QLatin1String(key);
    const QJsonValue v = o.value(k);
    out.reset();
    if (isAbsent(v))
        return;
    T value{};
    readPresent(k, v, value);
    out = std::move(value);
}
template <class T>
void readOptional(const QJsonObject& o, const char* key, QList<T>& out)
{
    const QString k = QLatin1String(key);
    const QJsonValue v = o.value(k);
    out.clear();
    if (!isAbsent(v))
        readPresent(k, v, out);
}
inline void readOptional(const QJsonObject& o, const char* key, bool& out)
{
    const QString k = QLatin1String(key);
    const QJsonValue v = o.value(k);
    out = false;
    if (!isAbsent(v))
        readPresent(k, v, out);
}
// Any JSON value, taken as it is (null when missing).
inline void readOptional(const QJsonObject& o, const char* key, QJsonValue& out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    out = v.isUndefined() ? QJsonValue(QJsonValue::Null) : v;
}

// --- writing ---------------------------------------------------------------------

inline QJsonValue jsonOf(qint64 v) { return QJsonValue(v); }
inline QJsonValue jsonOf(double v) { return QJsonValue(v); }
inline QJsonValue jsonOf(bool v) { return QJsonValue(v); }
inline QJsonValue jsonOf(const QString& v) { return QJsonValue(v); }
inline QJsonValue jsonOf(const QDateTime& v) { return QJsonValue(dateTimeText(v)); }
inline QJsonValue jsonOf(const QJsonValue& v) { return v; }
template <class T>
    requires requires(const T& t) { t.toJson(); }
QJsonValue jsonOf(const T& v)
{
    return QJsonValue(v.toJson());
}
template <class T>
QJsonValue jsonOf(const QList<T>& list)
{
    QJsonArray a;
    for (const T& e : list)
        a.append(jsonOf(e));
    return a;
}

// Present values always; an empty optional only when `nulls` (as null).
template <class T>
void write(QJsonObject& o, const char* key, const T& v, bool)
{
    o.insert(QLatin1String(key), jsonOf(v));
}
template <class T>
void write(QJsonObject& o, const char* key, const std::optional<T>& v, bool nulls)
{
    if (v)
        o.insert(QLatin1String(key), jsonOf(*v));
    else if (nulls)
        o.insert(QLatin1String(key), QJsonValue(QJsonValue::Null));
}

// --- equality, hash, text ----------------------------------------------------------

inline bool same(const QDateTime& a, const QDateTime& b)
{
    return a.isValid() == b.isValid() && (!a.isValid() || (a == b && (a.timeSpec() == Qt::UTC) == (b.timeSpec() == Qt::UTC)));
}
template <class T>
bool same(const T& a, const T& b)
{
    return a == b;
}
template <class T>
bool same(const std::optional<T>& a, const std::optional<T>& b)
{
    return a.has_value() == b.has_value() && (!a || same(*a, *b));
}

inline size_t hashOf(const QDateTime& v) { return qHashMulti(0, v.toMSecsSinceEpoch(), v.timeSpec() == Qt::UTC); }
inline size_t hashOf(const QJsonValue& v) { return qHash(v); }
template <class T>
size_t hashOf(const T& v)
{
    using ::qHash;
    return qHash(v);
}
template <class T>
size_t hashOf(const std::optional<T>& v)
{
    return v ? hashOf(*v) : size_t(0x9e3779b9u);
}
template <class T>
size_t hashOf(const QList<T>& list)
{
    size_t seed = list.size();
    for (const T& e : list)
        seed = seed * 31 + hashOf(e);
    return seed;
}

inline QString textOf(qint64 v) { return QString::number(v); }
inline QString textOf(double v) { return QString::number(v); }
inline QString textOf(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString textOf(const QString& v) { return v; }
inline QString textOf(const QDateTime& v) { return dateTimeText(v); }
QString textOf(const QJsonValue& v);
template <class T>
    requires requires(const T& t) { t.toString(); }
QString textOf(const T& v)
{
    return v.toString();
}
template <class T>
QString textOf(const std::optional<T>& v)
{
    return v ? textOf(*v) : QStringLiteral("null");
}
template <class T>
QString textOf(const QList<T>& list)
{
    QStringList parts;
    for (const T& e : list)
        parts << textOf(e);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace sell_model_fields

// The members and the field visitors of a model from its X-macro list. Each
// entry is X(kind, type, name) with kind REQ (always set) or OPT (optional;
// for lists, flags and JSON values the type itself carries the empty state).
#define SELL_MODEL_MEMBER_REQ(type, name) type name{};
#define SELL_MODEL_MEMBER_OPT(type, name) std::optional<type> name;
#define SELL_MODEL_MEMBER_RAW(type, name) type name{};
#define SELL_MODEL_MEMBER(kind, type, name) SELL_MODEL_MEMBER_##kind(type, name)

#define SELL_MODEL_READ_REQ(name) sell_model_fields::readRequired(o, #name, r.name);
#define SELL_MODEL_READ_OPT(name) sell_model_fields::readOptional(o, #name, r.name);
#define SELL_MODEL_READ_RAW(name) sell_model_fields::readOptional(o, #name, r.name);
#define SELL_MODEL_READ(kind, type, name) SELL_MODEL_READ_##kind(name)
#define SELL_MODEL_WRITE(kind, type, name) sell_model_fields::write(o, #name, name, kWriteNulls);
#define SELL_MODEL_SAME(kind, type, name) &&sell_model_fields::same(name, other.name)
#define SELL_MODEL_HASH(kind, type, name) seed = seed * 31 + sell_model_fields::hashOf(m.name);
#define SELL_MODEL_TEXT(kind, type, name) parts << QStringLiteral(#name ": ") + sell_model_fields::textOf(name);

// fromJson, toJson, ==, qHash and toString of `Type` from its field list;
// `writeNulls`: whether toJson writes empty optional fields as null.
#define SELL_MODEL_DEFINE(Type, FIELDS, writeNulls)                                                                    \
    Type Type::fromJson(const QJsonObject& o)                                                                          \
    {                                                                                                                  \
        Type r;                                                                                                        \
        FIELDS(SELL_MODEL_READ)                                                                                        \
        return r;                                                                                                      \
    }                                                                                                                  \
    QJsonObject Type::toJson() const                                                                                   \
    {                                                                                                                  \
        constexpr bool kWriteNulls = writeNulls;                                                                       \
        QJsonObject o;                                                                                                 \
        FIELDS(SELL_MODEL_WRITE)                                                                                       \
        return o;                                                                                                      \
    }                                                                                                                  \
    bool Type::operator==(const Type& other) const { return true FIELDS(SELL_MODEL_SAME); }                            \
    size_t qHash(const Type& m, size_t seed)                                                                           \
    {                                                                                                                  \
        seed ^= qHash(QLatin1String(#Type));                                                                           \
        FIELDS(SELL_MODEL_HASH)                                                                                        \
        return seed;                                                                                                   \
    }                                                                                                                  \
    QString Type::toString() const                                                                                     \
    {                                                                                                                  \
        QStringList parts;                                                                                             \
        FIELDS(SELL_MODEL_TEXT)                                                                                        \
        return QStringLiteral(#Type "(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');                        \
    }

// The declarations that go with SELL_MODEL_DEFINE, inside the struct.
#define SELL_MODEL_DECLARE(Type)                                                                                       \
    static Type fromJson(const QJsonObject& json);                                                                     \
    QJsonObject toJson() const;                                                                                        \
    QString toString() const;                                                                                          \
    bool operator==(const Type& other) const;
