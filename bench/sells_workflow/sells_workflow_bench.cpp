// One page of the offline sales list over 100,000 stored workflow rows: the
// default page, a filtered one (location, payment status, date range), a
// two-word search and a sort by amount; each is the count and the page
// query together, as the gateway runs them.
// Run: build/bench/sells_workflow/sells_workflow_bench

#include "bench_support/offline_bench.h"
#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/logging/logging_service.h"
#include "features/schema/app_schema.h"
#include "features/sells_workflow/database/workflow_offline_store.h"

#include <QCoreApplication>
#include <QDate>
#include <QJsonArray>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times one page of the workflow store's sales list under four sets of filters. The fixture fills
// a temporary database with rows whose varying fields are worked out from the row number, so runs
// meet the same data and the share of rows a filter matches can be calculated. The benchmarks hand
// their filters to runPage, which queries the shared fixture and reports the number of matches
// beside the time. With BENCH_PLAN set, main prints SQLite's query plans and times nothing.
constexpr int kRows = 100000;

struct Fixture {
    // Declared before db and so destroyed after it: the database is closed before its directory is
    // removed.
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;

    Fixture()
    {
        db = app_schema::createDatabase(dir.filePath(QStringLiteral("bench.sqlite")));
        static const char* const names[] = {"Jamie Rivera", "Sam Okafor", "Lena Brandt", "Ali Baker", "Mira Jensen",
                                            "Tom Weller", "Rafael Costa", "Casey Lin"};
        static const char* const statuses[] = {"paid", "due", "partial", "overdue"};
        const QDate start(2025, 1, 1);
        QList<QJsonObject> rows;
        rows.reserve(kRows);
        for (int i = 1; i <= kRows; ++i) {
            // Row 7 has location 1 + 7 % 3 = 2 and payment status statuses[7 % 4] = "overdue", so
            // rows with i % 12 = 7 meet both of those filters in BM_OfflinePageFiltered. Amounts
            // run from 5.0 to 1004.9 and each is shared by ten rows, so a sort by amount meets
            // ties.
            rows.append(QJsonObject{
                {"id", i},
                {"invoice_no", QStringLiteral("INV%1").arg(i, 6, 10, QLatin1Char('0'))},
                {"transaction_date", start.addDays(i % 700).toString("yyyy-MM-dd") + QStringLiteral(" 10:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'))},
                {"location_id", 1 + i % 3},
                {"contact_id", 1 + i % 500},
                {"created_by", 1 + i % 7},
                {"status", i % 10 == 0 ? "draft" : "final"},
                {"payment_status", statuses[i % 4]},
                {"shipping_status", i % 5 == 0 ? QJsonValue("packed") : QJsonValue()},
                {"final_total", 5.0 + (i * 37 % 10000) / 10.0},
                {"total_paid", 1.0},
                {"customer", QStringLiteral("%1 %2").arg(names[i % 8]).arg(i % 500)},
                {"mobile", QStringLiteral("+49 151 %1").arg(1000000 + i)},
                {"location", i % 3 ? "Main Store" : "Airport Kiosk"},
                {"added_by", "Alex Morgan"},
                {"lines", QJsonArray{QJsonObject{{"id", i}, {"quantity", 1}}}},
            });
        }
        // 100,000 rows go in as 20 batches of 5,000. The list name given here has to be the one
        // runPage asks for, "sell".
        db->runBlocking([&rows](Connection& c) {
            for (qsizetype from = 0; from < rows.size(); from += 5000)
                WorkflowOfflineStore::upsertRowsOn(c, QStringLiteral("sell"), rows.mid(from, 5000));
        });
    }
};

Fixture& fixture() { return offline_bench::untilExit<Fixture>(); }

void runPage(benchmark::State& state, const QJsonObject& filters)
{
    // Fetched before the loop, so that any seeding this sets off stays out of the measured time.
    AppDatabase& db = *fixture().db;
    int total = 0;
    for (auto _ : state) {
        const WorkflowPage page = db.runBlocking(
            [&filters](Connection& c) { return WorkflowOfflineStore::queryOn(c, filters, QStringLiteral("sell"), 3, 25); });
        total = page.total;
        benchmark::DoNotOptimize(page.rows.size());
    }
    // The total of the last iteration. It shows when a filter matches nothing and the time is that
    // of an empty page.
    state.counters["matching"] = total;
}

void BM_OfflinePageDefault(benchmark::State& state) { runPage(state, {}); }
void BM_OfflinePageFiltered(benchmark::State& state)
{
    // The dates lie 59 and 180 days after 2025-01-01, inside the 700 days seeded, and narrow down
    // the one row in twelve that the location and payment status leave.
    runPage(state, QJsonObject{{"location_id", "2"}, {"payment_status", "overdue"}, {"start_date", "2025-03-01"},
                               {"end_date", "2025-06-30"}, {"sort_by", "transaction_date"}, {"sort_dir", "desc"}});
}
// Row 512, for one, carries both words in its customer name, "Jamie Rivera 12" (512 % 8 = 0, 512 %
// 500 = 12).
void BM_OfflinePageSearch(benchmark::State& state) { runPage(state, QJsonObject{{"search", "Rivera 12"}}); }
void BM_OfflinePageSortByAmount(benchmark::State& state)
{
    // A quarter of the rows is paid (i % 4 = 0), so 25,000 rows compete for the page in order of
    // amount.
    runPage(state, QJsonObject{{"sort_by", "final_total"}, {"sort_dir", "asc"}, {"payment_status", "paid"}});
}

// The five repetitions are reported as mean, median and spread, not as single runs.
BENCHMARK(BM_OfflinePageDefault)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OfflinePageFiltered)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OfflinePageSearch)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OfflinePageSortByAmount)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // What the program's start-up does first: the store logs what it does.
    QTemporaryDir logs;
    LoggingService::init(logs.path());
    // The variable only has to be set, even to an empty value. The fixture is still filled first,
    // so this takes as long as the seeding does.
    if (qEnvironmentVariableIsSet("BENCH_PLAN")) {
        fixture().db->runBlocking([](Connection& c) {
            // These queries are written out here and not taken from the store, so they have to be
            // kept in step with its SQL by hand. LIMIT 25 OFFSET 50 is the third page of 25: (3 -
            // 1) * 25 = 50.
            for (const QString& q : {QStringLiteral("SELECT COUNT(*) FROM wf_sales WHERE list = 'sell' AND search LIKE '%rivera%' AND search LIKE '%12%'"),
                                     QStringLiteral("SELECT id FROM wf_sales WHERE list = 'sell' AND payment_status = 'paid' ORDER BY final_total ASC, id DESC LIMIT 25 OFFSET 50"),
                                     QStringLiteral("SELECT COUNT(*) FROM wf_sales WHERE list = 'sell' AND payment_status = 'paid'")})
                for (const SqlRow& r : c.select(QStringLiteral("EXPLAIN QUERY PLAN ") + q))
                    qInfo("%s", qPrintable(r.value("detail").toString()));
        });
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
