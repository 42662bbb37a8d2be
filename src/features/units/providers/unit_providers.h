#pragma once

#include "core/entity/entity_kit_fwd.h"
#include "features/units/models/unit.h"

struct UnitEntity;

extern const MemberProvider<EntityDao<UnitEntity>> unitDaoProvider;
extern const Provider<EntityService<UnitEntity>> unitServiceProvider;

// Kept for the run: the repository over the unit service, the DAO, the queue,
// the sync service and the signed-in user.
extern const Provider<LocalFirstRepository<UnitEntity>> unitRepositoryProvider;

// The units with their base units, from the local table; dropped when no
// screen watches it. Invalidate it (or reload()) for a fresh read.
extern const Provider<FetchNotifier<QList<Unit>>> unitsProvider;

// The "Unit" sync handler, the units' initial-sync download and their part of
// the full data refresh. The download replaces the synced rows only once the
// server's list has arrived; rows with unsent changes stay.
void registerUnitSyncSteps(SyncRegistry& registry);
