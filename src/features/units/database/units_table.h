#pragma once

#include "core/entity/entity_table.h"
#include "features/units/models/unit.h"

// One unit of measure: downloaded, or made or changed here and not yet sent.
ENTITY_ROW_TYPES(UnitDbEntity, UnitsTableCompanion, UNIT_FIELDS)
ENTITY_TABLE_DECLARATION(unitsTable, UnitDbEntity, UnitsTableCompanion)
