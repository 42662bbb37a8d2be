#pragma once

#include "core/database/app_database.h"
#include "features/brands/database/brands_table.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class Connection;

// Reads and writes of "brands_table": the download's cache writer, the
// local-first bookkeeping of brands made or changed here, and the lookups of
// the product catalogue. No operation opens a transaction of its own except
// the cache writer's batch; failures reach the caller.
class BrandDao
{
public:
    explicit BrandDao(AppDatabase& db) : db_(db) {}

    // One batch, insert-or-replace: a brand whose server id is stored is
    // replaced whole (with a new local id). Nothing for an empty list.
    QCoro::Task<void> cacheBrands(QList<BrandsTableCompanion> companions);
    // Every row without an unsent change; answers the rows deleted.
    QCoro::Task<int> clearAllSyncedBrands();
    // needs_sync is stored true whatever the companion holds; answers the stored row.
    QCoro::Task<BrandDbEntity> insertLocalBrand(BrandsTableCompanion companion);
    QCoro::Task<void> updateLocalBrand(qint64 localId, BrandsTableCompanion companion);
    QCoro::Task<int> markBrandForDeletion(qint64 localId);
    QCoro::Task<int> markBrandAsSynced(qint64 localId, qint64 serverId);
    QCoro::Task<int> deleteSyncedDeletedBrand(qint64 localId);
    QCoro::Task<std::optional<BrandDbEntity>> getBrandByLocalId(qint64 localId);
    // Throws DataException when several rows match.
    QCoro::Task<std::optional<BrandDbEntity>> getBrandById(qint64 serverId);
    // Not deleted here, by name.
    QCoro::Task<QList<BrandDbEntity>> getAllBrands();

    // The rows of these server ids, on a connection already on the worker
    // (the product assembly reads several tables in one job).
    static QList<BrandDbEntity> brandsByServerIds(Connection& c, const QList<qint64>& serverIds);

    AppDatabase& database() const { return db_; }

    // The download's writer, once the server's list has arrived: in one
    // transaction the synced rows the server no longer lists go and
    // each downloaded row is stored under its server id, keeping its local id.
    // Rows with an unsent change (needs_sync, or a "Brand" operation still
    // queued) stay as they are. Answers the rows written.
    QCoro::Task<int> replaceSyncedBrands(QList<BrandsTableCompanion> downloaded);
    // A replayed update: nothing left to send; no other column changes.
    QCoro::Task<int> clearNeedsSync(qint64 localId);

    // On a connection already on the worker, so that a local write and its
    // queued operation are one transaction.
    static BrandDbEntity insertLocalIn(Connection& c, BrandsTableCompanion companion);
    static int updateLocalIn(Connection& c, qint64 localId, BrandsTableCompanion companion);
    static int markForDeletionIn(Connection& c, qint64 localId);
    static int deleteIn(Connection& c, qint64 localId);
    static std::optional<BrandDbEntity> byLocalIdIn(Connection& c, qint64 localId);

private:
    AppDatabase& db_;
};
