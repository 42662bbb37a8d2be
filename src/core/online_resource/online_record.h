#pragma once

// A record of a server-only resource: its field list and what follows from
// it, without any table. One macro lists the fields; the record takes its
// members, JSON reading and writing, equality, hash and text form from it.
//
//   #define LEAVE_TYPE_FIELDS(F)
//       F(id, int)
//       F(leaveType, QString)
//       F(maxLeaveCount, std::optional<int>)
//       F(leaveCountInterval, std::optional<QString>)
//
//   struct LeaveType {
//       ONLINE_RECORD(LeaveType, LEAVE_TYPE_FIELDS)
//   };
//   size_t qHash(const LeaveType& r, size_t seed = 0);   // header
//   ONLINE_RECORD_DEFINITIONS(LeaveType, LEAVE_TYPE_FIELDS) // source
//
// The member name is the camelCase JSON key (the answer passed withCamelKeys
// first). Reading follows the type as the entity kit's fields do: a plain
// value is required, a std::optional may be absent or null, a bool reads
// false when absent; QList<T> and QStringList read arrays (a QList that may
// be absent is std::optional<QList<T>>), QJsonObject a map, and a type with
// a static fromJson a nested record. Writing leaves out the unset optionals.
//
// Equality compares the fields in order (lists element by element, maps by
// their entries whatever the order); the hash agrees with it. The text form
// is "Name(field: value, ...)" with null for what is absent, whole numbers
// of a floating-point field as "1500.0", and dates as
// "2026-03-01 09:30:00.000" (a trailing Z for UTC).

#include "core/entity/entity_fields.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>
#include <type_traits>

