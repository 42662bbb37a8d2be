// The official holidays: the filter as the server is asked for it, the
// default filter and its chips, the filter dialog's Apply, Cancel and Clear
// All, what the form sends and refuses, and the texts of a deletion.

#include "hr_time_fixture.h"

#include "modules/essentials/holidays/views/holiday_filter_dialog.h"
#include "modules/essentials/holidays/views/holidays.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

namespace {

const char* kHolidayRows = R"({"data":[
    {"id":1,"name":"New Year's Day","start_date":"2026-01-01","end_date":"2026-01-01"},
    {"id":2,"name":"Harbour Festival","start_date":"2026-05-15","end_date":"2026-05-17","location_id":"1",
     "location_name":"Main Store","note":"Closed"},
    {"id":3,"start_date":"2026-07-01","end_date":"2026-07-01","location_id":2}],
    "links":{},"meta":{"current_page":1,"last_page":1,"total":3}})";

// Two locations, the second without a name.
QCoro::Task<OnlineChoiceItems> twoLocations(ProviderContainer&)
{
    // The second name is empty on purpose for the fallback labels: the chip and the form say "ID
    // 2", the filter dialog "N/A".
    co_return OnlineChoiceItems{{QJsonValue(1), QStringLiteral("Main Store")}, {QJsonValue(2), QString()}};
}

