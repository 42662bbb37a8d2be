#pragma once

#include "core/database/value.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

// JSON and text forms of row fields: date-times as milliseconds since the
// epoch, absent values as null.
namespace row_json {

inline QJsonValue value(qint64 v) { return QJsonValue(v); }
inline QJsonValue value(double v) { return QJsonValue(v); }
inline QJsonValue value(bool v) { return QJsonValue(v); }
inline QJsonValue value(const QString& v) { return QJsonValue(v); }
inline QJsonValue value(const QDateTime& v) { return QJsonValue(v.toMSecsSinceEpoch()); }
template <class T>
QJsonValue value(const std::optional<T>& v)
{
    return v ? value(*v) : QJsonValue(QJsonValue::Null);
}

inline QString text(qint64 v) { return QString::number(v); }
inline QString text(double v) { return QString::number(v); }
inline QString text(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString text(const QString& v) { return v; }
inline QString text(const QDateTime& v) { return v.toString(Qt::ISODate); }
template <class T>
QString text(const std::optional<T>& v)
{
    return v ? text(*v) : QStringLiteral("null");
}
// A companion's field: present with its value, or absent.
template <class T>
QString text(const Value<T>& v)
{
    return v.present() ? QStringLiteral("Value(") + text(v.value()) + QLatin1Char(')') : QStringLiteral("Value.absent()");
}

} // namespace row_json
