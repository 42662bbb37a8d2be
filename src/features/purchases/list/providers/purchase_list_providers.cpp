/*
 * Wires the purchases lists together: the offline store on the local database, and the repository
 * on that store, the settings and three server calls. The calls look up the workflow service each
 * time they run, while the store and settings are obtained as the repository is built.
 */
#include "features/purchases/list/providers/purchase_list_providers.h"

#include "core/database/core_dao_providers.h"
#include "core/database/database_providers.h"
#include "core/providers/provider_container.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "features/sells_workflow/service/sales_workflow_service.h"

const Provider<PurchaseOfflineStore> purchaseOfflineStoreProvider{
    QStringLiteral("purchaseOfflineStore"),
    [](Ref& ref) { return std::make_unique<PurchaseOfflineStore>(ref.watch(localDatabaseProvider)); }};

const Provider<PurchaseListRepository> purchaseListRepositoryProvider{
    QStringLiteral("purchaseListRepository"), [](Ref& ref) {
        // The calls outlive this builder, so they capture the container's pointer by value and not
        // the local `ref`; the container must outlive the repository.
        ProviderContainer* c = &ref.container();
        PurchaseListCalls calls;
        calls.list = [c](QJsonObject query) { return c->read(salesWorkflowServiceProvider).getPurchasesList(std::move(query)); };
        calls.offlinePack = [c](QString list, int page, std::optional<QString> since) {
            return c->read(salesWorkflowServiceProvider).getPurchasesOffline(std::move(list), page, std::move(since));
        };
        calls.action = [c](qint64 id, QString action, std::optional<QJsonObject> body) {
            return c->read(salesWorkflowServiceProvider).purchaseAction(id, std::move(action), std::move(body));
        };
        return std::make_unique<PurchaseListRepository>(std::move(calls), ref.watch(purchaseOfflineStoreProvider),
                                                        ref.watch(appSettingsDaoProvider));
    }};

// `list` is taken by value so that it lives on while the coroutine is suspended. A failed refresh
// throws through to the caller.
QCoro::Task<void> refreshPurchaseOfflineCopy(ProviderContainer& container, QString list)
{
    co_await container.read(purchaseListRepositoryProvider).refreshOfflineCopy(std::move(list));
}
