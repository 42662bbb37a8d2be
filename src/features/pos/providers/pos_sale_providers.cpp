/*
 * Connects the sale flow to the running program: it builds the contexts through which
 * PosRepository and PosActions reach the cart, the signed-in user, the sync service and the
 * screens. Their closures look things up through the container at each call, so one actions object
 * can see a sale through while the objects behind it are replaced. Sales recovered from an
 * interrupted run are announced to the list of unsent sales, if there is one, and then handed to a
 * sync.
 */
#include "features/pos/providers/pos_sale_providers.h"

#include "core/connectivity/connectivity_service.h"
#include "core/database/database_providers.h"
#include "core/logging/logger.h"
#include "core/session/auth_provider.h"
#include "core/session/business_state_registry.h"
#include "core/sync/sync_service.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/service/pos_service.h"
#include "features/sell/database/sell_dao.h"
#include "features/sell/providers/sell_providers.h"
#include "core/database/core_dao_providers.h"

#include <QJsonArray>

const Provider<ValueNotifier<std::optional<SellDetailsModel>>> posEditingSaleProvider{
    QStringLiteral("posEditingSale"),
    [](Ref&) { return std::make_unique<ValueNotifier<std::optional<SellDetailsModel>>>(std::nullopt); }};

const Provider<ValueNotifier<std::optional<QString>>> posSaleNoticeProvider{
    QStringLiteral("posSaleNotice"),
    [](Ref&) { return std::make_unique<ValueNotifier<std::optional<QString>>>(std::nullopt); }};

PosRepositoryContext posRepositoryContext(Ref& ref)
{
    ProviderContainer* container = &ref.container();
    PosRepositoryContext context;
    // Asked at each call: a repository rebuilt for each change of connectivity
    // would be freed under the sale waiting on the server.
    context.online = [container] { return container->read(isConnectedProvider).value(); };
    // Gives none when the login state holds no data and also when it holds no user.
    context.currentUserId = [container]() -> std::optional<qint64> {
        const LoggedInUser& user = container->read(loggedInUserProvider).state();
        if (!user.isData() || !user.value())
            return std::nullopt;
        return user.value()->id;
    };
    // An ordinary sync; recoverInterruptedSales and forceSync pass true to force one.
    context.startSync = [container] { container->read(syncServiceProvider).requestSync(false); };
    context.saleOnServer = [container](qint64 serverId) { notifySaleOnServer(*container, serverId); };
    context.savedCartKey = CartNotifier::kAutosaveKey;
    return context;
}

// With nothing recovered it ends without a reload or a sync. The container is used again after the
// wait, so it must outlive the whole coroutine.
QCoro::Task<void> recoverInterruptedSales(ProviderContainer& container)
{
    try {
        const QList<SellDetailsModel> kept = co_await container.read(posRepositoryProvider).recoverInterruptedSales();
        if (kept.isEmpty())
            co_return;
        // Reading the provider would create the notifier just to reload it; one made later loads
        // the recovered sales by itself.
        if (container.exists(unsyncedSellsProvider))
            container.read(unsyncedSellsProvider).reload();
        container.read(syncServiceProvider).requestSync(true);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("PosRepository: the sales left on their way to the server could not be kept: ")
                       + QString::fromUtf8(e.what()));
    }
}

// The three watched objects decide when the repository is remade; its context reads login and
// connectivity through the container and so adds no dependency of its own.
const Provider<PosRepository> posRepositoryProvider{
    QStringLiteral("posRepository"), [](Ref& ref) {
        return std::make_unique<PosRepository>(ref.watch(sellServiceProvider), ref.watch(localDatabaseProvider),
                                               ref.watch(cashRegisterTotalsProvider), posRepositoryContext(ref));
    }};

const Provider<CustomerOverdueRepository> customerOverdueRepositoryProvider{
    QStringLiteral("customerOverdueRepository"),
    [](Ref& ref) { return std::make_unique<CustomerOverdueRepository>(ref.watch(posServiceProvider)); }};

const Provider<UnsyncedSellsRepository> unsyncedSellsRepositoryProvider{
    QStringLiteral("unsyncedSellsRepository"), [](Ref& ref) {
        AppDatabase& db = ref.watch(localDatabaseProvider);
        return std::make_unique<UnsyncedSellsRepository>(db.dao<SellDao>(), ref.watch(customerDaoProvider),
                                                         ref.watch(queuedOperationDaoProvider));
    }};

// Watches nothing, so the object is not remade under a sale that is still waiting on the server.
const Provider<PosActions> posActionsProvider{
    QStringLiteral("posActions"), [](Ref& ref) {
        ProviderContainer* c = &ref.container();
        PosActionsContext context;
        // The written return type keeps the reference to the live cart; plain deduction would drop
        // it and ask for a copy.
        context.cart = [c]() -> CartNotifier& { return c->read(cartProvider); };
        context.selectedLocationId = [c] { return c->read(selectedLocationIdProvider).state(); };
        context.editingSale = [c] { return c->read(posEditingSaleProvider).state(); };
        context.clearEditingSale = [c] { c->read(posEditingSaleProvider).set(std::nullopt); };
        context.repository = [c]() -> PosRepository& { return c->read(posRepositoryProvider); };
        context.settings = &ref.read(posSettingsRepositoryProvider);
        context.customerOverdue = [c](qint64 id) { return c->read(customerOverdueRepositoryProvider).overdueOf(id); };
        // The sales repository is rebuilt on each change of connectivity: read at the time of use.
        context.fetchSellDetails = [c](qint64 id) { return c->read(sellRepositoryProvider).getSellDetails(id); };
        // Awaits the settlement here instead of returning its task: the array of payments is a
        // local of this coroutine and has to live until the call that uses it has ended. The
        // payments come by value for the same reason.
        context.settleResidual = [c](qint64 id, QList<QJsonObject> payments,
                                     double total) -> QCoro::Task<std::optional<SettledResidual>> {
            QJsonArray tendered;
            for (const QJsonObject& p : payments)
                tendered.append(p);
            co_return co_await c->read(sellRepositoryProvider).settleFullPaymentResidual(id, tendered, total);
        };
        // A new notice replaces one that has not been cleared yet.
        context.notice = [c](QString text) { c->read(posSaleNoticeProvider).set(std::move(text)); };
        context.lowerShownStock = [c](int product, int variation, int location, double quantity) {
            c->read(paginatedProductsProvider).updateProductQuantityInList(product, variation, location, quantity);
        };
        context.afterSave = [c] {
            if (c->exists(unsyncedSellsProvider))
                c->read(unsyncedSellsProvider).reload();
        };
        context.forceSync = [c] { c->read(syncServiceProvider).requestSync(true); };
        return std::make_unique<PosActions>(std::move(context));
    }};

const Provider<UnsyncedSellsNotifier> unsyncedSellsProvider{
    QStringLiteral("unsyncedSells"),
    [](Ref& ref) {
        auto notifier = std::make_unique<UnsyncedSellsNotifier>(ref.watch(unsyncedSellsRepositoryProvider));
        // The notifier may be dropped while this first load is still waiting; its destructor then
        // clears the flag that the load tests before touching the object.
        notifier->reload();
        return notifier;
    },
    ProviderOptions{.autoDispose = true}};

// Once dropped, the edited sale starts again at none, so a sale opened by one user is not carried
// into the next session.
void registerPosSaleBusinessState(BusinessStateRegistry& registry)
{
    registry.add(posEditingSaleProvider);
    registry.add(unsyncedSellsProvider);
}
