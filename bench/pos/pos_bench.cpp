// The point of sale's two hot paths:
//  - a scanned item added to a cart of 50 lines, with the totals recomputed
//    (a new line, and one more of a line already there);
//  - the offline completion of a 20-line sale (sale, lines, payments, stock
//    decrease, register totals and queue row in one transaction, and the sale
//    read back for the receipt) on a store of 100,000 products.
// Run: build/bench/pos/pos_bench [--benchmark_repetitions=5]

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/http/api_client.h"
#include "core/logging/logging_service.h"
#include "features/pos/models/sale_request.h"
#include "features/pos/models/sell_payload_mapper.h"
#include "features/pos/providers/cart_notifier.h"
#include "features/pos/repositories/pos_repository.h"
#include "features/sell/service/sell_service.h"
#include "features/pos/service/pos_service.h"
#include "features/schema/app_schema.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Times additions to a cart held in memory and complete offline sales written to a local SQLite
// database. Products and variations are made from a number by productNo and variationNo, and the
// seeded tables follow the same numbering, so a cart line made in memory finds its rows in the
// store. The cart and the store are each built on first use and then kept for the whole run, so
// changes made in one round are still there in the next unless it undoes them. The database is
// seeded in one go before the first sale is timed.
constexpr int kProducts = 100000;

Product productNo(int n)
{
    Product p;
    p.id = n;
    p.name = QStringLiteral("Product %1").arg(n);
    p.type = QStringLiteral("single");
    p.enableStock = true;
    p.taxId = 1;
    TaxRate t;
    t.id = 1;
    t.name = QStringLiteral("VAT");
    t.amount = 7;
    p.productTax = t;
    return p;
}

VariationDetail variationNo(int n)
{
    VariationDetail v;
    // Variation ids are ten times the product number, as in the seeded table: product 25 has
    // variation 250.
    v.id = n * 10;
    v.name = QStringLiteral("DUMMY");
    v.subSku = QStringLiteral("GEN%1").arg(n);
    // From 1.5000 to 97.5000. Product 51 costs 52.5000, the same as the 1.5 + n % 97 used for the
    // store.
    v.sellPriceIncTax = QStringLiteral("%1.5000").arg(1 + n % 97);
    VariationLocationDetail d;
    d.id = n;
    d.locationId = 1;
    d.variationId = v.id;
    d.qtyAvailable = 1e9;
    v.variationLocationDetails = {d};
    return v;
}

CartNotifier& cartOf50()
{
    // Built once and reached through a plain pointer, so no destructor runs after main's
    // QApplication has gone.
    static CartNotifier* cart = [] {
        auto* c = new CartNotifier(CartContext{});
        for (int n = 1; n <= 50; ++n)
            c->addItem(productNo(n), variationNo(n), 1, 1);
        return c;
    }();
    return *cart;
}

void BM_AddNewScannedLine(benchmark::State& state)
{
    CartNotifier& cart = cartOf50();
    const Product p = productNo(51);
    const VariationDetail v = variationNo(51);
    for (auto _ : state) {
        cart.addItem(p, v, 1, 1);
        // The total is read inside the timing, so any work it takes is part of the result.
        benchmark::DoNotOptimize(cart.state().finalTotal());
        // Taking the line out again is not measured, but it is needed: without it the next round
        // would find product 51 in the cart and add to a line instead of making one.
        state.PauseTiming();
        cart.removeItem(v.id);
        state.ResumeTiming();
    }
}

void BM_AddScannedItemToALine(benchmark::State& state)
{
    CartNotifier& cart = cartOf50();
    const Product p = productNo(25);
    const VariationDetail v = variationNo(25);
    for (auto _ : state) {
        // Nothing is removed here. The quantity of product 25 grows by one each round while the
        // cart stays at 50 lines.
        cart.addItem(p, v, 1, 1);
        benchmark::DoNotOptimize(cart.state().finalTotal());
    }
}

struct Store {
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<SellService> service;
    NoCashRegisterTotals registers;
    // Comes after the database, the service and the register totals, because it is built from all
    // three.
    std::unique_ptr<PosRepository> repository;
    QJsonObject payload;
};

