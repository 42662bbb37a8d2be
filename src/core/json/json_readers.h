#pragma once

#include "core/utils/app_exception.h"

#include <QJsonValue>
#include <QString>

#include <optional>
#include <string>

// A model reader met a missing or mistyped key. A screen shows that the data
// could not be read, in the language in force (message()); the key and what
// was wrong with it ("Error reading key 'id': expected a number") are the
// failure's English text and what(), for the log and a fault report.
class JsonReadError : public AppException
{
public:
    JsonReadError(const QString& key, const QString& message);
    const QString& key() const { return key_; }
    QString detail() const { return englishText(); }
    const char* what() const noexcept override { return detail_.c_str(); }

private:
    QString key_;
    std::string detail_;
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
