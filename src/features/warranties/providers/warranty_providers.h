#pragma once

#include "core/entity/entity_kit_fwd.h"
#include "features/warranties/models/warranty.h"

// The warranties of the local table (warrantyListProvider) are dropped when no screen watches them.
ENTITY_PROVIDERS_EXTERN(LocalFirstRepository, Warranty, warrantyDaoProvider, warrantyServiceProvider, warrantyRepositoryProvider,
                        warrantyListProvider);

// The "Warranty" sync handler and the warranties' initial-sync download, which
// replaces the synced rows only once the server's list has arrived.
void registerWarrantySyncSteps(SyncRegistry& registry);
