// What the business details bring to the local database.

#include "core/database/schema_parts.h"
#include "features/business_details/database/business_details_table.h"

POS_SCHEMA(feature_business_details)
{
    parts.table(16, businessDetailsTable);
    parts.clearOnReset(ResetPhase::BeforeSales, 20, businessDetailsTable.name());
}
