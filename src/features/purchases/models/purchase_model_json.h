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
