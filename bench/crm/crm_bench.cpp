// The customer-relationship lists paged on scroll: a page of 15 leads or
// follow-ups as the server sends them (users, categories, the contact)
// read and appended to the list on screen, and 1,000 leads scrolled through
// page by page, each append timed (its longest is reported).
// Run: build/bench/crm/crm_bench

#include "../../tests/core/online_resource/fake_resource_server.h"
#include "bench_support/offline_bench.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "modules/crm/follow_ups/views/follow_up_list_screen.h"
#include "modules/crm/repositories/crm_repository.h"
#include "modules/crm/leads/views/lead_list_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QJsonObject benchUser(int id)
{
    return {{"id", id}, {"firstName", QStringLiteral("User%1").arg(id)}, {"username", QStringLiteral("u%1").arg(id)}};
}

// The id is padded to four digits in the name only: lead 7 is "Lead 0007 Jansen" with contact id
// "LD7" and last follow-up id 14.
QJsonObject benchLead(int id)
{
    return {{"id", id},
            {"businessId", 1},
            {"type", "lead"},
            {"name", QStringLiteral("Lead %1 Jansen").arg(id, 4, 10, QLatin1Char('0'))},
            {"firstName", QStringLiteral("Lead %1").arg(id)},
            {"lastName", "Jansen"},
            {"mobile", QStringLiteral("+49 40 555 %1").arg(id)},
            {"city", "Hamburg"},
            {"country", "Germany"},
            {"contactId", QStringLiteral("LD%1").arg(id)},
            {"crmSource", "1"},
            {"crmLifeStage", "4"},
            {"createdAt", "2025-03-01T08:00:00.000000Z"},
            {"lastFollowUpId", id * 2},
            {"lastFollowUp", "2026-12-01 09:00:00"},
            {"upcomingFollowUp", "2026-12-24 10:30:00"},
            {"source", QJsonObject{{"id", 1}, {"name", "Website"}}},
            {"lifeStage", QJsonObject{{"id", 4}, {"name", "Qualified"}}},
            {"leadUsers", QJsonArray{benchUser(5), benchUser(6)}}};
}

// Odd ids are open and even ones completed, so a page mixes both states. The contact id matches
// the nested customer's id.
QJsonObject benchFollowUp(int id)
{
    return {{"id", id},
            {"businessId", 1},
            {"contactId", 7},
            {"title", QStringLiteral("Follow-up %1").arg(id)},
            {"scheduleType", "call"},
            {"status", id % 2 ? "open" : "completed"},
            {"startDatetime", "2026-12-18 09:00:00"},
            {"endDatetime", "2026-12-18 09:30:00"},
            {"assigned_to", 5},
            {"allowNotification", true},
            {"notifyVia", QJsonObject{{"sms", false}, {"mail", true}}},
            {"notifyType", "hour"},
            {"users", QJsonArray{benchUser(5)}},
            {"customer", QJsonObject{{"id", 7}, {"type", "lead"}, {"name", "Omar Haddad"}, {"first_name", "Omar"},
                                     {"mobile", "+49 451 555 0505"}}}};
}

// Page `page` of `total` records made by `record`, 15 a page.
FakeAnswer benchPage(const ApiRequest& r, int total, QJsonObject (*record)(int))
{
    // A request without a page parameter gets the first page.
    int page = 1;
    for (const auto& [k, v] : r.query)
        if (k == QLatin1String("page"))
            page = v.toInt();
    QJsonArray data;
    // Ids start at 1: page 2 holds 16 to 30, and page 67 of 1,000 records stops at 1000 with ten.
    // A page past the end comes back empty.
    for (int id = (page - 1) * 15 + 1; id <= std::min(total, page * 15); ++id)
        data.append(record(id));
    // Division rounded up: 45 records give 59 / 15 = 3 pages, 1,000 give 1014 / 15 = 67.
    const int last = (total + 14) / 15;
    return FakeAnswer::json(QJsonObject{{"data", data}, {"links", QJsonObject{}},
                                        {"meta", QJsonObject{{"current_page", page}, {"last_page", last}, {"total", total}}}});
}

// A server, container and database of their own for each instance. The server pointer is not owned
// here, and the folder is declared first so that it outlives the container.
struct BenchPage {
    QTemporaryDir dir;
    ProviderContainer container;
    FakeResourceServer* server = nullptr;

    explicit BenchPage(int total)
    {
        offline_bench::prepareContainer(container, dir.filePath(QStringLiteral("bench.sqlite")));
        // fakeResourceClient takes the pointer by reference and fills it in, so this line must
        // come before the handlers are registered through it.
        container.overrideWith(dioProvider, fakeResourceClient(server));
        // The total is captured by value because the handlers are called long after this
        // constructor has returned.
        server->on("GET", "/crm/leads", [total](const ApiRequest& r) { return benchPage(r, total, benchLead); });
        server->on("GET", "/crm/follow-ups", [total](const ApiRequest& r) { return benchPage(r, total, benchFollowUp); });
        container.overrideWithBuild(userAuthProfileProvider, [](Ref& ref) {
            auto n = std::make_unique<UserAuthProfileNotifier>(ref.read(userAuthProfileRepositoryProvider));
            n->setData(QJsonObject{{QStringLiteral("roles"), QJsonArray{QStringLiteral("Admin")}}});
            return n;
        });
    }
};