// Filters are compared whole, date and time together, so an expected filter needs each day at
// exactly 00:00.
QDateTime midnight(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

TEST(HolidayFilterTest, TheDefaultIsTheCurrentYearForAllLocations)
{
    // A fixed day, handed to both initial() and isDefaultFilter(), keeps the cases independent of
    // the clock: 19 December 2026 gives 1 January to 31 December 2026.
    const QDate today(2026, 12, 19);
    const HolidayFilter initial = HolidayFilter::initial(today);
    EXPECT_EQ(initial, (HolidayFilter{std::nullopt, midnight(2026, 1, 1), midnight(2026, 12, 31)}));
    // Default means more than equal to initial(): the time of day is ignored (1 January at 09:30
    // still counts), and so is a missing date. A location, or a date that is set but is not the
    // year's first or last day, ends it.
    const struct {
        const char* what;
        HolidayFilter filter;
        bool isDefault;
    } cases[] = {
        {"the initial filter", initial, true},
        {"nothing at all", HolidayFilter{}, true},
        {"the year's days at another time", {std::nullopt, QDateTime(QDate(2026, 1, 1), QTime(9, 30)), midnight(2026, 12, 31)}, true},
        {"a start only, on 1 January", {std::nullopt, midnight(2026, 1, 1), std::nullopt}, true},
        {"a location", {3, midnight(2026, 1, 1), midnight(2026, 12, 31)}, false},
        {"last year", HolidayFilter::initial(QDate(2025, 6, 1)), false},
        {"an end only, mid-year", {std::nullopt, std::nullopt, midnight(2026, 6, 30)}, false},
    };
    // The day is passed in, so the filter made for 2025 is judged from 2026 and is no default.
    for (const auto& c : cases)
        EXPECT_EQ(c.filter.isDefaultFilter(today), c.isDefault) << c.what;
    // Only the start of the text is compared; how the values are printed after it is left open.
    EXPECT_TRUE(initial.toString().startsWith(QStringLiteral("HolidayFilter(locationId: ")));
}

class HolidaysTest : public HrTimeTest
{
protected:
    void SetUp() override
    {
        // The base goes first: server_ is null until the client has been set up there, and the
        // next line uses it.
        HrTimeTest::SetUp();
        // The answer is tied to the path, not to a query, so the same rows come back under any
        // filter. Filtering is therefore judged by the request and never by the rows.
        server_->on("GET", "/holidays", FakeAnswer{200, kHolidayRows});
    }
    std::unique_ptr<HolidayListScreen> open()
    {
        // The location choices come from a function, not from the server, so reading them adds no
        // GET to the counts the tests compare.
        auto screen = std::make_unique<HolidayListScreen>(container(), twoLocations);
        screen->resize(1366, 768);
        screen->show();
        // Rows are waited for as well as the end of loading, because the tests index rows()[1] and
        // rows()[2]. It is an EXPECT since a gtest ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(waitUntil([&] { return settled(*screen) && !screen->rows().empty(); }));
        return screen;
    }
    // The query of the last list request, without the paging.
    QJsonObject lastQuery() const
    {
        QJsonObject out;
        // Held here: a loop over a member of the temporary list would outlive it.
        const QList<FakeResourceServer::Sent> sent = sentWith("GET");
        // Needs at least one GET already sent, which open() sees to. Every pair is copied, so an
        // expected query must list per_page and page too.
        for (const auto& [k, v] : sent.last().query)
            out.insert(k, v);
        return out;
    }
};

TEST_F(HolidaysTest, TheFilterAsTheServerIsAskedForIt)
{
    auto screen = open();
    // The screen picks its first filter from the real date, so the expected year is read from the
    // clock as well.
    const int year = QDate::currentDate().year();
    EXPECT_EQ(lastQuery(), (QJsonObject{{"start_date", QStringLiteral("%1-01-01").arg(year)},
                                        {"end_date", QStringLiteral("%1-12-31").arg(year)},
                                        {"per_page", "500"},
                                        {"page", "1"}}))
        << "the current year at first";
    // isVisibleTo() tells whether the bar itself is hidden within the screen, whatever the state
    // of the window around it.
    EXPECT_FALSE(screen->chipsBar()->isVisibleTo(screen.get())) << "the default filter shows no chips";

    // An unset part leaves its key out of the query. Chips write dates with slashes and the query
    // with hyphens; a missing start shows as "...", so an end of 31 March 2026 alone reads "... -
    // 2026/03/31". A location with no name, or not among the choices, is shown by its id.
    const struct {
        const char* what;
        HolidayFilter filter;
        QJsonObject query;
        QStringList chips;
    } cases[] = {
        {"no dates and no location: the paging alone", HolidayFilter{}, {{"per_page", "500"}, {"page", "1"}}, {}},
        {"a year", {std::nullopt, midnight(2025, 1, 1), midnight(2025, 12, 31)},
         {{"start_date", "2025-01-01"}, {"end_date", "2025-12-31"}, {"per_page", "500"}, {"page", "1"}},
         {"Date: 2025/01/01 - 2025/12/31"}},
        {"a location", {1, std::nullopt, std::nullopt}, {{"location_id", "1"}, {"per_page", "500"}, {"page", "1"}},
         {"Location: Main Store"}},
        {"a location without a name, an end only", {2, std::nullopt, midnight(2026, 3, 31)},
         {{"location_id", "2"}, {"end_date", "2026-03-31"}, {"per_page", "500"}, {"page", "1"}},
         {"Location: ID 2", "Date: ... - 2026/03/31"}},
        {"a location not among the user's", {9, std::nullopt, std::nullopt},
         {{"location_id", "9"}, {"per_page", "500"}, {"page", "1"}}, {"Location: ID 9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The screen is still settled from the load before, so settled() alone would hold at once
        // and lastQuery() would read the old request. The count must rise first.
        const qsizetype gets = sentWith("GET").size();
        screen->applyFilter(c.filter);
        ASSERT_TRUE(waitUntil([&] { return sentWith("GET").size() > gets && settled(*screen); }));
        EXPECT_EQ(lastQuery(), c.query);
        EXPECT_EQ(screen->chipTexts(), c.chips);
        EXPECT_EQ(screen->chipsBar()->isVisibleTo(screen.get()), !c.chips.isEmpty());
    }

    // Clear All of the chips goes back to the current year.
    const qsizetype gets = sentWith("GET").size();
    screen->clearChipsButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sentWith("GET").size() > gets; }));
    // An empty filter counts as default too, so the start date of the request is checked next to
    // prove that the current year is back.
    EXPECT_TRUE(screen->filter().isDefaultFilter());
    EXPECT_EQ(lastQuery().value("start_date"), QJsonValue(QStringLiteral("%1-01-01").arg(year)));
    EXPECT_FALSE(screen->chipsBar()->isVisibleTo(screen.get()));
}

