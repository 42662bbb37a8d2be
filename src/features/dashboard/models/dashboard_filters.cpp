#include "features/dashboard/models/dashboard_filters.h"

#include "generated/l10n/s.h"

#include <QLocale>

ONLINE_VALUE_DEFINITIONS(DashboardFilters, DASHBOARD_FILTERS_FIELDS)

DashboardFilters DashboardFilters::today(const QDateTime& now)
{
    const QDateTime day = dashboard_dates::midnight(now.date());
    return DashboardFilters{std::nullopt, day, day, 7};
}

DashboardFilters DashboardFilters::withLocation(std::optional<int> id) const
{
    DashboardFilters f = *this;
    f.locationId = id;
    return f;
}

DashboardFilters DashboardFilters::withStartDate(const QDateTime& date) const
{
    DashboardFilters f = *this;
    f.totalsStartDate = date;
    return f;
}

DashboardFilters DashboardFilters::withEndDate(const QDateTime& date) const
{
    DashboardFilters f = *this;
    f.totalsEndDate = date;
    return f;
}

namespace dashboard_dates {

QDateTime midnight(const QDate& day)
{
    // A day whose midnight a change of daylight-saving time skips begins at
    // the first hour it has.
    QDateTime at(day, QTime(0, 0));
    if (!at.isValid())
        at = QDateTime(day, QTime(1, 0));
    return at;
}

std::vector<DatePreset> presets(const QDateTime& now, const S& s)
{
    const QDate today = now.date();
    const auto day = [](const QDate& d) { return midnight(d); };
    const QDate monthStart(today.year(), today.month(), 1);
    const QDate lastMonthStart = monthStart.addMonths(-1);
    const int quarterMonth = (today.month() - 1) / 3 * 3 + 1;
    return {
        {s.today(), day(today), day(today)},
        {s.phrase_yesterday(), day(today.addDays(-1)), day(today.addDays(-1))},
        {s.thisWeek(), day(today.addDays(-(today.dayOfWeek() - 1))), day(today)},
        {s.phrase_last7Days(), day(today.addDays(-6)), day(today)},
        {s.thisMonth(), day(monthStart), day(today)},
        {s.phrase_lastMonth(), day(lastMonthStart), day(monthStart.addDays(-1))},
        {s.last30Days(), day(today.addDays(-29)), day(today)},
        {s.phrase_thisQuarter(), day(QDate(today.year(), quarterMonth, 1)), day(today)},
        {s.phrase_thisYear(), day(QDate(today.year(), 1, 1)), day(today)},
        {s.phrase_lastYear(), day(QDate(today.year() - 1, 1, 1)), day(QDate(today.year() - 1, 12, 31))},
    };
}

bool valid(const QDateTime& start, const QDateTime& end) { return !(end < start); }

int dayCount(const QDateTime& start, const QDateTime& end)
{
    // Calendar days: a range across a change of daylight-saving time holds
    // the days it names, not its hours divided by 24.
    return int(start.date().daysTo(end.date())) + 1;
}

QString dayCountText(int days)
{
    return QString::number(days) + QStringLiteral(" day") + (days == 1 ? QString() : QStringLiteral("s"));
}

// From the first day to the last in the reading direction: a right-to-left
// line reads the first date at its right, so the arrow points left.
QString rangeArrow(const QLocale& locale)
{
    return locale.textDirection() == Qt::RightToLeft ? QStringLiteral("\u2190") : QStringLiteral("\u2192");
}

QString rangeText(const QDateTime& start, const QDateTime& end, const QLocale& locale)
{
    const QString pattern = QStringLiteral("ddd, dd MMM yyyy");
    return locale.toString(start, pattern) + QStringLiteral("  ") + rangeArrow(locale) + QStringLiteral("  ")
           + locale.toString(end, pattern);
}

QString appliedText(const QDateTime& start, const QDateTime& end, const QLocale& locale)
{
    const QString pattern = QStringLiteral("dd MMM yyyy");
    return locale.toString(start, pattern) + QLatin1Char(' ') + rangeArrow(locale) + QLatin1Char(' ') + locale.toString(end, pattern);
}

} // namespace dashboard_dates
