/*
 * Reads and writes the brands table for the layers above. Methods without a connection parameter
 * pack their work into a lambda and await db_, which supplies the connection; those taking a
 * Connection run on one the caller already holds, so a brand write can share a transaction with a
 * queue write. Both kinds lean on the same local_first helpers. A row has a local id from the
 * start and a server id once the server knows it, and the needsSync and isDeletedLocally flags
 * decide what bulk deletes and listings touch.
 */
#include "features/brands/database/brand_dao.h"

#include "core/database/connection.h"
#include "core/database/local_first_rows.h"
#include "core/logging/logger.h"
#include "core/sync/unsent_operations.h"

QCoro::Task<void> BrandDao::cacheBrands(QList<BrandsTableCompanion> companions)
{
    // Nothing to store, so neither the log nor the database is touched.
    if (companions.isEmpty())
        co_return;
    logger().info(QStringLiteral("DAO: Caching %1 brands from API using REPLACE strategy...").arg(companions.size()));
    auto work = [](Connection& c, const QList<BrandsTableCompanion>& list) {
        // The whole list is validated before the first row is written, so a validation that throws
        // leaves the table as it was.
        for (const BrandsTableCompanion& comp : list)
            brandsTable.validateInsert(comp);
        brandsTable.insertAll(c, list, InsertMode::InsertOrReplace);
    };
    co_await db_.run(work, companions);
}

// Deletes by the needsSync flag alone: rows still waiting to be sent stay, because they may hold
// the only copy of a user's change.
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
    auto work = [](Connection& c, const BrandsTableCompanion& comp) { return local_first::insertLocal(c, brandsTable, comp); };
    co_return co_await db_.run(work, companion);
}

QCoro::Task<void> BrandDao::updateLocalBrand(qint64 localId, BrandsTableCompanion companion)
{
    logger().info(QStringLiteral("DAO: Updating local brand (localId: %1)...").arg(localId));
    auto work = [localId](Connection& c, const BrandsTableCompanion& comp) { local_first::updateLocal(c, brandsTable, localId, comp); };
    co_await db_.run(work, companion);
}

// Flags the row rather than removing it, so it leaves the getAllBrands listing while the server
// can still be told.
QCoro::Task<int> BrandDao::markBrandForDeletion(qint64 localId)
{
    logger().info(QStringLiteral("DAO: Marking brand for deletion (localId: %1)...").arg(localId));
    auto work = [localId](Connection& c) { return local_first::markForDeletion(c, brandsTable, localId); };
    co_return co_await db_.run(work);
}

// Ties a local row to its server record. A brand made offline as local id 7 and stored by the
// server as 42 is found by 7 and given 42.
QCoro::Task<int> BrandDao::markBrandAsSynced(qint64 localId, qint64 serverId)
{
    logger().info(QStringLiteral("DAO: Marking brand as synced (localId: %1, serverId: %2)...").arg(localId).arg(serverId));
    auto work = [localId, serverId](Connection& c) { return local_first::markAsSynced(c, brandsTable, localId, serverId); };
    co_return co_await db_.run(work);
}

QCoro::Task<int> BrandDao::deleteSyncedDeletedBrand(qint64 localId)
{
    logger().info(QStringLiteral("DAO: Permanently deleting brand (localId: %1)...").arg(localId));
    auto work = [localId](Connection& c) { return local_first::deleteByLocalId(c, brandsTable, localId); };
    co_return co_await db_.run(work);
}

QCoro::Task<std::optional<BrandDbEntity>> BrandDao::getBrandByLocalId(qint64 localId)
{
    auto work = [localId](Connection& c) { return local_first::byLocalId(c, brandsTable, localId); };
    co_return co_await db_.run(work);
}

// Looks up by the server's id, so a brand that has not been sent yet cannot be found this way; use
// getBrandByLocalId for it.
QCoro::Task<std::optional<BrandDbEntity>> BrandDao::getBrandById(qint64 serverId)
{
    auto work = [serverId](Connection& c) -> std::optional<BrandDbEntity> { return local_first::singleByServerId(c, brandsTable, serverId); };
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
    return local_first::byServerIds(c, brandsTable, serverIds);
}

// Swaps in a downloaded list without losing local work.
QCoro::Task<int> BrandDao::replaceSyncedBrands(QList<BrandsTableCompanion> downloaded)
{
    auto work = [](Connection& c, const QList<BrandsTableCompanion>& list) {
        // Read inside the transaction, so no operation can be queued between taking this set and
        // replacing the rows. While a brand still has a queued update, its id is in the set and
        // its local values survive the download.
        const QSet<qint64> keep = UnsentOperations::read(c).idsOf(QStringLiteral("Brand"));
        return local_first::replaceSynced(c, brandsTable, list, keep);
    };
    const int written = co_await db_.transaction(work, downloaded);
    logger().info(QStringLiteral("DAO: Stored %1 downloaded brands; rows with unsent changes kept.").arg(written));
    co_return written;
}

// Unlike markBrandAsSynced, this takes no server id.
QCoro::Task<int> BrandDao::clearNeedsSync(qint64 localId)
{
    auto work = [localId](Connection& c) { return local_first::clearNeedsSync(c, brandsTable, localId); };
    co_return co_await db_.run(work);
}

BrandDbEntity BrandDao::insertLocalIn(Connection& c, BrandsTableCompanion companion)
{
    return local_first::insertLocal(c, brandsTable, std::move(companion));
}

int BrandDao::updateLocalIn(Connection& c, qint64 localId, BrandsTableCompanion companion)
{
    return local_first::updateLocal(c, brandsTable, localId, std::move(companion));
}

int BrandDao::markForDeletionIn(Connection& c, qint64 localId) { return local_first::markForDeletion(c, brandsTable, localId); }

int BrandDao::deleteIn(Connection& c, qint64 localId)
{
    return local_first::deleteByLocalId(c, brandsTable, localId);
}

// Returns an empty optional when no such row exists. On a connection inside a transaction it sees
// that transaction's own earlier writes, which updateBrand relies on.
std::optional<BrandDbEntity> BrandDao::byLocalIdIn(Connection& c, qint64 localId)
{
    return local_first::byLocalId(c, brandsTable, localId);
}
