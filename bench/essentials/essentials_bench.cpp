// A server-only list on the online resource kit: a page of 500 attendance
// records as the server sends them (snake_case, loosely typed) read through
// withCamelKeys and the record's reader and shown; and the list opened while
// the server cannot be reached, its first rows from the offline read cache.
// Run: build/bench/essentials/essentials_bench

#include "../../tests/core/online_resource/fake_resource_server.h"
#include "bench_support/offline_bench.h"
#include "core/http/api_session.h"
#include "core/http/http_cache_store.h"
#include "core/http/http_cache_store_provider.h"
#include "core/http/offline_get_cache.h"
#include "core/http/offline_read_paths.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"
#include "modules/essentials/attendance/attendance_record.h"
#include "modules/essentials/models/essentials_json_keys.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Builds the JSON text of one page. Numbers are sent as strings and the note as a bare number, so
// the reader has conversions to do. For i = 42 the user is "102", the clock-in is 08:02, the
// duration is "30042" and the clock-out is null, because 42 divides by 7.
QByteArray attendancePage(int rows)
{
    QJsonArray data;
    for (int i = 1; i <= rows; ++i)
        data.append(QJsonObject{{"id", QString::number(i)},
                                {"user_id", QString::number(100 + i % 40)},
                                {"clock_in_time", "2026-12-18T08:0" + QString::number(i % 10) + ":00.000"},
                                {"clock_out_time", i % 7 == 0 ? QJsonValue() : QJsonValue("2026-12-18T17:00:00.000")},
                                {"work_duration_seconds", QString::number(30000 + i)},
                                {"user_full_name", QStringLiteral("Employee %1").arg(i)},
                                {"shift_name", "Day"},
                                {"ip_address", "10.0.0.1"},
                                {"clock_in_note", i}});
    // current_page and last_page are both 1, so the page describes itself as the only one, and
    // total equals the rows sent.
    return QJsonDocument(QJsonObject{{"data", data}, {"links", QJsonObject{}},
                                     {"meta", QJsonObject{{"current_page", 1}, {"last_page", 1}, {"total", rows}}}})
        .toJson(QJsonDocument::Compact);
}

// Describes the list the screens show. Both screen benchmarks use it, so they differ in where the
// rows come from and not in what is displayed. Absent optional values become empty cells.
OnlineList<Attendance> attendanceList()
{
    OnlineList<Attendance> list;
    list.phrase = QStringLiteral("Attendance");
    list.columns = {
        listColumn<Attendance>("user", "Employee", 200, [](const Attendance& a) { return a.userFullName.value_or(QString()); }),
        listColumn<Attendance>("in", "Clock in", 160,
                               [](const Attendance& a) { return a.clockInTime ? a.clockInTime->toString("dd/MM/yyyy HH:mm") : QString(); }),
        listColumn<Attendance>("out", "Clock out", 160,
                               [](const Attendance& a) { return a.clockOutTime ? a.clockOutTime->toString("dd/MM/yyyy HH:mm") : QString(); }),
        listColumn<Attendance>("shift", "Shift", 120, [](const Attendance& a) { return a.shiftName.value_or(QString()); }),
    };
    // Only the page number is passed on; the filter values are ignored, since this list declares
    // no filters.
    list.paged = [](ProviderContainer& c, ListRequest r, OnlineFilterValues) {
        return c.read(essentialsRepositoryProvider).page<Attendance>(attendance_endpoints::list(r.page));
    };
    // Must agree with the per_page value in BM_OpenFromTheOfflineCopy. The saved answer is found
    // by a key made from the request, so a different size here would ask for another key and miss
    // the copy.
    list.serverPageSize = 500;
    list.access = essentialsAccess();
    return list;
}

// Replaces the profile with one whose only role is Admin, set directly as data, so no profile
// answer has to be prepared. Called before a screen is built, so that the screen finds the profile
// in place.
void asAdmin(ProviderContainer& container)
{
    container.overrideWithBuild(userAuthProfileProvider, [](Ref& ref) {
        auto n = std::make_unique<UserAuthProfileNotifier>(ref.read(userAuthProfileRepositoryProvider));
        n->setData(QJsonObject{{QStringLiteral("roles"), QJsonArray{QStringLiteral("Admin")}}});
        return n;
    });
}

// Pumps events until a read has finished. Both conditions are checked because a screen that is not
// loading may simply not have started its first read yet.
void waitForRows(OnlineListScreen<Attendance>& screen)
{
    while (screen.isLoading() || !screen.hasLoaded())
        QApplication::processEvents();
}

