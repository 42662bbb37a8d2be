// The local sales store at the size of a busy shop: 100,000 sales of 5 lines
// each (and their payments) over 2,000 customers.
//  - one page (25) of the offline sales list with a customer-name search,
//    for a name few sales carry and for one many carry;
//  - the count of the same search;
//  - the insert of one 20-line sale with its payments (one transaction).
// Run: build/bench/sell/sell_bench [--benchmark_repetitions=10]

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/logging/logging_service.h"
#include "features/schema/app_schema.h"
#include "features/sell/database/sell_dao.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Times the sales store's page, count and insert calls against one seeded SQLite database that the
// benchmarks share. store() builds and fills it on the first call and hands back the same one
// afterwards; the benchmarks fetch it before their timed loops, so seeding is not measured. The
// calls are coroutines that QCoro::waitFor waits out in an event loop, which needs the
// QCoreApplication made in main. The insert benchmark adds sales to the shared store, so main
// registers it last and the searches before it meet the seeded size.
constexpr int kSales = 100000;
// Two units at 5.0 on each of 5 lines give the 50.0 that the seeding writes as total and as
// payment, so a change here needs those two amounts changed with it.
constexpr int kLinesPerSale = 5;
constexpr int kCustomers = 2000;
const char* const kSurnames[] = {"Rivera", "Okafor", "Lindqvist", "Haddad", "Moreau", "Tanaka", "Novak", "Silva"};

struct Store {
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<SellDao> dao;
};

