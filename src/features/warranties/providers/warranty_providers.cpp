#include "features/warranties/providers/warranty_providers.h"

#include "core/database/queued_operation_dao.h"
#include "core/logging/logger.h"
#include "core/sync/sync_service.h"
#include "features/warranties/repositories/warranty_repository.h"
#include "core/database/core_dao_providers.h"

const MemberProvider<WarrantyDao> warrantyDaoProvider = databaseMemberProvider<WarrantyDao>(QStringLiteral("warrantyDao"));
const Provider<WarrantyService> warrantyServiceProvider{QStringLiteral("warrantyService"), &createService<WarrantyService>};

const Provider<WarrantyRepository> warrantyRepositoryProvider{
    QStringLiteral("warrantyRepository"), [](Ref& ref) {
        ProviderContainer& container = ref.container();
        return std::make_unique<WarrantyRepository>(ref.watch(warrantyServiceProvider), ref.watch(warrantyDaoProvider),
                                                    ref.watch(queuedOperationDaoProvider),
                                                    [&container]() { container.read(syncServiceProvider).startSync(); });
    }};

const Provider<FetchNotifier<WarrantyList>> warrantyListProvider{
    QStringLiteral("warrantyList"),
    [](Ref& ref) {
        WarrantyRepository* repository = &ref.watch(warrantyRepositoryProvider);
        return std::make_unique<FetchNotifier<WarrantyList>>([repository]() -> QCoro::Task<WarrantyList> {
            logger().info(QStringLiteral("[warrantyListProvider] Fetching warranties from the repository..."));
            WarrantyList list;
            list.items = co_await repository->getAll();
            co_return list;
        });
    },
    ProviderOptions{.autoDispose = true}};

const Provider<DurationTypes> durationTypesProvider{QStringLiteral("durationTypes"),
                                                    [](Ref&) { return std::make_unique<DurationTypes>(); }};
