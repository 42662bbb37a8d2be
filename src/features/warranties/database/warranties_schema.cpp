// What the warranties bring to the local database.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"
#include "features/warranties/database/warranties_table.h"

ENTITY_TABLE(warrantiesTable, WarrantyDbEntity, WarrantiesTableCompanion, "warranties_table", WARRANTY_FIELDS)

const QString kWarrantyServerIdIndexSql = entityServerIdIndexSql("warranty_server_id_idx", warrantiesTable);

POS_SCHEMA(feature_warranties)
{
    parts.table(20, warrantiesTable);
    parts.index(90, QStringLiteral("warranty_server_id_idx"), kWarrantyServerIdIndexSql);
    // Files written at this version before the master-data tables were
    // registered lack them; the other master-data tables share the hook, and
    // the unique index follows with the missing named indexes.
    parts.onOpen({260, 4}, QStringLiteral("master-data tables"), [](Connection& c) { c.executeScript(warrantiesTable.createSql()); });
    parts.clearOnReset(ResetPhase::AfterSales, 80, warrantiesTable.name(), QStringLiteral("\"needs_sync\" = 0"));
}
