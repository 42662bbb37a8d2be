#pragma once

#include "core/entity/entity_table.h"
#include "features/customer_groups/models/customer_group.h"

// One stored customer group: downloaded, or made or changed here and not yet sent.
ENTITY_ROW_TYPES(CustomerGroupDbEntity, CustomerGroupsTableCompanion, CUSTOMER_GROUP_FIELDS)
ENTITY_TABLE_DECLARATION(customerGroupsTable, CustomerGroupDbEntity, CustomerGroupsTableCompanion)
