/*
 * Builds the local store access and the repository of stock adjustments for the provider
 * container. The repository watches its service and DAO, while connection state and sync reach it
 * as callbacks.
 */
#include "features/stock_adjustments/providers/stock_adjustment_providers.h"

#include "core/connectivity/connectivity_service.h"
#include "core/sync/sync_service.h"
#include "features/stock_adjustments/database/stock_adjustment_dao.h"
#include "features/stock_adjustments/repositories/stock_adjustment_repository.h"
#include "features/stock_adjustments/service/stock_adjustment_service.h"

const MemberProvider<StockAdjustmentDao> stockAdjustmentDaoProvider =
    databaseMemberProvider<StockAdjustmentDao>(QStringLiteral("stockAdjustmentDao"));

const Provider<StockAdjustmentRepository> stockAdjustmentRepositoryProvider{
    QStringLiteral("stockAdjustmentRepository"), [](Ref& ref) {
        // The callbacks stay in the repository long after this builder has returned, so they hold
        // the container's address and not `ref`, which is a parameter of this call.
        ProviderContainer* container = &ref.container();
        return std::make_unique<StockAdjustmentRepository>(
            ref.watch(stockAdjustmentServiceProvider), ref.watch(stockAdjustmentDaoProvider),
            [container] { return container->read(isConnectedProvider).value(); },
            [container] { container->read(syncServiceProvider).requestSync(); });
    }};
