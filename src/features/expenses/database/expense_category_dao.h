#pragma once

#include "features/expenses/database/expense_category_entity.h"

extern template class EntityDao<ExpenseCategoryEntity>; // compiled once, in expense_category_sync_handler.cpp

// "expense_categories": the kit's reads and writes and the tree's. A category
// is known outside the table by its model id: the server id, else the
// negated local id. Failures reach the caller.
class ExpenseCategoryDao : public EntityDao<ExpenseCategoryEntity>
{
public:
    using EntityDao::EntityDao;

    // The rows not deleted here as a tree: roots and every level sorted by
    // name (code units). A row whose parent is not listed is left out with
    // everything below it, and so is a loop of parents.
    QCoro::Task<QList<ExpenseCategory>> getAllCategoriesAsTree();
    static QList<ExpenseCategory> treeOf(const QList<ExpenseCategoryDbEntity>& rows);
    // Roots not deleted here, by name.
    QCoro::Task<QList<ExpenseCategory>> getParentCategories();
    // Direct sub-categories of a model id, not deleted here, by name.
    QCoro::Task<QList<ExpenseCategory>> getSubCategories(qint64 parentId);
    QCoro::Task<std::optional<ExpenseCategoryDbEntity>> findByModelId(qint64 modelId);

    // What a deletion of the row of `localId` does to the rows that were
    // below it (`below`, read before): gone with it when it is gone; hidden
    // with it when its deletion waits to be sent (the server removes them
    // with it), their own open operations dropped; one never sent goes.
    QCoro::Task<void> followDeletedParent(qint64 localId, QList<ExpenseCategoryDbEntity> below);

    // On the worker: the row of a model id, and the rows below it (depth first).
    static std::optional<ExpenseCategoryDbEntity> findByModelIdIn(Connection& c, qint64 modelId);
    static QList<ExpenseCategoryDbEntity> descendantsIn(Connection& c, const ExpenseCategoryDbEntity& row);
};
