#pragma once

#include "core/database/app_database.h"
#include "features/expenses/database/expense_categories_table.h"
#include "features/expenses/models/expense_category.h"

#include <QCoroTask>
#include <QList>

// Reads and writes of "expense_categories". Failures reach the caller.
class ExpenseCategoryDao
{
public:
    explicit ExpenseCategoryDao(AppDatabase& db) : db_(db) {}

    // The rows not deleted here as a tree: roots and every level sorted by
    // name (code units). A row whose parent is not listed is left out with
    // everything below it.
    QCoro::Task<QList<ExpenseCategory>> getAllCategoriesAsTree();
    // The model id is the server id, else the negated local id; no sub-categories.
    static ExpenseCategory dbToApiModel(const ExpenseCategoryDbEntity& row);
    // The server's list (flat) replaces every server copy; rows waiting for
    // the sync stay unless the list names their server id.
    QCoro::Task<void> syncAndCacheCategories(QList<ExpenseCategory> categories);

private:
    AppDatabase& db_;
};
