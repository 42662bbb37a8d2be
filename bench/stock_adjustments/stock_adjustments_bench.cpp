// The stock adjustments list over 20,000 stored adjustments (two locations,
// both types, spread over a year): one change of a filter, from the box's
// answer to the redrawn table.
// Run: build/bench/stock_adjustments/stock_adjustments_bench

#include "bench_support/offline_bench.h"
#include "core/config/config_service.h"
#include "core/connectivity/connectivity_service.h"
#include "core/connectivity/network_status_source.h"
#include "core/database/database_providers.h"
#include "core/http/http_cache_store.h"
#include "core/http/http_cache_store_provider.h"
#include "core/list_table/date_range_filter_box.h"
#include "core/sync/sync_registry.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/schema/app_schema.h"
#include "features/stock_adjustments/database/stock_adjustments_table.h"
#include "features/stock_adjustments/views/stock_adjustments_screen_desktop.h"

#include "core/logging/logging_service.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Setup inserts this many rows and then waits until the screen holds as many. At 1571 seconds
// apart they reach back about 364 days, so a larger count also stretches the span the date filters
// work on.
constexpr int kAdjustments = 20000;

// Members are destroyed in reverse order: the screen first, while the container it was built from
// still lives, and the directory holding the database file last.
struct Setup {
    QTemporaryDir dir;
    ProviderContainer container;
    std::unique_ptr<StockAdjustmentsScreenDesktop> screen;

    Setup()
    {
        // No connection: what the screen shows comes from what is stored here.
        offline_bench::prepareContainer(container, dir.filePath(QStringLiteral("bench.sqlite")));
        // The replacements go in before the screen is built from the container, so its first reads
        // find them.
        container.overrideWith(syncRegistryProvider, std::make_unique<SyncRegistry>());
        container.overrideWith(businessDetailsProvider, std::make_unique<BusinessDetailsNotifier>());
        container.overrideWith(userAuthProfileSourceProvider,
                               std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                                   [](ProviderContainer&) -> QCoro::Task<QJsonObject> { co_return QJsonObject{{"isSuperadmin", true}}; }}));
        // The notifier gets its data while it is being built, so the Admin role is there from the
        // first read.
        container.overrideWithBuild(userAuthProfileProvider, [](Ref& ref) {
            auto n = std::make_unique<UserAuthProfileNotifier>(ref.read(userAuthProfileRepositoryProvider));
            n->setData(QJsonObject{{QStringLiteral("roles"), QJsonArray{QStringLiteral("Admin")}}});
            return n;
        });
        const QDateTime now = QDateTime::currentDateTime();
        container.read(localDatabaseProvider).runBlocking([now](Connection& c) {
            // One transaction spans the whole loop; in SQLite each insert outside one would commit
            // by itself, 20,000 times over.
            c.transaction([&] {
                for (int n = 1; n <= kAdjustments; ++n) {
                    StockAdjustmentsTableCompanion a;
                    a.serverId = std::optional<qint64>(n);
                    // Row 1 is the newest, 26 minutes old. The product is taken in 64 bits, so a
                    // much larger row count cannot overflow it.
                    a.transactionDate = now.addSecs(-qint64(n) * 1571); // about a year back
                    a.refNo = std::optional<QString>(QStringLiteral("SA2025/%1").arg(n, 5, 10, QLatin1Char('0')));
                    // Id and name both follow the parity of n, so they agree: odd rows are
                    // location 2, Harbour Street, and even rows location 1, Old Town.
                    a.locationId = qint64(1 + n % 2);
                    a.locationName = std::optional<QString>(n % 2 ? QStringLiteral("Harbour Street") : QStringLiteral("Old Town"));
                    // Multiples of three are abnormal: 6,666 rows against 13,334 normal ones, with
                    // both types found in both locations.
                    a.adjustmentType = n % 3 ? QStringLiteral("normal") : QStringLiteral("abnormal");
                    a.finalTotal = 10.0 + n % 97;
                    a.totalAmountRecovered = double(n % 7);
                    a.additionalNotes = std::optional<QString>(QStringLiteral("Damaged in storage"));
                    a.addedBy = std::optional<QString>(QStringLiteral("Mr Admin"));
                    a.isSynced = true;
                    a.needsSync = false;
                    a.isDeletedLocally = false;
                    stockAdjustmentsTable.insert(c, a);
                }
            });
        });
        screen = std::make_unique<StockAdjustmentsScreenDesktop>(container);
        screen->resize(1366, 700);
        screen->show();
        QElapsedTimer waited;
        waited.start();
        // Waits for the sync as well as the rows, so that its remaining work does not run inside
        // the first timed turns.
        while ((screen->items().size() < kAdjustments || screen->syncing()) && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // qFatal ends the program, so no time is reported for a partly filled list.
        if (screen->items().size() < kAdjustments)
            qFatal("the list did not load its %d adjustments", kAdjustments);
    }
};

Setup& setup() { return offline_bench::untilExit<Setup>(); }

// The event loop's turn after a change: the redraw, and the widgets the
// table let go deleted, as the running program's loop deletes them (a bare
// processEvents outside a loop keeps them, and every turn would then walk
// more of them).
void settle()
{
    QCoreApplication::processEvents();
    // A null receiver takes in the deferred deletes of every object. This comes second to catch
    // those the redraw has just posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Chooses `index` in `box` as a user does, and lets the table redraw.
void choose(QComboBox* box, int index)
{
    // Qt emits activated only for a user's own choice, not for setCurrentIndex, so it is emitted
    // by hand. The index is set first so that a slot reading the box finds the new value.
    box->setCurrentIndex(index);
    emit box->activated(index);
    settle();
}

void BM_TypeFilterChange(benchmark::State& state)
{
    Setup& s = setup();
    s.screen->dateBox()->setPreset(QStringLiteral("all"));
    // Handles the events of the preset change here, outside the timed loop.
    QCoreApplication::processEvents();
    int round = 0;
    // The index runs 1, 2, 0, 1, so each turn differs from the one before and really changes the
    // filter.
    for (auto _ : state)
        choose(s.screen->typeBox(), ++round % 3); // all, normal, abnormal
    // Counts the rows left by the last turn, so it depends on the number of iterations: after 4
    // the index is 1, the normal rows.
    state.counters["shown"] = double(s.screen->shownItems().size());
}
BENCHMARK(BM_TypeFilterChange)->Unit(benchmark::kMillisecond);

void BM_DateFilterChange(benchmark::State& state)
{
    Setup& s = setup();
    s.screen->typeBox()->setCurrentIndex(0);
    const QStringList presets{QStringLiteral("all"), QStringLiteral("this_month"), QStringLiteral("last_30_days"),
                              QStringLiteral("this_year")};
    int round = 0;
    for (auto _ : state) {
        // Starts at this_month and comes back to all on every fourth turn, so the reported time is
        // a mean over the presets.
        s.screen->dateBox()->setPreset(presets[++round % presets.size()]);
        settle();
    }
}
BENCHMARK(BM_DateFilterChange)->Unit(benchmark::kMillisecond);

void BM_LocationFilterChange(benchmark::State& state)
{
    Setup& s = setup();
    s.screen->dateBox()->setPreset(QStringLiteral("all"));
    QComboBox* box = s.screen->locationBox();
    int round = 0;
    // An empty box would make the divisor zero; max keeps it at 1 and the index at 0.
    for (auto _ : state)
        choose(box, ++round % std::max(1, box->count()));
}
BENCHMARK(BM_LocationFilterChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The BENCHMARK lines register their functions during static initialisation, before main
    // starts.
    return offline_bench::run(argc, argv);
}
