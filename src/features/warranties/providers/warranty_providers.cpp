#include "features/warranties/providers/warranty_providers.h"

#include "features/warranties/repositories/warranty_repository.h"
#include "core/entity/entity_providers.h"

const MemberProvider<WarrantyDao> warrantyDaoProvider = databaseMemberProvider<WarrantyDao>(QStringLiteral("warrantyDao"));
const Provider<WarrantyService> warrantyServiceProvider{QStringLiteral("warrantyService"), &createService<WarrantyService>};
const Provider<WarrantyRepository> warrantyRepositoryProvider = entity_kit::localFirstRepositoryProvider<WarrantyRepository>(
    QStringLiteral("warrantyRepository"), warrantyServiceProvider, warrantyDaoProvider);
const Provider<FetchNotifier<QList<Warranty>>> warrantyListProvider =
    entity_kit::localListProvider(QStringLiteral("warrantyList"), warrantyRepositoryProvider);
