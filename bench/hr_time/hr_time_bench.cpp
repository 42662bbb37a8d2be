// The attendance record and the holidays on their screens: 2,000 attendance
// rows as the server sends them (snake_case, loosely typed) read and shown;
// the holidays of two years at both locations and at all read and shown
// under a filter that is not the default, with its chips.
// Run: build/bench/hr_time/hr_time_bench

#include "../../tests/core/online_resource/fake_resource_server.h"
#include "bench_support/offline_bench.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "modules/essentials/attendance/views/attendance.h"
#include "modules/essentials/holidays/views/holidays.h"

#include <QApplication>
#include <QJsonArray>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times two list screens that read from a fake server inside the process and show what it answers.
// Each benchmark builds its answer as JSON, prepares a container with that answer and an
// administrator, and shows the screen once before timing. From then on readAndShow drives every
// round: it starts a read and returns when the screen has reported it loaded. The row counts are
// checked after the loop, so a run that showed the wrong list is reported as an error instead of a
// fast time.
QByteArray attendanceAnswer(int rows)
{
    QJsonArray data;
    for (int i = 1; i <= rows; ++i) {
        // Whole-number division puts eight rows on a day. Rows 1 to 7 fall on 1 January, row 8 on
        // 2 January, and row 2,000 on 8 September.
        const QString day = QDate(2026, 1, 1).addDays(i / 8).toString(Qt::ISODate);
        // Numbers go out as strings. The user id and the name both come from i % 40, so a person
        // keeps one name: rows 1 and 41 are both user 101, "Employee 1". The single digit after
        // "T08:0" gives the minutes 00 to 09. Every seventh row has a null clock-out and every
        // sixth a note; the other rows carry the note as null. The duration just counts up from
        // 30,000 and is not worked out from the two times.
        data.append(QJsonObject{{"id", QString::number(i)},
                                {"user_id", QString::number(100 + i % 40)},
                                {"clock_in_time", day + "T08:0" + QString::number(i % 10) + ":00.000000Z"},
                                {"clock_out_time", i % 7 == 0 ? QJsonValue() : QJsonValue(day + "T17:00:00.000000Z")},
                                {"work_duration_seconds", QString::number(30000 + i)},
                                {"user_full_name", QStringLiteral("Employee %1").arg(i % 40)},
                                {"shift_name", "Morning"},
                                {"ip_address", "192.168.10.21"},
                                {"clock_in_note", i % 6 == 0 ? QJsonValue("Traffic on the bridge") : QJsonValue()},
                                {"clock_in_location", "Main Store"},
                                {"clock_out_location", "Main Store"}});
    }
    // One page that says it is the last, with a total equal to the rows sent, so there is no
    // further page to ask for.
    return QJsonDocument(QJsonObject{{"data", data}, {"links", QJsonObject{}},
                                     {"meta", QJsonObject{{"current_page", 1}, {"last_page", 1}, {"total", rows}}}})
        .toJson(QJsonDocument::Compact);
}

// Two years of holidays at two locations and at all: 30 a year.
QByteArray holidayAnswer()
{
    QJsonArray data;
    int id = 0;
    for (int year : {2025, 2026})
        for (int i = 0; i < 30; ++i) {
            // Starts lie 12 days apart. The last, i = 29, is 348 days after 1 January, on 15
            // December, so even a three-day holiday ends within its year.
            const QDate start = QDate(year, 1, 1).addDays(i * 12);
            // 0 stands for all locations, 1 and 2 for a single one: ten of each kind a year.
            const int location = i % 3;
            // The length follows the same remainder as the location. For i = 5 in 2025 the holiday
            // is at location 2 and runs from 2 to 4 March; those for all locations last one day.
            QJsonObject h{{"id", ++id}, {"name", QStringLiteral("Holiday %1").arg(id)},
                          {"start_date", start.toString(Qt::ISODate)}, {"end_date", start.addDays(i % 3).toString(Qt::ISODate)}};
            // A holiday for all locations has no location keys at all, rather than null ones.
            if (location > 0) {
                h.insert("location_id", location);
                h.insert("location_name", location == 1 ? "Main Store" : "Airport Kiosk");
            }
            if (i % 4 == 0)
                h.insert("note", "Closed all day");
            data.append(h);
        }
    return QJsonDocument(QJsonObject{{"data", data}, {"links", QJsonObject{}},
                                     {"meta", QJsonObject{{"current_page", 1}, {"last_page", 1}, {"total", data.size()}}}})
        .toJson(QJsonDocument::Compact);
}

