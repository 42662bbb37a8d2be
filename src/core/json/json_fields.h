#pragma once

#include "core/json/json_readers.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// Strict readers of single model fields: a value of the wrong JSON kind fails
// the whole read with a JsonReadError naming the key. Integers accept any JSON
// number and keep its integer part (truncated toward zero); booleans only
// accept JSON booleans. "Optional" readers give nothing for an absent or null key.
namespace jsonfields {

inline bool isAbsent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

[[noreturn]] void fail(const QString& key, const QString& expected, const QJsonValue& got);

int requiredInt(const QJsonObject& o, const QString& key);
std::optional<int> optionalInt(const QJsonObject& o, const QString& key);
// Ids and counts beyond the 32-bit range (record ids, sums of cents).
qint64 requiredInt64(const QJsonObject& o, const QString& key);
std::optional<qint64> optionalInt64(const QJsonObject& o, const QString& key);
double requiredDouble(const QJsonObject& o, const QString& key);
std::optional<double> optionalDouble(const QJsonObject& o, const QString& key);
QString requiredString(const QJsonObject& o, const QString& key);
std::optional<QString> optionalString(const QJsonObject& o, const QString& key);
bool requiredBool(const QJsonObject& o, const QString& key);
bool boolOr(const QJsonObject& o, const QString& key, bool fallback);
std::optional<bool> optionalBool(const QJsonObject& o, const QString& key);
std::optional<QJsonObject> optionalObject(const QJsonObject& o, const QString& key);
// An array of texts; nothing when absent or null.
std::optional<QStringList> optionalStringList(const QJsonObject& o, const QString& key);
// An ISO-8601 text; an unreadable text fails.
std::optional<QDateTime> optionalDate(const QJsonObject& o, const QString& key);

// Writers: a key only when the value is present.
template <class T>
void putIfSet(QJsonObject& o, const QString& key, const std::optional<T>& v)
{
    if (v)
        o.insert(key, *v);
}
inline void putIfSet(QJsonObject& o, const QString& key, const std::optional<QStringList>& v)
{
    if (v)
        o.insert(key, QJsonArray::fromStringList(*v));
}
inline void putIfSet(QJsonObject& o, const QString& key, const std::optional<QDateTime>& v)
{
    if (v)
        o.insert(key, v->toString(Qt::ISODateWithMs));
}
// Writers that always write the key, null when absent.
template <class T>
QJsonValue orNull(const std::optional<T>& v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}
inline QJsonValue orNull(const std::optional<QDateTime>& v)
{
    return v ? QJsonValue(v->toString(Qt::ISODateWithMs)) : QJsonValue(QJsonValue::Null);
}

// Text forms of values inside a model's toString().
QString text(const std::optional<QString>& v);
QString text(const std::optional<int>& v);
QString text(const std::optional<qint64>& v);
QString text(const std::optional<double>& v);
QString text(const std::optional<QDateTime>& v);
QString text(const std::optional<QStringList>& v);
QString text(bool v);
QString text(const QJsonValue& v);

// The value as a screen shows it: a text itself, a whole number in plain
// digits, a map or list as compact JSON; null and absent give an empty text.
QString textOrEmpty(const QJsonValue& v);

// Compact JSON text of a map or list, for text columns.
QString compactText(const QJsonObject& o);
QString compactText(const QJsonArray& a);
// Decoders of text columns that never fail: a text that is not JSON of the
// expected shape gives nothing.
std::optional<QJsonObject> decodeJsonMap(const std::optional<QString>& text);
std::optional<QJsonArray> decodeJsonArray(const std::optional<QString>& text);
std::optional<QStringList> decodeJsonList(const std::optional<QString>& text);

} // namespace jsonfields
