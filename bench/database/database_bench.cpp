// The local database's hot paths:
//  - a bulk upsert of 100,000 product-sized rows through the generic table
//    layer, against a hand-written prepared-statement loop over the same rows;
//  - the re-run of a watched query after a one-row commit (commit to result
//    delivered on the UI thread).
// Run: build/bench/database/database_bench

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/database/schema.h"
#include "core/database/table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sqlite3.h>

namespace {

// About the width of a product row: ids, texts, prices, flags, stamps.
struct ProductRow {
    // Rows made by makeRows() carry ids from 1 up to kRows. local_id is the conflict target of the
    // hand-written upsert, so this field decides whether a row is inserted or updates an existing
    // one.
    int id = 0;
    // Optional fields stand for nullable columns. An empty one is written as NULL by the
    // hand-written loop, while the plain fields are bound as values.
    std::optional<int> serverId;
    QString name;
    QString sku;
    QString type;
    std::optional<QString> barcodeType;
    std::optional<int> unitId;
    std::optional<int> brandId;
    std::optional<int> categoryId;
    std::optional<int> subCategoryId;
    std::optional<int> taxId;
    QString taxType;
    bool enableStock = false;
    double alertQuantity = 0;
    std::optional<QString> image;
    std::optional<QString> description;
    double defaultPurchasePrice = 0;
    double defaultSellPrice = 0;
    double sellPriceIncTax = 0;
    double profitPercent = 0;
    bool notForSelling = false;
    bool needsSync = false;
    bool isDeleted = false;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<QString> subUnitIds;
};

// The write side of ProductRow, with the same fields wrapped in Value. A companion can be filled
// in only partly, as the watch benchmark does when it assigns nothing but the sell price. A field
// added to ProductRow belongs here too, because each column() entry of the table names a member of
// both structs.
struct ProductCompanion {
    Value<int> id;
    Value<std::optional<int>> serverId;
    Value<QString> name;
    Value<QString> sku;
    Value<QString> type;
    Value<std::optional<QString>> barcodeType;
    Value<std::optional<int>> unitId;
    Value<std::optional<int>> brandId;
    Value<std::optional<int>> categoryId;
    Value<std::optional<int>> subCategoryId;
    Value<std::optional<int>> taxId;
    Value<QString> taxType;
    Value<bool> enableStock;
    Value<double> alertQuantity;
    Value<std::optional<QString>> image;
    Value<std::optional<QString>> description;
    Value<double> defaultPurchasePrice;
    Value<double> defaultSellPrice;
    Value<double> sellPriceIncTax;
    Value<double> profitPercent;
    Value<bool> notForSelling;
    Value<bool> needsSync;
    Value<bool> isDeleted;
    Value<std::optional<QDateTime>> createdAt;
    Value<std::optional<QDateTime>> updatedAt;
    Value<std::optional<QString>> subUnitIds;
};

using P = ProductRow;
using C = ProductCompanion;
// The order of these 26 columns is a contract with handWrittenUpsert(): its SQL takes the names
// from here, but its bind calls use fixed positions 1 to 26. Inserting, removing or moving a
// column means renumbering those binds, or values land in the wrong column. The table has static
// storage, so benchmarks can keep a pointer to it.
const Table<P, C> benchProducts{
    QStringLiteral("bench_products"),
    {
        column("local_id", "id", &P::id, &C::id, kPrimaryKey),
        column("server_id", "serverId", &P::serverId, &C::serverId, kUnique),
        column("name", "name", &P::name, &C::name),
        column("sku", "sku", &P::sku, &C::sku),
        column("type", "type", &P::type, &C::type),
        column("barcode_type", "barcodeType", &P::barcodeType, &C::barcodeType),
        column("unit_id", "unitId", &P::unitId, &C::unitId),
        column("brand_id", "brandId", &P::brandId, &C::brandId),
        column("category_id", "categoryId", &P::categoryId, &C::categoryId),
        column("sub_category_id", "subCategoryId", &P::subCategoryId, &C::subCategoryId),
        column("tax_id", "taxId", &P::taxId, &C::taxId),
        column("tax_type", "taxType", &P::taxType, &C::taxType),
        column("enable_stock", "enableStock", &P::enableStock, &C::enableStock),
        column("alert_quantity", "alertQuantity", &P::alertQuantity, &C::alertQuantity),
        column("image", "image", &P::image, &C::image),
        column("product_description", "description", &P::description, &C::description),
        column("default_purchase_price", "defaultPurchasePrice", &P::defaultPurchasePrice, &C::defaultPurchasePrice),
        column("default_sell_price", "defaultSellPrice", &P::defaultSellPrice, &C::defaultSellPrice),
        column("sell_price_inc_tax", "sellPriceIncTax", &P::sellPriceIncTax, &C::sellPriceIncTax),
        column("profit_percent", "profitPercent", &P::profitPercent, &C::profitPercent),
        column("not_for_selling", "notForSelling", &P::notForSelling, &C::notForSelling),
        column("needs_sync", "needsSync", &P::needsSync, &C::needsSync),
        column("is_deleted", "isDeleted", &P::isDeleted, &C::isDeleted),
        column("created_at", "createdAt", &P::createdAt, &C::createdAt),
        column("updated_at", "updatedAt", &P::updatedAt, &C::updatedAt),
        column("sub_unit_ids", "subUnitIds", &P::subUnitIds, &C::subUnitIds),
    }};

// Size of one batch. The items-processed figures are computed from it, so throughput stays right
// when it changes, but the registered iteration counts do not adapt.
constexpr int kRows = 100000;

// Builds the batch in memory before any timing starts. The round number goes only into the name,
// so two rounds share ids, server ids and SKUs and differ in their names and in the time they were
// made. Upserting round 1 over round 0 therefore hits the same keys with changed content.
QList<ProductRow> makeRows(int round)
{
    QList<ProductRow> rows;
    rows.reserve(kRows);
    // Read once, so the rows of a batch share one timestamp and the loop does not query the clock
    // per row.
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < kRows; ++i) {
        ProductRow r;
        r.id = i + 1;
        // Derived from the same index as the id, giving 500000 to 599999 without duplicates.
        // server_id is marked unique but the hand-written upsert resolves conflicts on local_id
        // alone, so an id has to keep its server id from round to round.
        r.serverId = 500000 + i;
        r.name = QStringLiteral("Product number %1 round %2").arg(i).arg(round);
        // Padded with zeros to six digits: i = 42 gives SKU-000042, and the largest index gives
        // SKU-099999, so the SKUs have equal length.
        r.sku = QStringLiteral("SKU-%1").arg(i, 6, 10, QLatin1Char('0'));
        r.type = QStringLiteral("single");
        r.barcodeType = QStringLiteral("C128");
        r.unitId = 1;
        r.brandId = i % 40;
        // Spreads the rows evenly over categories 0 to 24. The watched query filters on this:
        // among the first 2,000 rows, category 3 holds i = 3, 28, ... 1978, which is 80 rows.
        r.categoryId = i % 25;
        r.taxId = std::nullopt;
        r.taxType = QStringLiteral("exclusive");
        r.enableStock = true;
        r.alertQuantity = 5;
        r.description = QStringLiteral("A product description of ordinary length for product %1").arg(i);
        // Prices repeat every 100 rows. For i = 250 the purchase price is 10.5 + 50 = 60.5, and
        // the sell prices move by the same 50.
        r.defaultPurchasePrice = 10.5 + i % 100;
        r.defaultSellPrice = 14.25 + i % 100;
        r.sellPriceIncTax = 15.9 + i % 100;
        r.profitPercent = 25;
        r.createdAt = now;
        r.updatedAt = now;
        rows.append(r);
    }
    return rows;
}

