/*
 * Reads expense categories as flat lists or as a tree, finds a row by its model id, and carries a
 * parent's deletion down to the rows below it. The functions ending in "In" take an open
 * connection and can be part of a larger piece of work; the coroutines hand such work to the
 * database. For a deletion, the rows below are collected with descendantsIn while the parent row
 * is still at hand, and followDeletedParent runs once the parent has been marked or removed.
 */
#include "features/expenses/database/expense_category_dao.h"

#include "core/entity/entity_tree.h"

#include <QSet>

namespace {

using CategoryDbRow = ExpenseCategoryDbEntity;
const auto& kCategories = expenseCategoriesTable;

// Not deleted here and matching `where`, by name (code units: "B" before "a").
QList<ExpenseCategory> visibleCategories(Connection& c, const SqlExpr& where)
{
    const Query q(kCategories.col(&CategoryDbRow::isDeletedLocally) == false && where);
    QList<ExpenseCategory> out = entity_kit::toModels<ExpenseCategoryEntity>(kCategories.select(c, q));
    // The sort is stable, so categories of the same name keep the order in which the select
    // returned them.
    std::stable_sort(out.begin(), out.end(), [](const ExpenseCategory& a, const ExpenseCategory& b) { return a.name < b.name; });
    return out;
}

} // namespace

QList<ExpenseCategory> ExpenseCategoryDao::treeOf(const QList<CategoryDbRow>& rows)
{
    // A category whose parent is not listed, and a loop of parents that never
    // reaches a root, are left out with everything below them.
    static const entity_kit::TreeShape<ExpenseCategory> shape{
        [](const ExpenseCategory& c) { return c.id; }, [](const ExpenseCategory& c) { return c.parentId; },
        [](const ExpenseCategory& a, const ExpenseCategory& b) { return a.name < b.name; }, &ExpenseCategory::subCategories};
    return entity_kit::treeOf(entity_kit::toModels<ExpenseCategoryEntity>(rows), shape);
}

QCoro::Task<QList<ExpenseCategory>> ExpenseCategoryDao::getAllCategoriesAsTree()
{
    const QList<CategoryDbRow> rows = co_await all();
    co_return treeOf(rows);
}

QCoro::Task<QList<ExpenseCategory>> ExpenseCategoryDao::getParentCategories()
{
    auto work = [](Connection& c) { return visibleCategories(c, kCategories.col(&CategoryDbRow::parentId).isNull()); };
    co_return co_await database().run(work);
}

QCoro::Task<QList<ExpenseCategory>> ExpenseCategoryDao::getSubCategories(qint64 parentId)
{
    auto work = [parentId](Connection& c) { return visibleCategories(c, kCategories.col(&CategoryDbRow::parentId) == parentId); };
    co_return co_await database().run(work);
}

std::optional<CategoryDbRow> ExpenseCategoryDao::findByModelIdIn(Connection& c, qint64 modelId)
{
    // The sign picks the column: -7 looks for local id 7, 42 for server id 42. Zero is neither and
    // finds nothing.
    if (modelId < 0)
        return byLocalIdIn(c, -modelId);
    if (modelId == 0)
        return std::nullopt;
    return local_first::singleByServerId(c, kCategories, modelId);
}

QCoro::Task<std::optional<CategoryDbRow>> ExpenseCategoryDao::findByModelId(qint64 modelId)
{
    auto work = [modelId](Connection& c) { return findByModelIdIn(c, modelId); };
    co_return co_await database().run(work);
}

QList<CategoryDbRow> ExpenseCategoryDao::descendantsIn(Connection& c, const CategoryDbRow& row)
{
    // Collected level by level: the direct children come before their own children.
    QList<CategoryDbRow> out;
    // Starting with the row itself keeps it out of its own result, and a loop of parents ends
    // because no row is followed twice.
    QSet<qint64> seen{row.localId};
    QList<CategoryDbRow> level{row};
    while (!level.isEmpty()) {
        QList<CategoryDbRow> next;
        for (const CategoryDbRow& parent : level) {
            // A child names its parent by the model id it had when it was written.
            SqlExpr names = kCategories.col(&CategoryDbRow::parentId) == -parent.localId;
            // A parent with local id 7 and server id 42 matches children that hold -7 or 42; one
            // never sent matches -7 only.
            if (parent.serverId)
                names = names || kCategories.col(&CategoryDbRow::parentId) == *parent.serverId;
            // Rows already deleted here are not filtered out, so they are found and followed too.
            for (const CategoryDbRow& child : kCategories.select(c, Query(names)))
                if (!seen.contains(child.localId)) {
                    seen.insert(child.localId);
                    out.append(child);
                    next.append(child);
                }
        }
        level = next;
    }
    return out;
}

QCoro::Task<void> ExpenseCategoryDao::followDeletedParent(qint64 localId, QList<CategoryDbRow> below)
{
    auto work = [localId](Connection& c, const QList<CategoryDbRow>& rows) {
        const QString entity = ExpenseCategoryEntity::names().entity;
        // A parent row that still exists is waiting for its deletion to be sent; one that is gone
        // takes all of `below` with it.
        const bool waits = byLocalIdIn(c, localId).has_value();
        for (const CategoryDbRow& child : rows) {
            if (waits && child.serverId) {
                // Open operations are dropped so that no edit of the child is sent any more; the
                // others stay in the queue.
                for (const QueuedOperation& op : QueuedOperationDao::operationsOfIn(c, entity, child.localId))
                    if (entity_kit::isOpenOperation(op))
                        QueuedOperationDao::deleteOperationIn(c, op.id);
                markForDeletionIn(c, child.localId);
            } else {
                // Queued operations name the row by its local id, so they go with it and none is
                // left pointing at a missing row.
                QueuedOperationDao::deleteOperationsIn(c, entity, child.localId);
                deleteIn(c, child.localId);
            }
        }
    };
    // One transaction covers the check and all the rows, so a failure does not leave part of the
    // branch hidden.
    co_await database().transaction(work, below);
}
