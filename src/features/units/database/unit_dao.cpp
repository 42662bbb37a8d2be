/*
 * Reads and writes the units kept in the local database, which hold both downloaded rows and
 * changes still to be sent. The coroutine methods pass a function to db_, which runs it with a
 * connection, in a transaction where several writes belong together. The methods that take a
 * Connection do their work at once on the caller's, so they can be part of a larger transaction.
 * needsSync is the shared mark: a local update sets it, and clearing the synced rows spares the
 * rows that have it.
 */
#include "features/units/database/unit_dao.h"

#include "core/database/connection.h"
#include "core/database/local_first_rows.h"
#include "core/logging/logger.h"
#include "core/sync/unsent_operations.h"

namespace {

// A row has two ids: localId finds it on this device, serverId is the server's and may be absent.
ColumnRef localIdCol() { return unitsTable.col(&UnitDbEntity::localId); }
ColumnRef serverIdCol() { return unitsTable.col(&UnitDbEntity::serverId); }


} // namespace

QCoro::Task<void> UnitDao::cacheUnits(QList<UnitsTableCompanion> companions)
{
    // An empty list changes nothing and opens no transaction.
    if (companions.isEmpty())
        co_return;
    logger().info(QStringLiteral("DAO: Caching %1 units from API using UPSERT ON CONFLICT (serverId) strategy...")
                      .arg(companions.size()));
    // Captures nothing: the list is handed to db_ beside the function, which receives it as an
    // argument.
    auto work = [](Connection& c, const QList<UnitsTableCompanion>& list) {
        for (const UnitsTableCompanion& comp : list) {
            // A companion that leaves serverId out and one that sets it to null are treated alike:
            // both give no id and lead to an insert.
            const std::optional<qint64> serverId = comp.serverId.present() ? comp.serverId.value() : std::nullopt;
            // The update's row count tells whether the unit is known. For server id 7 a count of 1
            // ends the step; a count of 0 means that no row has it, and the unit is inserted.
            if (serverId && unitsTable.update(c, comp, serverIdCol() == *serverId) > 0)
                continue;
            unitsTable.validateInsert(comp);
            unitsTable.insert(c, comp);
        }
    };
    // One transaction for the whole list: if one unit fails, none of them is stored.
    co_await db_.transaction(work, companions);
}

QCoro::Task<int> UnitDao::clearAllSyncedUnits()
{
    // Rows with needsSync set stay, since their changes would otherwise be lost before they are
    // sent.
    auto work = [](Connection& c) { return unitsTable.deleteWhere(c, unitsTable.col(&UnitDbEntity::needsSync) == false); };
    const int deleted = co_await db_.run(work);
    logger().info(QStringLiteral("DAO: Finished clearing %1 synced units.").arg(deleted));
    co_return deleted;
}

QCoro::Task<UnitDbEntity> UnitDao::insertLocalUnit(UnitsTableCompanion companion)
{
    logger().info(QStringLiteral("DAO: Inserting local unit '%1'...").arg(companion.actualName.value()));
    // Gives back the stored row, not a count.
    auto work = [](Connection& c, const UnitsTableCompanion& comp) { return local_first::insertLocal(c, unitsTable, comp); };
    co_return co_await db_.run(work, companion);
}

QCoro::Task<void> UnitDao::updateLocalUnit(qint64 localId, UnitsTableCompanion companion)
{
    logger().info(QStringLiteral("DAO: Updating local unit (localId: %1)...").arg(localId));
    // Set whatever the caller passed: without it clearAllSyncedUnits() would delete the row along
    // with the change.
    companion.needsSync = true;
    // The row count is dropped, so a localId that matches no row goes by without an error.
    auto work = [localId](Connection& c, const UnitsTableCompanion& comp) { unitsTable.update(c, comp, localIdCol() == localId); };
    co_await db_.run(work, companion);
}

QCoro::Task<int> UnitDao::markUnitForDeletion(qint64 localId)
{
    logger().info(QStringLiteral("DAO: Marking unit for deletion (localId: %1)...").arg(localId));
    // getAllUnits() leaves out rows marked as deleted, so the unit disappears from lists while its
    // row can wait for the server.
    auto work = [localId](Connection& c) { return local_first::markForDeletion(c, unitsTable, localId); };
    co_return co_await db_.run(work);
}

