#pragma once

#include "features/expenses/database/expense_category_dao.h"
#include "features/expenses/models/expense_category.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

#include <functional>
#include <optional>
#include <utility>

class ExpenseCategoryService;

// The expense categories: the local table, refreshed from the server
// whenever the tree is read while connected. Writes go to the server first;
// offline, or when the server cannot be reached, they are made here and
// queued for "ExpenseCategory". A refusal by the server on the merits is an
// ExpenseCategoryRefusedException with the server's words, and nothing is
// queued: sent again it would be refused again.
class ExpenseCategoryRepository
{
public:
    // `businessId` names the signed-in business (none when unknown): a
    // category made here carries it as the downloaded ones do.
    ExpenseCategoryRepository(ExpenseCategoryService& service, ExpenseCategoryDao& dao, std::function<bool()> isConnected,
                              std::function<std::optional<qint64>()> businessId = {});

    // A failed download is logged and kept for takeDownloadFailure(); the
    // table answers in every case.
    QCoro::Task<QList<ExpenseCategory>> getExpenseCategoriesTree();
    // Why the last download of the tree failed, once (nothing after a good one).
    std::optional<QString> takeDownloadFailure() { return std::exchange(downloadFailure_, std::nullopt); }
    // Online the server's list (not cached); else, or when it fails, the table's.
    QCoro::Task<QList<ExpenseCategory>> getSubCategories(qint64 parentId);
    QCoro::Task<QList<ExpenseCategory>> getParentCategoriesForDropdown();
    // The stored category of a model id (not deleted here), if any.
    QCoro::Task<std::optional<ExpenseCategory>> getCategory(qint64 id);

    // `data`: "name" (text), "code" (text or null), "parent_id" (a model id or null).
    QCoro::Task<void> createExpenseCategory(QJsonObject data);
    // "Category not found locally." for an id no row has.
    QCoro::Task<void> updateExpenseCategory(qint64 id, QJsonObject data);
    // The category and its sub-categories. "Category not found." for a
    // positive id no row has that the server cannot delete either.
    QCoro::Task<void> deleteExpenseCategory(qint64 id);

private:
    // `lostAnswer`: the online attempt's answer was lost (see server_first::keepAndQueue).
    QCoro::Task<void> createOfflineAndQueue(QJsonObject data, std::optional<QString> lostAnswer);
    QCoro::Task<void> updateOfflineAndQueue(ExpenseCategoryDbEntity row, QJsonObject data, std::optional<QString> lostAnswer);
    QCoro::Task<void> markDeleteOfflineAndQueue(ExpenseCategoryDbEntity row, std::optional<QString> lostAnswer);
    QCoro::Task<void> removeHere(qint64 localId);

    ExpenseCategoryService& service_;
    ExpenseCategoryDao& dao_;
    std::function<bool()> isConnected_;
    std::function<std::optional<qint64>()> businessId_;
    std::optional<QString> downloadFailure_;
};
