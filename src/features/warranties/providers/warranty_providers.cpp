#include "features/warranties/providers/warranty_providers.h"

#include "core/entity/entity_providers.h"
#include "core/entity/entity_sync_steps.h"
#include "features/warranties/repositories/warranty_repository.h"

// The kit's classes for warranties, compiled here once.
ENTITY_KIT_INSTANTIATION(WarrantyEntity)

const MemberProvider<WarrantyDao> warrantyDaoProvider = databaseMemberProvider<WarrantyDao>(QStringLiteral("warrantyDao"));
const Provider<WarrantyService> warrantyServiceProvider{QStringLiteral("warrantyService"), &createService<WarrantyService>};
const Provider<WarrantyRepository> warrantyRepositoryProvider = entity_kit::localFirstRepositoryProvider<WarrantyRepository>(
    QStringLiteral("warrantyRepository"), warrantyServiceProvider, warrantyDaoProvider);
const Provider<FetchNotifier<QList<Warranty>>> warrantyListProvider =
    entity_kit::localListProvider(QStringLiteral("warrantyList"), warrantyRepositoryProvider);

void registerWarrantySyncSteps(SyncRegistry& registry)
{
    registerEntitySyncSteps<WarrantyEntity>(registry, warrantyServiceProvider, warrantyDaoProvider, warrantyRepositoryProvider,
                                            {.key = QStringLiteral("sync_step_fetching_warranties"), .pct = 0.35,
                                             .rights = {QStringLiteral("product.view")}});
}
