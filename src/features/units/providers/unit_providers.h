#pragma once

#include "core/entity/entity_kit_fwd.h"
#include "features/units/models/unit.h"

// The repository is kept for the run, over the unit service, the DAO, the
// queue, the sync service and the signed-in user. The units with their base
// units, from the local table, are dropped when no screen watches them;
// invalidate them (or reload()) for a fresh read.
ENTITY_PROVIDERS_EXTERN(LocalFirstRepository, Unit, unitDaoProvider, unitServiceProvider, unitRepositoryProvider, unitsProvider);

// The "Unit" sync handler, the units' initial-sync download and their part of
// the full data refresh. The download replaces the synced rows only once the
// server's list has arrived; rows with unsent changes stay.
void registerUnitSyncSteps(SyncRegistry& registry);