void BM_ReadAndShowAPageOf500(benchmark::State& state)
{
    QTemporaryDir dir;
    ProviderContainer container;
    offline_bench::prepareContainer(container, dir.filePath(QStringLiteral("bench.sqlite")));
    // Null until fakeResourceClient() fills it in through the reference, so the override has to
    // come before the first use of the pointer.
    FakeResourceServer* server = nullptr;
    container.overrideWith(dioProvider, fakeResourceClient(server));
    server->on("GET", "/attendance", FakeAnswer{200, attendancePage(500)});
    asAdmin(container);
    // Built after the overrides, so that its reads go to the fake client and its access check sees
    // the admin profile.
    OnlineListScreen<Attendance> screen(container, attendanceList());
    screen.resize(1366, 768);
    screen.show();
    // The first load is finished before the loop, which leaves building and showing the window out
    // of the measurement.
    waitForRows(screen);
    for (auto _ : state) {
        screen.readAgain();
        waitForRows(screen);
        // One more round of events, so that work the new rows have queued, such as painting, falls
        // inside the timed iteration.
        QApplication::processEvents();
    }
    // Guards the result: a failed read would also end the wait, and would otherwise be reported as
    // a fast page.
    if (screen.rows().size() != 500)
        state.SkipWithError("the page did not show 500 rows");
}
BENCHMARK(BM_ReadAndShowAPageOf500)->Unit(benchmark::kMillisecond);

// The same page through the repository only, with no container or screen. Set against
// BM_ReadAndShowAPageOf500, it shows how much of that time goes to reading and how much to
// showing.
void BM_ReadAPageOf500(benchmark::State& state)
{
    FakeResourceServer* server = nullptr;
    std::unique_ptr<ApiClient> client = fakeResourceClient(server);
    server->on("GET", "/attendance", FakeAnswer{200, attendancePage(500)});
    const OnlineRepository service(*client, essentialsKeyTypes());
    for (auto _ : state) {
        OnlinePage<Attendance> page;
        // waitFor() turns the coroutine into a blocking call. The lambda captures by reference,
        // which holds because the closure and page both live until the wait returns.
        QCoro::waitFor([&]() -> QCoro::Task<void> { page = co_await service.page<Attendance>(attendance_endpoints::list(1)); }());
        benchmark::DoNotOptimize(page.data.size());
    }
}
BENCHMARK(BM_ReadAPageOf500)->Unit(benchmark::kMillisecond);

// Stores one answer in the cache by hand and then opens the list on it. No fake client is
// installed here, unlike in the two benchmarks above, so there is no prepared answer from a
// server.
void BM_OpenFromTheOfflineCopy(benchmark::State& state)
{
    offline_read_paths::add({QStringLiteral("attendance")}, {});
    QTemporaryDir dir;
    ProviderContainer container;
    offline_bench::prepareContainer(container, dir.filePath(QStringLiteral("bench.sqlite")));
    // The owner is part of the cache key. It must be the same "1" that scopedKey() gets below, or
    // the saved row would belong to another user.
    container.read(apiSessionProvider).setCacheOwner(QStringLiteral("1"));
    asAdmin(container);
    // Used only to compute the key and never sent. Path, page size and page number have to match
    // what the list asks for on opening.
    ApiRequest request = container.read(dioProvider).request("GET", QStringLiteral("/desktopapi/api/attendance"),
                                                             {{QStringLiteral("per_page"), QStringLiteral("500")},
                                                              {QStringLiteral("page"), QStringLiteral("1")}});
    HttpCacheRow saved{OfflineGetCache::scopedKey(QStringLiteral("1"), OfflineGetCache::keyOf(request)),
                       QString::fromUtf8(attendancePage(500)), OfflineGetCache::savedAtText(QDateTime::currentDateTime())};
    // Waited for, so that the row is in the store before the first screen looks for it.
    QCoro::waitFor(container.read(httpCacheStoreProvider).put(std::move(saved)));
    for (auto _ : state) {
        // A new screen per iteration, because opening is what is measured. Its destruction at the
        // end of the block is timed as well.
        OnlineListScreen<Attendance> screen(container, attendanceList());
        screen.resize(1366, 768);
        screen.show();
        waitForRows(screen);
        // Rows alone would not prove the point; isOffline() confirms that they came from the saved
        // copy.
        if (screen.rows().empty() || !screen.isOffline()) {
            state.SkipWithError("the list did not open from the offline copy");
            // A range-based benchmark loop does not stop by itself after SkipWithError(), so it is
            // left explicitly.
            break;
        }
    }
}
BENCHMARK(BM_OpenFromTheOfflineCopy)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The run is handed to the shared bench support, which receives the command line unchanged.
    return offline_bench::run(argc, argv);
}
