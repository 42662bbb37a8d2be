// From the scanner's Enter to the new cart row painted, on the real selling
// screen (offscreen) over a local catalogue of 100,000 products: the code
// lookup on the database worker, the cart change, the row, the totals, the
// action bar and the notice, laid out and painted into the window (the
// paint pass that draws the row draws every part the scan changed), on a
// cart of 49 lines that the scan makes 50; beside it the same row widgets in
// plain Qt (a scroll area of rows of the same labels, boxes and buttons, one
// appended per scan), the two taking turns so that both meet the same load.
// Run: build/bench/pos_screen/pos_screen_bench [--benchmark_repetitions=3]
// A profile of the timed rounds alone: with MORQUENT_PERF_CONTROL naming
// perf's control fifo (perf record -D -1 --control fifo:FIFO), the bench
// enables the recording for the rounds and disables it after them.
// What a scan repaints: --paint-report=ROUNDS lists, per widget, the paint
// events and the painted area of an average scan.
// --theme=light or --theme=dark draws the screen in the program's theme (its
// palette and style sheet) instead of the plain toolkit style.

#include "features/pos/views/pos_screen_fixture.h"

#include "core/database/connection.h"
#include "core/logging/logging_service.h"
#include "core/theme/app_theme.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/views/widgets/cart_table_row_desktop.h"
#include "features/pos/views/widgets/pos_cart_items_list_desktop.h"
#include "features/products/database/products_table.h"
#include "features/products/database/variation_location_details_table.h"
#include "features/products/database/variations_table.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMap>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kProducts = 100000;
constexpr int kLinesPerCart = 50;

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

