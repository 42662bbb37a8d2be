#pragma once

#include "features/expenses/database/expense_category_entity.h"

extern template class EntityService<ExpenseCategoryEntity>; // compiled once, in expense_category_sync_handler.cpp

// "/expense-categories" on the server: the kit's calls, and the direct
// sub-categories of one parent. Failures are logged and passed on; the
// server's refusal of a write (a validation or permission refusal) is an
// AppException with its words, and one it did not judge an UnjudgedCallError.
class ExpenseCategoryService : public EntityService<ExpenseCategoryEntity>
{
public:
    using EntityService::EntityService;

    // "/expense-categories/sub-categories/{id}": a list as the whole body, or under "data".
    QCoro::Task<QList<ExpenseCategory>> getSubCategories(qint64 parentId);
};

extern const Provider<ExpenseCategoryService> expenseCategoryServiceProvider;
