// A test-only client process: replays the queued sales (and purchases) of a
// database file against a sandbox server through the real sync service, sync
// handlers, services and API client, until nothing is left to send. The
// sales and purchases reliability tests kill it at random points and start it again.
//
//   sell_replay_client <database file> <server base url> <client secret> <log folder> [mode]
//
// Modes:
//   drain (the default)  passes are asked for in a loop, failed operations
//                        reset before each, as the watchdog would;
//   service              nothing is asked for: the sync service's own start-up
//                        task and watchdog (made quick here) must send the queue;
//   till <n>             the point of sale as it starts (a sale left on its way
//                        is kept, an unfinished cart restored and, as a cashier
//                        would, rung again), then cart <n> is built, saved,
//                        announced as "pay <n>" on standard output and paid,
//                        online; then the queue is drained and the till stays
//                        open for a while, to be killed. Cart 0: none.
//
// Exit code 0 when no operation is pending, processing or failed any more.

#include "core/config/config_service.h"
#include "core/connectivity/connectivity_service.h"
#include "core/database/app_database.h"
#include "core/database/app_settings_dao.h"
#include "core/database/database_providers.h"
#include "core/database/queued_operation_dao.h"
#include "core/http/api_client.h"
#include "core/http/api_session.h"
#include "core/http/connectivity_probe.h"
#include "core/http/http_cache_store.h"
#include "core/http/http_cache_store_provider.h"
#include "core/logging/logging_service.h"
#include "core/providers/provider_container.h"
#include "core/sync/sync_registry.h"
#include "core/sync/sync_service.h"
#include "features/pos/providers/cart_notifier.h"
#include "features/pos/providers/pos_actions.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/repositories/cash_register_totals.h"
#include "features/pos/repositories/pos_repository.h"
#include "features/schema/app_schema.h"
#include "features/sell/providers/sell_providers.h"
#include "features/sell/service/sell_service.h"
#include "features/sell/sync/sell_sync_handler.h"
#include "core/database/core_dao_providers.h"
#include "features/purchases/sync/purchase_sync_handler.h"
#include "test_support/replay_client.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

QCoro::Task<void> signIn(ProviderContainer& container, QString secret);

// Every pass asked for by hand until nothing is left to send.
QCoro::Task<int> drain(ProviderContainer& container)
{
    // Failed operations get new chances, as the watchdog gives them.
    co_return co_await replay_client::drain(container, 2000, 20, true);
}

// The sync service left to itself, for at most 30 s.
QCoro::Task<int> leaveToTheService(ProviderContainer& container)
{
    container.read(syncServiceProvider);
    QueuedOperationDao& dao = container.read(queuedOperationDaoProvider);
    for (int wait = 0; wait < 600; ++wait) {
        co_await replay_client::pause(50);
        if (co_await dao.countOpenOperations() == 0)
            co_return 0;
    }
    co_return 2;
}

Contact walkIn()
{
    Contact c;
    c.id = 1;
    c.name = QStringLiteral("Walk-In Customer");
    c.type = QStringLiteral("customer");
    c.isDefault = true;
    return c;
}

// Cart <n>: one to three of the sandbox's product 1, named by its sale note.
void fillCart(CartNotifier& cart, int n)
{
    Product product;
    product.id = 1;
    product.name = QStringLiteral("Product 1");
    product.type = QStringLiteral("single");
    VariationDetail variation;
    variation.id = 1;
    variation.name = QStringLiteral("DUMMY");
    variation.sellPriceIncTax = QStringLiteral("16.0500");
    variation.defaultSellPrice = variation.sellPriceIncTax;
    cart.setCustomer(walkIn());
    cart.addItem(product, variation, 1, 1 + n % 3, true);
    cart.setSaleNote(QStringLiteral("cart-%1").arg(n));
}

QCoro::Task<void> pay(PosActions& actions, CartNotifier& cart)
{
    const QJsonObject cash{{QStringLiteral("amount"), cart.state().finalTotal()}, {QStringLiteral("method"), QStringLiteral("cash")}};
    const QList<QJsonObject> payments{cash};
    co_await actions.finalizeAndCreateSell(payments);
}

