/*
 * Wires the sales-return feature together: the service, the repository, the returns list and the
 * listeners told about a synced return. The list's loader asks the repository, which is built from
 * the service, the DAOs and the sales repository. Once a return has reached the server,
 * invalidateAfterSellReturn drops the list and calls the listeners kept in the given container.
 */
#include "features/sell_return/providers/sell_return_providers.h"

#include "core/connectivity/connectivity_service.h"
#include "core/http/base_service.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/products/providers/product_list_provider.h"
#include "features/sell/providers/sell_providers.h"
#include "features/sell_return/repositories/sell_return_repository.h"
#include "features/sell_return/service/sell_return_service.h"

const Provider<SellReturnService> sellReturnServiceProvider{QStringLiteral("sellReturnService"),
                                                            &createService<SellReturnService>};

const Provider<SellReturnRepository> sellReturnRepositoryProvider{QStringLiteral("sellReturnRepository"), [](Ref& ref) {
    // Asked at each call, so that a change of connectivity never rebuilds the
    // repository under a return waiting on the server. Not yet known counts as offline.
    ProviderContainer* container = &ref.container();
    // The function is kept by the repository and runs long after this builder has returned, so it
    // holds the container by pointer. The container must outlive the repository.
    auto online = [container] {
        const ConnectivityState& state = container->read(connectivityProvider).state();
        return state.hasValue() && state.value() != ConnectivityResult::none;
    };
    return std::make_unique<SellReturnRepository>(
        ref.watch(sellReturnServiceProvider), ref.watch(sellDaoProvider), ref.watch(sellPaymentLineDaoProvider),
        ref.watch(customerDaoProvider), ref.watch(productDaoProvider), ref.watch(locationDaoProvider),
        ref.watch(sellReturnDaoProvider), ref.watch(sellRepositoryProvider), online);
}};

const Provider<SellReturnListNotifier> sellReturnListProvider{
    QStringLiteral("sellReturnList"),
    [](Ref& ref) {
        SellReturnRepository& repository = ref.watch(sellReturnRepositoryProvider);
        // The captured reference lives in the lambda object, not in the coroutine's frame, so the
        // lambda must stay alive while a fetch is suspended.
        return std::make_unique<SellReturnListNotifier>([&repository]() -> QCoro::Task<QList<SellReturnListItem>> {
            const PaginatedResponse<SellReturnListItem> page = co_await repository.getPaginatedSellReturns();
            logger().info(QStringLiteral("[sellReturnListProvider] Fetched %1 returns successfully.").arg(page.data.size()));
            co_return page.data;
        });
    },
    ProviderOptions{.autoDispose = true}};

const Provider<SellReturnSyncedListeners> sellReturnSyncedListenersProvider{
    QStringLiteral("sellReturnSyncedListeners"), [](Ref&) { return std::make_unique<SellReturnSyncedListeners>(); }};

void addSellReturnSyncedListener(ProviderContainer& container, SellReturnSyncedListener listener)
{
    // Duplicates are not filtered: a listener added twice is called twice.
    container.read(sellReturnSyncedListenersProvider).listeners.append(std::move(listener));
}

void invalidateAfterSellReturn(ProviderContainer& container, std::optional<qint64> saleId)
{
    container.invalidate(sellReturnListProvider);
    // A copy: a listener may add another.
    const QList<SellReturnSyncedListener> listeners = container.read(sellReturnSyncedListenersProvider).listeners;
    // Listeners run in the order they were added. One added during this loop is first called next
    // time, and an exception from one stops the rest.
    for (const SellReturnSyncedListener& listener : listeners)
        listener(container, saleId);
}

// Defined after the repository provider that names it. That works because the builder's body runs
// only when a repository is created, which must not happen during static initialisation.
const MemberProvider<SellReturnDao> sellReturnDaoProvider =
    databaseMemberProvider<SellReturnDao>(QStringLiteral("sellReturnDao"));
