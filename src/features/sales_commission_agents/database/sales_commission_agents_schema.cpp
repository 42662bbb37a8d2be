// What the commission agents bring to the local database.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"
#include "features/sales_commission_agents/database/sales_commission_agents_table.h"

ENTITY_TABLE(salesCommissionAgentsTable, SCAgentDbEntity, SalesCommissionAgentsTableCompanion,
             "sales_commission_agents_table", SALES_COMMISSION_AGENT_FIELDS)

POS_SCHEMA(feature_sales_commission_agents)
{
    parts.table(21, salesCommissionAgentsTable);
    // Files written at this version before the table was registered lack it.
    parts.onOpen({270, 2}, QStringLiteral("role and agent tables"),
                 [](Connection& c) { c.executeScript(salesCommissionAgentsTable.createSql()); });
    parts.clearOnReset(ResetPhase::AfterSales, 90, salesCommissionAgentsTable.name(), QStringLiteral("\"needs_sync\" = 0"));
}