QCoro::Task<int> till(ProviderContainer& container, int cartNumber)
{
    AppDatabase& db = container.read(localDatabaseProvider);
    NoCashRegisterTotals registers;
    PosRepositoryContext repositoryContext;
    repositoryContext.online = [] { return true; };
    repositoryContext.savedCartKey = CartNotifier::kAutosaveKey;
    PosRepository repository(container.read(sellServiceProvider), db, registers, repositoryContext);
    CartContext cartContext;
    cartContext.settings = &container.read(posSettingsRepositoryProvider);
    cartContext.loadCustomers = []() -> QCoro::Task<QList<Contact>> { co_return QList<Contact>{walkIn()}; };
    CartNotifier cart(cartContext);
    PosActionsContext actionsContext;
    actionsContext.cart = [&cart]() -> CartNotifier& { return cart; };
    actionsContext.selectedLocationId = [] { return std::optional<int>(1); };
    actionsContext.editingSale = [] { return std::optional<SellDetailsModel>(); };
    actionsContext.repository = [&repository]() -> PosRepository& { return repository; };
    actionsContext.settings = &container.read(posSettingsRepositoryProvider);
    actionsContext.customerOverdue = [](qint64) -> QCoro::Task<QJsonObject> { co_return QJsonObject{{QStringLiteral("count"), 0}}; };
    PosActions actions(actionsContext);

    // As the point of sale starts.
    co_await repository.recoverInterruptedSales();
    if (co_await cart.restoreAutosavedOrder()) {
        std::printf("restored %s\n", qPrintable(cart.state().saleNote.value_or(QString())));
        std::fflush(stdout);
        co_await pay(actions, cart);
    }
    if (cartNumber > 0) {
        fillCart(cart, cartNumber);
        // The cart was built long before the pay click: its copy is saved.
        AppSettingsDao& settings = db.appSettingsDao();
        for (;;) {
            const std::optional<QString> saved = co_await settings.getValue(CartNotifier::kAutosaveKey);
            if (saved)
                break;
            co_await replay_client::pause(20);
        }
        std::printf("pay %d\n", cartNumber);
        std::fflush(stdout);
        co_await pay(actions, cart);
        std::printf("paid %d\n", cartNumber);
        std::fflush(stdout);
    }
    const int drained = co_await drain(container);
    if (cartNumber > 0) {
        // A till stays open after a sale: the test kills it somewhere around
        // the pay click, and a kill that comes after everything was stored
        // must still find it running. Left alone, it closes in a while.
        QElapsedTimer open;
        open.start();
        while (open.elapsed() < 20000)
            co_await replay_client::pause(20);
    }
    co_return drained;
}

QCoro::Task<int> replay(ProviderContainer& container, QString secret, QStringList mode)
{
    co_await signIn(container, secret);
    if (mode.value(0) == QLatin1String("service"))
        co_return co_await leaveToTheService(container);
    if (mode.value(0) == QLatin1String("till"))
        co_return co_await till(container, mode.value(1).toInt());
    co_return co_await drain(container);
}

QCoro::Task<void> signIn(ProviderContainer& container, QString secret)
{
    // Sign in as the demo user (retried: the sandbox may be failing calls).
    try {
        co_await replay_client::signIn(container, secret, 52);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sign-in failed: %s\n", e.what());
        std::exit(3);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: sell_replay_client <database> <base url> <secret> <log folder> [mode]\n");
        return 64;
    }
    QStringList mode;
    for (int i = 5; i < argc; ++i)
        mode << QString::fromLocal8Bit(argv[i]);
    const QString database = QString::fromLocal8Bit(argv[1]);
    const QString baseUrl = QString::fromLocal8Bit(argv[2]);
    const QString secret = QString::fromLocal8Bit(argv[3]);
    LoggingService::init(QString::fromLocal8Bit(argv[4]));

    ProviderContainer container;
    // Only the queue's replay: the downloads of the sign-in and refresh are not run here.
    SyncRegistry full;
    registerSellSyncSteps(full);
    registerPurchaseSyncSteps(full);
    replay_client::configure(container,
                             {.baseUrl = baseUrl, .secret = secret, .database = app_schema::createDatabase(database)},
                             replay_client::replayHandlers(full));
    // Its start-up task, watchdog and retry within a second.
    container.overrideWithBuild<SyncService>(syncServiceProvider, [](Ref& ref) {
        SyncService::Options options;
        options.startupDelay = std::chrono::milliseconds(200);
        options.watchdogInterval = std::chrono::milliseconds(400);
        options.retryDelay = std::chrono::milliseconds(300);
        return std::make_unique<SyncService>(ref, options);
    });
    container.read(connectivityServiceProvider);
    container.read(connectivityStateProvider).set(ConnectivityState::data(ConnectivityResult::ethernet));

    return replay_client::run(app, [&container, secret, mode] { return replay(container, secret, mode); });
}
