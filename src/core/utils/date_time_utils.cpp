#include "core/utils/date_time_utils.h"

#include <QLocale>

QString DateTimeUtils::toApiDateTimeFormat(const QDateTime& value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString DateTimeUtils::formatDateOnlyForDisplay(const QDateTime& value)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(value, QStringLiteral("MMM d, yyyy"));
}
