#pragma once

#include "core/database/database_providers.h"
#include "core/entity/entity_kit_fwd.h"
#include "core/providers/notifier.h"
#include "features/warranties/models/warranty.h"

#include <QList>

struct WarrantyEntity;

extern const MemberProvider<EntityDao<WarrantyEntity>> warrantyDaoProvider;
extern const Provider<EntityService<WarrantyEntity>> warrantyServiceProvider;
extern const Provider<LocalFirstRepository<WarrantyEntity>> warrantyRepositoryProvider;
// The warranties of the local table; dropped when no screen watches it.
extern const Provider<FetchNotifier<QList<Warranty>>> warrantyListProvider;
