#include "features/categories/database/category_dao.h"

#include "core/database/connection.h"
#include "core/database/local_first_rows.h"
#include "core/logging/logger.h"
#include "core/sync/unsent_operations.h"

namespace {

ColumnRef serverIdCol() { return categoriesTable.col(&CategoryDbEntity::serverId); }
ColumnRef notDeleted() { return categoriesTable.col(&CategoryDbEntity::isDeletedLocally); }


} // namespace

QCoro::Task<void> CategoryDao::cacheCategories(QList<CategoriesTableCompanion> companions)
{
    if (companions.isEmpty())
        co_return;
    logger().info(QStringLiteral("DAO: Caching %1 categories from API using UPSERT ON CONFLICT (serverId) strategy...")
                      .arg(companions.size()));
    auto work = [](Connection& c, const QList<CategoriesTableCompanion>& list) {
        for (const CategoriesTableCompanion& comp : list) {
            const std::optional<qint64> serverId = comp.serverId.present() ? comp.serverId.value() : std::nullopt;
            if (serverId && categoriesTable.update(c, comp, serverIdCol() == *serverId) > 0)
                continue;
            categoriesTable.validateInsert(comp);
            categoriesTable.insert(c, comp);
        }
    };
    co_await db_.transaction(work, companions);
}

QCoro::Task<int> CategoryDao::clearSyncedCategoriesByType()
{
    auto work = [](Connection& c) {
        return categoriesTable.deleteWhere(c, categoriesTable.col(&CategoryDbEntity::categoryType) == QStringLiteral("product")
                                                  && categoriesTable.col(&CategoryDbEntity::needsSync) == false);
    };
    const int deleted = co_await db_.run(work);
    logger().info(QStringLiteral("DAO: Finished clearing %1 synced categories.").arg(deleted));
    co_return deleted;
}

QCoro::Task<int> CategoryDao::clearAllCategories()
{
    auto work = [](Connection& c) { return categoriesTable.deleteAll(c); };
    const int deleted = co_await db_.run(work);
    logger().info(QStringLiteral("DAO: Cleared all %1 categories.").arg(deleted));
    co_return deleted;
}

QCoro::Task<CategoryDbEntity> CategoryDao::insertLocalCategory(CategoriesTableCompanion companion)
{
    logger().info(QStringLiteral("DAO: Inserting local category '%1'...").arg(companion.name.value()));
    auto work = [](Connection& c, const CategoriesTableCompanion& comp) { return local_first::insertLocal(c, categoriesTable, comp); };
    co_return co_await db_.run(work, companion);
}

QCoro::Task<void> CategoryDao::updateLocalCategory(qint64 localId, CategoriesTableCompanion companion)
{
    logger().info(QStringLiteral("DAO: Updating local category (localId: %1)...").arg(localId));
    auto work = [localId](Connection& c, const CategoriesTableCompanion& comp) { local_first::updateLocal(c, categoriesTable, localId, comp); };
    co_await db_.run(work, companion);
}

QCoro::Task<int> CategoryDao::markCategoryForDeletion(qint64 localId)
{
    logger().info(QStringLiteral("DAO: Marking category for deletion (localId: %1)...").arg(localId));
    auto work = [localId](Connection& c) { return local_first::markForDeletion(c, categoriesTable, localId); };
    co_return co_await db_.run(work);
}

QCoro::Task<int> CategoryDao::markCategoryAsSynced(qint64 localId, qint64 serverId)
{
    logger().info(
        QStringLiteral("DAO: Marking category as synced (localId: %1, serverId: %2)...").arg(localId).arg(serverId));
    auto work = [localId, serverId](Connection& c) { return local_first::markAsSynced(c, categoriesTable, localId, serverId); };
    co_return co_await db_.run(work);
}

QCoro::Task<int> CategoryDao::deleteSyncedDeletedCategory(qint64 localId)
{
    logger().info(QStringLiteral("DAO: Permanently deleting category (localId: %1)...").arg(localId));
    auto work = [localId](Connection& c) { return local_first::deleteByLocalId(c, categoriesTable, localId); };
    co_return co_await db_.run(work);
}

QCoro::Task<std::optional<CategoryDbEntity>> CategoryDao::getCategoryByLocalId(qint64 localId)
{
    auto work = [localId](Connection& c) { return local_first::byLocalId(c, categoriesTable, localId); };
    co_return co_await db_.run(work);
}

