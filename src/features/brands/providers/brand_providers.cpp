#include "features/brands/providers/brand_providers.h"

#include "features/brands/repositories/brand_repository.h"
#include "core/entity/entity_providers.h"

const MemberProvider<BrandDao> brandDaoProvider = databaseMemberProvider<BrandDao>(QStringLiteral("brandDao"));
const Provider<BrandService> brandServiceProvider{QStringLiteral("brandService"), &createService<BrandService>};
const Provider<BrandRepository> brandRepositoryProvider =
    entity_kit::localFirstRepositoryProvider<BrandRepository>(QStringLiteral("brandRepository"), brandServiceProvider, brandDaoProvider);
const Provider<FetchNotifier<QList<Brand>>> brandListProvider =
    entity_kit::localListProvider(QStringLiteral("brandList"), brandRepositoryProvider);
