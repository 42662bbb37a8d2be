#pragma once

#include "core/entity/entity_table.h"
#include "features/expenses/models/expense_category.h"

// One expense category: a copy of the server's (needs_sync false), or one
// made, changed or deleted here and waiting for the sync. parent_id holds the
// parent's id as the model knows it (server id, or negated local id).
ENTITY_ROW_TYPES(ExpenseCategoryDbEntity, ExpenseCategoriesTableCompanion, EXPENSE_CATEGORY_FIELDS)
ENTITY_TABLE_DECLARATION(expenseCategoriesTable, ExpenseCategoryDbEntity, ExpenseCategoriesTableCompanion)