// The hand-written form: one prepared UPSERT, columns bound by hand.
void handWrittenUpsert(Connection& c, const QList<ProductRow>& rows)
{
    // Built on the first call and kept for the later ones, so the text is assembled once per
    // process. Names come from the table definition, which keeps the statement in step with the
    // columns that createSql() made.
    static const QString sql = [] {
        QStringList names = benchProducts.columnNames();
        QStringList marks, sets;
        for (const QString& n : names) {
            marks.append(QStringLiteral("?"));
            // The conflict key is left out of the SET list, since the existing row already has
            // that id. The other 25 columns are overwritten from excluded, which in SQLite means
            // the row that could not be inserted.
            if (n != QLatin1String("local_id"))
                sets.append(n + QStringLiteral(" = excluded.") + n);
        }
        // The three texts go into one arg() call, which replaces the markers in a single pass, so
        // a percent sign inside an inserted text would not be taken for another marker.
        return QStringLiteral("INSERT INTO bench_products (%1) VALUES (%2) ON CONFLICT (local_id) DO UPDATE SET %3")
            .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")), sets.join(QStringLiteral(", ")));
    }();
    // One transaction spans the whole batch. Without it SQLite would commit after each row, and
    // the time would mostly measure commits instead of binding and stepping.
    c.transaction([&] {
        // Prepared once per batch and run again for each row, so the SQL is parsed one time for
        // 100,000 rows.
        Statement s = c.prepare(sql);
        // Empty optionals must be bound as NULL explicitly. Skipping the bind could leave the
        // previous row's value in the reused statement.
        auto optInt = [&](int i, const std::optional<int>& v) { v ? s.bind(i, qint64(*v)) : s.bindNull(i); };
        auto optText = [&](int i, const std::optional<QString>& v) { v ? s.bind(i, *v) : s.bindNull(i); };
        auto optTime = [&](int i, const std::optional<QDateTime>& v) {
            // Times are stored as whole seconds since the epoch, so the milliseconds of the
            // timestamp are dropped.
            v ? s.bind(i, qint64(v->toSecsSinceEpoch())) : s.bindNull(i);
        };
        // Each pass binds all 26 parameters before running, so nothing carries over from the row
        // before. Positions count from 1, as SQLite numbers its parameters.
        for (const ProductRow& r : rows) {
            s.bind(1, qint64(r.id));
            optInt(2, r.serverId);
            s.bind(3, r.name);
            s.bind(4, r.sku);
            s.bind(5, r.type);
            optText(6, r.barcodeType);
            optInt(7, r.unitId);
            optInt(8, r.brandId);
            optInt(9, r.categoryId);
            optInt(10, r.subCategoryId);
            optInt(11, r.taxId);
            s.bind(12, r.taxType);
            // Flags are widened to integers, since SQLite has no boolean type: true is stored as 1
            // and false as 0.
            s.bind(13, qint64(r.enableStock));
            s.bind(14, r.alertQuantity);
            optText(15, r.image);
            optText(16, r.description);
            s.bind(17, r.defaultPurchasePrice);
            s.bind(18, r.defaultSellPrice);
            s.bind(19, r.sellPriceIncTax);
            s.bind(20, r.profitPercent);
            s.bind(21, qint64(r.notForSelling));
            s.bind(22, qint64(r.needsSync));
            s.bind(23, qint64(r.isDeleted));
            optTime(24, r.createdAt);
            optTime(25, r.updatedAt);
            optText(26, r.subUnitIds);
            s.exec();
        }
    });
}