namespace online_record {

template <class T>
concept Record = requires(const QJsonObject& o, const T& t) {
    { T::fromJson(o) } -> std::same_as<T>;
    { t.toString() } -> std::convertible_to<QString>;
};

// --- reading ---------------------------------------------------------------

using entity_fields::readJsonField;

QJsonArray requiredArray(const QJsonObject& o, const QString& key);
std::optional<QJsonArray> optionalArray(const QJsonObject& o, const QString& key);
QJsonObject requiredObject(const QJsonObject& o, const QString& key);
void readJsonField(const QJsonObject& o, const QString& k, QJsonObject& v);
void readJsonField(const QJsonObject& o, const QString& k, std::optional<QJsonObject>& v);
void readJsonField(const QJsonObject& o, const QString& k, QStringList& v);
void readJsonField(const QJsonObject& o, const QString& k, std::optional<QStringList>& v);
void readJsonField(const QJsonObject& o, const QString& k, QList<int>& v);
void readJsonField(const QJsonObject& o, const QString& k, std::optional<QList<int>>& v);
void readJsonField(const QJsonObject& o, const QString& k, QDateTime& v);
// A list of maps kept as the server sent them; absent or null: empty.
void readJsonField(const QJsonObject& o, const QString& k, QList<QJsonObject>& v);

// One element of an array read as a record; a non-map is a read error.
QJsonObject elementObject(const QJsonValue& e, const QString& key);

template <Record T>
void readJsonField(const QJsonObject& o, const QString& k, T& v)
{
    v = T::fromJson(requiredObject(o, k));
}
template <Record T>
void readJsonField(const QJsonObject& o, const QString& k, std::optional<T>& v)
{
    const QJsonValue value = o.value(k);
    if (value.isNull() || value.isUndefined())
        v.reset();
    else
        v = T::fromJson(requiredObject(o, k));
}
template <Record T>
QList<T> recordsOf(const QJsonArray& array, const QString& k)
{
    QList<T> out;
    out.reserve(array.size());
    for (const QJsonValue& e : array)
        out.append(T::fromJson(elementObject(e, k)));
    return out;
}
template <Record T>
void readJsonField(const QJsonObject& o, const QString& k, QList<T>& v)
{
    v = o.value(k).isUndefined() || o.value(k).isNull() ? QList<T>{} : recordsOf<T>(requiredArray(o, k), k);
}
template <Record T>
void readJsonField(const QJsonObject& o, const QString& k, std::optional<QList<T>>& v)
{
    const std::optional<QJsonArray> array = optionalArray(o, k);
    if (array)
        v = recordsOf<T>(*array, k);
    else
        v.reset();
}

// --- writing ---------------------------------------------------------------

template <class T>
QJsonValue jsonOf(const T& v)
{
    if constexpr (Record<T>)
        return v.toJson();
    else if constexpr (std::is_same_v<T, QDateTime>)
        return v.isValid() ? QJsonValue(v.toString(Qt::ISODateWithMs)) : QJsonValue();
    else if constexpr (std::is_same_v<T, QStringList>)
        return QJsonArray::fromStringList(v);
    else if constexpr (requires { typename T::value_type; v.begin(); } && !std::is_same_v<T, QString>) {
        QJsonArray a;
        for (const auto& e : v)
            a.append(jsonOf(e));
        return a;
    } else if constexpr (std::is_same_v<T, qint64>)
        return QJsonValue(double(v));
    else
        return QJsonValue(v);
}
template <class T>
QJsonValue jsonOf(const std::optional<T>& v)
{
    return v ? jsonOf(*v) : QJsonValue();
}
template <class T>
void writeField(QJsonObject& o, const QString& k, const T& v)
{
    if (entity_fields::isSet(v))
        o.insert(k, jsonOf(v));
}

// --- text form ---------------------------------------------------------------

QString textOf(const QString& v);
QString textOf(int v);
QString textOf(qint64 v);
QString textOf(double v);
QString textOf(bool v);
QString textOf(const QDateTime& v);
QString textOf(const QDate& v);
QString textOf(const QJsonValue& v);
QString textOf(const QJsonObject& v);
QString textOf(const QStringList& v);

template <Record T>
QString textOf(const T& v)
{
    return v.toString();
}
template <class T>
QString textOf(const QList<T>& v)
{
    QStringList parts;
    for (const T& e : v)
        parts.append(textOf(e));
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
template <class T>
QString textOf(const std::optional<T>& v)
{
    return v ? textOf(*v) : QStringLiteral("null");
}

// --- hash --------------------------------------------------------------------

template <class T>
size_t hashOf(size_t seed, const T& v)
{
    if constexpr (Record<T>)
        return qHashMulti(seed, qHash(v));
    else if constexpr (std::is_same_v<T, QJsonObject>) {
        // The entries whatever their order: QJsonObject keeps its keys sorted.
        for (auto it = v.begin(); it != v.end(); ++it)
            seed = qHashMulti(seed, it.key(), textOf(it.value()));
        return seed;
    } else if constexpr (std::is_same_v<T, QStringList>)
        return qHashRange(v.begin(), v.end(), seed);
    else if constexpr (requires { typename T::value_type; v.begin(); } && !std::is_same_v<T, QString>) {
        for (const auto& e : v)
            seed = hashOf(seed, e);
        return qHashMulti(seed, v.size());
    } else
        return entity_fields::hashField(seed, v);
}
template <class T>
size_t hashOf(size_t seed, const std::optional<T>& v)
{
    return v ? hashOf(qHashMulti(seed, true), *v) : qHashMulti(seed, false);
}

} // namespace online_record

#define ONLINE_RECORD_MEMBER(member, Type) Type member{};
#define ONLINE_RECORD_READ(member, Type) readJsonField(o, QStringLiteral(#member), r.member);
#define ONLINE_RECORD_WRITE(member, Type) writeField(o, QStringLiteral(#member), member);
#define ONLINE_RECORD_TEXT(member, Type) parts.append(QStringLiteral(#member ": ") + textOf(member));
#define ONLINE_RECORD_HASH(member, Type) seed = hashOf(seed, r.member);

// Inside the record's struct: its members and functions.
#define ONLINE_RECORD(Name, FIELDS)                                                                                    \
    ONLINE_VALUE(Name, FIELDS)                                                                                         \
    static Name fromJson(const QJsonObject& o);                                                                        \
    QJsonObject toJson() const;

// In the record's source.
#define ONLINE_RECORD_DEFINITIONS(Name, FIELDS)                                                                        \
    Name Name::fromJson(const QJsonObject& o)                                                                          \
    {                                                                                                                  \
        using namespace online_record;                                                                                 \
        Name r;                                                                                                        \
        FIELDS(ONLINE_RECORD_READ)                                                                                     \
        return r;                                                                                                      \
    }                                                                                                                  \
    QJsonObject Name::toJson() const                                                                                   \
    {                                                                                                                  \
        using namespace online_record;                                                                                 \
        QJsonObject o;                                                                                                 \
        FIELDS(ONLINE_RECORD_WRITE)                                                                                    \
        return o;                                                                                                      \
    }                                                                                                                  \
    ONLINE_VALUE_DEFINITIONS(Name, FIELDS)

// A filter (or any value without JSON): members, equality, hash and text form.
#define ONLINE_VALUE(Name, FIELDS)                                                                                     \
    FIELDS(ONLINE_RECORD_MEMBER)                                                                                       \
    QString toString() const;                                                                                          \
    bool operator==(const Name&) const = default;

#define ONLINE_VALUE_DEFINITIONS(Name, FIELDS)                                                                         \
    QString Name::toString() const                                                                                     \
    {                                                                                                                  \
        using namespace online_record;                                                                                 \
        QStringList parts;                                                                                             \
        FIELDS(ONLINE_RECORD_TEXT)                                                                                     \
        return QStringLiteral(#Name "(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');                        \
    }                                                                                                                  \
    size_t qHash(const Name& r, size_t seed)                                                                           \
    {                                                                                                                  \
        using namespace online_record;                                                                                 \
        seed = qHashMulti(seed, QLatin1StringView(#Name));                                                             \
        FIELDS(ONLINE_RECORD_HASH)                                                                                     \
        return seed;                                                                                                   \
    }
