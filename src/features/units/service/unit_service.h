#pragma once

#include "features/units/database/unit_entity.h"

extern template class EntityService<UnitEntity>; // compiled once, in unit_sync_steps.cpp

// "/unit" on the server; only the repository's download and the sync handler call it.
using UnitService = EntityService<UnitEntity>;

extern const Provider<UnitService> unitServiceProvider;
