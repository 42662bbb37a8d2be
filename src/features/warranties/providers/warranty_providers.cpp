#include "features/warranties/providers/warranty_providers.h"

#include "core/logging/logger.h"
#include "features/warranties/repositories/warranty_repository.h"
#include "core/entity/entity_providers.h"

const MemberProvider<WarrantyDao> warrantyDaoProvider = databaseMemberProvider<WarrantyDao>(QStringLiteral("warrantyDao"));
const Provider<WarrantyService> warrantyServiceProvider{QStringLiteral("warrantyService"), &createService<WarrantyService>};
const Provider<WarrantyRepository> warrantyRepositoryProvider = entity_kit::localFirstRepositoryProvider<WarrantyRepository>(
    QStringLiteral("warrantyRepository"), warrantyServiceProvider, warrantyDaoProvider);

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
