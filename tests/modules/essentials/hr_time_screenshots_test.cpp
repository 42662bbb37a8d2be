// The four lists, their forms and the holiday filter dialog drawn to PNG in
// the light and dark themes, in English and Arabic, at 1366×768, on request
// (MORQUENT_SCREENSHOT_DIR).

#include "hr_time_fixture.h"

#include "core/l10n/interface_locale.h"

#include "modules/essentials/attendance/views/attendance.h"
#include "modules/essentials/holidays/views/holidays.h"
#include "modules/essentials/leaves/views/leaves.h"
#include "modules/essentials/shifts/views/shifts.h"
#include "test_support/list_screens.h"

namespace {

QCoro::Task<OnlineChoiceItems> shotLocations(ProviderContainer&)
{
    co_return OnlineChoiceItems{{QJsonValue(1), QStringLiteral("Main Store")}, {QJsonValue(2), QStringLiteral("Airport Kiosk")}};
}

class HrTimeScreenshotsTest : public HrTimeTest
{
protected:
    void SetUp() override
    {
        HrTimeTest::SetUp();
        QJsonArray holidays, leaves, attendance;
        const char* names[] = {"New Year's Day", "Harbour Festival", "Stocktaking", "Terminal opening day", "Christmas"};
        for (int i = 0; i < 5; ++i) {
            // Every second month from January, one day later each time; odd rows last two days. So
            // i = 1 runs from 2 to 3 March 2026, and i = 2 is 3 May alone.
            QJsonObject h{{"id", i + 1}, {"name", names[i]}, {"start_date", QDate(2026, 1 + i * 2, 1 + i).toString(Qt::ISODate)},
                          {"end_date", QDate(2026, 1 + i * 2, 1 + i + i % 2).toString(Qt::ISODate)}};
            // Rows with and without a location and note alternate, so the list shows both kinds.
            if (i % 2) {
                h.insert("location_id", 1);
                h.insert("location_name", "Main Store");
                h.insert("note", "Closed for the day");
            }
            holidays.append(h);
        }
        const char* statuses[] = {"pending", "approved", "cancelled"};
        // The status changes with every row and repeats after three. The reference is padded to
        // four digits, so the first is LEAVE2026/0001. Each leave ends the day after it starts,
        // which agrees with the two days given as its duration.
        for (int i = 0; i < 12; ++i)
            leaves.append(QJsonObject{{"id", i + 1}, {"essentials_leave_type_id", 1}, {"user_id", 2},
                                      {"ref_no", QStringLiteral("LEAVE2026/%1").arg(i + 1, 4, 10, QLatin1Char('0'))},
                                      {"leave_type_name", i % 2 ? "Sick leave" : "Annual leave"},
                                      {"user_full_name", i % 3 ? "Mr Cashier" : "Priya Shah"},
                                      {"start_date", QDate(2026, 12, 1 + i).toString(Qt::ISODate)},
                                      {"end_date", QDate(2026, 12, 2 + i).toString(Qt::ISODate)}, {"duration_days", 2},
                                      {"reason", i % 2 ? "Doctor's appointment" : "Family visit"}, {"status", statuses[i % 3]}});
        for (int i = 0; i < 20; ++i) {
            // Newest first: the days count back from 18 December, so the last of the twenty rows
            // falls on 29 November.
            const QString day = QDate(2026, 12, 18).addDays(-i).toString(Qt::ISODate);
            // The first row has no clock-out, and so neither a duration nor a place for it:
            // someone still at work. Row i = 1 runs from 08:01 to 16:35, which is 30900 - 60 =
            // 30840 seconds. The minute is taken modulo 10 because the text before it already
            // holds the leading zero.
            attendance.append(QJsonObject{{"id", i + 1}, {"user_id", 2}, {"user_full_name", i % 2 ? "Mr Cashier" : "Priya Shah"},
                                          {"clock_in_time", day + "T08:0" + QString::number(i % 10) + ":00.000000Z"},
                                          {"clock_out_time", i == 0 ? QJsonValue() : QJsonValue(day + "T16:35:00.000000Z")},
                                          {"work_duration_seconds", i == 0 ? QJsonValue() : QJsonValue(30900 - i * 60)},
                                          {"clock_in_note", i % 4 == 0 ? QJsonValue("Traffic on the bridge") : QJsonValue()},
                                          {"clock_in_location", "Main Store"}, {"clock_out_location", i == 0 ? QJsonValue() : "Main Store"},
                                          {"ip_address", "192.168.10.21"}, {"shift_name", "Morning"}});
        }
        server_->on("GET", "/holidays", hrPage(holidays));
        // Says page 1 of 2 and 37 in total although twelve rows are sent, so this list is drawn as
        // one with more pages. The other lists have a single page.
        server_->on("GET", "/leaves", hrPage(leaves, 1, 2, 37));
        server_->on("GET", "/attendance", hrPage(attendance));
        // Its id is the leave type that every leave row above refers to.
        server_->on("GET", "/leave-types", FakeAnswer{200, R"({"data":[{"id":1,"leave_type":"Annual leave"}]})"});
        // One shift with automatic clock-out, one without, and a flexible one that has no times at
        // all.
        server_->on("GET", "/shifts", FakeAnswer{200, R"({"data":[
            {"id":1,"name":"Morning","type":"fixed_shift","start_time":"08:00:00","end_time":"16:00:00","holidays":["sun"],
             "is_allowed_auto_clockout":1,"auto_clockout_time":"17:00:00","start_time_formatted":"08:00 AM",
             "end_time_formatted":"04:00 PM","auto_clockout_time_formatted":"05:00 PM","holiday_names":"Sunday"},
            {"id":2,"name":"Evening","type":"fixed_shift","start_time":"14:00:00","end_time":"22:00:00","holidays":["sat","sun"],
             "is_allowed_auto_clockout":0,"start_time_formatted":"02:00 PM","end_time_formatted":"10:00 PM",
             "holiday_names":"Saturday, Sunday"},
            {"id":3,"name":"Flexible","type":"flexible_shift","holidays":[],"is_allowed_auto_clockout":0}],
            "links":{},"meta":{"current_page":1,"last_page":1,"total":3}})"});
    }
    // Without a dialog function only the list is drawn. The function is called once per look, so
    // each form is built after the theme and language have been switched.
    template <class Screen>
    void shoot(Screen& screen, const QString& dir, const QString& name, const std::function<QDialog*()>& dialog = {})
    {
        forEachLook([&](const QString& theme, const char* lang) {
            // The default reaches only locales created from now on, so the open screen is given
            // the locale as well, and its rows are rebuilt to be written in it.
            QLocale::setDefault(l10n::interfaceLocale(QString::fromLatin1(lang)));
            screen.setLocale(l10n::interfaceLocale(QString::fromLatin1(lang)));
            screen.rebuildRows();
            saveScreenshot(&screen, dir, name + QStringLiteral("_list"), theme, lang);
            // Leaves only this look; the loop goes on with the next one.
            if (!dialog)
                return;
            QPointer<QDialog> d = dialog();
            ASSERT_TRUE(d);
            // The condition never holds, so this waits the full 300 ms.
            waitUntil([] { return false; }, 300); // the choices are read
            saveScreenshot(d, dir, name + QStringLiteral("_form"), theme, lang);
            d->reject();
            // The form should be gone before the next look opens its own. The outcome is not
            // checked, so a slow close fails nothing.
            waitUntil([&] { return !d; }, 2000);
        });
        QLocale::setDefault(QLocale(QStringLiteral("en")));
    }
    static void screenSized(QWidget& screen)
    {
        screen.resize(1366, 768);
        screen.show();
    }
};