TEST_F(HolidaysTest, TheFilterDialogAppliesCancelsAndClears)
{
    auto screen = open();
    const HolidayFilter initial = screen->filter();
    // Opens the dialog and waits for its locations, as the checks below read and pick entries of
    // the box. The QPointer turns null when the dialog is destroyed, which is how each step knows
    // that it has closed.
    const auto dialogOpen = [&] {
        screen->openFilterDialog();
        HolidayFilterDialog* d = screen->filterDialog();
        EXPECT_NE(d, nullptr);
        EXPECT_TRUE(waitUntil([&] { return d->locationsLoaded(); }));
        return QPointer<HolidayFilterDialog>(d);
    };

    // Apply without a change: the same filter, and no new request.
    QPointer<HolidayFilterDialog> dialog = dialogOpen();
    // "All Locations" comes first, then the two choices, so index 1 is Main Store. An ASSERT,
    // because the entries are read by index right after.
    ASSERT_EQ(dialog->locationBox()->count(), 3);
    EXPECT_EQ(dialog->locationBox()->itemText(0), QStringLiteral("All Locations"));
    EXPECT_EQ(dialog->locationBox()->itemText(2), QStringLiteral("N/A")) << "a location without a name";
    qsizetype gets = sentWith("GET").size();
    dialog->applyButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !dialog; }));
    EXPECT_EQ(screen->filter(), initial);
    EXPECT_EQ(sentWith("GET").size(), gets);

    // Clear All then Cancel leaves the filter in force.
    dialog = dialogOpen();
    dialog->clearButton()->click();
    EXPECT_TRUE(dialog->isVisible()) << "Clear All keeps the dialog open";
    // chosen() is what the dialog holds now; the screen's own filter changes only on Apply, as the
    // Cancel below shows.
    EXPECT_EQ(dialog->chosen(), HolidayFilter{});
    dialog->cancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !dialog; }));
    EXPECT_EQ(screen->filter(), initial);

    // A location and a reversed range are returned as chosen.
    dialog = dialogOpen();
    dialog->locationBox()->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt sends only for a choice made by the
    // user, so the signal is emitted by hand to act as one.
    Q_EMIT dialog->locationBox()->activated(1);
    // From 1 June to 1 May: the dates are neither swapped nor refused, and reach the filter in
    // this order.
    dialog->fromBox()->setDate(QDate(2026, 6, 1));
    dialog->toBox()->setDate(QDate(2026, 5, 1));
    dialog->applyButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !dialog && settled(*screen); }));
    EXPECT_EQ(screen->filter(), (HolidayFilter{1, midnight(2026, 6, 1), midnight(2026, 5, 1)}));
    EXPECT_EQ(lastQuery().value("location_id"), QJsonValue("1"));

    // Clear All then Apply asks without dates; such a filter counts as default.
    dialog = dialogOpen();
    dialog->clearButton()->click();
    dialog->applyButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !dialog && settled(*screen); }));
    EXPECT_EQ(lastQuery(), (QJsonObject{{"per_page", "500"}, {"page", "1"}}));
    EXPECT_FALSE(screen->chipsBar()->isVisibleTo(screen.get()));

    // Offline there is no filter to open.
    setConnected(false);
    // Waited for rather than checked at once, since the button follows the change of connection.
    ASSERT_TRUE(waitUntil([&] { return !screen->filterButton()->isVisible(); }));
}

