#include "features/brands/sync/brand_sync_steps.h"

#include "core/entity/entity_sync_steps.h"
#include "features/brands/providers/brand_providers.h"
#include "features/brands/repositories/brand_repository.h"
#include "features/brands/sync/brand_sync_handler.h"

// The kit's classes for this entity, compiled here once: the headers that
// derive from them declare them extern, so the other units that include them
// do not compile them again.
template class EntityDao<BrandEntity>;
template class LocalFirstRepository<BrandEntity>;
template class EntityService<BrandEntity>;
template class EntitySyncHandler<BrandEntity>;

BrandSyncHandler::BrandSyncHandler(Ref& ref) : BrandSyncHandler(ref.read(brandServiceProvider), ref.read(brandDaoProvider)) {}

void registerBrandSyncSteps(SyncRegistry& registry)
{
    InitialSyncStep step;
    step.phase = InitialSyncPhase::FirstGroup;
    step.key = QStringLiteral("sync_step_fetching_brands");
    step.pct = 0.30;
    step.rights = {QStringLiteral("brand.view")};
    registerEntitySyncSteps<BrandSyncHandler>(registry, QStringLiteral("Brand"), brandRepositoryProvider, std::move(step));
}
