#include "features/brands/sync/brand_sync_steps.h"

#include "core/sync/sync_registry.h"
#include "features/brands/providers/brand_providers.h"

void registerBrandSyncSteps(SyncRegistry& registry)
{
    InitialSyncStep clear;
    clear.phase = InitialSyncPhase::Clearing;
    clear.key = QStringLiteral("sync_step_initializing_local");
    clear.pct = 0.15;
    clear.task = [](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> { co_await ref.read(brandDaoProvider).clearAllSyncedBrands(); };
    registry.addInitialSyncStep(std::move(clear));
}
