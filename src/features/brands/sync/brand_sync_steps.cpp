/*
 * Compiles the kit's templates for BrandEntity, which the extern template declarations in the
 * service and handler headers rely on, and registers the brand sync with its service, DAO and
 * repository providers.
 */
#include "features/brands/sync/brand_sync_steps.h"

#include "core/entity/entity_sync_steps.h"
#include "features/brands/providers/brand_providers.h"
#include "features/brands/repositories/brand_repository.h"

// The kit's classes for brands, compiled here once.
ENTITY_KIT_INSTANTIATION(BrandEntity)

void registerBrandSyncSteps(SyncRegistry& registry)
{
    registerEntitySyncSteps<BrandEntity>(registry, brandServiceProvider, brandDaoProvider, brandRepositoryProvider,
                                         {.key = QStringLiteral("sync_step_fetching_brands"), .pct = 0.30,
                                          .rights = {QStringLiteral("brand.view")}});
}
