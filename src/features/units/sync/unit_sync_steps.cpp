#include "features/units/sync/unit_sync_steps.h"

#include "core/entity/entity_sync_steps.h"
#include "features/units/providers/unit_providers.h"
#include "features/units/repositories/unit_repository.h"
#include "features/units/sync/unit_sync_handler.h"

UnitSyncHandler::UnitSyncHandler(Ref& ref) : UnitSyncHandler(ref.read(unitServiceProvider), ref.read(unitDaoProvider)) {}

void registerUnitSyncSteps(SyncRegistry& registry)
{
    InitialSyncStep step;
    step.phase = InitialSyncPhase::FirstGroup;
    step.key = QStringLiteral("sync_step_fetching_units");
    step.pct = 0.20;
    step.enabled = [](const InitialSyncPermissions& p) { return p.units; };
    registerEntitySyncSteps<UnitSyncHandler>(registry, QStringLiteral("Unit"), unitRepositoryProvider, std::move(step));

    registry.fullRefresh.units = [](Ref& ref) -> QCoro::Task<void> { co_await ref.read(unitRepositoryProvider).syncAndCache(); };
}