TEST_F(HrTimeScreenshotsTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    // GTEST_SKIP returns from the test, so no screen is made in an ordinary run.
    if (dir.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to take them";
    {
        // Each screen lives in its own block and is destroyed before the next is made.
        HolidayListScreen screen(container(), shotLocations);
        screenSized(screen);
        ASSERT_TRUE(waitUntil([&] { return settled(screen) && !screen.rows().empty(); }));
        // A location and half a year are no default filter, so the picture shows the chips too.
        // The server sends the same five rows for it.
        screen.applyFilter({1, QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 6, 30), QTime(0, 0))});
        ASSERT_TRUE(waitUntil([&] { return settled(screen); }));
        shoot(screen, dir, QStringLiteral("holidays"), [&] {
            // The second row has a location and a note, so the form is drawn with both filled in.
            screen.openForm(screen.rows()[1]);
            return screen.openDialog();
        });
        // shoot() takes one dialog per screen, so the filter dialog gets a round of its own.
        forEachLook([&](const QString& theme, const char* lang) {
            screen.openFilterDialog();
            QPointer<QDialog> d = screen.filterDialog();
            waitUntil([] { return false; }, 300);
            saveScreenshot(d, dir, QStringLiteral("holidays_filter"), theme, lang);
            d->reject();
            waitUntil([&] { return !d; }, 2000);
        });
    }
    {
        LeaveListScreen screen(container(), leaveList());
        screenSized(screen);
        ASSERT_TRUE(waitUntil([&] { return settled(screen) && !screen.rows().empty(); }));
        shoot(screen, dir, QStringLiteral("leaves"), [&] {
            // No row is passed, so this is the form for a new request.
            screen.openForm(std::nullopt);
            return screen.openDialog();
        });
    }
    {
        AttendanceListScreen screen(container(), attendanceList());
        screenSized(screen);
        ASSERT_TRUE(waitUntil([&] { return settled(screen) && !screen.rows().empty(); }));
        // No dialog function here: attendance gets a picture of the list alone.
        shoot(screen, dir, QStringLiteral("attendance"));
    }
    {
        ShiftListScreen screen(container(), shiftList());
        screenSized(screen);
        ASSERT_TRUE(waitUntil([&] { return settled(screen) && !screen.rows().empty(); }));
        shoot(screen, dir, QStringLiteral("shifts"), [&] {
            // The first shift has fixed times and an automatic clock-out, so the form has those
            // values to show.
            screen.openForm(screen.rows()[0]);
            return screen.openDialog();
        });
    }
}

} // namespace