QCoro::Task<std::optional<CategoryDbEntity>> CategoryDao::getCategory(qint64 serverId)
{
    logger().info(QStringLiteral("DAO: Getting category with serverId: %1").arg(serverId));
    auto work = [serverId](Connection& c) -> std::optional<CategoryDbEntity> { return local_first::singleByServerId(c, categoriesTable, serverId); };
    co_return co_await db_.run(work);
}

QCoro::Task<QList<CategoryDbEntity>> CategoryDao::getCategoriesByTypeFromDb(QString categoryType)
{
    logger().info(QStringLiteral("DAO: Getting all non-deleted categories of type '%1' from cache.").arg(categoryType));
    auto work = [](Connection& c, const QString& type) {
        Query q(categoriesTable.col(&CategoryDbEntity::categoryType) == type && notDeleted() == false);
        q.orderBy(categoriesTable.col(&CategoryDbEntity::name).asc());
        return categoriesTable.select(c, q);
    };
    co_return co_await db_.run(work, categoryType);
}

QCoro::Task<QList<CategoryDbEntity>> CategoryDao::getSubCategoriesFromDb(qint64 parentId)
{
    logger().info(QStringLiteral("DAO: Getting sub-categories for parentId: %1").arg(parentId));
    auto work = [parentId](Connection& c) {
        Query q(categoriesTable.col(&CategoryDbEntity::parentId) == parentId && notDeleted() == false);
        q.orderBy(categoriesTable.col(&CategoryDbEntity::name).asc());
        return categoriesTable.select(c, q);
    };
    co_return co_await db_.run(work);
}

QList<CategoryDbEntity> CategoryDao::categoriesByServerIds(Connection& c, const QList<qint64>& serverIds)
{
    return local_first::byServerIds(c, categoriesTable, serverIds);
}

QCoro::Task<int> CategoryDao::replaceSyncedCategories(QList<CategoriesTableCompanion> downloaded)
{
    const auto isProduct = [](const CategoryDbEntity& r) { return r.categoryType == QStringLiteral("product"); };
    auto work = [isProduct](Connection& c, const QList<CategoriesTableCompanion>& list) {
        const QSet<qint64> keep = UnsentOperations::read(c).idsOf(QStringLiteral("Category"));
        return local_first::replaceSynced(c, categoriesTable, list, keep, std::function<bool(const CategoryDbEntity&)>(isProduct));
    };
    const int written = co_await db_.transaction(work, downloaded);
    logger().info(QStringLiteral("DAO: Stored %1 downloaded categories; rows with unsent changes kept.").arg(written));
    co_return written;
}

QCoro::Task<int> CategoryDao::clearNeedsSync(qint64 localId)
{
    auto work = [localId](Connection& c) { return local_first::clearNeedsSync(c, categoriesTable, localId); };
    co_return co_await db_.run(work);
}

CategoryDbEntity CategoryDao::insertLocalIn(Connection& c, CategoriesTableCompanion companion)
{
    return local_first::insertLocal(c, categoriesTable, std::move(companion));
}

int CategoryDao::updateLocalIn(Connection& c, qint64 localId, CategoriesTableCompanion companion)
{
    return local_first::updateLocal(c, categoriesTable, localId, std::move(companion));
}

int CategoryDao::markForDeletionIn(Connection& c, qint64 localId) { return local_first::markForDeletion(c, categoriesTable, localId); }

int CategoryDao::deleteIn(Connection& c, qint64 localId)
{
    return local_first::deleteByLocalId(c, categoriesTable, localId);
}

std::optional<CategoryDbEntity> CategoryDao::byLocalIdIn(Connection& c, qint64 localId)
{
    return local_first::byLocalId(c, categoriesTable, localId);
}

QCoro::Task<int> CategoryDao::repointChildren(qint64 fromParentId, qint64 toParentId)
{
    auto work = [fromParentId, toParentId](Connection& c) {
        CategoriesTableCompanion changes;
        changes.parentId = std::optional<qint64>(toParentId);
        return categoriesTable.update(c, changes, categoriesTable.col(&CategoryDbEntity::parentId) == fromParentId);
    };
    co_return co_await db_.run(work);
}
