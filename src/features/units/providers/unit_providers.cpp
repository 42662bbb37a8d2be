#include "features/units/providers/unit_providers.h"

#include "features/units/repositories/unit_repository.h"
#include "core/entity/entity_providers.h"
#include "core/entity/entity_sync_steps.h"

// The kit's classes for this entity, compiled here once.
ENTITY_KIT_INSTANTIATION(UnitEntity)

ENTITY_PROVIDERS(localFirst, unitDaoProvider, unitServiceProvider, unitRepositoryProvider, unitsProvider);

void registerUnitSyncSteps(SyncRegistry& registry)
{
    registerEntitySyncSteps<UnitEntity>(registry, unitServiceProvider, unitDaoProvider, unitRepositoryProvider,
                                        {.key = QStringLiteral("sync_step_fetching_units"), .pct = 0.20,
                                         .rights = {QStringLiteral("unit.view")}});
    // Second in the full refresh, after the catalogue.
    addEntityFullRefreshPart(registry, QStringLiteral("Unit"), 2, unitRepositoryProvider);
}
