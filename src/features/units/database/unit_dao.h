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

private:
    AppDatabase& db_;
};
