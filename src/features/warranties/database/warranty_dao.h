#pragma once

#include "core/database/app_database.h"
#include "features/warranties/database/warranties_table.h"

#include <QCoroTask>
#include <QList>

#include <optional>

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

private:
    AppDatabase& db_;
};
