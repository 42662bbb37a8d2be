#pragma once

#include "core/database/app_database.h"
#include "features/units/database/units_table.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class Connection;

// Reads and writes of "units_table": the download's cache writer, the
// local-first bookkeeping of units made or changed here, and the lookups of
// the product catalogue. Failures reach the caller.
class UnitDao
{
public:
    explicit UnitDao(AppDatabase& db) : db_(db) {}

    // One batch: a unit whose server id is stored gets the given columns (its
    // local id stays); any other is inserted. Nothing for an empty list.
    QCoro::Task<void> cacheUnits(QList<UnitsTableCompanion> companions);
    // Every row without an unsent change; answers the rows deleted.
    QCoro::Task<int> clearAllSyncedUnits();
    // needs_sync is stored true whatever the companion holds; answers the stored row.
    QCoro::Task<UnitDbEntity> insertLocalUnit(UnitsTableCompanion companion);
    QCoro::Task<void> updateLocalUnit(qint64 localId, UnitsTableCompanion companion);
    QCoro::Task<int> markUnitForDeletion(qint64 localId);
    QCoro::Task<int> markUnitAsSynced(qint64 localId, qint64 serverId);
    QCoro::Task<int> deleteSyncedDeletedUnit(qint64 localId);
    QCoro::Task<std::optional<UnitDbEntity>> getUnitByLocalId(qint64 localId);
    QCoro::Task<std::optional<UnitDbEntity>> getUnitByServerId(qint64 serverId);
    // Not deleted here, by actual name.
    QCoro::Task<QList<UnitDbEntity>> getAllUnits();

    // The rows of these server ids, on a connection already on the worker.
    static QList<UnitDbEntity> unitsByServerIds(Connection& c, const QList<qint64>& serverIds);

    AppDatabase& database() const { return db_; }

    // The download's writer, once the server's list has arrived: in one
    // transaction the synced rows the server no longer lists go and
    // each downloaded row is stored under its server id, keeping its local id.
    // Rows with an unsent change (needs_sync, or a "Unit" operation still
    // queued) stay as they are. Answers the rows written.
    QCoro::Task<int> replaceSyncedUnits(QList<UnitsTableCompanion> downloaded);
    // A replayed update: nothing left to send; no other column changes.
    QCoro::Task<int> clearNeedsSync(qint64 localId);

    // On a connection already on the worker, so that a local write and its
    // queued operation are one transaction.
    static UnitDbEntity insertLocalIn(Connection& c, UnitsTableCompanion companion);
    static int updateLocalIn(Connection& c, qint64 localId, UnitsTableCompanion companion);
    static int markForDeletionIn(Connection& c, qint64 localId);
    static int deleteIn(Connection& c, qint64 localId);
    static std::optional<UnitDbEntity> byLocalIdIn(Connection& c, qint64 localId);

private:
    AppDatabase& db_;
};