TEST_F(HolidaysTest, WhatTheFormSendsAndRefuses)
{
    // The answers carry another name than the forms send; the cases check the request, not what
    // comes back. The PUT path ends in 2, the id of the row at index 1.
    server_->on("POST", "/holidays", FakeAnswer{200, R"({"data":{"id":9,"name":"X","start_date":"2026-01-01","end_date":"2026-01-01"}})"});
    server_->on("PUT", "/holidays/2", FakeAnswer{200, R"({"data":{"id":2,"name":"X","start_date":"2026-01-01","end_date":"2026-01-01"}})"});
    auto screen = open();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // row is an index into rows(), empty for a new holiday. values are laid over what the form
    // starts with. With a refusal set, nothing may be sent, and sent and path are not looked at.
    struct Case {
        const char* what;
        std::optional<size_t> row;
        QJsonObject values;
        const char* refusal;
        QJsonObject sent;
        const char* path = "/holidays";
    };
    // Names are trimmed, so " Eid " goes out as "Eid" and " " counts as missing. A one-day holiday
    // is accepted, an end one day before the start is not. In the edited row a null location drops
    // location_id from the body, while the name, dates and note of the row are still sent.
    const Case cases[] = {
        {"a name alone: today, all locations", std::nullopt, {{"name", " Eid "}}, nullptr,
         {{"name", "Eid"}, {"start_date", today}, {"end_date", today}}},
        {"a blank note is not sent", std::nullopt, {{"name", "Eid"}, {"note", "   "}, {"locationId", 1}}, nullptr,
         {{"name", "Eid"}, {"start_date", today}, {"end_date", today}, {"location_id", 1}}},
        {"all locations again after one", 1, {{"locationId", QJsonValue()}}, nullptr,
         {{"name", "Harbour Festival"}, {"start_date", "2026-05-15"}, {"end_date", "2026-05-17"}, {"note", "Closed"}},
         "/holidays/2"},
        {"no name", std::nullopt, {{"name", " "}}, "Holiday name is required.", {}},
        {"no start", std::nullopt, {{"name", "A"}, {"startDate", QJsonValue()}}, "Start and end dates are required.", {}},
        {"the end the day before the start", std::nullopt,
         {{"name", "A"}, {"startDate", "2026-05-02"}, {"endDate", "2026-05-01"}}, "End date must be after start date.", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen->openForm(c.row ? std::optional<Holiday>(screen->rows()[*c.row]) : std::nullopt);
        QPointer<OnlineFormDialog> dialog = screen->openDialog();
        ASSERT_TRUE(dialog);
        // Wait for all three entries before a case sets locationId, so that the value has its
        // entry to select.
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<QComboBox*>(dialog->input("locationId"))->count() == 3; }));
        EXPECT_EQ(qobject_cast<QComboBox*>(dialog->input("locationId"))->itemText(2), QStringLiteral("ID 2"));
        // submitForm() leaves the form closed whether it was refused or sent, so each case starts
        // with a new one.
        const std::optional<FakeResourceServer::Sent> sent = submitForm(dialog, c.values, c.refusal);
        if (c.refusal)
            continue;
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->path, QString::fromLatin1(c.path));
        EXPECT_EQ(sent->body, c.sent);
    }
    EXPECT_TRUE(barMessages(screen.get()).contains(QStringLiteral("Holiday added successfully.")));
}

TEST_F(HolidaysTest, TheCellsAndTheTextsOfADeletion)
{
    auto screen = open();
    const auto cell = [&](size_t row, const char* key) {
        for (const auto& c : screen->allColumns())
            if (c.key == QLatin1String(key))
                return c.text(screen->rows()[row]);
        return QStringLiteral("<none>");
    };
    // A holiday that starts and ends on the same day shows one date, a longer one both; no
    // location reads "All".
    EXPECT_EQ(cell(0, "date"), QStringLiteral("2026-01-01"));
    EXPECT_EQ(cell(1, "date"), QStringLiteral("2026-05-15 – 2026-05-17"));
    EXPECT_EQ(cell(0, "location"), QStringLiteral("All"));
    EXPECT_EQ(cell(1, "location"), QStringLiteral("Main Store"));
    // The texts are asked of a list built here, with rows taken from the screen; no deletion is
    // sent.
    const OnlineList<Holiday> list = holidayList(std::make_shared<HolidayFilter>(), twoLocations);
    const S& s = S::of(screen.get());
    const OnlineDeleteTexts named = list.deleteTexts(s, screen->rows()[1]);
    EXPECT_EQ(named.question, QStringLiteral("Are you sure you want to delete the holiday \"Harbour Festival\"?"));
    EXPECT_EQ(named.success, QStringLiteral("Holiday \"Harbour Festival\" was deleted successfully."));
    EXPECT_EQ(named.failure(QStringLiteral("Permission Denied.")), QStringLiteral("Failed to delete holiday: Permission Denied."));
    EXPECT_EQ(list.deleteTexts(s, screen->rows()[2]).question, QStringLiteral("Are you sure you want to delete the holiday \"3\"?"))
        << "a holiday without a name by its id";
}

} // namespace
