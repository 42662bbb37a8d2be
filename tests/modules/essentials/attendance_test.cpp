// The attendance record: durations in hours and minutes, clock texts in
// local time beside the day they name, the cells of a record with and
// without its notes and places, and every server page reachable.

#include "hr_time_fixture.h"

#include "modules/essentials/attendance/views/attendance.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTimeZone>

namespace {

// Checks the attendance record from its text functions up to the list screen. The text cases turn
// seconds and UTC times into what is shown, with LocalZone switching the process's time zone where
// the result depends on it. The screen cases set an answer on the fixture's server, built from
// record(), then show an AttendanceListScreen, wait until it has settled, and read its cells,
// geometry or pages.
TEST(AttendanceText, DurationsInWholeHoursAndMinutes)
{
    const struct {
        std::optional<int> seconds;
        // No value, zero and a negative all read "00:00". Seconds are cut off, not rounded: 3725
        // is 1 hour, 2 minutes and 5 seconds, shown as "01:02". Hours run on past a day and past
        // two digits, so 360000 gives "100:00".
        const char* text;
    } cases[] = {{std::nullopt, "00:00"}, {0, "00:00"}, {-30, "00:00"}, {59, "00:00"},
                 {3725, "01:02"},        {36000, "10:00"}, {360000, "100:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(attendance_text::formatDuration(c.seconds), QString::fromLatin1(c.text)) << c.seconds.value_or(-1);
}

// The local time zone of the process for one case.
class LocalZone
{
public:
    // The setting holds for the whole process, so an object of this class belongs on the stack of
    // the block that needs it. The old value is kept first, and tzset makes the C library take up
    // the new one.
    explicit LocalZone(const char* zone) : old_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        // qgetenv gives an empty array when TZ was not set, and the variable is then removed again
        // instead of being left behind as an empty string.
        if (old_.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", old_);
        tzset();
    }

private:
    QByteArray old_;
};

TEST(AttendanceText, ClockTimesNearMidnightNameTheirLocalDay)
{
    const QLocale english(QLocale::English);
    {
        // Auckland is 13 hours ahead in December: 11:30 UTC is half past midnight there.
        LocalZone zone("Pacific/Auckland");
        // This text carries a fraction of a second, hence ISODateWithMs; the clock-out below has
        // none and is read with ISODate.
        const QDateTime in = QDateTime::fromString(QStringLiteral("2026-12-18T11:30:00.000000Z"), Qt::ISODateWithMs);
        ASSERT_TRUE(in.isValid());
        EXPECT_EQ(attendance_text::dayOf(in), QStringLiteral("19/12/2026"));
        EXPECT_EQ(attendance_text::clockOf(in, english), QStringLiteral("19/12/2026 12:30 AM"));
    }
    {
        // Eight hours behind: a clock-out just after midnight UTC is the evening before.
        LocalZone zone("America/Los_Angeles");
        const QDateTime out = QDateTime::fromString(QStringLiteral("2026-12-19T00:15:00Z"), Qt::ISODate);
        EXPECT_EQ(attendance_text::dayOf(out), QStringLiteral("18/12/2026"));
        // 00:15 less 8 hours is 16:15 on the day before, so both the date and the half of the day
        // change.
        EXPECT_EQ(attendance_text::clockOf(out, english), QStringLiteral("18/12/2026 04:15 PM"));
    }
    // A missing time shows as "--" on the clock but as nothing for the day; the cells of the third
    // record below rest on both.
    EXPECT_EQ(attendance_text::clockOf(std::nullopt, english), QStringLiteral("--"));
    EXPECT_EQ(attendance_text::dayOf(std::nullopt), QString());
}

class AttendanceTest : public HrTimeTest
{
protected:
    // A complete record, which the cases then thin out. The id is sent as text and read as a
    // number, and the 29100 seconds are the 8 hours and 5 minutes between the two clock times.
    static QJsonObject record(int id)
    {
        return {{"id", QString::number(id)}, {"user_id", 7}, {"clock_in_time", "2026-12-18T08:05:00.000000Z"},
                {"clock_out_time", "2026-12-18T16:10:00.000000Z"}, {"work_duration_seconds", 29100},
                {"user_full_name", QStringLiteral("Employee %1").arg(id)}, {"shift_name", "Morning"},
                {"ip_address", "10.0.0.7"}};
    }
};

TEST_F(AttendanceTest, TheCellsOfARecord)
{
    // With the process in UTC, the cells show the very hours written in record().
    LocalZone zone("UTC");
    QJsonArray rows;
    rows.append(record(1));
    // The second record is still clocked in: a null clock-out and duration, a note but an empty
    // place on the way in, a place but no note on the way out, and no name.
    QJsonObject open = record(2);
    open.insert("clock_out_time", QJsonValue());
    open.insert("clock_in_note", "Traffic");
    open.insert("clock_in_location", "");
    open.insert("clock_out_location", "Main Store");
    open.remove("user_full_name");
    open.insert("work_duration_seconds", QJsonValue());
    rows.append(open);
    QJsonObject none = record(3);
    // Here the key is missing altogether, where the record above has a null.
    none.remove("clock_in_time");
    rows.append(none);
    server_->on("GET", "/attendance", hrPage(rows));
    AttendanceListScreen screen(container(), attendanceList());
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return settled(screen); }));
    ASSERT_EQ(screen.rows().size(), 3u);
    const auto cell = [&](size_t row, const char* key) {
        for (const auto& c : screen.allColumns())
            if (c.key == QLatin1String(key))
                return c.text(screen.rows()[row]);
        // An unknown column answers with a text of its own, so it cannot pass for the empty date
        // cell expected below.
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(cell(0, "date"), QStringLiteral("18/12/2026"));
    EXPECT_EQ(cell(0, "clockIn"), QStringLiteral("18/12/2026 08:05 AM"));
    EXPECT_EQ(cell(0, "workDuration"), QStringLiteral("08:05"));
    EXPECT_EQ(cell(1, "employee"), QStringLiteral("7")) << "no name: the user id";
    EXPECT_EQ(cell(1, "clockIn"), QStringLiteral("18/12/2026 08:05 AM · Traffic")) << "an empty place is left out";
    EXPECT_EQ(cell(1, "clockOut"), QStringLiteral("-- · Main Store")) << "still clocked in";
    EXPECT_EQ(cell(1, "workDuration"), QStringLiteral("00:00"));
    EXPECT_EQ(cell(2, "date"), QString());
    EXPECT_EQ(cell(2, "clockIn"), QStringLiteral("--"));
    EXPECT_TRUE(screen.rowMenu(screen.rows()[0]).empty()) << "the record is read only";
    EXPECT_FALSE(screen.addButton()->isVisible());
    const auto sent = sentWith("GET").front(); // a copy: the list is a temporary
    EXPECT_EQ(sent.queryValue("per_page"), QStringLiteral("500"));
    EXPECT_EQ(sent.queryValue("page"), QStringLiteral("1"));
}

// Beside the pane of a 1366 wide window, in English and in Arabic, the record
// does not scroll sideways: the shift at its end is never cut at the edge.
TEST_F(AttendanceTest, TheRecordFitsBesideThePaneAt1366)
{
    QJsonArray rows;
    for (int i = 1; i <= 3; ++i) {
        QJsonObject r = record(i);
        r.insert("clock_in_location", "Main Store");
        r.insert("clock_out_location", "Main Store");
        r.insert("shift_name", "Morning shift");
        rows.append(r);
    }
    server_->on("GET", "/attendance", hrPage(rows));
    for (const char* lang : {"en", "ar"}) {
        SCOPED_TRACE(lang);
        QWidget window;
        window.setLocale(QLocale(QString::fromLatin1(lang)));
        window.setLayoutDirection(QLatin1String(lang) == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        auto* pane = new QWidget(&window);
        pane->setFixedWidth(280);
        row->addWidget(pane);
        // The window is the parent and deletes the screen with it at the end of each language's
        // round. The stretch gives the screen what the pane leaves, at most 1366 - 280 = 1086
        // pixels.
        auto* screen = new AttendanceListScreen(container(), attendanceList(), &window);
        row->addWidget(screen, 1);
        window.resize(1366, 768);
        window.show();
        ASSERT_TRUE(waitUntil([&] { return settled(*screen) && screen->rows().size() == 3u; }));
        // The condition never holds, so this is a plain wait of 200 ms and its answer is dropped.
        waitUntil([] { return false; }, 200); // laid out
        QTableView* view = screen->table()->view();
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0) << "scrolls sideways";
        const auto& columns = screen->allColumns();
        for (size_t i = 0; i < columns.size(); ++i) {
            // Column i of the view is entry i of allColumns(), hidden ones included, so a hidden
            // one is skipped here and not removed from the count.
            if (view->isColumnHidden(int(i)))
                continue;
            EXPECT_LE(view->horizontalHeader()->sectionViewportPosition(int(i)) + view->horizontalHeader()->sectionSize(int(i)),
                      view->viewport()->width())
                << columns[i].key.toStdString();
            if (columns[i].key == QLatin1String("shift") || columns[i].key == QLatin1String("date")) {
                // The first row speaks for all three, which share their shift and their date. Its
                // text plus 16 pixels must fit the column, or it would be cut.
                EXPECT_LE(view->fontMetrics().horizontalAdvance(columns[i].text(screen->rows()[0])) + 16,
                          view->horizontalHeader()->sectionSize(int(i)))
                    << columns[i].key.toStdString();
            }
        }
    }
}

TEST_F(AttendanceTest, EveryPageOfTheRecordIsReached)
{
    server_->on("GET", "/attendance", [](const ApiRequest& r) {
        // A request that names no page gets the first.
        int page = 1;
        for (const auto& [k, v] : r.query)
            if (k == QLatin1String("page"))
                page = v.toInt();
        QJsonArray rows;
        // Page 1 holds the ids 1 to 500; page 2 starts at (2 - 1) * 500 + 1 = 501 and ends at 520.
        for (int i = 0; i < (page == 1 ? 500 : 20); ++i)
            rows.append(record((page - 1) * 500 + i + 1));
        return hrPage(rows, page, 2, 520);
    });
    AttendanceListScreen screen(container(), attendanceList());
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return settled(screen); }));
    EXPECT_EQ(screen.rows().size(), 500u);
    EXPECT_EQ(screen.lastPage(), 2);
    screen.goToPage(2);
    // The page is waited for too, since a settled screen alone could still be the first page.
    ASSERT_TRUE(waitUntil([&] { return settled(screen) && screen.page() == 2; }));
    ASSERT_EQ(screen.rows().size(), 20u);
    EXPECT_EQ(screen.rows().back().id, 520) << "the records past the first 500 are shown";
}

} // namespace
