#pragma once

#include "features/expenses/database/expense_category_dao.h"
#include "features/expenses/models/expense_category.h"

#include <QCoroTask>
#include <QList>

#include <functional>

class ExpenseCategoryService;

// The expense categories: the local table, refreshed from the server
// whenever the tree is read while connected.
class ExpenseCategoryRepository
{
public:
    ExpenseCategoryRepository(ExpenseCategoryService& service, ExpenseCategoryDao& dao, std::function<bool()> isConnected);

    // A failed download is logged; the table answers in every case.
    QCoro::Task<QList<ExpenseCategory>> getExpenseCategoriesTree();

private:
    ExpenseCategoryService& service_;
    ExpenseCategoryDao& dao_;
    std::function<bool()> isConnected_;
};
