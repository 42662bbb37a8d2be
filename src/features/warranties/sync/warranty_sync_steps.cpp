#include "features/warranties/sync/warranty_sync_steps.h"

#include "core/sync/sync_registry.h"
#include "features/warranties/providers/warranty_providers.h"

void registerWarrantySyncSteps(SyncRegistry& registry)
{
    InitialSyncStep clear;
    clear.phase = InitialSyncPhase::Clearing;
    clear.key = QStringLiteral("sync_step_initializing_local");
    clear.pct = 0.15;
    clear.task = [](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> { co_await ref.read(warrantyDaoProvider).clearSyncedWarranties(); };
    registry.addInitialSyncStep(std::move(clear));
}
