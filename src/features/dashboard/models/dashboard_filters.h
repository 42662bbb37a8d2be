#pragma once

// What the dashboard's figures are read for: a business location (none: all
// of them), the first and last day of the totals, and the days ahead of the
// payment dues (7 in every state). Only the calendar dates matter to the
// server; the dates set here are local midnights.

#include "core/online_resource/online_record.h"

#include <QDateTime>
#include <QLocale>

#include <functional>
#include <vector>

class S;

#define DASHBOARD_FILTERS_FIELDS(F)                                                                                    \
    F(locationId, std::optional<int>)                                                                                  \
    F(totalsStartDate, QDateTime)                                                                                      \
    F(totalsEndDate, QDateTime)                                                                                        \
    F(duesDays, int)

struct DashboardFilters {
    ONLINE_VALUE(DashboardFilters, DASHBOARD_FILTERS_FIELDS)

    // No location, both dates the local midnight of `now`'s day.
    static DashboardFilters today(const QDateTime& now);
    DashboardFilters withLocation(std::optional<int> id) const;
    DashboardFilters withStartDate(const QDateTime& date) const;
    DashboardFilters withEndDate(const QDateTime& date) const;
};
size_t qHash(const DashboardFilters& r, size_t seed = 0);

namespace dashboard_dates {

// The local midnight of a day.
QDateTime midnight(const QDate& day);

// A choice of the date-range dialog: its label is also its identity.
struct DatePreset {
    QString label;
    QDateTime start;
    QDateTime end;
};

// The ten presets for `now`, in the dialog's order. Days are counted on the
// calendar: "Yesterday" is the day before even across a change of
// daylight-saving time.
std::vector<DatePreset> presets(const QDateTime& now, const S& s);

// Whether the range holds: the end not before the start.
bool valid(const QDateTime& start, const QDateTime& end);
// The days of the range, both ends counted.
int dayCount(const QDateTime& start, const QDateTime& end);
// "1 day", "7 days".
QString dayCountText(int days);
// The arrow from the first day to the last: "←" in a right-to-left language.
QString rangeArrow(const QLocale& locale);
// "Tue, 14 Jan 2027  →  Wed, 15 Jan 2027" in `locale` (English by default).
QString rangeText(const QDateTime& start, const QDateTime& end, const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates));
// The message of the info bar after a range applied without a preset.
QString appliedText(const QDateTime& start, const QDateTime& end, const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates));

} // namespace dashboard_dates
