#include "features/brands/database/brand_dao.h"

#include "core/database/connection.h"
#include "core/database/database_exception.h"
#include "core/logging/logger.h"

namespace {

ColumnRef localIdCol() { return brandsTable.col(&BrandDbEntity::localId); }
ColumnRef serverIdCol() { return brandsTable.col(&BrandDbEntity::serverId); }

// SQLite limits the parameters of one statement; id lists go in slices.
constexpr qsizetype kIdsPerStatement = 500;

} // namespace

QCoro::Task<void> BrandDao::cacheBrands(QList<BrandsTableCompanion> companions)
{
    if (companions.isEmpty())
        co_return;
    logger().info(QStringLiteral("DAO: Caching %1 brands from API using REPLACE strategy...").arg(companions.size()));
    auto work = [](Connection& c, const QList<BrandsTableCompanion>& list) {
        for (const BrandsTableCompanion& comp : list)
            brandsTable.validateInsert(comp);
        brandsTable.insertAll(c, list, InsertMode::InsertOrReplace);
    };
    co_await db_.run(work, companions);
}

QCoro::Task<int> BrandDao::clearAllSyncedBrands()
{
    auto work = [](Connection& c) { return brandsTable.deleteWhere(c, brandsTable.col(&BrandDbEntity::needsSync) == false); };
    const int deleted = co_await db_.run(work);
    logger().info(QStringLiteral("DAO: Finished clearing %1 synced brands.").arg(deleted));
    co_return deleted;
}

QCoro::Task<BrandDbEntity> BrandDao::insertLocalBrand(BrandsTableCompanion companion)
{
    logger().info(QStringLiteral("DAO: Inserting local brand '%1'...").arg(companion.name.value()));
    companion.needsSync = true;
    auto work = [](Connection& c, const BrandsTableCompanion& comp) {
        brandsTable.validateInsert(comp);
        const qint64 localId = brandsTable.insert(c, comp);
        return *brandsTable.selectOne(c, Query(localIdCol() == localId));
    };
    co_return co_await db_.run(work, companion);
}

QCoro::Task<void> BrandDao::updateLocalBrand(qint64 localId, BrandsTableCompanion companion)
{
    logger().info(QStringLiteral("DAO: Updating local brand (localId: %1)...").arg(localId));
    companion.needsSync = true;
    auto work = [localId](Connection& c, const BrandsTableCompanion& comp) {
        brandsTable.update(c, comp, localIdCol() == localId);
    };
    co_await db_.run(work, companion);
}

QCoro::Task<int> BrandDao::markBrandForDeletion(qint64 localId)
{
    logger().info(QStringLiteral("DAO: Marking brand for deletion (localId: %1)...").arg(localId));
    auto work = [localId](Connection& c) {
        BrandsTableCompanion comp;
        comp.needsSync = true;
        comp.isDeletedLocally = true;
        return brandsTable.update(c, comp, localIdCol() == localId);
    };
    co_return co_await db_.run(work);
}

QCoro::Task<int> BrandDao::markBrandAsSynced(qint64 localId, qint64 serverId)
{
    logger().info(QStringLiteral("DAO: Marking brand as synced (localId: %1, serverId: %2)...").arg(localId).arg(serverId));
    auto work = [localId, serverId](Connection& c) {
        BrandsTableCompanion comp;
        comp.serverId = std::optional<qint64>(serverId);
        comp.needsSync = false;
        return brandsTable.update(c, comp, localIdCol() == localId);
    };
    co_return co_await db_.run(work);
}

QCoro::Task<int> BrandDao::deleteSyncedDeletedBrand(qint64 localId)
{
    logger().info(QStringLiteral("DAO: Permanently deleting brand (localId: %1)...").arg(localId));
    auto work = [localId](Connection& c) { return brandsTable.deleteWhere(c, localIdCol() == localId); };
    co_return co_await db_.run(work);
}

QCoro::Task<std::optional<BrandDbEntity>> BrandDao::getBrandByLocalId(qint64 localId)
{
    auto work = [localId](Connection& c) { return brandsTable.selectOne(c, Query(localIdCol() == localId)); };
    co_return co_await db_.run(work);
}

QCoro::Task<std::optional<BrandDbEntity>> BrandDao::getBrandById(qint64 serverId)
{
    auto work = [serverId](Connection& c) -> std::optional<BrandDbEntity> {
        const QList<BrandDbEntity> rows = brandsTable.select(c, Query(serverIdCol() == serverId).limit(2));
        if (rows.size() > 1)
            throw DataException(QStringLiteral("Too many elements"));
        return rows.isEmpty() ? std::nullopt : std::optional<BrandDbEntity>(rows.first());
    };
    co_return co_await db_.run(work);
}

QCoro::Task<QList<BrandDbEntity>> BrandDao::getAllBrands()
{
    logger().info(QStringLiteral("DAO: Getting all non-deleted brands from cache."));
    auto work = [](Connection& c) {
        Query q(brandsTable.col(&BrandDbEntity::isDeletedLocally) == false);
        q.orderBy(brandsTable.col(&BrandDbEntity::name).asc());
        return brandsTable.select(c, q);
    };
    co_return co_await db_.run(work);
}

QList<BrandDbEntity> BrandDao::brandsByServerIds(Connection& c, const QList<qint64>& serverIds)
{
    QList<BrandDbEntity> rows;
    for (qsizetype i = 0; i < serverIds.size(); i += kIdsPerStatement)
        rows += brandsTable.select(c, Query(serverIdCol().in(serverIds.mid(i, kIdsPerStatement))));
    return rows;
}
