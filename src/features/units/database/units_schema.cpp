// What the units bring to the local database.

#include "core/database/schema_parts.h"
#include "core/entity/entity_schema.h"
#include "features/units/database/units_table.h"

ENTITY_TABLE(unitsTable, UnitDbEntity, UnitsTableCompanion, "units_table", UNIT_FIELDS)

POS_SCHEMA(feature_units)
{
    // UnitEntity names this same unitsTable object in its descriptor, so the schema entry and the
    // entity's reads and writes share one table definition.
    entity_kit::addMasterDataTable(parts, unitsTable,
                                   {.place = 17, .indexOrder = 60, .index = "unit_server_id_idx", .openShare = 1, .resetOrder = 50});
}
