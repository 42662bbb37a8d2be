// What the categories bring to the local database.

#include "core/database/schema_parts.h"
#include "core/entity/entity_schema.h"
#include "features/categories/database/categories_table.h"

ENTITY_TABLE(categoriesTable, CategoryDbEntity, CategoriesTableCompanion, "categories_table", CATEGORY_FIELDS)

POS_SCHEMA(feature_categories)
{
    // The reset clears every category, unsent ones too.
    entity_kit::addMasterDataTable(parts, categoriesTable,
                                   {.place = 18, .indexOrder = 70, .index = "category_server_id_idx", .openShare = 2, .resetOrder = 60,
                                    .resetCondition = QString()});
}
