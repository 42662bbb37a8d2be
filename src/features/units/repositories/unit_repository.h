#pragma once

#include "features/units/database/unit_entity.h"

// The kit's classes for units, compiled once, in unit_providers.cpp.
ENTITY_KIT_EXTERN(UnitEntity)

// "units_table" and "/unit" on the server (the products' lookups read the
// rows of server ids, UnitDao::byServerIdsIn); units replay as the kit does.
using UnitDao = EntityDao<UnitEntity>;
using UnitService = EntityService<UnitEntity>;
using UnitSyncHandler = EntitySyncHandler<UnitEntity>;
// The one way to the units (see LocalFirstRepository): getAll gives the units
// not deleted here, by actual name, each with its base unit; a create
// carries the signed-in user's business.
using UnitRepository = LocalFirstRepository<UnitEntity>;
