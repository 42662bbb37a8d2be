#pragma once

#include "core/entity/entity_table.h"
#include "features/categories/models/category.h"

// One product category (or sub-category): downloaded, or made or changed
// here and not yet sent. parent_id is the parent's server id, or the negated
// local id of a parent not sent yet.
ENTITY_ROW_TYPES(CategoryDbEntity, CategoriesTableCompanion, CATEGORY_FIELDS,
                 // A category made here: needs sync, no server id yet.
                 static CategoriesTableCompanion insert(QString name, Value<std::optional<QString>> categoryType = {},
                                                        Value<std::optional<QString>> description = {},
                                                        Value<std::optional<qint64>> parentId = {},
                                                        Value<std::optional<QString>> shortCode = {}) {
                     CategoriesTableCompanion c;
                     c.name = std::move(name);
                     c.categoryType = std::move(categoryType);
                     c.description = std::move(description);
                     c.parentId = std::move(parentId);
                     c.shortCode = std::move(shortCode);
                     c.needsSync = true;
                     return c;
                 })

ENTITY_TABLE_DECLARATION(categoriesTable, CategoryDbEntity, CategoriesTableCompanion)

extern const QString kCategoryServerIdIndexSql;
