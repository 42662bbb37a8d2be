#include "features/expenses/database/expense_category_dao.h"

#include "core/database/connection.h"
#include "core/database/local_first_rows.h"
#include "core/entity/entity_tree.h"
#include "core/logging/logger.h"
#include "core/sync/unsent_operations.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

using Row = ExpenseCategoryDbEntity;
const auto& T = expenseCategoriesTable;

qint64 modelIdOf(const Row& row) { return row.serverId ? *row.serverId : -row.localId; }

void sortByName(QList<ExpenseCategory>& list)
{
    // QString's ordering compares UTF-16 code units: "B" before "a".
    std::stable_sort(list.begin(), list.end(),
                     [](const ExpenseCategory& a, const ExpenseCategory& b) { return a.name < b.name; });
}

ExpenseCategoriesTableCompanion serverCopy(const ExpenseCategory& cat)
{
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
    return comp;
}

QList<Row> visibleRows(Connection& c, const SqlExpr& where)
{
    Query q(T.col(&Row::isDeletedLocally) == false && where);
    return T.select(c, q);
}

} // namespace

ExpenseCategory ExpenseCategoryDao::dbToApiModel(const Row& row)
{
    ExpenseCategory c;
    c.id = modelIdOf(row);
    c.businessId = row.businessId;
    c.name = row.name;
    c.code = row.code;
    c.parentId = row.parentId;
    c.createdAt = row.createdAt;
    c.updatedAt = row.updatedAt;
    return c;
}

QList<ExpenseCategory> ExpenseCategoryDao::treeOf(const QList<Row>& rows)
{
    QList<ExpenseCategory> nodes;
    for (const Row& row : rows)
        nodes.append(dbToApiModel(row));
    // A category whose parent is not listed, and a loop of parents that never
    // reaches a root, are left out with everything below them.
    static const entity_kit::TreeShape<ExpenseCategory> shape{
        [](const ExpenseCategory& c) { return c.id; }, [](const ExpenseCategory& c) { return c.parentId; },
        [](const ExpenseCategory& a, const ExpenseCategory& b) { return a.name < b.name; }, &ExpenseCategory::subCategories};
    return entity_kit::treeOf(std::move(nodes), shape);
}

QCoro::Task<QList<ExpenseCategory>> ExpenseCategoryDao::getAllCategoriesAsTree()
{
    auto work = [](Connection& c) { return T.select(c, Query(T.col(&Row::isDeletedLocally) == false)); };
    const QList<Row> rows = co_await db_.run(work);
    co_return treeOf(rows);
}

QCoro::Task<void> ExpenseCategoryDao::syncAndCacheCategories(QList<ExpenseCategory> categories)
{
    QList<ExpenseCategoriesTableCompanion> rows;
    QHash<qint64, qsizetype> slot;
    for (const ExpenseCategory& cat : categories) {
        const auto it = slot.constFind(cat.id);
        if (it != slot.constEnd()) {
            rows[*it] = serverCopy(cat);
            continue;
        }
        slot.insert(cat.id, rows.size());
        rows.append(serverCopy(cat));
    }
    logger().info(QStringLiteral("DAO: Caching %1 new/updated expense categories from API...").arg(rows.size()));
    auto write = [](Connection& c, const QList<ExpenseCategoriesTableCompanion>& list) {
        const QSet<qint64> keep = UnsentOperations::read(c).idsOf(QStringLiteral("ExpenseCategory"));
        return local_first::replaceSynced(c, T, list, keep);
    };
    const int written = co_await db_.transaction(write, rows);
    logger().info(QStringLiteral("DAO: Stored %1 expense categories; rows with unsent changes kept.").arg(written));
}

QCoro::Task<void> ExpenseCategoryDao::cacheCategory(ExpenseCategory category, std::optional<qint64> localId)
{
    auto work = [localId](Connection& c, const ExpenseCategoriesTableCompanion& comp) {
        const qint64 serverId = *comp.serverId.value();
        const std::optional<Row> holder = local_first::singleByServerId(c, T, serverId);
        if (localId) {
            if (holder && holder->localId != *localId)
                T.deleteWhere(c, T.col(&Row::localId) == holder->localId);
            if (T.update(c, comp, T.col(&Row::localId) == *localId) > 0)
                return;
        } else if (holder) {
            T.update(c, comp, T.col(&Row::localId) == holder->localId);
            return;
        }
        T.validateInsert(comp);
        T.insert(c, comp);
    };
    const ExpenseCategoriesTableCompanion row = serverCopy(category);
    co_await db_.transaction(work, row);
}

QCoro::Task<QList<ExpenseCategory>> ExpenseCategoryDao::getParentCategories()
{
    auto work = [](Connection& c) { return visibleRows(c, T.col(&Row::parentId).isNull()); };
    const QList<Row> rows = co_await db_.run(work);
    QList<ExpenseCategory> out;
    for (const Row& r : rows)
        out.append(dbToApiModel(r));
    sortByName(out);
    co_return out;
}

