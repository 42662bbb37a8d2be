#include "features/units/sync/unit_sync_steps.h"

#include "core/sync/sync_registry.h"
#include "features/units/providers/unit_providers.h"
#include "features/units/sync/unit_sync_handler.h"

void registerUnitSyncSteps(SyncRegistry& registry)
{
    registry.addHandler(QStringLiteral("Unit"), [](Ref& ref) { return std::make_unique<UnitSyncHandler>(ref); });

    InitialSyncStep step;
    step.phase = InitialSyncPhase::FirstGroup;
    step.key = QStringLiteral("sync_step_fetching_units");
    step.pct = 0.20;
    step.enabled = [](const InitialSyncPermissions& p) { return p.units; };
    step.task = [](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> {
        co_await ref.read(unitRepositoryProvider).syncAndCacheUnits();
    };
    registry.addInitialSyncStep(std::move(step));

    registry.fullRefresh.units = [](Ref& ref) -> QCoro::Task<void> {
        co_await ref.read(unitRepositoryProvider).syncAndCacheUnits();
    };
}