// A fresh database file with the empty bench table. Members are destroyed in reverse order, so the
// connection closes before the temporary directory removes the file; swapping the two declarations
// would break that.
struct BenchFile {
    QTemporaryDir dir;
    std::unique_ptr<Connection> c;
    BenchFile()
    {
        c = std::make_unique<Connection>(dir.filePath(QStringLiteral("bench.sqlite")));
        c->executeScript(benchProducts.createSql());
    }
};

// Each iteration upserts the same 100,000 ids twice (first inserts, then
// updates), so both paths of the upsert are measured.
void BM_BulkUpsert_GenericLayer(benchmark::State& state)
{
    // Made once, outside the loop, so the rows stay in the file between iterations. The ids are
    // inserted on the very first pass and each later pass meets them as conflicts.
    BenchFile f;
    // Both batches exist before the timing begins, which keeps string building out of the result.
    const QList<ProductRow> a = makeRows(0), b = makeRows(1);
    for (auto _ : state) {
        benchProducts.insertAllRows(*f.c, a, InsertMode::Upsert);
        benchProducts.insertAllRows(*f.c, b, InsertMode::Upsert);
    }
    // Two batches per iteration: 5 iterations give 5 * 2 * 100,000 = 1,000,000 rows for the
    // rows-per-second figure.
    state.SetItemsProcessed(state.iterations() * 2 * kRows);
}
// The count is fixed so that this benchmark and the hand-written one do the same amount of work on
// files of the same history. Change both together.
BENCHMARK(BM_BulkUpsert_GenericLayer)->Unit(benchmark::kMillisecond)->Iterations(5);

// Mirrors the generic benchmark step by step, with the same rows, order and file setup, so that
// the difference in time comes from the layer alone.
void BM_BulkUpsert_HandWritten(benchmark::State& state)
{
    BenchFile f;
    const QList<ProductRow> a = makeRows(0), b = makeRows(1);
    for (auto _ : state) {
        handWrittenUpsert(*f.c, a);
        handWrittenUpsert(*f.c, b);
    }
    state.SetItemsProcessed(state.iterations() * 2 * kRows);
}
BENCHMARK(BM_BulkUpsert_HandWritten)->Unit(benchmark::kMillisecond)->Iterations(5);

