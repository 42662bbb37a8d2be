#include "features/brands/sync/brand_sync_steps.h"

#include "core/sync/sync_registry.h"
#include "features/brands/providers/brand_providers.h"
#include "features/brands/sync/brand_sync_handler.h"

void registerBrandSyncSteps(SyncRegistry& registry)
{
    registry.addHandler(QStringLiteral("Brand"), [](Ref& ref) { return std::make_unique<BrandSyncHandler>(ref); });

    InitialSyncStep step;
    step.phase = InitialSyncPhase::FirstGroup;
    step.key = QStringLiteral("sync_step_fetching_brands");
    step.pct = 0.30;
    step.enabled = [](const InitialSyncPermissions& p) { return p.brands; };
    step.task = [](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> {
        co_await ref.read(brandRepositoryProvider).syncAndCacheBrands();
    };
    registry.addInitialSyncStep(std::move(step));
}
