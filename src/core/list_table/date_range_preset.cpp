/*
 * Names the preset date ranges and works out the moments each one covers. Ranges start at a local
 * midnight and stop before another, so that a whole last day counts without any end-of-day time.
 */
#include "core/list_table/date_range_preset.h"

namespace date_range_preset {

QStringList keys()
{
    return {QStringLiteral("today"),      QStringLiteral("yesterday"), QStringLiteral("last_7_days"), QStringLiteral("last_30_days"),
            QStringLiteral("this_month"), QStringLiteral("this_year"), QStringLiteral("all"),         QStringLiteral("custom")};
}

QString label(const QString& key)
{
    static const std::pair<const char*, const char*> kLabels[] = {
        {"today", "Today"},           {"yesterday", "Yesterday"},   {"last_7_days", "Last 7 Days"}, {"last_30_days", "Last 30 Days"},
        {"this_month", "This Month"}, {"this_year", "This Year"},   {"all", "All"},                 {"custom", "Custom range…"}};
    for (const auto& [k, text] : kLabels)
        if (key == QLatin1String(k))
            return QString::fromUtf8(text);
    // An unknown key is its own label.
    return key;
}

std::optional<Range> rangeOf(const QString& key, const QDateTime& now, std::optional<QDate> customFrom, std::optional<QDate> customTo)
{
    const QDateTime local = now.toLocalTime();
    const QDateTime today(local.date(), QTime(0, 0));
    // One calendar day on, not 24 hours, so it is midnight also when the clocks change.
    const QDateTime tomorrow = today.addDays(1);
    if (key == QLatin1String("today"))
        return Range{today, tomorrow};
    if (key == QLatin1String("yesterday"))
        return Range{today.addDays(-1), today};
    // Today is one of the seven: on 15 March this runs from 9 March up to, but not including, 16
    // March.
    if (key == QLatin1String("last_7_days"))
        return Range{today.addDays(-6), tomorrow};
    if (key == QLatin1String("last_30_days"))
        return Range{today.addDays(-29), tomorrow};
    if (key == QLatin1String("this_month"))
        return Range{QDateTime(QDate(local.date().year(), local.date().month(), 1), QTime(0, 0)), tomorrow};
    if (key == QLatin1String("this_year"))
        return Range{QDateTime(QDate(local.date().year(), 1, 1), QTime(0, 0)), tomorrow};
    // For 1 to 3 March the end is 4 March at midnight.
    if (key == QLatin1String("custom") && customFrom && customTo)
        return Range{QDateTime(*customFrom, QTime(0, 0)), QDateTime(customTo->addDays(1), QTime(0, 0))};
    // Reached by "all", by an unknown key and by "custom" with a day not set.
    return std::nullopt;
}

} // namespace date_range_preset
