#include "core/utils/business_time.h"

#include <QHash>

namespace {
const QHash<QString, int>& zoneHours()
{
    static const QHash<QString, int> table = [] {
        QHash<QString, int> t;
        for (const char* z : {"Africa/Luanda", "Africa/Kinshasa", "Africa/Brazzaville", "Africa/Libreville",
                              "Africa/Lagos", "Africa/Douala", "Africa/Malabo"})
            t.insert(QString::fromLatin1(z), 1);
        for (const char* z : {"Africa/Sao_Tome", "Africa/Bissau", "Africa/Abidjan", "Africa/Accra", "Africa/Dakar", "UTC"})
            t.insert(QString::fromLatin1(z), 0);
        for (const char* z : {"Africa/Lubumbashi", "Africa/Windhoek", "Africa/Lusaka", "Africa/Harare", "Africa/Maputo",
                              "Africa/Johannesburg", "Africa/Gaborone", "Africa/Kigali", "Africa/Bujumbura",
                              "Africa/Blantyre"})
            t.insert(QString::fromLatin1(z), 2);
        for (const char* z : {"Africa/Nairobi", "Africa/Dar_es_Salaam", "Africa/Kampala", "Africa/Addis_Ababa",
                              "Africa/Mogadishu", "Indian/Comoro"})
            t.insert(QString::fromLatin1(z), 3);
        t.insert(QStringLiteral("Atlantic/Cape_Verde"), -1);
        return t;
    }();
    return table;
}
} // namespace

QDateTime businessNow(const std::optional<QString>& timeZone)
{
    return businessNow(timeZone, QDateTime::currentDateTimeUtc());
}

QDateTime businessNow(const std::optional<QString>& timeZone, const QDateTime& utcNow)
{
    const auto it = timeZone ? zoneHours().constFind(timeZone->trimmed()) : zoneHours().constEnd();
    if (it == zoneHours().constEnd())
        return utcNow.toLocalTime();
    const QDateTime shifted = utcNow.toUTC().addSecs(qint64(it.value()) * 3600);
    const QTime t = shifted.time();
    return QDateTime(shifted.date(), QTime(t.hour(), t.minute(), t.second()), Qt::LocalTime);
}