// Through the worker with companions (the way downloads write), for reference.
void BM_BulkUpsert_CompanionsOnWorker(benchmark::State& state)
{
    QTemporaryDir dir;
    auto schema = std::make_shared<Schema>(1);
    // The table must be in the schema before the database is opened with it, because nothing in
    // this benchmark creates it by hand.
    schema->table(benchProducts);
    AppDatabase db(DatabaseOptions{dir.filePath(QStringLiteral("w.sqlite")), schema});
    QList<ProductCompanion> comps;
    // Conversion from rows to companions happens before the loop, so only the write itself and the
    // trip to the worker are timed.
    for (const ProductRow& r : makeRows(0))
        comps.append(benchProducts.toCompanion(r));
    for (auto _ : state)
        db.runBlocking([&](Connection& c) { benchProducts.insertAll(c, comps, InsertMode::Upsert); });
    // One batch per iteration here, not two, hence no factor of 2: 5 iterations count as 500,000
    // rows.
    state.SetItemsProcessed(state.iterations() * kRows);
}
// Measured in real time because the calling thread mostly waits while the worker writes; its own
// CPU time would leave out the work.
BENCHMARK(BM_BulkUpsert_CompanionsOnWorker)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A one-row commit, then the watched query's new result on the UI thread.
void BM_WatchRerunAfterOneRowCommit(benchmark::State& state)
{
    QTemporaryDir dir;
    auto schema = std::make_shared<Schema>(1);
    schema->table(benchProducts);
    AppDatabase db(DatabaseOptions{dir.filePath(QStringLiteral("watch.sqlite")), schema});
    db.runBlocking([](Connection& c) {
        // The full batch is generated and cut to its first 2,000 rows, ids 1 to 2000. This is
        // setup, so the surplus does not touch the samples.
        QList<ProductRow> rows = makeRows(0).mid(0, 2000);
        benchProducts.insertAllRows(c, rows);
    });
    const auto t = [] { return &benchProducts; }();
    // The set names the table the query depends on. The query picks category 3, sorts by name and
    // keeps 50 of its 80 matching rows, so a run includes filtering, sorting and the limit.
    auto stream = db.stream<QList<ProductRow>>({benchProducts.name()}, [t](Connection& c) {
        return t->select(c, Query(t->col(&ProductRow::categoryId) == 3).orderBy(t->col(&ProductRow::name).asc()).limit(50));
    });
    int deliveries = 0;
    WatchSubscription sub = stream.listen([&](const QList<ProductRow>&) { ++deliveries; });
    // The first result is waited for here, so it cannot be mistaken later for the answer to the
    // first commit.
    while (deliveries < 1)
        QCoreApplication::processEvents();
    std::vector<double> samples;
    int n = 0;
    for (auto _ : state) {
        // Noted before the write, so that a delivery counts even if it arrives while the write is
        // still being waited for.
        const int before = deliveries;
        QElapsedTimer clock;
        clock.start();
        db.runBlocking([n](Connection& c) {
            ProductCompanion change;
            // The price depends on n, so each commit stores a value that differs from the one
            // before.
            change.defaultSellPrice = 1.0 + n;
            // Walks through 50 ids, from 3 to 3 + 25 * 49 = 1228, then starts over. They lie
            // within the 2,000 inserted rows, so the update finds its row each time.
            benchProducts.update(c, change, benchProducts.col(&ProductRow::id) == 3 + 25 * (n % 50));
        });
        // Results arrive through this thread's event loop, so it has to be pumped. The loop ends
        // only when a new delivery has raised the counter.
        while (deliveries == before)
            QCoreApplication::processEvents();
        samples.push_back(clock.nsecsElapsed() / 1e6);
        ++n;
    }
    // The percentiles are read by position and need sorted samples. With 500 of them the median is
    // samples[250] and the p90 is samples[450].
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples.empty() ? 0 : samples[samples.size() / 2];
    state.counters["p90_ms"] = samples.empty() ? 0 : samples[samples.size() * 9 / 10];
}
BENCHMARK(BM_WatchRerunAfterOneRowCommit)->UseRealTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

} // namespace

int main(int argc, char** argv)
{
    // Has to exist before a benchmark runs, as the watch benchmark depends on its event loop to
    // receive results.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
