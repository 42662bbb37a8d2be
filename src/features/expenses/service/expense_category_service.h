#pragma once

#include "core/http/base_service.h"
#include "features/expenses/models/expense_category.h"

#include <QCoroTask>
#include <QList>

// "/expense-categories" on the server.
class ExpenseCategoryService : public BaseService
{
public:
    using BaseService::BaseService;

    // Every category in one page, sub-categories nested as the server sends them.
    QCoro::Task<QList<ExpenseCategory>> getExpenseCategories();
};

inline const Provider<ExpenseCategoryService> expenseCategoryServiceProvider{
    QStringLiteral("expenseCategoryService"), &createService<ExpenseCategoryService>};
