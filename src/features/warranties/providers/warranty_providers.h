#pragma once

#include "core/entity/entity_kit_fwd.h"
#include "features/warranties/models/warranty.h"

struct WarrantyEntity;

extern const MemberProvider<EntityDao<WarrantyEntity>> warrantyDaoProvider;
extern const Provider<EntityService<WarrantyEntity>> warrantyServiceProvider;
extern const Provider<LocalFirstRepository<WarrantyEntity>> warrantyRepositoryProvider;
// The warranties of the local table; dropped when no screen watches it.
extern const Provider<FetchNotifier<QList<Warranty>>> warrantyListProvider;

// The "Warranty" sync handler and the warranties' initial-sync download, which
// replaces the synced rows only once the server's list has arrived.
void registerWarrantySyncSteps(SyncRegistry& registry);
