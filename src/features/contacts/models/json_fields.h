#pragma once

// Strict readers of JSON values for the contact models: a value of the wrong
// kind fails the whole read with a ContactFormatError (a type error), so a
// model is either complete or not made at all.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <stdexcept>

class ContactFormatError : public std::runtime_error
{
public:
    explicit ContactFormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

namespace contact_json {

// Absent or null: none. A number: its integer part. Anything else fails.
std::optional<qint64> optInt(const QJsonObject& o, const QString& key);
qint64 requiredInt(const QJsonObject& o, const QString& key);
std::optional<double> optReal(const QJsonObject& o, const QString& key);
double requiredReal(const QJsonObject& o, const QString& key);
std::optional<QString> optText(const QJsonObject& o, const QString& key);
QString requiredText(const QJsonObject& o, const QString& key);
// Absent or null: `fallback`; otherwise it must be a boolean.
bool boolOr(const QJsonObject& o, const QString& key, bool fallback);
std::optional<bool> optBool(const QJsonObject& o, const QString& key);

// Writes the value when set.
void put(QJsonObject& o, const QString& key, const std::optional<qint64>& v);
void put(QJsonObject& o, const QString& key, const std::optional<double>& v);
void put(QJsonObject& o, const QString& key, const std::optional<QString>& v);
void put(QJsonObject& o, const QString& key, const std::optional<bool>& v);

// The text form of a JSON value: a text itself, an integer in plain digits, a
// real always with its fraction (1.0), a boolean "true"/"false", a map or list
// as compact JSON; null and absent give an empty text.
QString textOf(const QJsonValue& v);

QString optToString(const std::optional<QString>& v);
QString optToString(const std::optional<qint64>& v);
QString optToString(const std::optional<double>& v);

} // namespace contact_json
