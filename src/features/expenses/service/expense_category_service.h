#pragma once

#include "core/http/base_service.h"
#include "features/expenses/models/expense_category.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

// "/expense-categories" on the server. Failures are logged and passed on;
// the server's refusal of a write is an ExpenseCategoryRefusedException.
class ExpenseCategoryService : public BaseService
{
public:
    using BaseService::BaseService;

    static constexpr int kListPageSize = 1000;
    static constexpr int kMaxListPages = 100;

    // Every category, page by page (one page of 1000 as a rule), sub-categories
    // nested as the server sends them; a list that did not come whole fails.
    QCoro::Task<QList<ExpenseCategory>> getExpenseCategories();
    // "/expense-categories/sub-categories/{id}": a list as the whole body, or under "data".
    QCoro::Task<QList<ExpenseCategory>> getSubCategories(qint64 parentId);
    // `data`: "name", "code", "parent_id".
    QCoro::Task<ExpenseCategory> createExpenseCategory(QJsonObject data);
    QCoro::Task<ExpenseCategory> updateExpenseCategory(qint64 id, QJsonObject data);
    QCoro::Task<void> deleteExpenseCategory(qint64 id);
};

// The server answered and refused the category write itself (a validation or
// permission refusal): sent again it would be refused the same way.
class ExpenseCategoryRefusedException : public AppException
{
public:
    using AppException::AppException;
};

extern const Provider<ExpenseCategoryService> expenseCategoryServiceProvider;
