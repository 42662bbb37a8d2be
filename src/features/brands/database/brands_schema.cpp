// What the brands bring to the local database.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"
#include "features/brands/database/brands_table.h"

ENTITY_TABLE(brandsTable, BrandDbEntity, BrandsTableCompanion, "brands_table", BRAND_FIELDS)

POS_SCHEMA(feature_brands)
{
    parts.table(19, brandsTable);
    parts.index(80, QStringLiteral("brand_server_id_idx"), entityServerIdIndexSql("brand_server_id_idx", brandsTable));
    // Files written at this version before the master-data tables were
    // registered lack them; the other master-data tables share the hook, and
    // the unique index follows with the missing named indexes.
    parts.onOpen({260, 3}, QStringLiteral("master-data tables"), [](Connection& c) { c.executeScript(brandsTable.createSql()); });
    parts.clearOnReset(ResetPhase::AfterSales, 70, brandsTable.name(), QStringLiteral("\"needs_sync\" = 0"));
}
