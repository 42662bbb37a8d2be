// The dashboard's filters: the ten presets of the date-range dialog over
// dates that test them (calendar days across a change of daylight-saving
// time included), the summary's day count, and the notifier's operations.

#include "generated/l10n/s.h"
#include "features/dashboard/models/dashboard_filters.h"
#include "features/dashboard/providers/dashboard_providers.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <ctime>

namespace {

// Local time follows a zone with daylight-saving time for the suite.
class DashboardFiltersTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    static QDateTime at(int y, int m, int d, int h = 10) { return QDateTime(QDate(y, m, d), QTime(h, 30)); }
    static const S& s()
    {
        static const std::unique_ptr<S> en = lookupS(QLocale(QLocale::English));
        return *en;
    }
};

using Range = std::pair<QDate, QDate>;

std::map<QString, Range> presetsOn(const QDateTime& now, const S& s)
{
    std::map<QString, Range> out;
    for (const dashboard_dates::DatePreset& p : dashboard_dates::presets(now, s))
        out[p.label] = {p.start.date(), p.end.date()};
    return out;
}

TEST_F(DashboardFiltersTest, PresetsGiveTheCalendarDatesTheyName)
{
    // The zone's summer time is in force: 24 hours before a midnight is then 23:00.
    ASSERT_EQ(QDateTime(QDate(2027, 3, 27), QTime(12, 0)).offsetFromUtc(), 3600);
    ASSERT_EQ(QDateTime(QDate(2027, 3, 29), QTime(12, 0)).offsetFromUtc(), 7200);
    const S& en = s();
    struct Case {
        QDateTime now;
        const char* preset;
        QDate start, end;
    };
    const Case cases[] = {
        // Thursday 14 January 2027.
        {at(2027, 1, 14), "Today", {2027, 1, 14}, {2027, 1, 14}},
        {at(2027, 1, 14), "Yesterday", {2027, 1, 13}, {2027, 1, 13}},
        {at(2027, 1, 14), "This Week", {2027, 1, 11}, {2027, 1, 14}},
        {at(2027, 1, 14), "Last 7 Days", {2027, 1, 8}, {2027, 1, 14}},
        {at(2027, 1, 14), "This Month", {2027, 1, 1}, {2027, 1, 14}},
        {at(2027, 1, 14), "Last Month", {2026, 12, 1}, {2026, 12, 31}},
        {at(2027, 1, 14), "Last 30 Days", {2026, 12, 16}, {2027, 1, 14}},
        {at(2027, 1, 14), "This Quarter", {2027, 1, 1}, {2027, 1, 14}},
        {at(2027, 1, 14), "This Year", {2027, 1, 1}, {2027, 1, 14}},
        {at(2027, 1, 14), "Last Year", {2026, 1, 1}, {2026, 12, 31}},
        // A Sunday's week began six days before; a Monday's is the day alone.
        {at(2027, 1, 17, 23), "This Week", {2027, 1, 11}, {2027, 1, 17}},
        {at(2027, 1, 18, 0), "This Week", {2027, 1, 18}, {2027, 1, 18}},
        // 1 March of a leap year.
        {at(2028, 3, 1), "Last Month", {2028, 2, 1}, {2028, 2, 29}},
        {at(2027, 8, 20), "This Quarter", {2027, 7, 1}, {2027, 8, 20}},
        // Summer time began on 28 March 2027: the days stay the calendar's.
        {at(2027, 3, 29), "Yesterday", {2027, 3, 28}, {2027, 3, 28}},
        {at(2027, 3, 30), "Last 7 Days", {2027, 3, 24}, {2027, 3, 30}},
        {at(2027, 3, 30), "Last 30 Days", {2027, 3, 1}, {2027, 3, 30}},
        // and ended on 31 October 2027.
        {at(2027, 11, 1), "Yesterday", {2027, 10, 31}, {2027, 10, 31}},
        {at(2027, 11, 2), "This Week", {2027, 11, 1}, {2027, 11, 2}},
    };
    for (const Case& c : cases) {
        const auto presets = presetsOn(c.now, en);
        const auto found = presets.find(QString::fromLatin1(c.preset));
        ASSERT_NE(found, presets.end()) << c.preset;
        EXPECT_EQ(found->second, Range(c.start, c.end)) << c.preset << " on " << c.now.toString().toStdString();
    }
    // Ten of them, in the dialog's order, each starting at a local midnight.
    const auto list = dashboard_dates::presets(at(2027, 3, 30), en);
    QStringList labels;
    for (const auto& p : list) {
        labels.append(p.label);
        EXPECT_EQ(p.start.time(), QTime(0, 0)) << p.label.toStdString();
    }
    EXPECT_EQ(labels, (QStringList{"Today", "Yesterday", "This Week", "Last 7 Days", "This Month", "Last Month",
                                   "Last 30 Days", "This Quarter", "This Year", "Last Year"}));
}

