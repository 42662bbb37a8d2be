#pragma once

#include "core/database/app_database.h"
#include "core/database/queued_operation.h"
#include "features/stock_adjustments/database/stock_adjustments_table.h"
#include "features/stock_adjustments/models/stock_adjustment.h"
#include "features/stock_movements/sync/stock_booking.h"

#include <QCoroTask>
#include <QJsonObject>

#include <optional>

// Reads and writes of the two stock adjustment tables and of the adjustments'
// queued operations (entity "StockAdjustment"). A local write and its queued
// operation are one transaction. Failures reach the caller.
class StockAdjustmentDao
{
public:
    static inline const QString kEntity = QStringLiteral("StockAdjustment");

    explicit StockAdjustmentDao(AppDatabase& db) : db_(db) {}
    AppDatabase& database() const { return db_; }

    // The server's whole list, once every page has arrived, in one
    // transaction: the synced rows go, each listed adjustment is stored with
    // its lines. Rows with an unsent change stay as they are, so a row deleted
    // here that the server still lists stays hidden with its deletion queued.
    // An adjustment made here that the list holds (`adoptions`) takes the
    // server's id and columns instead of being listed beside its copy.
    // Throws (and writes nothing) when a model has no location id.
    QCoro::Task<void> replaceSynced(QList<StockAdjustment> models, QList<stock_booking::Adoption> adoptions = {});
    // Stored adjustments that are not deleted here, newest first, with their lines.
    QCoro::Task<QList<StockAdjustmentWithLines>> getAllAdjustmentsWithLines();
    QCoro::Task<std::optional<StockAdjustmentWithLines>> byLocalId(qint64 localId);
    QCoro::Task<std::optional<StockAdjustmentWithLines>> byServerId(qint64 serverId);

    // The stock stored here follows what is made here, in the same
    // transaction as the rows and their queued operation: a new adjustment
    // takes its lines out of its location's stock, and deleting it puts them
    // back, once. A downloaded copy of the server's counts as its figures
    // count it: deleting it here puts its lines back, once, and a download
    // moves no stock. The replay that sends it changes no stock (the next
    // download of the catalogue brings the server's figures, which count it).

    // Stores a new adjustment with its lines and queues its "createAdjustment";
    // answers the new local id.
    QCoro::Task<qint64> createOfflineAdjustment(StockAdjustmentsTableCompanion adjustment,
                                                QList<StockAdjustmentLinesTableCompanion> lines);
    // A local-only adjustment goes with its lines and queued operations; one
    // the server has is hidden and its "deleteAdjustment" queued.
    QCoro::Task<void> deleteOfflineAdjustment(qint64 id, bool isServerId);
    // Gone for good, with its lines (an online or a replayed delete).
    QCoro::Task<int> deleteByServerId(qint64 serverId);
    QCoro::Task<int> deleteByLocalId(qint64 localId);
    // The server took the create: its id on the row and its lines (and its
    // stock counted again if a refusal had put it back).
    QCoro::Task<void> markAsSynced(qint64 localId, qint64 serverId, std::optional<QString> refNo = std::nullopt);
    // The server refused the create: the stock no longer counts it.
    QCoro::Task<void> releaseStock(qint64 localId);
    // The queued creates, not yet completed, of adjustments made here that
    // have no server id yet.
    QCoro::Task<QList<QueuedOperation>> unsentCreates();

    // The queued payload of a create, in the server's snake_case.
    static QJsonObject createPayload(const StockAdjustmentsTableCompanion& adjustment,
                                     const QList<StockAdjustmentLinesTableCompanion>& lines);

private:
    AppDatabase& db_;
};
