#pragma once

#include "core/database/app_database.h"
#include "features/stock_transfers/database/stock_transfers_table.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QSet>

#include <optional>

// The transfers made here and their queued operations (entity
// "StockTransfer"): a transfer's rows and its queued operation are written in
// one transaction. Failures reach the caller.
class StockTransferDao
{
public:
    static inline const QString kEntity = QStringLiteral("StockTransfer");

    explicit StockTransferDao(AppDatabase& db) : db_(db) {}
    AppDatabase& database() const { return db_; }

    // Stored with its lines and its "createStockTransfer" queued; answers the local id.
    QCoro::Task<qint64> insertOfflineTransfer(StockTransfersTableCompanion transfer, QList<StockTransferLinesTableCompanion> lines,
                                              QJsonObject payload);
    // New values and lines for a stored transfer. One the server does not
    // have yet gets its pending create rewritten; one it has gets an
    // "updateStockTransfer" (replacing an unsent one). Throws when no row holds the id.
    QCoro::Task<void> updateOfflineTransfer(qint64 localId, StockTransfersTableCompanion transfer,
                                            QList<StockTransferLinesTableCompanion> lines, QJsonObject payload);
    // One the server never had goes with its lines and operations, without a
    // call; one it has is hidden and its "deleteStockTransfer" queued.
    QCoro::Task<void> deleteTransfer(qint64 localId);
    // A transfer the server has, stored as synced; answers its local id.
    QCoro::Task<qint64> insertSynced(StockTransfersTableCompanion transfer);
    QCoro::Task<void> markAsSynced(qint64 localId, std::optional<qint64> serverId, std::optional<QString> refNo = std::nullopt);
    // Gone for good, with its lines.
    QCoro::Task<int> deleteByLocalId(qint64 localId);

    QCoro::Task<QList<StockTransferDbEntity>> getAllLocalTransfers(int limit, int offset);
    QCoro::Task<std::optional<StockTransferWithLines>> getLocalTransferById(qint64 localId);
    QCoro::Task<std::optional<StockTransferDbEntity>> byServerId(qint64 serverId);
    // Server ids of the transfers deleted here whose deletion is still to be sent.
    QCoro::Task<QSet<qint64>> deletedServerIds();

private:
    AppDatabase& db_;
};
