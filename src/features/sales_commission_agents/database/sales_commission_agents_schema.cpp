// What the commission agents bring to the local database.

#include "core/database/schema_parts.h"
#include "core/entity/entity_schema.h"
#include "features/sales_commission_agents/database/sales_commission_agents_table.h"

// The columns come from the same field list as the row type and the model, so a field changed
// there changes all of them together.
ENTITY_TABLE(salesCommissionAgentsTable, SCAgentDbEntity, SalesCommissionAgentsTableCompanion,
             "sales_commission_agents_table", SALES_COMMISSION_AGENT_FIELDS)

POS_SCHEMA(feature_sales_commission_agents)
{
    // Enters the table defined above into the schema parts this block receives.
    entity_kit::addMasterDataTable(parts, salesCommissionAgentsTable,
                                   {.place = 21, .openShare = 2, .openVersion = 270, .openHook = "role and agent tables", .resetOrder = 90});
}
