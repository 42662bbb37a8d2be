#include "features/tax_rates/sync/tax_rate_sync_steps.h"

#include "core/sync/sync_registry.h"
#include "features/tax_rates/providers/tax_rate_providers.h"

void registerTaxRateSyncSteps(SyncRegistry& registry)
{
    InitialSyncStep clear;
    clear.phase = InitialSyncPhase::Clearing;
    clear.key = QStringLiteral("sync_step_initializing_local");
    clear.pct = 0.15;
    clear.task = [](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> { co_await ref.read(taxRateDaoProvider).clearAllTaxRates(); };
    registry.addInitialSyncStep(std::move(clear));

    InitialSyncStep step;
    step.phase = InitialSyncPhase::FirstGroup;
    step.key = QStringLiteral("sync_step_fetching_taxes");
    step.pct = 0.55;
    step.enabled = [](const InitialSyncPermissions& p) { return p.admin || p.taxes; };
    step.task = [](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> {
        co_await ref.read(taxRateRepositoryProvider).syncAndCacheAllTaxes();
    };
    registry.addInitialSyncStep(std::move(step));
}
