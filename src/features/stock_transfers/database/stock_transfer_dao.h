#pragma once

#include "core/database/app_database.h"
#include "core/database/queued_operation.h"
#include "features/stock_transfers/database/stock_transfers_table.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QSet>

#include <optional>

// The transfers made here and their queued operations (entity
// "StockTransfer"): a transfer's rows and its queued operation are written in
// one transaction, and so is the stock stored here that follows a transfer
// made here: saving it takes its lines out of the sending location and, when
// it is completed, adds them to the receiving one; an edit puts the old
// lines back before the new ones move, a delete puts them back, each once.
// A transfer of the server's edited or deleted here moves the difference
// from the state the server held (its lines copied here with it).
// The replay that sends it changes no stock (the next download of the
// catalogue brings the server's figures, which count it). Failures reach the
// caller.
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
    // True when the server is to be told (it knows the transfer), false when
    // the transfer was only here and is gone.
    QCoro::Task<bool> deleteTransfer(qint64 localId);
    // A transfer the server has (`transfer.serverId` set), stored or
    // refreshed as synced with its lines, and counted in the stock stored
    // here as the server's figures count it; unknown lines (none given)
    // leave a new copy uncounted. A stored copy with a change of its own
    // waiting, or without the lines to refresh it, is kept as it is.
    // Answers its local id.
    QCoro::Task<qint64> storeServerCopy(StockTransfersTableCompanion transfer,
                                        std::optional<QList<StockTransferLinesTableCompanion>> lines);
    // `edit`: the server holds the transfer as it was before an edit made
    // here (found by what an earlier attempt sent); the edit is queued for it.
    // A plain synced copy of `serverId` stored meanwhile is this transfer: it
    // is dropped for this row.
    QCoro::Task<void> markAsSynced(qint64 localId, std::optional<qint64> serverId, std::optional<QString> refNo = std::nullopt,
                                   std::optional<QJsonObject> edit = std::nullopt);
    // A transfer made here that the server already holds as `serverId` (its
    // create was booked, its answer lost): marked synced as that record.
    // False, nothing written, when the row has a server id already, is
    // deleted here or gone, or another row holds that id.
    QCoro::Task<bool> adoptBooked(qint64 localId, qint64 serverId, std::optional<QString> refNo,
                                  std::optional<QJsonObject> edit = std::nullopt);
    // The server refused the create: the stock no longer counts it.
    QCoro::Task<void> releaseStock(qint64 localId);
    // Gone for good, with its lines.
    QCoro::Task<int> deleteByLocalId(qint64 localId);
    // The queued creates, not yet completed, of transfers made here that have
    // no server id yet.
    QCoro::Task<QList<QueuedOperation>> unsentCreates();

    QCoro::Task<QList<StockTransferDbEntity>> getAllLocalTransfers(int limit, int offset);
    QCoro::Task<std::optional<StockTransferWithLines>> getLocalTransferById(qint64 localId);
    QCoro::Task<std::optional<StockTransferDbEntity>> byServerId(qint64 serverId);
    // Server ids of the transfers deleted here whose deletion is still to be sent.
    QCoro::Task<QSet<qint64>> deletedServerIds();

private:
    AppDatabase& db_;
};
