// What the categories bring to the local database.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"
#include "features/categories/database/categories_table.h"

ENTITY_TABLE(categoriesTable, CategoryDbEntity, CategoriesTableCompanion, "categories_table", CATEGORY_FIELDS)

const QString kCategoryServerIdIndexSql = entityServerIdIndexSql("category_server_id_idx", categoriesTable);

POS_SCHEMA(feature_categories)
{
    parts.table(18, categoriesTable);
    parts.index(70, QStringLiteral("category_server_id_idx"), kCategoryServerIdIndexSql);
    // Files written at this version before the master-data tables were
    // registered lack them; the other master-data tables share the hook, and
    // the unique index follows with the missing named indexes.
    parts.onOpen({260, 2}, QStringLiteral("master-data tables"), [](Connection& c) { c.executeScript(categoriesTable.createSql()); });
    parts.clearOnReset(ResetPhase::AfterSales, 60, categoriesTable.name());
}
