// What the customer groups bring to the local database.

#include "core/database/schema_parts.h"
#include "features/customer_groups/database/customer_groups_table.h"

ENTITY_TABLE(customerGroupsTable, CustomerGroupDbEntity, CustomerGroupsTableCompanion, "customer_groups_table",
             CUSTOMER_GROUP_FIELDS)

POS_SCHEMA(feature_customer_groups)
{
    parts.table(23, customerGroupsTable);
    parts.clearOnReset(ResetPhase::AfterSales, 110, customerGroupsTable.name(), QStringLiteral("\"needs_sync\" = 0"));
}
