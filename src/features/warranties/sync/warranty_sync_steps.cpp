#include "features/warranties/sync/warranty_sync_steps.h"

#include "core/sync/sync_registry.h"
#include "features/warranties/providers/warranty_providers.h"
#include "features/warranties/sync/warranty_sync_handler.h"

void registerWarrantySyncSteps(SyncRegistry& registry)
{
    registry.addHandler(QStringLiteral("Warranty"), [](Ref& ref) { return std::make_unique<WarrantySyncHandler>(ref); });

    InitialSyncStep step;
    step.phase = InitialSyncPhase::FirstGroup;
    step.key = QStringLiteral("sync_step_fetching_warranties");
    step.pct = 0.35;
    step.enabled = [](const InitialSyncPermissions& p) { return p.products; };
    step.task = [](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> {
        co_await ref.read(warrantyRepositoryProvider).syncAndCacheWarranties();
    };
    registry.addInitialSyncStep(std::move(step));
}