// Processes events until neither the first load nor a further page is under way, then once more
// for what the finished load has queued for the widgets.
template <class Screen>
void settle(Screen& screen)
{
    while (screen.notifier().state().isLoadingInitial || screen.notifier().state().isLoadingMore)
        QApplication::processEvents();
    QApplication::processEvents();
}

// One page of 15 read and appended after the first (page 2 of 3, again and again).
template <class Screen>
void pageReadAndAppended(benchmark::State& state)
{
    // 45 records make three pages, so the timed page 2 is a full one and not the last.
    BenchPage bench(45);
    Screen screen(bench.container);
    screen.resize(1366, 768);
    screen.show();
    while (screen.list()->rowCount() < 15)
        QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        // Takes the list back to its first page with the clock stopped. Without it the pages would
        // run out after two appends, and later iterations would time nothing.
        QCoro::waitFor(screen.notifier().refreshCurrentList());
        settle(screen);
        state.ResumeTiming();
        QCoro::waitFor(screen.notifier().fetchMore());
        settle(screen);
    }
    // Checked after the last iteration: 15 rows from the refresh and 15 from the append.
    if (screen.list()->rowCount() != 30)
        state.SkipWithError("the second page was not appended");
}

void BM_LeadPageReadAndAppended(benchmark::State& state) { pageReadAndAppended<LeadListScreen>(state); }
BENCHMARK(BM_LeadPageReadAndAppended)->Unit(benchmark::kMillisecond);

void BM_FollowUpPageReadAndAppended(benchmark::State& state) { pageReadAndAppended<FollowUpListScreen>(state); }
BENCHMARK(BM_FollowUpPageReadAndAppended)->Unit(benchmark::kMillisecond);

// The read alone: a page of 15 leads through the module's client.
void BM_LeadPageRead(benchmark::State& state)
{
    // No container or screen is made here, so the time covers the request, the fake answer and the
    // parsing, without any widgets.
    FakeResourceServer* server = nullptr;
    std::unique_ptr<ApiClient> client = fakeResourceClient(server);
    server->on("GET", "/crm/leads", [](const ApiRequest& r) { return benchPage(r, 45, benchLead); });
    const CrmRepository service(*client);
    for (auto _ : state) {
        OnlinePage<Lead> page;
        // The closure is a temporary, but it lives until the full expression ends, and waitFor
        // does not return before the task is done, so the captured references stay valid.
        QCoro::waitFor([&]() -> QCoro::Task<void> { page = co_await lead_endpoints::read(service, 2, std::nullopt); }());
        benchmark::DoNotOptimize(page.data.size());
    }
}
BENCHMARK(BM_LeadPageRead)->Unit(benchmark::kMillisecond);

// 1,000 leads, page by page as the list is scrolled: the longest append and the mean.
void BM_ThousandLeadsScrolled(benchmark::State& state)
{
    double longest = 0;
    double sum = 0;
    int appends = 0;
    // Kept in the order of the appends, one run after another; the medians below depend on that
    // order.
    std::vector<double> times;
    for (auto _ : state) {
        // Everything is made anew in each iteration, so every run grows from 15 rows to 1,000.
        BenchPage bench(1000);
        LeadListScreen screen(bench.container);
        screen.resize(1366, 768);
        screen.show();
        while (screen.list()->rowCount() < 15)
            QApplication::processEvents();
        // The first page is already there, so a run makes 66 appends for its 67 pages.
        while (screen.notifier().state().hasMore) {
            // Each append has its own timer because the benchmark's own time also includes
            // building the screen and loading the first page.
            QElapsedTimer timer;
            timer.start();
            QCoro::waitFor(screen.notifier().fetchMore());
            settle(screen);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            longest = std::max(longest, ms);
            sum += ms;
            ++appends;
            times.push_back(ms);
        }
        if (screen.list()->rowCount() != 1000)
            state.SkipWithError("not every lead was appended");
    }
    state.counters["longest_append_ms"] = longest;
    state.counters["mean_append_ms"] = appends ? sum / appends : 0;
    state.counters["appends"] = appends;
    // The median of the first and of the last ten appends of a run: the cost of a page at 15 and at 1,000 rows.
    const auto median = [](std::vector<double> v) {
        // The vector is a copy, so sorting it leaves the recorded order alone. With ten values the
        // result is index 5, the sixth smallest.
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    // Appends in one run: 198 over three iterations gives 66. The max keeps the divisor from being
    // zero.
    const size_t perRun = size_t(appends / std::max<int64_t>(1, state.iterations()));
    // With at least 20 appends the first ten and the last ten cannot overlap.
    if (perRun >= 20) {
        state.counters["first10_median_ms"] = median({times.begin(), times.begin() + 10});
        // Both slices come from the first run: with 66 appends, indexes 0 to 9 and 56 to 65.
        state.counters["last10_median_ms"] = median({times.begin() + long(perRun) - 10, times.begin() + long(perRun)});
    }
    // Sorting loses the order of the appends, so it has to follow the two medians.
    std::sort(times.begin(), times.end());
    // With 198 times the index is 198 * 95 / 100 = 188, the 189th smallest. An empty list has no
    // element to read.
    if (!times.empty())
        state.counters["p95_append_ms"] = times[times.size() * 95 / 100];
}
// Three iterations mean three complete scrolls, 198 timed appends in all.
BENCHMARK(BM_ThousandLeadsScrolled)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return offline_bench::run(argc, argv);
}
