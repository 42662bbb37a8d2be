#include "features/expenses/database/expense_category_dao.h"

#include "core/database/connection.h"
#include "core/logging/logger.h"

#include <QHash>

#include <algorithm>
#include <functional>

namespace {
void sortByName(QList<ExpenseCategory>& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const ExpenseCategory& a, const ExpenseCategory& b) { return a.name < b.name; });
}
} // namespace

ExpenseCategory ExpenseCategoryDao::dbToApiModel(const ExpenseCategoryDbEntity& row)
{
    ExpenseCategory c;
    c.id = row.serverId ? *row.serverId : -row.localId;
    c.businessId = row.businessId;
    c.name = row.name;
    c.code = row.code;
    c.parentId = row.parentId;
    c.createdAt = row.createdAt;
    c.updatedAt = row.updatedAt;
    return c;
}

QCoro::Task<QList<ExpenseCategory>> ExpenseCategoryDao::getAllCategoriesAsTree()
{
    auto work = [](Connection& c) {
        return expenseCategoriesTable.select(
            c, Query(expenseCategoriesTable.col(&ExpenseCategoryDbEntity::isDeletedLocally) == false));
    };
    const QList<ExpenseCategoryDbEntity> rows = co_await db_.run(work);
    QList<ExpenseCategory> roots;
    QHash<qint64, QList<ExpenseCategory>> children;
    for (const ExpenseCategoryDbEntity& row : rows) {
        ExpenseCategory node = dbToApiModel(row);
        if (node.parentId)
            children[*node.parentId].append(node);
        else
            roots.append(node);
    }
    sortByName(roots);
    // Depth-limited by the rows: a parent chain that loops never reaches a root.
    std::function<ExpenseCategory(const ExpenseCategory&)> build = [&](const ExpenseCategory& node) {
        QList<ExpenseCategory> kids = children.value(node.id);
        if (kids.isEmpty())
            return node;
        sortByName(kids);
        ExpenseCategory copy = node;
        for (const ExpenseCategory& k : kids)
            copy.subCategories.append(build(k));
        return copy;
    };
    QList<ExpenseCategory> tree;
    for (const ExpenseCategory& r : roots)
        tree.append(build(r));
    co_return tree;
}

QCoro::Task<void> ExpenseCategoryDao::syncAndCacheCategories(QList<ExpenseCategory> categories)
{
    auto clear = [](Connection& c) {
        return expenseCategoriesTable.deleteWhere(c, expenseCategoriesTable.col(&ExpenseCategoryDbEntity::needsSync) == false);
    };
    const int cleared = co_await db_.run(clear);
    logger().info(QStringLiteral("DAO: Cleared %1 old synced expense categories.").arg(cleared));
    if (categories.isEmpty())
        co_return;
    QList<ExpenseCategoriesTableCompanion> rows;
    for (const ExpenseCategory& cat : categories) {
        ExpenseCategoriesTableCompanion comp;
        comp.serverId = std::optional<qint64>(cat.id);
        comp.name = cat.name;
        comp.code = cat.code;
        comp.parentId = cat.parentId;
        comp.businessId = cat.businessId;
        comp.createdAt = cat.createdAt;
        comp.updatedAt = cat.updatedAt;
        comp.needsSync = false;
        comp.isDeletedLocally = false;
        rows.append(comp);
    }
    logger().info(QStringLiteral("DAO: Caching %1 new/updated expense categories from API...").arg(rows.size()));
    auto write = [](Connection& c, const QList<ExpenseCategoriesTableCompanion>& list) {
        for (const ExpenseCategoriesTableCompanion& comp : list) {
            if (expenseCategoriesTable.update(
                    c, comp, expenseCategoriesTable.col(&ExpenseCategoryDbEntity::serverId) == *comp.serverId.value())
                > 0)
                continue;
            expenseCategoriesTable.validateInsert(comp);
            expenseCategoriesTable.insert(c, comp);
        }
    };
    co_await db_.transaction(write, rows);
}
