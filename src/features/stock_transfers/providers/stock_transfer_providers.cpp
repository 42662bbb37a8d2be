#include "features/stock_transfers/providers/stock_transfer_providers.h"

#include "core/connectivity/connectivity_service.h"
#include "core/session/auth_provider.h"
#include "core/sync/sync_service.h"
#include "features/stock_transfers/database/stock_transfer_dao.h"
#include "features/stock_transfers/repositories/stock_transfer_repository.h"
#include "features/stock_transfers/service/stock_transfer_service.h"

const MemberProvider<StockTransferDao> stockTransferDaoProvider = databaseMemberProvider<StockTransferDao>(QStringLiteral("stockTransferDao"));

const Provider<StockTransferRepository> stockTransferRepositoryProvider{
    QStringLiteral("stockTransferRepository"), [](Ref& ref) {
        ProviderContainer* container = &ref.container();
        return std::make_unique<StockTransferRepository>(
            ref.watch(stockTransferServiceProvider), ref.watch(stockTransferDaoProvider),
            [container] { return container->read(isConnectedProvider).value(); },
            [container] { container->read(syncServiceProvider).startSync(); },
            [container]() -> qint64 {
                const auto* user = container->read(loggedInUserProvider).state().valueOrNull();
                return user && user->has_value() ? (*user)->id : 0;
            });
    }};
