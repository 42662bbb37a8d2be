// From the scanner's Enter to the new cart row painted, on the real selling
// screen (offscreen) over a local catalogue of 100,000 products: the code
// lookup on the database worker, the cart change, the row, the totals, the
// action bar and the notice, laid out and painted into the window (the
// paint pass that draws the row draws every part the scan changed).
// Run: build/bench/pos_screen/pos_screen_bench [--benchmark_repetitions=3]

#include "features/pos/views/desktop/pos_screen_fixture.h"

#include "core/database/connection.h"
#include "core/logging/logging_service.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/views/desktop/widgets/cart_table_row_desktop.h"
#include "features/pos/views/desktop/widgets/pos_cart_items_list_desktop.h"
#include "features/products/database/products_table.h"
#include "features/products/database/variation_location_details_table.h"
#include "features/products/database/variations_table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QLineEdit>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kProducts = 100000;
constexpr int kLinesPerCart = 25;

class Host : public PosScreenTest
{
public:
    void TestBody() override {}
    void start()
    {
        SetUp();
        QElapsedTimer timer;
        timer.start();
        db().runBlocking([](Connection& c) {
            c.transaction([&] {
                for (int n = 1; n <= kProducts; ++n) {
                    const qint64 id = 10000 + n;
                    ProductsTableCompanion p;
                    p.serverId = std::optional<qint64>(id);
                    p.name = QStringLiteral("Product %1").arg(n);
                    p.sku = std::optional<QString>(QStringLiteral("GEN%1").arg(n));
                    p.type = QStringLiteral("single");
                    p.enableStock = false;
                    p.businessId = qint64(1);
                    p.isInactive = false;
                    p.notForSelling = false;
                    p.isSynced = true;
                    p.needsSync = false;
                    const qint64 local = productsTable.insert(c, p);
                    VariationsCompanion v;
                    v.serverId = std::optional<qint64>(id * 10);
                    v.productLocalId = local;
                    v.productServerId = std::optional<qint64>(id);
                    v.productVariationId = std::optional<qint64>(id);
                    v.name = QStringLiteral("DUMMY");
                    v.subSku = std::optional<QString>(QStringLiteral("GEN%1").arg(n));
                    v.sellPriceIncTax = std::optional<double>(1 + n % 97);
                    variationsTable.insert(c, v);
                    VariationLocationDetailsTableCompanion s;
                    s.productId = id;
                    s.productLocalId = local;
                    s.productVariationId = id;
                    s.variationServerId = std::optional<qint64>(id * 10);
                    s.locationId = qint64(1);
                    s.qtyAvailable = 1000.0;
                    variationLocationDetailsTable.insert(c, s);
                }
            });
        });
        std::fprintf(stderr, "catalogue of %d products stored in %lld ms\n", kProducts, qint64(timer.elapsed()));
        openScreen(QSize(1366, 768));
    }
    void stop() { TearDown(); }
    PosScreenDesktop& screen() { return *screen_; }
    ProviderContainer& providers() { return container(); }
};

Host* host = nullptr;

// Remembers the widgets that received a paint event since the last clear.
class PaintWatch : public QObject
{
public:
    QSet<QObject*> painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted.insert(watched);
        return false;
    }
};

// Whether `row` or one of its children was painted.
bool rowPainted(const PaintWatch& watch, QWidget* row)
{
    for (QObject* o : watch.painted)
        for (QObject* w = o; w; w = w->parent())
            if (w == row)
                return true;
    return false;
}

void BM_ScanToLaidOutCartRow(benchmark::State& state)
{
    PosScreenDesktop& screen = host->screen();
    QLineEdit* field = screen.searchField();
    CartNotifier& cart = host->providers().read(cartProvider);
    std::vector<double> samples;
    PaintWatch watch;
    qApp->installEventFilter(&watch);
    int n = 0;
    for (auto _ : state) {
        if (cart.state().items.size() >= kLinesPerCart) {
            cart.clearCartItems();
            QCoreApplication::processEvents();
        }
        ++n;
        const QString code = QStringLiteral("GEN%1").arg(1 + (n * 7919) % kProducts);
        field->setText(code);
        const qsizetype before = cart.state().items.size();
        watch.painted.clear();
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(field, Qt::Key_Return);
        while (screen.cartList()->rows().size() <= before)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        // The new row has its place: the pending layout requests are done.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        CartTableRowDesktop* row = screen.cartList()->rows().last();
        if (row->geometry().isEmpty())
            state.SkipWithError("row not laid out");
        // The window's next paint pass draws it (and the totals with it).
        QElapsedTimer patience;
        patience.start();
        while (!rowPainted(watch, row) && patience.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!rowPainted(watch, row))
            state.SkipWithError("row never painted");
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        samples.push_back(ms);
    }
    qApp->removeEventFilter(&watch);
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["median_ms"] = samples[samples.size() / 2];
        state.counters["p90_ms"] = samples[samples.size() * 9 / 10];
    }
}
BENCHMARK(BM_ScanToLaidOutCartRow)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/pos-bench-XXXXXX"));
    qputenv("HOME", home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    LoggingService::init();
    benchmark::Initialize(&argc, argv);
    Host h;
    h.start();
    host = &h;
    benchmark::RunSpecifiedBenchmarks();
    host = nullptr;
    h.stop();
    benchmark::Shutdown();
    return 0;
}
