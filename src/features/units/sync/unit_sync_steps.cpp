#include "features/units/sync/unit_sync_steps.h"

#include "core/sync/sync_registry.h"
#include "features/units/providers/unit_providers.h"

void registerUnitSyncSteps(SyncRegistry& registry)
{
    InitialSyncStep clear;
    clear.phase = InitialSyncPhase::Clearing;
    clear.key = QStringLiteral("sync_step_initializing_local");
    clear.pct = 0.15;
    clear.task = [](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> { co_await ref.read(unitDaoProvider).clearAllSyncedUnits(); };
    registry.addInitialSyncStep(std::move(clear));
}
