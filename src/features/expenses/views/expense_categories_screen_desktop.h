#pragma once

#include "features/expenses/models/expense_category.h"
#include "core/catalogue/views/catalogue_list_screen.h"

// One row of the category list: a root, or a direct sub-category shown as
// "Root › Sub".
struct ExpenseCategoryRow {
    ExpenseCategory category;
    QString displayName;
};

// The rows of a tree: each root followed by its direct sub-categories.
QList<ExpenseCategoryRow> expenseCategoryRows(const QList<ExpenseCategory>& tree);
// The record the category form sends of its values: "name" and "code"
// (trimmed, an empty code kept) and "parent_id" (null unless the category is
// added as a sub-category of a chosen parent).
QJsonObject expenseCategoryRecord(const QJsonObject& values);

// "Manage Expense Categories": the category tree of the local table
// (downloaded first when connected) with add, edit, delete and refresh, as
// the user's rights allow ("expense.add", "expense.edit", "expense.delete").
// A category's form names it, gives it a code and, as a sub-category, a
// parent; an edited category keeps the parent it has, also one that is not a
// root.
class ExpenseCategoriesScreenDesktop : public CatalogueListScreen<ExpenseCategoryRow>
{
public:
    explicit ExpenseCategoriesScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);
};
