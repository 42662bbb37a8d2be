#include "features/warranties/database/warranty_dao.h"

#include "core/database/connection.h"
#include "core/database/local_first_rows.h"
#include "core/logging/logger.h"
#include "core/sync/unsent_operations.h"

namespace {
ColumnRef serverIdCol() { return warrantiesTable.col(&WarrantyDbEntity::serverId); }
} // namespace

QCoro::Task<void> WarrantyDao::cacheWarranties(QList<WarrantiesTableCompanion> companions)
{
    if (companions.isEmpty())
        co_return;
    logger().info(QStringLiteral("DAO: Caching %1 warranties using UPSERT ON CONFLICT (serverId) strategy...")
                      .arg(companions.size()));
    auto work = [](Connection& c, const QList<WarrantiesTableCompanion>& list) {
        for (const WarrantiesTableCompanion& comp : list) {
            const std::optional<qint64> serverId = comp.serverId.present() ? comp.serverId.value() : std::nullopt;
            if (serverId && warrantiesTable.update(c, comp, serverIdCol() == *serverId) > 0)
                continue;
            warrantiesTable.validateInsert(comp);
            warrantiesTable.insert(c, comp);
        }
    };
    co_await db_.transaction(work, companions);
}

QCoro::Task<int> WarrantyDao::clearSyncedWarranties()
{
    auto work = [](Connection& c) {
        return warrantiesTable.deleteWhere(c, warrantiesTable.col(&WarrantyDbEntity::needsSync) == false);
    };
    const int deleted = co_await db_.run(work);
    logger().info(QStringLiteral("DAO: Finished clearing %1 synced warranties.").arg(deleted));
    co_return deleted;
}

QCoro::Task<WarrantyDbEntity> WarrantyDao::insertLocalWarranty(WarrantiesTableCompanion companion)
{
    logger().info(QStringLiteral("DAO: Inserting local warranty '%1'...").arg(companion.name.value()));
    auto work = [](Connection& c, const WarrantiesTableCompanion& comp) { return local_first::insertLocal(c, warrantiesTable, comp); };
    co_return co_await db_.run(work, companion);
}

QCoro::Task<void> WarrantyDao::updateLocalWarranty(qint64 localId, WarrantiesTableCompanion companion)
{
    logger().info(QStringLiteral("DAO: Updating local warranty (localId: %1)...").arg(localId));
    auto work = [localId](Connection& c, const WarrantiesTableCompanion& comp) { local_first::updateLocal(c, warrantiesTable, localId, comp); };
    co_await db_.run(work, companion);
}

QCoro::Task<int> WarrantyDao::markWarrantyForDeletion(qint64 localId)
{
    logger().info(QStringLiteral("DAO: Marking warranty for deletion (localId: %1)...").arg(localId));
    auto work = [localId](Connection& c) { return local_first::markForDeletion(c, warrantiesTable, localId); };
    co_return co_await db_.run(work);
}

QCoro::Task<int> WarrantyDao::markWarrantyAsSynced(qint64 localId, qint64 serverId)
{
    logger().info(
        QStringLiteral("DAO: Marking warranty as synced (localId: %1, serverId: %2)...").arg(localId).arg(serverId));
    auto work = [localId, serverId](Connection& c) { return local_first::markAsSynced(c, warrantiesTable, localId, serverId); };
    co_return co_await db_.run(work);
}

QCoro::Task<int> WarrantyDao::deleteSyncedDeletedWarranty(qint64 localId)
{
    logger().info(QStringLiteral("DAO: Permanently deleting warranty (localId: %1)...").arg(localId));
    auto work = [localId](Connection& c) { return local_first::deleteByLocalId(c, warrantiesTable, localId); };
    co_return co_await db_.run(work);
}

QCoro::Task<std::optional<WarrantyDbEntity>> WarrantyDao::getWarrantyByLocalId(qint64 localId)
{
    auto work = [localId](Connection& c) { return local_first::byLocalId(c, warrantiesTable, localId); };
    co_return co_await db_.run(work);
}

QCoro::Task<QList<WarrantyDbEntity>> WarrantyDao::getAllWarranties()
{
    logger().info(QStringLiteral("DAO: Getting all non-deleted warranties from cache."));
    auto work = [](Connection& c) {
        Query q(warrantiesTable.col(&WarrantyDbEntity::isDeletedLocally) == false);
        q.orderBy(warrantiesTable.col(&WarrantyDbEntity::name).asc());
        return warrantiesTable.select(c, q);
    };
    co_return co_await db_.run(work);
}

QCoro::Task<int> WarrantyDao::replaceSyncedWarranties(QList<WarrantiesTableCompanion> downloaded)
{
    auto work = [](Connection& c, const QList<WarrantiesTableCompanion>& list) {
        const QSet<qint64> keep = UnsentOperations::read(c).idsOf(QStringLiteral("Warranty"));
        return local_first::replaceSynced(c, warrantiesTable, list, keep);
    };
    const int written = co_await db_.transaction(work, downloaded);
    logger().info(QStringLiteral("DAO: Stored %1 downloaded warranties; rows with unsent changes kept.").arg(written));
    co_return written;
}

QCoro::Task<int> WarrantyDao::clearNeedsSync(qint64 localId)
{
    auto work = [localId](Connection& c) { return local_first::clearNeedsSync(c, warrantiesTable, localId); };
    co_return co_await db_.run(work);
}

WarrantyDbEntity WarrantyDao::insertLocalIn(Connection& c, WarrantiesTableCompanion companion)
{
    return local_first::insertLocal(c, warrantiesTable, std::move(companion));
}

int WarrantyDao::updateLocalIn(Connection& c, qint64 localId, WarrantiesTableCompanion companion)
{
    return local_first::updateLocal(c, warrantiesTable, localId, std::move(companion));
}

int WarrantyDao::markForDeletionIn(Connection& c, qint64 localId) { return local_first::markForDeletion(c, warrantiesTable, localId); }

int WarrantyDao::deleteIn(Connection& c, qint64 localId)
{
    return local_first::deleteByLocalId(c, warrantiesTable, localId);
}

std::optional<WarrantyDbEntity> WarrantyDao::byLocalIdIn(Connection& c, qint64 localId)
{
    return local_first::byLocalId(c, warrantiesTable, localId);
}
