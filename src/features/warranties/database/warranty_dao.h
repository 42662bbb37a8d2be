#pragma once

#include "core/database/app_database.h"
#include "features/warranties/database/warranties_table.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class Connection;

// Reads and writes of "warranties_table": the download's cache writer and the
// local-first bookkeeping of warranties made or changed here. Failures reach
// the caller.
class WarrantyDao
{
public:
    explicit WarrantyDao(AppDatabase& db) : db_(db) {}

    // One batch: a warranty whose server id is stored gets the given columns
    // (its local id stays); any other is inserted. Nothing for an empty list.
    QCoro::Task<void> cacheWarranties(QList<WarrantiesTableCompanion> companions);
    // Every row without an unsent change; answers the rows deleted.
    QCoro::Task<int> clearSyncedWarranties();
    // needs_sync is stored true whatever the companion holds; answers the stored row.
    QCoro::Task<WarrantyDbEntity> insertLocalWarranty(WarrantiesTableCompanion companion);
    QCoro::Task<void> updateLocalWarranty(qint64 localId, WarrantiesTableCompanion companion);
    QCoro::Task<int> markWarrantyForDeletion(qint64 localId);
    QCoro::Task<int> markWarrantyAsSynced(qint64 localId, qint64 serverId);
    QCoro::Task<int> deleteSyncedDeletedWarranty(qint64 localId);
    QCoro::Task<std::optional<WarrantyDbEntity>> getWarrantyByLocalId(qint64 localId);
    // Not deleted here, by name.
    QCoro::Task<QList<WarrantyDbEntity>> getAllWarranties();

    AppDatabase& database() const { return db_; }

    // The download's writer, once the server's list has arrived: in one
    // transaction the synced rows the server no longer lists go and
    // each downloaded row is stored under its server id, keeping its local id.
    // Rows with an unsent change (needs_sync, or a "Warranty" operation still
    // queued) stay as they are. Answers the rows written.
    QCoro::Task<int> replaceSyncedWarranties(QList<WarrantiesTableCompanion> downloaded);
    // A replayed update: nothing left to send; no other column changes.
    QCoro::Task<int> clearNeedsSync(qint64 localId);

    // On a connection already on the worker, so that a local write and its
    // queued operation are one transaction.
    static WarrantyDbEntity insertLocalIn(Connection& c, WarrantiesTableCompanion companion);
    static int updateLocalIn(Connection& c, qint64 localId, WarrantiesTableCompanion companion);
    static int markForDeletionIn(Connection& c, qint64 localId);
    static int deleteIn(Connection& c, qint64 localId);
    static std::optional<WarrantyDbEntity> byLocalIdIn(Connection& c, qint64 localId);

private:
    AppDatabase& db_;
};
