// What the customer groups bring to the local database.

#include "core/database/schema_parts.h"
#include "core/entity/entity_schema.h"
#include "features/customer_groups/database/customer_groups_table.h"

ENTITY_TABLE(customerGroupsTable, CustomerGroupDbEntity, CustomerGroupsTableCompanion, "customer_groups_table",
             CUSTOMER_GROUP_FIELDS)

POS_SCHEMA(feature_customer_groups)
{
    entity_kit::addMasterDataTable(parts, customerGroupsTable, {.place = 23, .resetOrder = 110});
}
