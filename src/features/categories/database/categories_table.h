#pragma once

#include "core/entity/entity_table.h"
#include "features/categories/models/category.h"

// One product category (or sub-category): downloaded, or made or changed
// here and not yet sent. parent_id is the parent's server id, or the negated
// local id of a parent not sent yet.
ENTITY_ROW_TYPES(CategoryDbEntity, CategoriesTableCompanion, CATEGORY_FIELDS)
ENTITY_TABLE_DECLARATION(categoriesTable, CategoryDbEntity, CategoriesTableCompanion)