Store& store()
{
    static Store* s = [] {
        auto* st = new Store;
        st->db = app_schema::createDatabase(st->dir.filePath(QStringLiteral("bench.sqlite")));
        QElapsedTimer timer;
        timer.start();
        st->db->runBlocking([](Connection& c) {
            // One transaction around some 300,000 inserts; otherwise SQLite would commit after
            // every single one, which is far slower.
            c.transaction([&] {
                // Server id 1 is the customer that the cart below names.
                c.execute(QStringLiteral("INSERT INTO customers_table (server_id, name, type, contact_status, is_default, "
                                         "is_synced, needs_sync, is_deleted_locally) VALUES (1, 'Walk-In Customer', "
                                         "'customer', 'active', 1, 1, 0, 0)"));
                // The three statements are prepared once and only bound again for each product.
                Statement& p = c.cached(QStringLiteral(
                    "INSERT INTO products_table (server_id, name, sku, type, enable_stock, business_id, is_inactive, "
                    "not_for_selling, is_synced, needs_sync, tax_id) VALUES (?, ?, ?, 'single', 1, 1, 0, 0, 1, 0, 1)"));
                Statement& v = c.cached(QStringLiteral(
                    "INSERT INTO variations (server_id, product_local_id, product_server_id, product_variation_id, name, "
                    "sub_sku, sell_price_inc_tax) VALUES (?, ?, ?, ?, 'DUMMY', ?, ?)"));
                Statement& s = c.cached(QStringLiteral(
                    "INSERT INTO variation_location_details_table (server_id, product_id, product_local_id, "
                    "product_variation_id, variation_server_id, location_id, qty_available, created_at) VALUES "
                    "(?, ?, ?, ?, ?, 1, 1000000000, 0)"));
                for (int n = 1; n <= kProducts; ++n) {
                    const QString sku = QStringLiteral("GEN%1").arg(n);
                    p.bind(1, qint64(n));
                    p.bind(2, QStringLiteral("Product %1").arg(n));
                    p.bind(3, sku);
                    p.exec();
                    // Must be read before the variation is inserted, because that insert changes
                    // the last row id. Both tables below refer to the product by this local id.
                    const qint64 local = c.lastInsertRowId();
                    v.bind(1, qint64(n) * 10);
                    v.bind(2, local);
                    v.bind(3, qint64(n));
                    v.bind(4, qint64(n));
                    v.bind(5, sku);
                    v.bind(6, 1.5 + n % 97);
                    v.exec();
                    s.bind(1, qint64(n));
                    s.bind(2, qint64(n));
                    s.bind(3, local);
                    s.bind(4, qint64(n));
                    s.bind(5, qint64(n) * 10);
                    s.exec();
                }
            });
        });
        // Goes to stderr, so that the benchmark results on stdout stay free of it.
        std::fprintf(stderr, "Seeded %d products in %lld ms\n", kProducts, static_cast<long long>(timer.elapsed()));
        st->client = std::make_unique<ApiClient>(ApiClientOptions{});
        st->service = std::make_unique<SellService>(*st->client);
        PosRepositoryContext context;
        context.currentUserId = [] { return std::optional<qint64>(1); };
        st->repository = std::make_unique<PosRepository>(*st->service, *st->db, st->registers, context);
        CartState cart;
        for (int i = 0; i < 20; ++i) {
            // Gives 1, 5000, 9999 and so on up to 94,982: twenty different products, all within
            // the 100,000 stored.
            const int n = 1 + i * 4999; // spread over the store
            // Two pieces each, at the stored price: product 5000 costs 1.5 + 53 = 54.5.
            cart.items.append(CartItem(productNo(n), variationNo(n), 2, 1.5 + n % 97));
        }
        cart.customer = Contact();
        cart.customer->id = 1;
        cart.customer->name = QStringLiteral("Walk-In Customer");
        // Two of each product at these prices come to 1,818, so the 5,000 paid is more than
        // enough.
        cart.payments = QList<QJsonObject>{{{QStringLiteral("amount"), 5000}, {QStringLiteral("method"), QStringLiteral("cash")}}};
        st->payload = SellPayloadMapper::fromCartState(cart, std::nullopt, 1, QStringLiteral("final"));
        return st;
    }();
    return *s;
}

void BM_OfflineSale20Lines(benchmark::State& state)
{
    Store& s = store();
    // Sales are not undone. Each round adds one and takes two pieces from each of the 20 products,
    // which the stock of 1,000,000,000 easily bears.
    for (auto _ : state) {
        const SellDetailsModel sale =
            // Read from the body each time, as the till does for each sale.
            QCoro::waitFor(s.repository->createSellOfflineAndQueue(SaleRequest::fromPayload(s.payload),
                                                                   QDateTime::currentDateTime()));
        benchmark::DoNotOptimize(sale.id);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, whose constructor picks the platform; no display is then
    // needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir logs;
    LoggingService::init(logs.path());
    // Registered here by hand, which gives the results readable names, and before the run below,
    // which covers only what is registered by then.
    benchmark::RegisterBenchmark("Cart50/AddNewScannedLine", BM_AddNewScannedLine)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Cart50/AddScannedItemToALine", BM_AddScannedItemToALine)->Unit(benchmark::kMicrosecond);
    // Goes by the clock on the wall. By default the library goes by the main thread's CPU time,
    // which leaves out waiting and work done on other threads.
    benchmark::RegisterBenchmark("OfflineSale/20lines_100kProducts", BM_OfflineSale20Lines)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
