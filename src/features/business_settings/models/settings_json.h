#pragma once

#include "core/json/json_readers.h"
#include "core/json/ordered_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Strict readers of the settings records: a required value that is missing,
// null or of another JSON type throws a JsonReadError naming the key; an
// integer is any JSON number truncated toward zero; a boolean is only JSON
// true or false; a text is only a JSON string.
namespace settings_json {

qint64 requireInt(const QJsonObject& o, const QString& key);
std::optional<qint64> optionalInt(const QJsonObject& o, const QString& key);
double requireDouble(const QJsonObject& o, const QString& key);
std::optional<double> optionalDouble(const QJsonObject& o, const QString& key);
QString requireString(const QJsonObject& o, const QString& key);
std::optional<QString> optionalString(const QJsonObject& o, const QString& key);
bool requireBool(const QJsonObject& o, const QString& key);
QJsonObject requireObject(const QJsonObject& o, const QString& key);
// Missing or null: an empty map; any other non-object throws.
QJsonObject mapOrEmpty(const QJsonObject& o, const QString& key);
// Missing or null: an empty list; an element that is not a string throws.
QStringList stringList(const QJsonObject& o, const QString& key);
// Missing or null: empty; a value that is not a string throws. In key order.
QMap<QString, QString> stringMap(const QJsonObject& o, const QString& key);
// Missing or null: an empty array; any other non-array throws.
QJsonArray arrayOrEmpty(const QJsonObject& o, const QString& key);

template <class T>
QList<T> recordList(const QJsonObject& o, const QString& key)
{
    QList<T> out;
    for (const QJsonValue& v : arrayOrEmpty(o, key)) {
        if (!v.isObject())
            throw JsonReadError(key, QStringLiteral("expected a list of objects"));
        try {
            out.append(T::fromJson(v.toObject()));
        } catch (const JsonReadError& e) {
            throw JsonReadError(key + QLatin1Char('.') + e.key(), e.message());
        }
    }
    return out;
}

// A nested record under `key`, its problems named "key.inner".
template <class T>
T record(const QJsonObject& o, const QString& key)
{
    const QJsonObject inner = requireObject(o, key);
    try {
        return T::fromJson(inner);
    } catch (const JsonReadError& e) {
        throw JsonReadError(key + QLatin1Char('.') + e.key(), e.message());
    }
}

QJsonValue optionalValue(const std::optional<qint64>& v);
QJsonValue optionalValue(const std::optional<double>& v);
QJsonValue optionalValue(const std::optional<QString>& v);
QJsonObject stringMapJson(const QMap<QString, QString>& map);

// JSON equality as the settings compare values: maps by keys and values in any
// order, lists element by element, numbers by value (25 equals 25.0).
bool deepEqual(const QJsonValue& a, const QJsonValue& b);

// A record's text form: "Name(key: value, key: value)" in the order given.
QString textForm(const QString& name, const JsonMembers& fields);

} // namespace settings_json