// A container without a server of its own: `path` answered with `answer`,
// the administrator signed in.
void prepareServedAsAdministrator(ProviderContainer& container, const QTemporaryDir& dir, const QString& path,
                                  QByteArray answer)
{
    offline_bench::prepareContainer(container, dir.filePath(QStringLiteral("bench.sqlite")));
    // Still null here: fakeResourceClient has to set it before the answer can be registered
    // through it, so these two steps cannot change places.
    FakeResourceServer* server = nullptr;
    container.overrideWith(dioProvider, fakeResourceClient(server));
    server->on("GET", path, FakeAnswer{200, std::move(answer)});
    // The profile gets its Admin role directly as the notifier is built, so no sign-in has to be
    // answered.
    container.overrideWithBuild(userAuthProfileProvider, [](Ref& ref) {
        auto n = std::make_unique<UserAuthProfileNotifier>(ref.read(userAuthProfileRepositoryProvider));
        n->setData(QJsonObject{{QStringLiteral("roles"), QJsonArray{QStringLiteral("Admin")}}});
        return n;
    });
}

// Runs `start` and waits until the list has shown what it read.
void readAndShow(ListShellBase& screen, const std::function<void()>& start)
{
    int ended = 0;
    // Connected before start() runs, so that a read which ends inside start() is counted too.
    const QMetaObject::Connection c = QObject::connect(&screen, &ListShellBase::loaded, [&ended] { ++ended; });
    start();
    while (ended == 0)
        QApplication::processEvents();
    // The handler writes to a local variable. Left connected, a later read would write to it after
    // this function has returned.
    QObject::disconnect(c);
    // One more pass for the events that the end of the read has posted.
    QApplication::processEvents();
}

// The same ids and names that holidayAnswer puts on its holidays, so a filter on location 1 or 2
// names a known choice.
QCoro::Task<OnlineChoiceItems> benchLocations(ProviderContainer&)
{
    co_return OnlineChoiceItems{{QJsonValue(1), QStringLiteral("Main Store")}, {QJsonValue(2), QStringLiteral("Airport Kiosk")}};
}

void BM_Attendance2000ReadAndShown(benchmark::State& state)
{
    QTemporaryDir dir;
    ProviderContainer container;
    prepareServedAsAdministrator(container, dir, QStringLiteral("/attendance"), attendanceAnswer(2000));
    AttendanceListScreen screen(container, attendanceList());
    screen.resize(1366, 768);
    // The first reading, with the showing of the window, stays outside the timing; the rounds
    // measure repeated reads on an open screen.
    readAndShow(screen, [&] { screen.show(); });
    for (auto _ : state)
        readAndShow(screen, [&] { screen.readAgain(); });
    if (screen.rows().size() != 2000)
        state.SkipWithError("the list did not show 2,000 rows");
}
BENCHMARK(BM_Attendance2000ReadAndShown)->Unit(benchmark::kMillisecond);

void BM_HolidaysOfTwoYearsWithChips(benchmark::State& state)
{
    QTemporaryDir dir;
    ProviderContainer container;
    prepareServedAsAdministrator(container, dir, QStringLiteral("/holidays"), holidayAnswer());
    HolidayListScreen screen(container, benchLocations);
    screen.resize(1366, 768);
    readAndShow(screen, [&] { screen.show(); });
    // Two filters that are not the default, taken in turn: each reads and shows anew.
    const HolidayFilter filters[] = {
        {1, QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(0, 0))},
        {2, QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(0, 0))},
    };
    // Even turns take location 1 and odd turns location 2, so each round's filter differs from the
    // one before.
    int turn = 0;
    for (auto _ : state)
        readAndShow(screen, [&] { screen.applyFilter(filters[turn++ % 2]); });
    // All 60 holidays are expected, not the 20 of one location, because the prepared answer is the
    // same whichever filter is asked for.
    if (screen.rows().size() != 60 || screen.chipTexts().size() != 2)
        state.SkipWithError("the list did not show two years with its chips");
}
BENCHMARK(BM_HolidaysOfTwoYearsWithChips)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return offline_bench::run(argc, argv);
}
