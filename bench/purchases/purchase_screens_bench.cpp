// The purchase screens' own work:
//  - one page of the offline purchases list (filters, a two-word search and a
//    sort by amount) over 100,000 stored rows;
//  - adding a line to a 200-line purchase form and re-pricing a line, with
//    the totals after each.
// Run: build/bench/purchases/purchase_screens_bench [--benchmark_repetitions=10]

#include "bench_support/offline_bench.h"
#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/logging/logging_service.h"
#include "features/purchases/list/database/purchase_offline_store.h"
#include "features/purchases/providers/purchase_form_notifier.h"
#include "features/schema/app_schema.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Measures two separate things: reading one filtered, searched and sorted page from a seeded
// offline store, and editing a large purchase form held in memory. The page benchmark shares a
// database that copy() fills once in batches, and each iteration runs the same query on it. The
// form benchmark needs no database: choiceOf() makes its products, and the form is refilled with
// the clock stopped before each measured edit. The remainders used for seeding decide which rows
// the query can find, so filters and seed data have to be changed together.
constexpr int kRows = 100000;

struct Copy {
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
};

// Fills the database on the first call and returns the same one afterwards, so the rows are
// written once however often the page benchmark is repeated.
Copy& copy()
{
    static Copy* c = [] {
        auto* st = new Copy;
        st->db = app_schema::createDatabase(st->dir.filePath(QStringLiteral("bench.sqlite")));
        const char* const suppliers[] = {"Fresh Supplies GmbH", "Brandt Catering", "Nordic Beans", "Harbour Dairy", "Okafor Imports"};
        // Picked by i % 6: remainders 0, 1 and 2 are purchases, which makes exactly half of the
        // 100,000 rows purchases and leaves other types for the query to exclude.
        const char* const kinds[] = {"purchase", "purchase", "purchase", "purchase_order", "expense", "purchase_return"};
        const char* const payments[] = {"paid", "due", "partial"};
        st->db->runBlocking([&](Connection& conn) {
            QList<QJsonObject> batch;
            for (int i = 1; i <= kRows; ++i) {
                // Each field cycles with its own period, so combinations of values are spread over
                // the whole table. Row 20 has location 1 (even), the first supplier (20 % 5 = 0),
                // "partial" (20 % 3 = 2) and type "purchase" (20 % 6 = 2), so it matches the
                // benchmark's filters, as do 50, 80 and so on: 3,333 rows in all. Totals run from
                // 0.5 to 996.5 and repeat every 997 rows, so the sort by amount also meets ties.
                batch.append(QJsonObject{
                    {QStringLiteral("id"), i},
                    {QStringLiteral("type"), QLatin1String(kinds[i % 6])},
                    {QStringLiteral("transaction_date"), QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addSecs(i * 317).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                    {QStringLiteral("ref_no"), QStringLiteral("PP2024/%1").arg(i, 6, 10, QLatin1Char('0'))},
                    {QStringLiteral("location_id"), 1 + i % 2},
                    {QStringLiteral("contact_id"), 4 + i % 5},
                    {QStringLiteral("status"), QStringLiteral("received")},
                    {QStringLiteral("payment_status"), QLatin1String(payments[i % 3])},
                    {QStringLiteral("final_total"), double(i % 997) + 0.5},
                    {QStringLiteral("payment_due"), double(i % 13)},
                    {QStringLiteral("supplier"), QLatin1String(suppliers[i % 5])},
                    {QStringLiteral("location_name"), i % 2 ? QStringLiteral("Harbour Store") : QStringLiteral("Old Town Store")},
                    {QStringLiteral("added_by"), QStringLiteral("Admin User")}});
                // Writing in batches of 5,000 keeps the list of JSON objects small instead of
                // holding all 100,000 at once.
                if (batch.size() == 5000) {
                    PurchaseOfflineStore::upsertOn(conn, batch);
                    batch.clear();
                }
            }
            // Picks up a last, partly filled batch. With 100,000 rows the list is empty here, but
            // a kRows that is no multiple of 5,000 would lose its tail without this call.
            PurchaseOfflineStore::upsertOn(conn, batch);
        });
        return st;
    }();
    return *c;
}

void BM_OfflinePage(benchmark::State& state)
{
    Copy& c = copy();
    const QJsonObject filters{{QStringLiteral("location_id"), 1},
                              // Purchases of location 1 from Fresh Supplies that are partly paid: every
                              // 30th row (with "due" the seeded rows of that supplier and location are expenses).
                              {QStringLiteral("payment_status"), QStringLiteral("partial")},
                              {QStringLiteral("search"), QStringLiteral("fresh gmbh")},
                              {QStringLiteral("sort_by"), QStringLiteral("final_total")},
                              {QStringLiteral("sort_dir"), QStringLiteral("desc")}};
    for (auto _ : state) {
        // The page is returned straight from the call, so the lambda has finished by then and may
        // capture the filters by reference.
        const PurchaseOfflinePage page = c.db->runBlocking(
            [&](Connection& conn) { return PurchaseOfflineStore::queryOn(conn, QStringLiteral("purchase"), filters, 3, 50); });
        if (page.rows.isEmpty())
            state.SkipWithError("the page is empty");
        benchmark::DoNotOptimize(page);
    }
}

// Product and variation share the id i, and the variation reuses the product's SKU. Prices are
// given as text, unlike the numeric ones of a purchase line.
PurchaseProductChoice choiceOf(int i)
{
    Product p;
    p.id = i;
    p.name = QStringLiteral("Product %1").arg(i);
    p.sku = QStringLiteral("SKU%1").arg(i);
    VariationDetail v;
    v.id = i;
    v.name = QStringLiteral("Default");
    v.subSku = p.sku;
    v.defaultPurchasePrice = QStringLiteral("12.50");
    v.sellPriceIncTax = QStringLiteral("20.00");
    return {p, v, std::nullopt};
}

void BM_AddLineTo200LinePurchase(benchmark::State& state)
{
    PurchaseFormContext context;
    // The only rate offered has id 1, the id passed to setOverallTax() below; the two must stay
    // equal for the tax to be found.
    context.taxRates = [] { return QList<QJsonObject>{QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("amount"), 7.0}}}; };
    PurchaseFormNotifier form(context);
    form.setOverallTax(1);
    // Never reset, so no product id occurs twice: the first iteration uses 1 to 200 and then 201,
    // the second 202 to 401 and then 402.
    int next = 0;
    for (auto _ : state) {
        // Restarting the form and adding its 200 lines happen off the clock; what remains is one
        // added line, one changed line and the reading of the total.
        state.PauseTiming();
        form.initialize();
        QList<PurchaseProductChoice> lines;
        for (int i = 0; i < 200; ++i)
            lines.append(choiceOf(++next));
        form.addLineItemsWithProducts(lines);
        state.ResumeTiming();
        form.addLineItemWithProduct(choiceOf(++next));
        // This is a copy, so the discount reaches the form only through updateLineItem(). Index
        // 100 lies in the middle of the 200 lines added above and would be out of range with 100
        // or fewer.
        PurchaseLineInput l = form.state().purchaseLines[100];
        l.discountPercent = 5;
        form.updateLineItem(100, l);
        benchmark::DoNotOptimize(form.state().grandTotal);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("PurchasesOfflineCopy100k/FilteredSearchedSortedPage", BM_OfflinePage)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PurchaseForm/AddLineTo200LinesAndReprice", BM_AddLineTo200LinePurchase)->Unit(benchmark::kMillisecond);
    return offline_bench::run(argc, argv);
}
