/*
 * Reduces a loosely typed settings value to on or off. Both overloads branch on the stored type
 * and share one reader for text, and a variant that holds a JSON value is handed to the JSON
 * overload.
 */
#include "core/utils/pos_settings.h"

#include <QMetaType>

namespace {
bool textOn(const QString& text)
{
    const QString t = text.trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("on") || t == QLatin1String("yes");
}
} // namespace

bool settingOn(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.metaType().id()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    // Compared with exactly 1, so 2 and -1 are off.
    case QMetaType::Float: return value.toDouble() == 1.0;
    case QMetaType::QString: return textOn(value.toString());
    case QMetaType::QJsonValue: return settingOn(value.toJsonValue());
    // A type without a text form converts to an empty string, which is off.
    default: return textOn(value.toString());
    }
}

bool settingOn(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool: return value.toBool();
    case QJsonValue::Double: return value.toDouble() == 1.0;
    case QJsonValue::String: return textOn(value.toString());
    default: return false;
    }
}
