#include "features/tax_rates/sync/tax_rate_sync_steps.h"

#include "core/sync/sync_registry.h"
#include "features/tax_rates/providers/tax_rate_providers.h"
#include "features/tax_rates/repositories/tax_rate_repository.h"

// The kit's classes for this entity, compiled here once: the headers that
// derive from them declare them extern, so the other units that include them
// do not compile them again.
template class OnlineEntityRepository<TaxRateEntity>;
template class EntityService<TaxRateEntity>;

void registerTaxRateSyncSteps(SyncRegistry& registry)
{
    // The download replaces the cache in one transaction once the list has
    // arrived, so nothing is cleared before it.
    InitialSyncStep step;
    step.phase = InitialSyncPhase::FirstGroup;
    step.key = QStringLiteral("sync_step_fetching_taxes");
    step.pct = 0.55;
    step.rights = {QStringLiteral("tax_rate.view")};
    step.task = [](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> {
        co_await ref.read(taxRateRepositoryProvider).syncAndCacheAllTaxes();
    };
    registry.addInitialSyncStep(std::move(step));
}
