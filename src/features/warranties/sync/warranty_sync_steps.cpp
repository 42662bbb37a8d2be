#include "features/warranties/sync/warranty_sync_steps.h"

#include "core/entity/entity_sync_steps.h"
#include "features/warranties/providers/warranty_providers.h"
#include "features/warranties/repositories/warranty_repository.h"
#include "features/warranties/sync/warranty_sync_handler.h"

// The kit's classes for this entity, compiled here once: the headers that
// derive from them declare them extern, so the other units that include them
// do not compile them again.
template class EntityDao<WarrantyEntity>;
template class LocalFirstRepository<WarrantyEntity>;
template class EntityService<WarrantyEntity>;
template class EntitySyncHandler<WarrantyEntity>;

WarrantySyncHandler::WarrantySyncHandler(Ref& ref)
    : WarrantySyncHandler(ref.read(warrantyServiceProvider), ref.read(warrantyDaoProvider))
{
}

void registerWarrantySyncSteps(SyncRegistry& registry)
{
    InitialSyncStep step;
    step.phase = InitialSyncPhase::FirstGroup;
    step.key = QStringLiteral("sync_step_fetching_warranties");
    step.pct = 0.35;
    step.rights = {QStringLiteral("product.view")};
    registerEntitySyncSteps<WarrantySyncHandler>(registry, QStringLiteral("Warranty"), warrantyRepositoryProvider,
                                                 std::move(step));
}