TEST_F(DashboardFiltersTest, SummaryCountsDaysAndNamesTheRange)
{
    const auto presets = dashboard_dates::presets(at(2027, 3, 30), s());
    const auto count = [&](int i) { return dashboard_dates::dayCountText(dashboard_dates::dayCount(presets[i].start, presets[i].end)); };
    EXPECT_EQ(count(0), "1 day");
    EXPECT_EQ(count(3), "7 days"); // across the change to summer time
    EXPECT_EQ(count(6), "30 days");
    const QDateTime a = dashboard_dates::midnight({2027, 1, 14}), b = dashboard_dates::midnight({2027, 1, 15});
    EXPECT_EQ(dashboard_dates::rangeText(a, b), "Thu, 14 Jan 2027  \u2192  Fri, 15 Jan 2027");
    EXPECT_EQ(dashboard_dates::appliedText(a, b), "14 Jan 2027 \u2192 15 Jan 2027");
    EXPECT_TRUE(dashboard_dates::valid(a, a));
    EXPECT_TRUE(dashboard_dates::valid(a, b));
    EXPECT_FALSE(dashboard_dates::valid(b, a));
}

TEST_F(DashboardFiltersTest, NotifierChangesOnePartAtATimeAndResetsToItsDay)
{
    QDateTime now = at(2026, 12, 14, 16);
    DashboardFiltersNotifier filters([&now] { return now; });
    const QDateTime day = dashboard_dates::midnight({2026, 12, 14});
    EXPECT_EQ(filters.state(), (DashboardFilters{std::nullopt, day, day, 7}));
    EXPECT_EQ(filters.state().toString(),
              "DashboardFilters(locationId: null, totalsStartDate: 2026-12-14 00:00:00.000, totalsEndDate: 2026-12-14 "
              "00:00:00.000, duesDays: 7)");
    int changes = 0;
    QObject::connect(&filters, &NotifierBase::changed, [&changes] { ++changes; });
    filters.setLocation(2);
    filters.setStartDate(dashboard_dates::midnight({2026, 12, 1}));
    EXPECT_EQ(filters.state().locationId, 2);
    EXPECT_EQ(filters.state().totalsEndDate, day);
    filters.setLocation(std::nullopt);
    EXPECT_EQ(filters.state().locationId, std::nullopt);
    EXPECT_EQ(filters.state().totalsStartDate.date(), QDate(2026, 12, 1));
    EXPECT_EQ(changes, 3);
    // Filters set as they already stand are published again: the dashboard is read anew.
    filters.setLocation(std::nullopt);
    EXPECT_EQ(changes, 4);
    // The initial day does not move at midnight; a reset takes the new one.
    now = at(2026, 12, 16, 9);
    filters.setLocation(1);
    filters.resetFilters();
    const QDateTime later = dashboard_dates::midnight({2026, 12, 16});
    EXPECT_EQ(filters.state(), (DashboardFilters{std::nullopt, later, later, 7}));
}

} // namespace
