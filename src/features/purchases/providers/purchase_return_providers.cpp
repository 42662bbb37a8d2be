/*
 * Wires the purchase return service, the repository that uses it and a notifier per purchase id
 * that loads the purchase through that repository. Reading the notifier provider therefore pulls
 * in the repository and its database, while the service is resolved only when a call needs it.
 */
#include "features/purchases/providers/purchase_return_providers.h"

#include "core/database/database_providers.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "features/purchases/repositories/purchase_return_repository.h"
#include "features/purchases/service/purchase_return_service.h"

const Provider<PurchaseReturnService> purchaseReturnServiceProvider{QStringLiteral("purchaseReturnService"),
                                                                    &createService<PurchaseReturnService>};

const Provider<PurchaseReturnRepository> purchaseReturnRepositoryProvider{
    QStringLiteral("purchaseReturnRepository"), [](Ref& ref) {
        // The container's address is kept because the getter runs after this factory has returned;
        // the container must outlive the repository.
        ProviderContainer* c = &ref.container();
        return std::make_unique<PurchaseReturnRepository>(
            [c]() -> PurchaseReturnService& { return c->read(purchaseReturnServiceProvider); }, &ref.read(localDatabaseProvider));
    }};

const ProviderFamily<OriginalPurchaseForReturnNotifier, qint64> originalPurchaseForReturnProvider{
    QStringLiteral("originalPurchaseForReturn"),
    [](Ref& ref, const qint64& id) {
        // The fetch keeps this raw pointer, so the repository must live as long as the notifier
        // can fetch.
        PurchaseReturnRepository* repository = &ref.read(purchaseReturnRepositoryProvider);
        return std::make_unique<OriginalPurchaseForReturnNotifier>([repository, id]() -> QCoro::Task<PurchaseReturn> {
            logger().info(QStringLiteral("[OriginalPurchaseForReturnProvider] Fetching original purchase for return ID: %1").arg(id));
            co_return co_await repository->getOriginalPurchaseForReturn(id);
        });
    },
    ProviderOptions{.autoDispose = true}};