Store& store()
{
    static Store* s = [] {
        auto* st = new Store;
        st->db = app_schema::createDatabase(st->dir.filePath(QStringLiteral("bench.sqlite")));
        QElapsedTimer timer;
        timer.start();
        st->db->runBlocking([](Connection& c) {
            // One transaction around the 702,000 inserts (2,000 customers, 100,000 sales, 500,000
            // lines, 100,000 payments). Without it SQLite would commit each insert on its own,
            // which is far slower.
            c.transaction([&] {
                Statement& customer = c.cached(QStringLiteral(
                    "INSERT INTO customers_table (server_id, name, type, contact_status, is_default, is_synced, needs_sync, "
                    "is_deleted_locally) VALUES (?, ?, 'customer', 'active', 0, 1, 0, 0)"));
                for (int n = 1; n <= kCustomers; ++n) {
                    customer.bind(1, qint64(n));
                    // Padding to four digits lets a search for one number name one customer: 42
                    // becomes "Customer 0042 Lindqvist" (42 % 8 = 2).
                    customer.bind(2, QStringLiteral("Customer %1 %2").arg(n, 4, 10, QLatin1Char('0')).arg(QLatin1String(kSurnames[n % 8])));
                    customer.exec();
                }
                Statement& sale = c.cached(QStringLiteral(
                    "INSERT INTO sells_table (server_id, invoice_no, contact_local_id, contact_server_id, location_id, "
                    "transaction_date, status, payment_status, type, final_total, is_synced, needs_sync, is_deleted_locally) "
                    "VALUES (?, ?, ?, ?, ?, ?, 'final', 'paid', 'sell', ?, 1, 0, 0)"));
                Statement& line = c.cached(QStringLiteral(
                    "INSERT INTO sell_lines_table (local_sell_id, server_sell_id, product_local_id, product_server_id, "
                    "variation_server_id, quantity, unit_price, unit_price_inc_tax) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
                Statement& pay = c.cached(QStringLiteral(
                    "INSERT INTO sell_payment_lines_table (local_sell_id, server_sell_id, amount, method, paid_on, is_synced) "
                    "VALUES (?, ?, ?, 'cash', ?, 1)"));
                // 100,000 sales at 345 s apart take 34,500,000 s, just under the 34,560,000 s of
                // 400 days, so the newest sale lies 60,000 s before now and none is in the future.
                const qint64 start = QDateTime::currentSecsSinceEpoch() - 400LL * 86400;
                for (int n = 1; n <= kSales; ++n) {
                    const qint64 when = start + qint64(n) * 345; // 400 days, in order of the ids
                    // Scatters a customer's sales over the whole id range: customer 42 gets sales
                    // 148, 2648, 5148 and so on, since 148 * 7919 + 29 = 1,172,041 leaves 41
                    // modulo 2000. Adding 1 keeps the result within 1 to 2000, the ids seeded
                    // above.
                    const int customerId = 1 + int((n * 7919LL + n / 5) % kCustomers);
                    sale.bind(1, qint64(n));
                    sale.bind(2, QStringLiteral("INV%1").arg(n, 6, 10, QLatin1Char('0')));
                    sale.bind(3, qint64(customerId));
                    sale.bind(4, qint64(customerId));
                    // Changes location every three sales: 3 to 5 go to location 2, 6 to 8 to
                    // location 1.
                    sale.bind(5, qint64(1 + (n / 3) % 2));
                    sale.bind(6, when);
                    sale.bind(7, 50.0);
                    sale.exec();
                    // Has to be read before the lines go in, because each further insert changes
                    // the connection's last row id. It ties the lines and the payment to their
                    // sale.
                    const qint64 local = c.lastInsertRowId();
                    for (int l = 0; l < kLinesPerSale; ++l) {
                        line.bind(1, local);
                        line.bind(2, qint64(n));
                        // Products run from 1 to 500 and wrap: sale 499 has products 500, 1, 2, 3
                        // and 4. The variation's id is ten times the product's.
                        line.bind(3, qint64(1 + (n + l) % 500));
                        line.bind(4, qint64(1 + (n + l) % 500));
                        line.bind(5, qint64(10 * (1 + (n + l) % 500)));
                        line.bind(6, 2.0);
                        line.bind(7, 5.0);
                        line.bind(8, 5.0);
                        line.exec();
                    }
                    pay.bind(1, local);
                    pay.bind(2, qint64(n));
                    pay.bind(3, 50.0);
                    pay.bind(4, when);
                    pay.exec();
                }
            });
            // Run once the rows are in, so that SQLite's planner picks its indexes from statistics
            // of the filled tables.
            c.execute(QStringLiteral("ANALYZE"));
        });
        std::fprintf(stderr, "Seeded %d sales of %d lines in %lld ms\n", kSales, kLinesPerSale,
                     static_cast<long long>(timer.elapsed()));
        st->dao = std::make_unique<SellDao>(*st->db);
        return st;
    }();
    return *s;
}

// The seeded and the inserted sales all have this status, so the filter adds the cost of its
// condition without making the result smaller.
SellListFilter finalSales()
{
    SellListFilter f;
    f.status = QStringLiteral("final");
    return f;
}

// "Customer 0042" names one customer (about 25 sales at the location, spread
// over the store: the page reads the whole list to find them); "Rivera" one
// customer in eight (the page stops after its 25).
void BM_ListPageNameSearch(benchmark::State& state, const char* term)
{
    Store& s = store();
    const QString search = QString::fromLatin1(term);
    for (auto _ : state) {
        const QList<SellDbEntity> rows = QCoro::waitFor(s.dao->getSells(1, 0, search, QStringLiteral("sell"), finalSales()));
        benchmark::DoNotOptimize(rows.size());
    }
}

void BM_CountNameSearch(benchmark::State& state, const char* term)
{
    Store& s = store();
    const QString search = QString::fromLatin1(term);
    for (auto _ : state) {
        const int n = QCoro::waitFor(s.dao->countSells(1, search, QStringLiteral("sell"), finalSales()));
        benchmark::DoNotOptimize(n);
    }
}

// The count with no search term, as the base from which the cost of the name condition in
// BM_CountNameSearch can be read.
void BM_Count(benchmark::State& state)
{
    Store& s = store();
    for (auto _ : state) {
        const int n = QCoro::waitFor(s.dao->countSells(1, std::nullopt, QStringLiteral("sell"), finalSales()));
        benchmark::DoNotOptimize(n);
    }
}

// The sale, lines and payments are built once outside the loop, so an iteration times little more
// than the insert itself. Each iteration leaves one more sale in the store, under the same invoice
// number.
void BM_Insert20LineSale(benchmark::State& state)
{
    Store& s = store();
    SellsTableCompanion sale;
    sale.invoiceNo = std::optional<QString>(QStringLiteral("OFFLINE-BENCH"));
    sale.contactLocalId = 1;
    sale.contactServerId = std::optional<qint64>(1);
    sale.locationId = 1;
    sale.status = QStringLiteral("final");
    sale.type = std::optional<QString>(QStringLiteral("sell"));
    sale.paymentStatus = std::optional<QString>(QStringLiteral("paid"));
    // 20 lines of 2 units at 5.0 make 200.0, which the two payments of 100.0 below cover.
    sale.finalTotal = 200.0;
    QList<SellLinesTableCompanion> lines;
    for (int i = 0; i < 20; ++i) {
        SellLinesTableCompanion l;
        l.productLocalId = 1 + i;
        l.productServerId = std::optional<qint64>(1 + i);
        l.variationServerId = 10 * (1 + i);
        l.quantity = 2.0;
        l.unitPrice = std::optional<double>(5.0);
        l.unitPriceIncTax = std::optional<double>(5.0);
        lines.append(l);
    }
    QList<SellPaymentLinesTableCompanion> payments;
    for (const char* method : {"cash", "card"}) {
        SellPaymentLinesTableCompanion p;
        p.amount = 100.0;
        p.method = QString::fromLatin1(method);
        p.paidOn = QDateTime::currentDateTime();
        payments.append(p);
    }
    for (auto _ : state) {
        sale.transactionDate = QDateTime::currentDateTime();
        const qint64 id = QCoro::waitFor(s.dao->insertSellWithLinesAndPayments(sale, lines, payments));
        benchmark::DoNotOptimize(id);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Keeps code that asks for the standard writable folders away from the user's own ones.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir logs;
    LoggingService::init(logs.path());
    for (const char* term : {"Customer 0042", "Rivera"}) {
        // The term is passed on as a pointer, which stays valid because it points to a string
        // literal. Wall time is the figure, since the main thread's CPU time would leave out work
        // done on other threads.
        benchmark::RegisterBenchmark((QByteArray("SalesList100k/PageNameSearch/") + term).constData(), BM_ListPageNameSearch, term)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((QByteArray("SalesList100k/CountNameSearch/") + term).constData(), BM_CountNameSearch, term)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("SalesList100k/Count", BM_Count)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SalesStore100k/Insert20LineSaleWithPayments", BM_Insert20LineSale)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
