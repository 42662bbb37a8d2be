#pragma once

#include "core/json/json_fields.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <optional>

// What the purchase models share: the strict readers of nested records and
// lists, and the text form and hash that follow from a record's JSON.
namespace purchase_json {

// A nested record: a JSON object read by T::fromJson; anything else throws.
template <class T>
T record(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isObject())
        jsonfields::fail(key, QStringLiteral("an object"), v);
    return T::fromJson(v.toObject());
}

template <class T>
std::optional<T> optionalRecord(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (jsonfields::isAbsent(v))
        return std::nullopt;
    if (!v.isObject())
        jsonfields::fail(key, QStringLiteral("an object"), v);
    return T::fromJson(v.toObject());
}

// A list of records; missing or null gives an empty list.
template <class T>
QList<T> recordList(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    QList<T> out;
    if (jsonfields::isAbsent(v))
        return out;
    if (!v.isArray())
        jsonfields::fail(key, QStringLiteral("a list"), v);
    for (const QJsonValue& e : v.toArray()) {
        if (!e.isObject())
            jsonfields::fail(key, QStringLiteral("a list of objects"), e);
        out.append(T::fromJson(e.toObject()));
    }
    return out;
}

template <class T>
QJsonValue optionalJson(const std::optional<T>& v)
{
    return v ? QJsonValue(v->toJson()) : QJsonValue();
}

template <class T>
QJsonArray listJson(const QList<T>& list)
{
    QJsonArray a;
    for (const T& e : list)
        a.append(e.toJson());
    return a;
}

// An amount the server may write as a number or as a decimal text; none when
// missing or null. Anything else (a text that is no number) throws.
std::optional<double> optionalAmount(const QJsonObject& o, const QString& key);

inline QJsonValue number(qint64 v) { return QJsonValue(double(v)); }
inline QJsonValue number(const std::optional<qint64>& v) { return v ? QJsonValue(double(*v)) : QJsonValue(); }
inline QJsonValue text(const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(); }

// "Name(key: value, ...)" over the keys in `order`; nested values compact JSON.
QString textForm(const char* name, const QJsonObject& json, const QStringList& order);
inline size_t hashOf(const QJsonObject& json, size_t seed)
{
    return qHash(QJsonDocument(json).toJson(QJsonDocument::Compact), seed);
}

} // namespace purchase_json

// --- The purchase records' field lists ----------------------------------------
//
// Every record of a purchase (the details answer, the latest purchases and the
// small records nested in them) is one field list in purchase_records.h, and
// its members, JSON reading and writing and text form follow from it:
//
//   #define PURCHASE_UNIT_FIELDS(F, SET, OR)
//       F(qint64, id)
//       F(QString, shortName)
//       ...
//
//   F(Type, member)             read by its type, always written
//   SET(Type, member)           an optional read by its type, written only when set
//   OR(Type, member, fallback)  missing or null reads `fallback`; always written
//
// The member name is the JSON key. Reading follows the type: qint64, double,
// QString and bool are required, a std::optional may be missing or null, a
// record (a type with fromJson) must be an object, a QList a list of objects
// (missing or null reads empty). Writing writes absent values as null.
namespace purchase_json {

inline void readField(const QJsonObject& o, const QString& k, qint64& v) { v = jsonfields::requiredInt64(o, k); }
inline void readField(const QJsonObject& o, const QString& k, std::optional<qint64>& v) { v = jsonfields::optionalInt64(o, k); }
inline void readField(const QJsonObject& o, const QString& k, double& v) { v = jsonfields::requiredDouble(o, k); }
inline void readField(const QJsonObject& o, const QString& k, QString& v) { v = jsonfields::requiredString(o, k); }
inline void readField(const QJsonObject& o, const QString& k, std::optional<QString>& v) { v = jsonfields::optionalString(o, k); }
inline void readField(const QJsonObject& o, const QString& k, bool& v) { v = jsonfields::requiredBool(o, k); }
inline void readField(const QJsonObject& o, const QString& k, std::optional<QJsonObject>& v) { v = jsonfields::optionalObject(o, k); }
template <class T>
    requires requires(const QJsonObject& j) { T::fromJson(j); }
void readField(const QJsonObject& o, const QString& k, T& v)
{
    v = record<T>(o, k);
}
template <class T>
    requires requires(const QJsonObject& j) { T::fromJson(j); }
void readField(const QJsonObject& o, const QString& k, std::optional<T>& v)
{
    v = optionalRecord<T>(o, k);
}
template <class T>
void readField(const QJsonObject& o, const QString& k, QList<T>& v)
{
    v = recordList<T>(o, k);
}
template <class T>
void readFieldOr(const QJsonObject& o, const QString& k, T& v, const T& fallback)
{
    std::optional<T> read;
    readField(o, k, read);
    v = read.value_or(fallback);
}

inline QJsonValue fieldJson(qint64 v) { return number(v); }
inline QJsonValue fieldJson(double v) { return QJsonValue(v); }
inline QJsonValue fieldJson(bool v) { return QJsonValue(v); }
inline QJsonValue fieldJson(const QString& v) { return QJsonValue(v); }
inline QJsonValue fieldJson(const QJsonObject& v) { return QJsonValue(v); }
template <class T>
    requires requires(const T& t) { t.toJson(); }
QJsonValue fieldJson(const T& v)
{
    return QJsonValue(v.toJson());
}
template <class T>
QJsonValue fieldJson(const QList<T>& list)
{
    return listJson(list);
}
template <class T>
QJsonValue fieldJson(const std::optional<T>& v)
{
    return v ? fieldJson(*v) : QJsonValue();
}

} // namespace purchase_json

