#include "features/brands/sync/brand_sync_steps.h"

#include "core/entity/entity_sync_steps.h"
#include "features/brands/providers/brand_providers.h"
#include "features/brands/repositories/brand_repository.h"
#include "features/brands/sync/brand_sync_handler.h"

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
