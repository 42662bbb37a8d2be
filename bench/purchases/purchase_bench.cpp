// Purchases over a catalogue of 100,000 products (one variation and a stock
// row each):
//  - saving a 50-line purchase with its stock, prices and queued operation
//    (one transaction);
//  - the local details of such a purchase (the offline view and invoice).
// Run: build/bench/purchases/purchase_bench [--benchmark_repetitions=10]

#include "bench_support/offline_bench.h"
#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/logging/logging_service.h"
#include "features/products/database/products_table.h"
#include "features/products/database/variation_location_details_table.h"
#include "features/products/database/variations_table.h"
#include "features/purchases/repositories/purchase_repository.h"
#include "features/schema/app_schema.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

namespace {

// Seeds one SQLite catalogue on first use and measures PurchaseRepository against it, once for
// saving and once for reading back. Both benchmarks reach the same database through store(), and
// fiftyLines() turns a round number into the purchase to save. The save benchmark times
// createPurchase() in every iteration; the details benchmark saves a single purchase ahead of its
// loop and times only the reads. The counter in Store keeps rising across benchmarks and
// repetitions, so each purchase gets its own round while the database grows with every save.
constexpr int kProducts = 100000;
constexpr int kLines = 50;

// Stays allocated until the process ends, so references handed out by store() remain valid through
// every repetition. The folder has to exist before the database is created in it, and the database
// before the repository that is built on it.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<PurchaseRepository> repository;
    int next = 0;
};

Store& store()
{
    // The lambda runs on the first call only; later calls return the same Store. Benchmarks call
    // store() ahead of their loop, which keeps the seeding out of the measured time.
    static Store* s = [] {
        auto* st = new Store;
        st->db = app_schema::createDatabase(st->dir.filePath(QStringLiteral("bench.sqlite")));
        st->db->runBlocking([](Connection& c) {
            // One transaction covers all 300,000 inserts; with a commit per row, SQLite would make
            // the seeding very slow.
            c.transaction([&] {
                for (int n = 1; n <= kProducts; ++n) {
                    ProductsTableCompanion p;
                    // The same n serves as server id of the product and its variation and as the
                    // product id of the stock row, so fiftyLines() can address all three with one
                    // number.
                    p.serverId = std::optional<qint64>(n);
                    p.name = QStringLiteral("Product %1").arg(n);
                    p.sku = std::optional<QString>(QStringLiteral("SKU%1").arg(n));
                    p.type = QStringLiteral("single");
                    p.enableStock = true;
                    p.businessId = qint64(1);
                    p.isInactive = false;
                    p.notForSelling = false;
                    p.isSynced = true;
                    p.needsSync = false;
                    // Insert order matters: the local id returned here goes into the variation and
                    // stock rows, and the variation's own local id goes into the stock row.
                    const qint64 local = productsTable.insert(c, p);
                    VariationsCompanion v;
                    v.serverId = std::optional<qint64>(n);
                    v.productLocalId = local;
                    v.productServerId = std::optional<qint64>(n);
                    v.name = QStringLiteral("DUMMY");
                    const qint64 variation = variationsTable.insert(c, v);
                    VariationLocationDetailsTableCompanion d;
                    d.productId = n;
                    d.productLocalId = local;
                    d.productVariationId = qint64(n);
                    d.variationServerId = std::optional<qint64>(n);
                    d.variationLocalId = std::optional<qint64>(variation);
                    d.locationId = qint64(1);
                    d.qtyAvailable = 10.0;
                    variationLocationDetailsTable.insert(c, d);
                }
            });
        });
        PurchaseRepositoryContext context;
        context.signedInUser = [] { return std::optional(std::make_pair(qint64(1), qint64(1))); };
        st->repository = std::make_unique<PurchaseRepository>(*st->db, context);
        return st;
    }();
    return *s;
}

PurchaseCreateModel fiftyLines(int round)
{
    PurchaseCreateModel m;
    m.localId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m.contactId = 4;
    m.locationId = 1;
    m.status = QStringLiteral("received");
    m.transactionDate = QStringLiteral("2024-03-05 14:30:00");
    for (int i = 0; i < kLines; ++i) {
        // The remainder plus one keeps ids within 1..100000. Round 0 gives 1, 2000, 3999 and so on
        // up to 97952; round 13 starts at 2948, since 13 * 7919 = 102947. The 50 offsets stay
        // below 100000, so no product repeats within a purchase. Widening round to 64 bits keeps
        // the product from overflowing in long runs.
        const qint64 id = 1 + (qint64(round) * 7919 + i * 1999) % kProducts;
        PurchaseLineInput l;
        l.productId = id;
        l.variationId = id;
        l.quantity = 2.5;
        // The prices agree with each other: 3.00 plus 0.21 tax gives 3.21.
        l.purchasePrice = 3.0;
        l.purchasePriceIncTax = 3.21;
        l.itemTax = 0.21;
        l.sellingPriceIncTax = 4.99;
        m.purchases.append(l);
    }
    return m;
}

void BM_Save50LinePurchase(benchmark::State& state)
{
    Store& s = store();
    for (auto _ : state) {
        // Building the 50 lines is part of the measured time, together with the wait for the
        // coroutine to finish.
        const QJsonObject saved = QCoro::waitFor(s.repository->createPurchase(fiftyLines(s.next++)));
        benchmark::DoNotOptimize(saved);
    }
}

void BM_LocalDetails(benchmark::State& state)
{
    Store& s = store();
    // The id arrives as a JSON number, hence the detour through double. The lookup below takes it
    // negated: a purchase saved under 7 is asked for as -7.
    const qint64 id = qint64(QCoro::waitFor(s.repository->createPurchase(fiftyLines(s.next++))).value("localIntId").toDouble());
    for (auto _ : state) {
        const std::optional<PurchaseDetails> details = QCoro::waitFor(s.repository->localPurchaseDetails(-id));
        if (!details || details->data.purchaseLines.size() != kLines)
            state.SkipWithError("the purchase's details are incomplete");
        benchmark::DoNotOptimize(details);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The size in the name is plain text; changing kProducts or kLines means changing the names as
    // well.
    benchmark::RegisterBenchmark("Purchases100kProducts/Save50LinePurchase", BM_Save50LinePurchase)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Purchases100kProducts/LocalDetails50Lines", BM_LocalDetails)->Unit(benchmark::kMillisecond);
    return offline_bench::run(argc, argv);
}
