/*
 * Renders a setting as text or as a JSON object, and its companion as text that tells an absent
 * slot, "Value.absent()", from one present but empty, "Value()".
 */
#include "core/database/app_settings_table.h"

QString AppSetting::toString() const
{
    return QStringLiteral("AppSetting(key: %1, value: %2)").arg(key, value);
}

QJsonObject AppSetting::toJson() const
{
    return QJsonObject{{QStringLiteral("key"), key}, {QStringLiteral("value"), value}};
}

namespace {
QString slotText(const Value<QString>& v)
{
    return v.present() ? QStringLiteral("Value(") + v.value() + QLatin1Char(')') : QStringLiteral("Value.absent()");
}
} // namespace

QString AppSettingsTableCompanion::toString() const
{
    return QStringLiteral("AppSettingsTableCompanion(key: %1, value: %2)").arg(slotText(key), slotText(value));
}