QCoro::Task<QList<ExpenseCategory>> ExpenseCategoryDao::getSubCategories(qint64 parentId)
{
    auto work = [parentId](Connection& c) { return visibleRows(c, T.col(&Row::parentId) == parentId); };
    const QList<Row> rows = co_await db_.run(work);
    QList<ExpenseCategory> out;
    for (const Row& r : rows)
        out.append(dbToApiModel(r));
    sortByName(out);
    co_return out;
}

std::optional<Row> ExpenseCategoryDao::findByModelIdIn(Connection& c, qint64 modelId)
{
    if (modelId < 0)
        return local_first::byLocalId(c, T, -modelId);
    if (modelId == 0)
        return std::nullopt;
    return local_first::singleByServerId(c, T, modelId);
}

QList<Row> ExpenseCategoryDao::descendantsIn(Connection& c, const Row& row)
{
    QList<Row> out;
    QSet<qint64> seen{row.localId};
    QList<Row> level{row};
    while (!level.isEmpty()) {
        QList<Row> next;
        for (const Row& parent : level) {
            // A child names its parent by the model id it had when it was written.
            SqlExpr names = T.col(&Row::parentId) == -parent.localId;
            if (parent.serverId)
                names = names || T.col(&Row::parentId) == *parent.serverId;
            for (const Row& child : T.select(c, Query(names)))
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

QCoro::Task<std::optional<Row>> ExpenseCategoryDao::findByModelId(qint64 modelId)
{
    auto work = [modelId](Connection& c) { return findByModelIdIn(c, modelId); };
    co_return co_await db_.run(work);
}

QCoro::Task<std::optional<Row>> ExpenseCategoryDao::getByLocalId(qint64 localId)
{
    auto work = [localId](Connection& c) { return local_first::byLocalId(c, T, localId); };
    co_return co_await db_.run(work);
}

QCoro::Task<qint64> ExpenseCategoryDao::createLocalCategory(QString name, std::optional<QString> code,
                                                            std::optional<qint64> parentId)
{
    ExpenseCategoriesTableCompanion comp;
    comp.name = name;
    comp.code = code;
    comp.parentId = parentId;
    comp.isDeletedLocally = false;
    auto work = [](Connection& c, const ExpenseCategoriesTableCompanion& row) {
        return local_first::insertLocal(c, T, row).localId;
    };
    co_return co_await db_.run(work, comp);
}

QCoro::Task<void> ExpenseCategoryDao::updateLocalCategory(qint64 modelId, QString name, std::optional<QString> code,
                                                          std::optional<qint64> parentId)
{
    ExpenseCategoriesTableCompanion comp;
    comp.name = name;
    comp.code = code;
    comp.parentId = parentId;
    auto work = [modelId](Connection& c, const ExpenseCategoriesTableCompanion& row) {
        const std::optional<Row> found = findByModelIdIn(c, modelId);
        if (found)
            local_first::updateLocal(c, T, found->localId, row);
    };
    co_await db_.run(work, comp);
}

QCoro::Task<void> ExpenseCategoryDao::markForDeletion(qint64 modelId)
{
    auto work = [modelId](Connection& c) {
        const std::optional<Row> found = findByModelIdIn(c, modelId);
        if (!found)
            return;
        for (const Row& child : descendantsIn(c, *found))
            local_first::markForDeletion(c, T, child.localId);
        local_first::markForDeletion(c, T, found->localId);
    };
    co_await db_.transaction(work);
}

QCoro::Task<void> ExpenseCategoryDao::deletePermanently(qint64 localId)
{
    auto work = [localId](Connection& c) {
        const std::optional<Row> found = local_first::byLocalId(c, T, localId);
        if (!found)
            return;
        for (const Row& child : descendantsIn(c, *found))
            local_first::deleteByLocalId(c, T, child.localId);
        local_first::deleteByLocalId(c, T, localId);
    };
    co_await db_.transaction(work);
}

QCoro::Task<void> ExpenseCategoryDao::markAsSynced(qint64 localId, qint64 serverId)
{
    auto work = [localId, serverId](Connection& c) {
        local_first::markAsSynced(c, T, localId, serverId);
        ExpenseCategoriesTableCompanion reparent;
        reparent.parentId = std::optional<qint64>(serverId);
        T.update(c, reparent, T.col(&Row::parentId) == -localId);
    };
    co_await db_.transaction(work);
}

QCoro::Task<void> ExpenseCategoryDao::clearNeedsSync(qint64 localId)
{
    auto work = [localId](Connection& c) { local_first::clearNeedsSync(c, T, localId); };
    co_await db_.run(work);
}

QCoro::Task<bool> ExpenseCategoryDao::heldByEarlierRow(qint64 serverId, qint64 localId)
{
    auto work = [serverId, localId](Connection& c) { return local_first::heldByEarlierRow(c, T, serverId, localId); };
    co_return co_await db_.run(work);
}
