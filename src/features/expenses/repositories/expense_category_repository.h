#pragma once

#include "core/entity/server_first_repository.h"
#include "features/expenses/database/expense_category_dao.h"
#include "features/expenses/service/expense_category_service.h"

#include <functional>
#include <utility>

extern template class ServerFirstRepository<ExpenseCategoryEntity>; // compiled once, in expense_category_sync_handler.cpp

// The expense categories (see ServerFirstRepository): the local table,
// refreshed from the server whenever the tree is read while connected, and
// the tree's own rules: a deletion takes the categories below along, and a
// category made here belongs to the signed-in business.
class ExpenseCategoryRepository : public ServerFirstRepository<ExpenseCategoryEntity>
{
public:
    // `businessId` names the signed-in business (none when unknown).
    ExpenseCategoryRepository(ExpenseCategoryService& service, ExpenseCategoryDao& dao, NetworkStatusSource& network,
                              std::function<std::optional<qint64>()> businessId = {})
        : ServerFirstRepository(service, dao, network), service_(service), dao_(dao), businessId_(std::move(businessId))
    {
    }

    // A failed download is logged and kept for takeDownloadFailure(); the
    // table answers in every case.
    QCoro::Task<QList<ExpenseCategory>> getExpenseCategoriesTree();
    // Why the last download of the tree failed, once (nothing after a good one).
    std::optional<QString> takeDownloadFailure() { return std::exchange(downloadFailure_, std::nullopt); }
    // Online the server's list (not cached); else, or when it fails, the table's.
    QCoro::Task<QList<ExpenseCategory>> getSubCategories(qint64 parentId);
    QCoro::Task<QList<ExpenseCategory>> getParentCategoriesForDropdown() { return dao_.getParentCategories(); }
    // The stored category of a model id (not deleted here), if any.
    QCoro::Task<std::optional<ExpenseCategory>> getCategory(qint64 id);

    // `data`: "name" (text), "code" (text or null), "parent_id" (a model id or null).
    QCoro::Task<ExpenseCategory> createExpenseCategory(QJsonObject data);
    QCoro::Task<ExpenseCategory> updateExpenseCategory(qint64 id, QJsonObject data) { return update(id, std::move(data)); }
    // The category and its sub-categories.
    QCoro::Task<void> deleteExpenseCategory(qint64 id);

private:
    ExpenseCategoryService& service_;
    ExpenseCategoryDao& dao_;
    std::function<std::optional<qint64>()> businessId_;
    std::optional<QString> downloadFailure_;
};
