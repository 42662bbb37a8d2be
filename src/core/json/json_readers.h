#pragma once

#include "core/utils/app_exception.h"

#include <QJsonValue>
#include <QString>

#include <optional>

// A model reader met a missing or mistyped key.
class JsonReadError : public AppException
{
public:
    JsonReadError(const QString& key, const QString& message)
        : AppException(QStringLiteral("Error reading key '%1': %2").arg(key, message)), key_(key)
    {
    }
    const QString& key() const { return key_; }

private:
    QString key_;
};

// A value of the wrong form (unparsable text, unexpected JSON type).
class DataFormatError : public AppException
{
public:
    explicit DataFormatError(const QString& message) : AppException(message) {}
    DataFormatError(const QString& message, const QString& englishText) : AppException(message, englishText) {}
    static QString typeName() { return QStringLiteral("FormatException"); }
};

class DataTypeError : public AppException
{
public:
    explicit DataTypeError(const QString& message) : AppException(message) {}
    static QString typeName() { return QStringLiteral("TypeError"); }
};

// Tolerant readers of single JSON fields: the server sends numbers as numbers or
// texts (comma or point as decimal separator) and flags as 0 and 1.
std::optional<double> doubleFromString(const QJsonValue& value);
std::optional<int> intFromString(const QJsonValue& value);
std::optional<int> intFromStringOptional(const QJsonValue& value);
int intFromStringRequired(const QJsonValue& value);
double parseDouble(const QJsonValue& value);
std::optional<QString> jsonStringParser(const QJsonValue& value);
bool boolFromIntStrict(const QJsonValue& value);

// The JSON value's text, the way a log line shows it.
QString jsonValueText(const QJsonValue& value);
// The JSON type's name ("String", "int", "double", "bool", "Map", "List", "Null").
QString jsonTypeName(const QJsonValue& value);
