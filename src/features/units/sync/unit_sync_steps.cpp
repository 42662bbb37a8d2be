/*
 * Hooks units into the sync registry: their queued operations, their download in the first sync
 * and their part of the full refresh.
 */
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
    step.rights = {QStringLiteral("unit.view")};
    registerEntitySyncSteps<UnitSyncHandler>(registry, QStringLiteral("Unit"), unitRepositoryProvider, std::move(step));

    // Second in the full refresh, after the catalogue: the same download every time.
    FullRefreshPart refresh;
    refresh.name = QStringLiteral("Unit");
    refresh.order = 2;
    // Captures nothing, so the coroutine depends on no closure. It reads the repository when the
    // refresh runs, not at registration, and ref must stay valid until the download ends.
    refresh.full = [](Ref& ref, FullRefreshRun&) -> QCoro::Task<void> { co_await ref.read(unitRepositoryProvider).syncAndCache(); };
    registry.addFullRefreshPart(std::move(refresh));
}
