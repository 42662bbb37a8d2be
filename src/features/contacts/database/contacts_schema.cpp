// What the contacts bring to the local database: the customers.

#include "core/database/schema_parts.h"
#include "features/contacts/database/customers_table.h"

POS_SCHEMA(feature_contacts)
{
    parts.table(4, customersTable);
    // The customers' index by type and name, made on every open when missing.
    parts.onOpenSql(20, kCustomersTypeNameIndexSql);
    parts.clearOnReset(ResetPhase::BeforeSales, 60, customersTable.name());
}