// Waits until `row` or one of its children was painted; false after 5 s.
bool waitForPaint(const PaintWatch& watch, QWidget* row)
{
    QElapsedTimer patience;
    patience.start();
    while (!rowPainted(watch, row) && patience.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return rowPainted(watch, row);
}

// The same widgets as a cart row, in plain Qt: name and detail labels, the
// quantity's buttons, box and unit choice, the price box, margin, total and
// the remove button, in one grid.
QFrame* plainRow(QWidget* parent, int n)
{
    auto* row = new QFrame(parent);
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    auto* info = new QWidget(row);
    auto* infoColumn = new QVBoxLayout(info);
    infoColumn->setContentsMargins(0, 0, 0, 0);
    infoColumn->setSpacing(1);
    infoColumn->addWidget(new QLabel(QStringLiteral("Product %1").arg(n), info));
    auto* details = new QHBoxLayout;
    details->addWidget(new QLabel(QStringLiteral("GEN%1").arg(n), info));
    details->addStretch();
    infoColumn->addLayout(details);
    auto* qty = new QWidget(row);
    auto* qtyColumn = new QVBoxLayout(qty);
    qtyColumn->setContentsMargins(0, 0, 0, 0);
    auto* qtyRow = new QHBoxLayout;
    qtyRow->addWidget(new QToolButton(qty));
    auto* box = new QLineEdit(QStringLiteral("1"), qty);
    box->setFixedWidth(68);
    qtyRow->addWidget(box);
    qtyRow->addWidget(new QToolButton(qty));
    qtyColumn->addLayout(qtyRow);
    auto* unit = new QComboBox(qty);
    unit->addItem(QStringLiteral("Pc"));
    unit->hide();
    qtyColumn->addWidget(unit);
    qty->setFixedWidth(150);
    auto* price = new QLineEdit(QStringLiteral("%1.00").arg(1 + n % 97), row);
    price->setFixedWidth(120);
    auto* margin = new QLabel(QStringLiteral("N/A"), row);
    margin->setFixedWidth(95);
    auto* total = new QLabel(QStringLiteral("%1.00").arg(1 + n % 97), row);
    auto* remove = new QToolButton(row);
    remove->setFixedWidth(40);
    grid->addWidget(info, 0, 0);
    grid->addWidget(qty, 0, 1);
    grid->addWidget(price, 0, 2);
    grid->addWidget(margin, 0, 3);
    grid->addWidget(total, 0, 4);
    grid->addWidget(remove, 0, 5);
    grid->setColumnStretch(0, 5);
    grid->setColumnStretch(4, 3);
    return row;
}

// A window of the screen's size whose right part is a scroll area of plain
// rows; an appended row is shown and scrolled to, as the cart does.
struct PlainCart {
    QWidget window;
    QScrollArea* scroll = nullptr;
    QVBoxLayout* rows = nullptr;
    QList<QFrame*> lines;

    PlainCart()
    {
        auto* columns = new QHBoxLayout(&window);
        columns->addWidget(new QWidget(&window), 9);
        scroll = new QScrollArea(&window);
        scroll->setWidgetResizable(true);
        auto* host = new QWidget;
        rows = new QVBoxLayout(host);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        rows->addStretch();
        scroll->setWidget(host);
        columns->addWidget(scroll, 11);
        window.resize(1366, 768);
        window.show();
        for (int n = 1; n < kLinesPerCart; ++n)
            append(n);
        QCoreApplication::processEvents();
    }
    QFrame* append(int n)
    {
        QFrame* row = plainRow(rows->parentWidget(), n);
        rows->insertWidget(rows->count() - 1, row);
        row->show();
        lines.append(row);
        QTimer::singleShot(0, scroll, [area = scroll, shown = QPointer<QFrame>(row)] {
            if (!shown)
                return;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            area->ensureWidgetVisible(shown, 0, 0);
        });
        return row;
    }
    void dropLast() { delete lines.takeLast(); }
};

struct Samples {
    std::vector<double> ms;
    void report(benchmark::State& state)
    {
        std::sort(ms.begin(), ms.end());
        if (!ms.empty()) {
            state.counters["median_ms"] = ms[ms.size() / 2];
            state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
        }
    }
};

// One scan of a product not yet in the cart, on a cart of 49 lines (filled
// first, then the scanned line removed after each round, untimed). Without a
// watch (filling the cart) it returns once the row is there.
double scanCode(PaintWatch* watch, const QString& code)
{
    PosScreenDesktop& screen = host->screen();
    QLineEdit* field = screen.searchField();
    CartNotifier& cart = host->providers().read(cartProvider);
    field->setText(code);
    const qsizetype before = cart.state().items.size();
    if (watch)
        watch->painted.clear();
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(field, Qt::Key_Return);
    while (screen.cartList()->rows().size() <= before)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The new row has its place: the pending layout requests are done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    CartTableRowDesktop* row = screen.cartList()->rows().last();
    if (!watch)
        return double(timer.nsecsElapsed()) / 1e6;
    if (row->geometry().isEmpty() || !waitForPaint(*watch, row))
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

// The rounds scan products 1 to 90,000; the filled lines are of the rest.
double scanOnce(PaintWatch& watch, int n) { return scanCode(&watch, QStringLiteral("GEN%1").arg(1 + (n * 7919) % 90000)); }

double plainOnce(PlainCart& plain, PaintWatch& watch, int n)
{
    watch.painted.clear();
    QElapsedTimer timer;
    timer.start();
    QFrame* row = plain.append(n);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (row->geometry().isEmpty() || !waitForPaint(watch, row))
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

// The cart holds kLinesPerCart - 1 lines (distinct products, no scan code of the rounds).
void fillCart()
{
    CartNotifier& cart = host->providers().read(cartProvider);
    for (int n = 0; cart.state().items.size() < kLinesPerCart - 1; ++n)
        scanCode(nullptr, QStringLiteral("GEN%1").arg(90001 + n));
    QCoreApplication::processEvents();
}

// Tells a waiting perf to record (or to stop), when asked to.
void perfControl(const char* command)
{
    const QByteArray fifo = qgetenv("MORQUENT_PERF_CONTROL");
    if (fifo.isEmpty())
        return;
    if (FILE* f = std::fopen(fifo.constData(), "w")) {
        std::fputs(command, f);
        std::fclose(f);
    }
}

// Times `once` round by round (a negative time stops the run), with `undo`
// run between the rounds, untimed.
template <class Once, class Undo>
void timeRounds(benchmark::State& state, Once once, Undo undo)
{
    Samples samples;
    PaintWatch watch;
    qApp->installEventFilter(&watch);
    int n = 0;
    perfControl("enable\n");
    for (auto _ : state) {
        const double ms = once(watch, ++n);
        if (ms < 0) {
            state.SkipWithError("row not laid out or never painted");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        samples.ms.push_back(ms);
        state.PauseTiming();
        undo();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    perfControl("disable\n");
    qApp->removeEventFilter(&watch);
    samples.report(state);
}

void BM_ScanToLaidOutCartRow(benchmark::State& state)
{
    CartNotifier& cart = host->providers().read(cartProvider);
    fillCart();
    timeRounds(state, scanOnce, [&] { cart.removeItem(cart.state().items.last().variationId()); });
}
BENCHMARK(BM_ScanToLaidOutCartRow)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_PlainQtRowAppend(benchmark::State& state)
{
    PlainCart plain;
    timeRounds(state, [&](PaintWatch& watch, int n) { return plainOnce(plain, watch, n); }, [&] { plain.dropLast(); });
}
BENCHMARK(BM_PlainQtRowAppend)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// Both sides in turn, one round each, so that both meet the same load; the
// medians and their ratio are printed at the end.
void compareWithPlainQt(int rounds)
{
    CartNotifier& cart = host->providers().read(cartProvider);
    fillCart();
    PlainCart plain;
    host->screen().window()->activateWindow();
    PaintWatch watch;
    qApp->installEventFilter(&watch);
    std::vector<double> scans, plains;
    for (int n = 1; n <= rounds; ++n) {
        const double s = scanOnce(watch, n);
        cart.removeItem(cart.state().items.last().variationId());
        QCoreApplication::processEvents();
        const double p = plainOnce(plain, watch, n);
        plain.dropLast();
        QCoreApplication::processEvents();
        if (s >= 0)
            scans.push_back(s);
        if (p >= 0)
            plains.push_back(p);
    }
    qApp->removeEventFilter(&watch);
    std::sort(scans.begin(), scans.end());
    std::sort(plains.begin(), plains.end());
    if (scans.empty() || plains.empty())
        return;
    const double s = scans[scans.size() / 2], p = plains[plains.size() / 2];
    std::printf("scan to laid-out row on a %d-line cart, %d rounds alternating (median ms): screen %.2f, plain Qt "
                "rows %.2f, ratio %.2f\n",
                kLinesPerCart, rounds, s, p, s / p);
}

// A widget named for a report: its class and object name, then those of its
// nearest named ancestor.
QString describe(QObject* o)
{
    QString name = QString::fromLatin1(o->metaObject()->className());
    if (!o->objectName().isEmpty())
        return name + QLatin1Char('#') + o->objectName();
    for (QObject* up = o->parent(); up; up = up->parent())
        if (!up->objectName().isEmpty())
            return name + QStringLiteral(" in #") + up->objectName();
    return name;
}

// Counts paint events and their area per widget.
class PaintCensus : public QObject
{
public:
    struct Entry {
        int events = 0;
        qint64 pixels = 0;
    };
    QMap<QString, Entry> byWidget;
    // Layouts done again, by the widget that holds them.
    QMap<QString, int> layouts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            Entry& e = byWidget[describe(watched)];
            ++e.events;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                e.pixels += qint64(r.width()) * r.height();
        }
        if (event->type() == QEvent::LayoutRequest && watched->isWidgetType())
            ++layouts[describe(watched)];
        return false;
    }
};

// Scans `rounds` new products onto the 49-line cart and prints what was
// painted, per scan, from Enter until the events have settled.
void paintReport(int rounds)
{
    CartNotifier& cart = host->providers().read(cartProvider);
    fillCart();
    PaintWatch watch;
    qApp->installEventFilter(&watch);
    PaintCensus census;
    for (int n = 1; n <= rounds; ++n) {
        qApp->installEventFilter(&census);
        scanOnce(watch, n);
        // What the scan left for later (the scroll's second pass, the notice).
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        qApp->removeEventFilter(&census);
        cart.removeItem(cart.state().items.last().variationId());
        QCoreApplication::processEvents();
    }
    qApp->removeEventFilter(&watch);
    QList<std::pair<QString, PaintCensus::Entry>> rows;
    for (auto it = census.byWidget.cbegin(); it != census.byWidget.cend(); ++it)
        rows.append({it.key(), it.value()});
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.pixels > b.second.pixels; });
    std::printf("painted per scan (%d rounds): events, kilopixels, widget\n", rounds);
    for (const auto& [name, e] : rows)
        std::printf("%7.2f %9.1f  %s\n", double(e.events) / rounds, double(e.pixels) / rounds / 1000.0,
                    qPrintable(name));
    std::printf("layouts done again per scan:\n");
    for (auto it = census.layouts.cbegin(); it != census.layouts.cend(); ++it)
        std::printf("%7.2f  %s\n", double(it.value()) / rounds, qPrintable(it.key()));
}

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
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith("--theme="))
            AppTheme::apply(app, QByteArray(argv[i]).mid(8) == "dark");
    benchmark::Initialize(&argc, argv);
    Host h;
    h.start();
    host = &h;
    int rounds = 0;
    int paintRounds = 0;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]).startsWith("--compare-rounds="))
            rounds = QByteArray(argv[i]).mid(17).toInt();
        if (QByteArray(argv[i]).startsWith("--paint-report="))
            paintRounds = QByteArray(argv[i]).mid(15).toInt();
    }
    if (paintRounds > 0)
        paintReport(paintRounds);
    else if (rounds > 0)
        compareWithPlainQt(rounds);
    else
        benchmark::RunSpecifiedBenchmarks();
    host = nullptr;
    h.stop();
    benchmark::Shutdown();
    return 0;
}
