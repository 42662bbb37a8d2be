#include "core/json/json_readers.h"

#include "core/logging/logging_service.h"
#include "generated/l10n/s.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace {
QString readErrorDetail(const QString& key, const QString& message)
{
    return QStringLiteral("Error reading key '%1': %2").arg(key, message);
}
} // namespace

JsonReadError::JsonReadError(const QString& key, const QString& message)
    : AppException(S::of(nullptr).common_failure_unreadableData(), readErrorDetail(key, message)), key_(key),
      detail_(readErrorDetail(key, message).toStdString())
{
}

namespace {
void warn(const QString& message)
{
    if (LoggingService::initialized())
        logger().warning(message);
}

bool isIntegral(double d) { return std::isfinite(d) && std::trunc(d) == d; }

std::optional<int> truncated(double d)
{
    if (!std::isfinite(d))
        return std::nullopt;
    const double t = std::trunc(d);
    if (t > 2147483647.0 || t < -2147483648.0)
        return std::nullopt;
    return static_cast<int>(t);
}

std::optional<double> parseReal(const QString& text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

std::optional<qint64> parseInteger(const QString& text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}
} // namespace

QString jsonTypeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return QStringLiteral("Null");
    case QJsonValue::Bool: return QStringLiteral("bool");
    case QJsonValue::Double: return isIntegral(value.toDouble()) ? QStringLiteral("int") : QStringLiteral("double");
    case QJsonValue::String: return QStringLiteral("String");
    case QJsonValue::Array: return QStringLiteral("List");
    case QJsonValue::Object: break;
    }
    return QStringLiteral("Map");
}

QString jsonValueText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return QStringLiteral("null");
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (isIntegral(d) && std::fabs(d) < 9007199254740992.0)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::String: return value.toString();
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: break;
    }
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

std::optional<double> doubleFromString(const QJsonValue& value)
{
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        QString text = value.toString();
        if (text.isEmpty())
            return std::nullopt;
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        return parseReal(text);
    }
    warn(QStringLiteral("Warning: Could not convert value '%1' of type %2 to double?")
             .arg(jsonValueText(value), jsonTypeName(value)));
    return std::nullopt;
}

std::optional<int> intFromString(const QJsonValue& value)
{
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (value.isDouble())
        return truncated(value.toDouble());
    if (value.isString()) {
        QString text = value.toString();
        if (text.isEmpty())
            return std::nullopt;
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        if (const auto i = parseInteger(text))
            return truncated(static_cast<double>(*i));
        if (const auto d = parseReal(text))
            return truncated(*d);
        return std::nullopt;
    }
    warn(QStringLiteral("Warning: Could not convert value '%1' of type %2 to int?")
             .arg(jsonValueText(value), jsonTypeName(value)));
    return std::nullopt;
}

std::optional<int> intFromStringOptional(const QJsonValue& value)
{
    if (value.isDouble())
        return truncated(value.toDouble());
    if (value.isString()) {
        if (const auto i = parseInteger(value.toString()))
            return truncated(static_cast<double>(*i));
    }
    return std::nullopt;
}

int intFromStringRequired(const QJsonValue& value) { return intFromStringOptional(value).value_or(0); }

double parseDouble(const QJsonValue& value)
{
    if (value.isNull() || value.isUndefined())
        return 0;
    if (value.isDouble())
        return value.toDouble();
    QString text = value.isString() ? value.toString() : jsonValueText(value);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return parseReal(text).value_or(0);
}

std::optional<QString> jsonStringParser(const QJsonValue& value)
{
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return jsonValueText(value);
}

bool boolFromIntStrict(const QJsonValue& value)
{
    if (value.isNull() || value.isUndefined())
        return false;
    if (value.isBool())
        return value.toBool();
    if (value.isDouble() && isIntegral(value.toDouble()))
        return value.toDouble() == 1;
    if (value.isString()) {
        if (value.toString() == QLatin1String("1"))
            return true;
        if (value.toString() == QLatin1String("0"))
            return false;
    }
    warn(QStringLiteral("Warning: Unexpected value/type (%1 / %2) for bool parsing in boolFromIntStrict. Returning false.")
             .arg(jsonValueText(value), jsonTypeName(value)));
    return false;
}
