#include "features/categories/sync/category_sync_steps.h"

#include "core/sync/sync_registry.h"
#include "features/categories/providers/category_providers.h"

void registerCategorySyncSteps(SyncRegistry& registry)
{
    InitialSyncStep clear;
    clear.phase = InitialSyncPhase::Clearing;
    clear.key = QStringLiteral("sync_step_initializing_local");
    clear.pct = 0.15;
    clear.task = [](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> { co_await ref.read(categoryDaoProvider).clearSyncedCategoriesByType(); };
    registry.addInitialSyncStep(std::move(clear));
}
