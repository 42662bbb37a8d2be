/*
 * Compiles the kit's warranty classes, defines the warranty providers and registers the warranty
 * sync steps, which receive the service, DAO and repository providers.
 */
#include "features/warranties/providers/warranty_providers.h"

#include "core/entity/entity_providers.h"
#include "core/entity/entity_sync_steps.h"
#include "features/warranties/repositories/warranty_repository.h"

// The kit's classes for warranties, compiled here once.
ENTITY_KIT_INSTANTIATION(WarrantyEntity)

ENTITY_PROVIDERS(localFirst, warrantyDaoProvider, warrantyServiceProvider, warrantyRepositoryProvider, warrantyListProvider);

void registerWarrantySyncSteps(SyncRegistry& registry)
{
    // The download is tied to "product.view", one of the two rights that also open the warranty
    // list.
    registerEntitySyncSteps<WarrantyEntity>(registry, warrantyServiceProvider, warrantyDaoProvider, warrantyRepositoryProvider,
                                            {.key = QStringLiteral("sync_step_fetching_warranties"), .pct = 0.35,
                                             .rights = {QStringLiteral("product.view")}});
}
