#include "features/brands/providers/brand_providers.h"

#include "core/connectivity/connectivity_service.h"
#include "core/logging/logger.h"
#include "core/sync/sync_service.h"
#include "features/brands/repositories/brand_repository.h"
#include "core/database/core_dao_providers.h"

const MemberProvider<BrandDao> brandDaoProvider = databaseMemberProvider<BrandDao>(QStringLiteral("brandDao"));
const Provider<BrandService> brandServiceProvider{QStringLiteral("brandService"), &createService<BrandService>};

const Provider<BrandRepository> brandRepositoryProvider{
    QStringLiteral("brandRepository"), [](Ref& ref) {
        ProviderContainer& container = ref.container();
        return std::make_unique<BrandRepository>(ref.watch(brandServiceProvider), ref.watch(brandDaoProvider),
                                                 ref.watch(queuedOperationDaoProvider),
                                                 [&container]() { container.read(syncServiceProvider).startSync(); },
                                                 [&container]() { return container.read(isConnectedProvider).value(); });
    }};

const Provider<FetchNotifier<QList<Brand>>> brandListProvider{
    QStringLiteral("brandList"),
    [](Ref& ref) {
        BrandRepository* repository = &ref.watch(brandRepositoryProvider);
        return std::make_unique<FetchNotifier<QList<Brand>>>([repository] {
            logger().info(QStringLiteral("[brandListProvider] Fetching brands from the repository..."));
            return repository->getAll();
        });
    },
    ProviderOptions{.autoDispose = true}};
