// What the business locations bring to the local database.

#include "core/database/schema_parts.h"
#include "features/business_locations/database/business_locations_table.h"

POS_SCHEMA(feature_business_locations)
{
    parts.table(29, businessLocationsTable);
    parts.onOpen(200, QStringLiteral("business_locations.is_active"), &ensureBusinessLocationColumns);
    parts.clearOnReset(ResetPhase::BeforeSales, 10, businessLocationsTable.name());
}