QCoro::Task<int> UnitDao::markUnitAsSynced(qint64 localId, qint64 serverId)
{
    logger().info(QStringLiteral("DAO: Marking unit as synced (localId: %1, serverId: %2)...").arg(localId).arg(serverId));
    // Takes both ids, because a unit made on this device gets its server id only once it has been
    // sent.
    auto work = [localId, serverId](Connection& c) { return local_first::markAsSynced(c, unitsTable, localId, serverId); };
    co_return co_await db_.run(work);
}

QCoro::Task<int> UnitDao::deleteSyncedDeletedUnit(qint64 localId)
{
    logger().info(QStringLiteral("DAO: Permanently deleting unit (localId: %1)...").arg(localId));
    // Neither the deletion mark nor needsSync is tested here; the caller must know that the row is
    // finished with.
    auto work = [localId](Connection& c) { return local_first::deleteByLocalId(c, unitsTable, localId); };
    co_return co_await db_.run(work);
}

QCoro::Task<std::optional<UnitDbEntity>> UnitDao::getUnitByLocalId(qint64 localId)
{
    auto work = [localId](Connection& c) { return local_first::byLocalId(c, unitsTable, localId); };
    co_return co_await db_.run(work);
}

QCoro::Task<std::optional<UnitDbEntity>> UnitDao::getUnitByServerId(qint64 serverId)
{
    // Looks at the server id alone, so a unit marked for deletion is found too, unlike in
    // getAllUnits(). No match gives an empty optional.
    auto work = [serverId](Connection& c) { return unitsTable.selectOne(c, Query(serverIdCol() == serverId)); };
    co_return co_await db_.run(work);
}

QCoro::Task<QList<UnitDbEntity>> UnitDao::getAllUnits()
{
    logger().info(QStringLiteral("DAO: Getting all non-deleted units from cache."));
    auto work = [](Connection& c) {
        // Hides units that the user deleted but whose rows still exist, and sorts the rest by
        // actualName.
        Query q(unitsTable.col(&UnitDbEntity::isDeletedLocally) == false);
        q.orderBy(unitsTable.col(&UnitDbEntity::actualName).asc());
        return unitsTable.select(c, q);
    };
    co_return co_await db_.run(work);
}

// Not a coroutine: it reads on the caller's connection and so sees what that transaction has
// written so far.
QList<UnitDbEntity> UnitDao::unitsByServerIds(Connection& c, const QList<qint64>& serverIds)
{
    return local_first::byServerIds(c, unitsTable, serverIds);
}

QCoro::Task<int> UnitDao::replaceSyncedUnits(QList<UnitsTableCompanion> downloaded)
{
    auto work = [](Connection& c, const QList<UnitsTableCompanion>& list) {
        // The unsent operations are read inside the same transaction as the replacement, so none
        // can be added between the two steps and have its row overwritten.
        const QSet<qint64> keep = UnsentOperations::read(c).idsOf(QStringLiteral("Unit"));
        return local_first::replaceSynced(c, unitsTable, list, keep);
    };
    const int written = co_await db_.transaction(work, downloaded);
    logger().info(QStringLiteral("DAO: Stored %1 downloaded units; rows with unsent changes kept.").arg(written));
    co_return written;
}

// For a row that needs no new server id; markUnitAsSynced() is the one that takes an id as well.
QCoro::Task<int> UnitDao::clearNeedsSync(qint64 localId)
{
    auto work = [localId](Connection& c) { return local_first::clearNeedsSync(c, unitsTable, localId); };
    co_return co_await db_.run(work);
}

// Same insert as insertLocalUnit(), but on the caller's connection, so the row and the caller's
// other writes are kept or undone together.
UnitDbEntity UnitDao::insertLocalIn(Connection& c, UnitsTableCompanion companion)
{
    return local_first::insertLocal(c, unitsTable, std::move(companion));
}

int UnitDao::updateLocalIn(Connection& c, qint64 localId, UnitsTableCompanion companion)
{
    // Returns the row count, which updateLocalUnit() does not, so the caller can see whether the
    // unit was there.
    return local_first::updateLocal(c, unitsTable, localId, std::move(companion));
}

int UnitDao::markForDeletionIn(Connection& c, qint64 localId) { return local_first::markForDeletion(c, unitsTable, localId); }

// Removes the row itself; markForDeletionIn() is the step for a unit the server still has to hear
// about.
int UnitDao::deleteIn(Connection& c, qint64 localId)
{
    return local_first::deleteByLocalId(c, unitsTable, localId);
}

// Lets a caller read a row in the middle of its own transaction, including changes not yet
// committed.
std::optional<UnitDbEntity> UnitDao::byLocalIdIn(Connection& c, qint64 localId)
{
    return local_first::byLocalId(c, unitsTable, localId);
}
