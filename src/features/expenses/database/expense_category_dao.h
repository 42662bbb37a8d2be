#pragma once

#include "core/database/app_database.h"
#include "features/expenses/database/expense_categories_table.h"
#include "features/expenses/models/expense_category.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class Connection;

// Reads and writes of "expense_categories". A category is known outside the
// table by its model id: the server id, else the negated local id. Failures
// reach the caller.
class ExpenseCategoryDao
{
public:
    explicit ExpenseCategoryDao(AppDatabase& db) : db_(db) {}

    // The rows not deleted here as a tree: roots and every level sorted by
    // name (code units). A row whose parent is not listed is left out with
    // everything below it, and so is a loop of parents.
    QCoro::Task<QList<ExpenseCategory>> getAllCategoriesAsTree();
    // The same from rows already read (the tree's own rule, for a caller
    // holding rows).
    static QList<ExpenseCategory> treeOf(const QList<ExpenseCategoryDbEntity>& rows);
    // The model id is the server id, else the negated local id; no sub-categories.
    static ExpenseCategory dbToApiModel(const ExpenseCategoryDbEntity& row);
    // The server's whole list (flat) replaces the server copies in one
    // transaction; rows with an unsent change (needs_sync, or an operation
    // still queued) stay as they are, so neither an edit nor a deletion made
    // here is undone. A category listed twice is stored once, the last wins.
    QCoro::Task<void> syncAndCacheCategories(QList<ExpenseCategory> categories);
    // One category the server answered with, stored under its server id (the
    // row `localId` when given takes it); every other row stays.
    QCoro::Task<void> cacheCategory(ExpenseCategory category, std::optional<qint64> localId = std::nullopt);

    // Roots not deleted here, by name.
    QCoro::Task<QList<ExpenseCategory>> getParentCategories();
    // Direct sub-categories of a model id, not deleted here, by name.
    QCoro::Task<QList<ExpenseCategory>> getSubCategories(qint64 parentId);
    QCoro::Task<std::optional<ExpenseCategoryDbEntity>> findByModelId(qint64 modelId);
    QCoro::Task<std::optional<ExpenseCategoryDbEntity>> getByLocalId(qint64 localId);

    // needs_sync set; answers the new local id.
    QCoro::Task<qint64> createLocalCategory(QString name, std::optional<QString> code, std::optional<qint64> parentId);
    // Nothing when no row has the model id.
    QCoro::Task<void> updateLocalCategory(qint64 modelId, QString name, std::optional<QString> code,
                                          std::optional<qint64> parentId);
    // The row and everything below it, hidden until the server is told.
    QCoro::Task<void> markForDeletion(qint64 modelId);
    // The row and everything below it, gone.
    QCoro::Task<void> deletePermanently(qint64 localId);
    // The server took the row: its id, nothing to send; sub-categories that
    // name it by its negated local id name it by the server id from now on.
    QCoro::Task<void> markAsSynced(qint64 localId, qint64 serverId);
    // A replayed update: nothing left to send.
    QCoro::Task<void> clearNeedsSync(qint64 localId);
    // Whether a row stored before the one of `localId` holds `serverId`.
    QCoro::Task<bool> heldByEarlierRow(qint64 serverId, qint64 localId);

    // On the worker: the row of a model id, and the rows below it (depth first).
    static std::optional<ExpenseCategoryDbEntity> findByModelIdIn(Connection& c, qint64 modelId);
    static QList<ExpenseCategoryDbEntity> descendantsIn(Connection& c, const ExpenseCategoryDbEntity& row);

    AppDatabase& database() const { return db_; }

private:
    AppDatabase& db_;
};
