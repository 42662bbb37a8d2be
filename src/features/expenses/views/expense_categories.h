#pragma once

#include "core/catalogue/views/catalogue_list_screen.h"
#include "features/expenses/models/expense_category.h"

class FeatureRegistry;

// One row of the category list: a root, or a direct sub-category shown as
// "Root › Sub".
struct ExpenseCategoryRow {
    ExpenseCategory category;
    QString displayName;
};

// "Manage Expense Categories" (pane "expense_categories"): the category tree
// of the local table (downloaded first when connected) with add, edit,
// delete and refresh, as the user's rights allow ("expense.add",
// "expense.edit", "expense.delete"). A category's form names it, gives it a
// code and, as a sub-category, a parent; an edited category keeps the parent
// it has, also one that is not a root.
CatalogueList<ExpenseCategoryRow> expenseCategoryList();
using ExpenseCategoryListScreen = CatalogueListScreen<ExpenseCategoryRow>;
extern template class CatalogueListScreen<ExpenseCategoryRow>;

namespace expense_category_list {
// The rows of a tree: each root followed by its direct sub-categories.
QList<ExpenseCategoryRow> rowsOf(const QList<ExpenseCategory>& tree);
} // namespace expense_category_list

namespace expense_category_form {
// The record the form sends of its values: "name" and "code" (trimmed, an
// empty code kept) and "parent_id" (null unless the category is added as a
// sub-category of a chosen parent).
QJsonObject record(const QJsonObject& values);
} // namespace expense_category_form

// The screen, its pane entry and the texts of its queued operations.
void registerExpenseCategories(FeatureRegistry& features);