#define PURCHASE_FIELD_MEMBER(Type, member) Type member{};
#define PURCHASE_FIELD_MEMBER_OR(Type, member, fallback) Type member{fallback};
#define PURCHASE_FIELD_READ(Type, member) readField(o, QStringLiteral(#member), m.member);
#define PURCHASE_FIELD_READ_OR(Type, member, fallback) readFieldOr<Type>(o, QStringLiteral(#member), m.member, fallback);
#define PURCHASE_FIELD_WRITE(Type, member) o.insert(QStringLiteral(#member), fieldJson(member));
#define PURCHASE_FIELD_WRITE_SET(Type, member)                                                                         \
    if (member)                                                                                                        \
        o.insert(QStringLiteral(#member), fieldJson(member));
#define PURCHASE_FIELD_WRITE_OR(Type, member, fallback) PURCHASE_FIELD_WRITE(Type, member)
#define PURCHASE_FIELD_KEY(Type, member) QStringLiteral(#member),
#define PURCHASE_FIELD_KEY_OR(Type, member, fallback) QStringLiteral(#member),

// The record's members, in the order of its field list.
#define PURCHASE_RECORD_MEMBERS(FIELDS) FIELDS(PURCHASE_FIELD_MEMBER, PURCHASE_FIELD_MEMBER, PURCHASE_FIELD_MEMBER_OR)

// Inside the record: its JSON reading (throws JsonReadError) and writing, its
// text for logs ("Name(key: value, ...)") and its equality.
#define PURCHASE_RECORD_FUNCTIONS(Record)                                                                              \
    static Record fromJson(const QJsonObject& json);                                                                   \
    QJsonObject toJson() const;                                                                                        \
    QString toString() const;                                                                                          \
    bool operator==(const Record&) const = default;

// Defines what PURCHASE_RECORD_FUNCTIONS declares, in the record's namespace.
// `afterRead(m, o)` and `afterWrite(o)` take up what the list does not hold (a
// base's keys); PURCHASE_RECORD_JSON passes none.
#define PURCHASE_RECORD_JSON_WITH(Record, FIELDS, afterRead, afterWrite)                                               \
    Record Record::fromJson(const QJsonObject& o)                                                                      \
    {                                                                                                                  \
        using namespace purchase_json;                                                                                 \
        Record m;                                                                                                      \
        FIELDS(PURCHASE_FIELD_READ, PURCHASE_FIELD_READ, PURCHASE_FIELD_READ_OR)                                       \
        afterRead;                                                                                                     \
        return m;                                                                                                      \
    }                                                                                                                  \
    QJsonObject Record::toJson() const                                                                                 \
    {                                                                                                                  \
        using namespace purchase_json;                                                                                 \
        QJsonObject o;                                                                                                 \
        FIELDS(PURCHASE_FIELD_WRITE, PURCHASE_FIELD_WRITE_SET, PURCHASE_FIELD_WRITE_OR)                                \
        afterWrite;                                                                                                    \
        return o;                                                                                                      \
    }                                                                                                                  \
    QString Record::toString() const                                                                                   \
    {                                                                                                                  \
        static const QStringList order{FIELDS(PURCHASE_FIELD_KEY, PURCHASE_FIELD_KEY, PURCHASE_FIELD_KEY_OR)};         \
        return purchase_json::textForm(#Record, toJson(), order);                                                      \
    }
#define PURCHASE_RECORD_JSON(Record, FIELDS) PURCHASE_RECORD_JSON_WITH(Record, FIELDS, (void)0, (void)0)
