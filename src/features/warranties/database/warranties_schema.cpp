// What the warranties bring to the local database.

#include "core/database/schema_parts.h"
#include "core/entity/entity_schema.h"
#include "features/warranties/database/warranties_table.h"

ENTITY_TABLE(warrantiesTable, WarrantyDbEntity, WarrantiesTableCompanion, "warranties_table", WARRANTY_FIELDS)

POS_SCHEMA(feature_warranties)
{
    entity_kit::addMasterDataTable(parts, warrantiesTable,
                                   {.place = 20, .indexOrder = 90, .index = "warranty_server_id_idx", .openShare = 4, .resetOrder = 80});
}
