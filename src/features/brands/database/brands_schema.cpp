// What the brands bring to the local database.

#include "core/database/schema_parts.h"
#include "core/entity/entity_schema.h"
#include "features/brands/database/brands_table.h"

// Defines the brands table object from the shared field list and registers it with the schema as
// master data, together with its server id index.
ENTITY_TABLE(brandsTable, BrandDbEntity, BrandsTableCompanion, "brands_table", BRAND_FIELDS)

POS_SCHEMA(feature_brands)
{
    entity_kit::addMasterDataTable(parts, brandsTable,
                                   {.place = 19, .indexOrder = 80, .index = "brand_server_id_idx", .openShare = 3, .resetOrder = 70});
}
