#pragma once

#include "features/units/database/unit_entity.h"

// "units_table" and "/unit" on the server (the products' lookups read the
// rows of server ids, UnitDao::byServerIdsIn); units replay as the kit does.
// UnitRepository is the one way to the units (see LocalFirstRepository):
// getAll gives the units not deleted here, by actual name, each with its
// base unit; a create carries the signed-in user's business. The kit's
// classes for units are compiled once, in unit_providers.cpp.
ENTITY_KIT_NAMES(Unit, LocalFirstRepository);
