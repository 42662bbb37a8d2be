// What the units bring to the local database.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"
#include "features/units/database/units_table.h"

ENTITY_TABLE(unitsTable, UnitDbEntity, UnitsTableCompanion, "units_table", UNIT_FIELDS)

const QString kUnitServerIdIndexSql = entityServerIdIndexSql("unit_server_id_idx", unitsTable);

POS_SCHEMA(feature_units)
{
    parts.table(17, unitsTable);
    parts.index(60, QStringLiteral("unit_server_id_idx"), kUnitServerIdIndexSql);
    // Files written at this version before the master-data tables were
    // registered lack them; the other master-data tables share the hook, and
    // the unique index follows with the missing named indexes.
    parts.onOpen({260, 1}, QStringLiteral("master-data tables"), [](Connection& c) { c.executeScript(unitsTable.createSql()); });
    parts.clearOnReset(ResetPhase::AfterSales, 50, unitsTable.name(), QStringLiteral("\"needs_sync\" = 0"));
}
