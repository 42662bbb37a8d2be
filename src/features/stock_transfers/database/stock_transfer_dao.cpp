#include "features/stock_transfers/database/stock_transfer_dao.h"

#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/entity/server_first_write.h"
#include "core/json/json_fields.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "features/products/database/pending_stock.h"
#include "features/products/database/variation_dao.h"
#include "features/stock_movements/sync/stock_booking.h"
#include "features/stock_transfers/models/stock_transfer.h"

namespace {

using TR = StockTransferDbEntity;
using LR = StockTransferLineDbEntity;
const auto& T = stockTransfersTable;
const auto& L = stockTransferLinesTable;

bool isOpen(const QueuedOperation& op)
{
    return op.status == QueuedOperation::kStatusPending || op.status == QueuedOperation::kStatusFailed;
}

void insertLines(Connection& c, qint64 localId, QList<StockTransferLinesTableCompanion> lines)
{
    for (StockTransferLinesTableCompanion& l : lines) {
        l.localStockTransferId = localId;
        L.validateInsert(l);
    }
    if (!lines.isEmpty())
        L.insertAll(c, lines);
}

void removeWithLines(Connection& c, qint64 localId)
{
    L.deleteWhere(c, L.col(&LR::localStockTransferId) == localId);
    T.deleteWhere(c, T.col(&TR::localId) == localId);
}

// The stock stored here follows a transfer made here: its lines leave the
// sending location and, when it is completed, reach the receiving one
// (counted), or go back (no longer counted). Each at most once: the row's
// flag says which holds.
void setCountedIn(Connection& c, qint64 localId, bool counted)
{
    const std::optional<TR> row = T.selectOne(c, Query(T.col(&TR::localId) == localId));
    if (!row || row->stockApplied == counted)
        return;
    const StockMoveOwner stockOwner(c, StockTransferDao::kEntity, localId);
    const double sign = counted ? 1.0 : -1.0;
    const bool arrived = stock_transfer_text::isCompleted(row->status);
    for (const LR& l : L.select(c, Query(L.col(&LR::localStockTransferId) == localId))) {
        VariationDao::moveStockIn(c, l.variationId, row->fromLocationId, -sign * l.quantity);
        if (arrived)
            VariationDao::moveStockIn(c, l.variationId, row->toLocationId, sign * l.quantity);
    }
    StockTransfersTableCompanion flag;
    flag.stockApplied = counted;
    T.update(c, flag, T.col(&TR::localId) == localId);
}

// Synced: the server's id (and reference) on the row. A transfer made here
// that a refusal had taken out of the stock counts again once it is booked.
// `edit`: the server holds it as it was before an edit made here, which is
// queued for it.
void markSyncedIn(Connection& c, qint64 localId, std::optional<qint64> serverId, const std::optional<QString>& refNo,
                  const std::optional<QJsonObject>& edit = std::nullopt)
{
    const std::optional<TR> before = T.selectOne(c, Query(T.col(&TR::localId) == localId));
    StockTransfersTableCompanion t;
    if (serverId)
        t.serverId = serverId;
    if (refNo)
        t.refNo = refNo;
    t.needsSync = false;
    t.isSynced = true;
    T.update(c, t, T.col(&TR::localId) == localId);
    if (serverId && before && !before->serverId)
        setCountedIn(c, localId, true);
    if (edit && serverId) {
        StockTransfersTableCompanion pending;
        pending.needsSync = true;
        pending.isSynced = false;
        T.update(c, pending, T.col(&TR::localId) == localId);
        QueuedOperationDao::addOperationIn(c, QueuedOperationsTableCompanion::insert(QStringLiteral("updateStockTransfer"), StockTransferDao::kEntity, localId,
                                                                                      std::optional<QString>(jsonfields::compactText(*edit)),
                                                                                      std::optional<QString>(QString::number(*serverId))));
    }
}

} // namespace

QCoro::Task<qint64> StockTransferDao::insertOfflineTransfer(StockTransfersTableCompanion transfer,
                                                            QList<StockTransferLinesTableCompanion> lines, QJsonObject payload)
{
    auto work = [](Connection& c, StockTransfersTableCompanion t, const QList<StockTransferLinesTableCompanion>& ls,
                   const QJsonObject& data) {
        t.needsSync = true;
        t.isSynced = false;
        t.isDeletedLocally = false;
        T.validateInsert(t);
        const qint64 localId = T.insert(c, t);
        insertLines(c, localId, ls);
        setCountedIn(c, localId, true);
        QueuedOperationDao::addOperationIn(c, QueuedOperationsTableCompanion::insert(QStringLiteral("createStockTransfer"), kEntity, localId,
                                                                                      std::optional<QString>(jsonfields::compactText(data))));
        return localId;
    };
    const qint64 localId = co_await db_.transaction(work, transfer, lines, payload);
    logger().info(QStringLiteral("DAO: Inserted offline stock transfer with localId: %1").arg(localId));
    co_return localId;
}

QCoro::Task<void> StockTransferDao::updateOfflineTransfer(qint64 localId, StockTransfersTableCompanion transfer,
                                                          QList<StockTransferLinesTableCompanion> lines, QJsonObject payload)
{
    logger().info(QStringLiteral("DAO: Updating offline stock transfer with localId: %1").arg(localId));
    auto work = [localId](Connection& c, StockTransfersTableCompanion t, const QList<StockTransferLinesTableCompanion>& ls,
                          const QJsonObject& data) {
        const std::optional<TR> row = T.selectOne(c, Query(T.col(&TR::localId) == localId));
        if (!row || row->isDeletedLocally)
            throw AppException(QStringLiteral("Stock transfer %1 is not stored here.").arg(localId));
        t.needsSync = true;
        t.isSynced = false;
        // Its old lines go back to the stock stored here and the new ones
        // move instead: a transfer made here, or one of the server's whose
        // lines were copied here with it. A server copy without its lines is
        // left to the server's next figures.
        const bool counts = row->stockApplied || !row->serverId;
        setCountedIn(c, localId, false);
        T.update(c, t, T.col(&TR::localId) == localId);
        L.deleteWhere(c, L.col(&LR::localStockTransferId) == localId);
        insertLines(c, localId, ls);
        if (counts)
            setCountedIn(c, localId, true);
        const QString text = jsonfields::compactText(data);
        const QList<QueuedOperation> ops = QueuedOperationDao::operationsOfIn(c, kEntity, localId);
        if (!row->serverId) {
            for (const QueuedOperation& op : ops)
                if (op.operationType == QLatin1String("createStockTransfer") && isOpen(op)) {
                    // An earlier attempt may have booked what it sent: that
                    // version is kept for the replay to find the record by.
                    const QString rewritten =
                        entity_kit::mayHaveReachedServer(op) ? jsonfields::compactText(entity_kit::withSentVersions(data, op.payload)) : text;
                    QueuedOperationDao::setPayloadIn(c, op.id, rewritten);
                    return;
                }
            // The create is on its way right now: the edit follows it as an update.
            const bool sending = std::any_of(ops.cbegin(), ops.cend(), [](const QueuedOperation& op) {
                return op.operationType == QLatin1String("createStockTransfer") && op.status == QueuedOperation::kStatusProcessing;
            });
            QueuedOperationDao::addOperationIn(
                c, QueuedOperationsTableCompanion::insert(sending ? QStringLiteral("updateStockTransfer") : QStringLiteral("createStockTransfer"),
                                                          kEntity, localId, std::optional<QString>(text)));
            return;
        }
        for (const QueuedOperation& op : ops)
            if (op.operationType == QLatin1String("updateStockTransfer") && isOpen(op))
                QueuedOperationDao::deleteOperationIn(c, op.id);
        QueuedOperationDao::addOperationIn(c, QueuedOperationsTableCompanion::insert(QStringLiteral("updateStockTransfer"), kEntity, localId,
                                                                                      std::optional<QString>(text),
                                                                                      std::optional<QString>(QString::number(*row->serverId))));
    };
    co_await db_.transaction(work, transfer, lines, payload);
}

QCoro::Task<bool> StockTransferDao::deleteTransfer(qint64 localId)
{
    auto work = [localId](Connection& c) {
        const std::optional<TR> row = T.selectOne(c, Query(T.col(&TR::localId) == localId));
        QueuedOperationDao::deleteOperationsIn(c, kEntity, localId);
        if (!row)
            return false;
        setCountedIn(c, localId, false);
        if (!row->serverId) {
            removeWithLines(c, localId);
            logger().info(QStringLiteral("DAO: Deleted local-only stock transfer %1; nothing to send.").arg(localId));
            return false;
        }
        logger().info(QStringLiteral("DAO: Marking stock transfer as deleted locally (localId: %1)").arg(localId));
        StockTransfersTableCompanion flags;
        flags.needsSync = true;
        flags.isDeletedLocally = true;
        T.update(c, flags, T.col(&TR::localId) == localId);
        QueuedOperationDao::addOperationIn(c, QueuedOperationsTableCompanion::insert(QStringLiteral("deleteStockTransfer"), kEntity, localId,
                                                                                      std::nullopt,
                                                                                      std::optional<QString>(QString::number(*row->serverId))));
        return true;
    };
    co_return co_await db_.transaction(work);
}

QCoro::Task<qint64> StockTransferDao::storeServerCopy(StockTransfersTableCompanion transfer,
                                                      std::optional<QList<StockTransferLinesTableCompanion>> lines)
{
    auto work = [](Connection& c, StockTransfersTableCompanion t, const std::optional<QList<StockTransferLinesTableCompanion>>& ls) {
        const qint64 serverId = t.serverId.value().value();
        const std::optional<TR> stored = T.selectOne(c, Query(T.col(&TR::serverId) == serverId));
        // A change of its own waiting here is newer than the server's copy;
        // without the server's lines the stored ones are the best known.
        if (stored && (stored->needsSync || stored->isDeletedLocally || !ls))
            return stored->localId;
        t.isSynced = true;
        t.needsSync = false;
        // The stock stored here came from the server's figures, which count
        // the transfer as the server holds it: its lines are counted here
        // already, so that an edit or a delete here moves only the
        // difference. Without its lines nothing here can follow it.
        t.stockApplied = ls.has_value();
        qint64 localId = 0;
        if (stored) {
            localId = stored->localId;
            T.update(c, t, T.col(&TR::localId) == localId);
        } else {
            T.validateInsert(t);
            localId = T.insert(c, t);
        }
        L.deleteWhere(c, L.col(&LR::localStockTransferId) == localId);
        if (ls)
            insertLines(c, localId, *ls);
        return localId;
    };
    co_return co_await db_.transaction(work, transfer, lines);
}

QCoro::Task<void> StockTransferDao::markAsSynced(qint64 localId, std::optional<qint64> serverId, std::optional<QString> refNo,
                                                std::optional<QJsonObject> edit)
{
    logger().info(QStringLiteral("DAO: Marking stock transfer as synced (local: %1, server: %2)")
                      .arg(localId)
                      .arg(serverId ? QString::number(*serverId) : QStringLiteral("kept")));
    auto work = [localId, serverId, refNo, edit](Connection& c) {
        // A refresh between the server's booking and this mark may have
        // stored the server's copy of this very transfer: the plain copy goes
        // with its lines (it moved no stock here) and this row takes its id.
        // A copy with a change of its own waiting is kept, and the mark fails.
        if (serverId)
            for (const TR& twin : T.select(c, Query(T.col(&TR::serverId) == *serverId && T.col(&TR::localId) != localId)))
                if (twin.isSynced && !twin.needsSync && !twin.isDeletedLocally)
                    removeWithLines(c, twin.localId);
        markSyncedIn(c, localId, serverId, refNo, edit);
    };
    co_await db_.transaction(work);
}

QCoro::Task<bool> StockTransferDao::adoptBooked(qint64 localId, qint64 serverId, std::optional<QString> refNo,
                                               std::optional<QJsonObject> edit)
{
    auto work = [localId, serverId, refNo, edit](Connection& c) {
        const std::optional<TR> row = T.selectOne(c, Query(T.col(&TR::localId) == localId));
        if (!row || row->serverId || row->isDeletedLocally || T.count(c, T.col(&TR::serverId) == serverId) > 0)
            return false;
        markSyncedIn(c, localId, serverId, refNo, edit);
        return true;
    };
    const bool adopted = co_await db_.transaction(work);
    if (adopted)
        logger().info(QStringLiteral("DAO: Stock transfer %1 is the server's %2; adopted.").arg(localId).arg(serverId));
    co_return adopted;
}

QCoro::Task<void> StockTransferDao::releaseStock(qint64 localId)
{
    co_await db_.transaction([localId](Connection& c) { setCountedIn(c, localId, false); });
}

QCoro::Task<int> StockTransferDao::deleteByLocalId(qint64 localId)
{
    auto work = [localId](Connection& c) {
        const int n = int(T.count(c, T.col(&TR::localId) == localId));
        setCountedIn(c, localId, false);
        removeWithLines(c, localId);
        return n;
    };
    co_return co_await db_.transaction(work);
}

QCoro::Task<QList<QueuedOperation>> StockTransferDao::unsentCreates()
{
    auto work = [](Connection& c) {
        QList<qint64> unsent;
        for (const TR& r : T.select(c, Query(T.col(&TR::serverId).isNull() && T.col(&TR::isDeletedLocally) == false)))
            unsent.append(r.localId);
        return stock_booking::openCreatesIn(c, kEntity, QStringLiteral("createStockTransfer"), unsent);
    };
    co_return co_await db_.run(work);
}

QCoro::Task<QList<StockTransferDbEntity>> StockTransferDao::getAllLocalTransfers(int limit, int offset)
{
    auto work = [limit, offset](Connection& c) {
        Query q(T.col(&TR::isDeletedLocally) == false);
        q.orderBy(T.col(&TR::transactionDate).desc());
        q.limit(limit, offset);
        return T.select(c, q);
    };
    co_return co_await db_.run(work);
}

QCoro::Task<std::optional<StockTransferWithLines>> StockTransferDao::getLocalTransferById(qint64 localId)
{
    auto work = [localId](Connection& c) -> std::optional<StockTransferWithLines> {
        const std::optional<TR> row = T.selectOne(c, Query(T.col(&TR::localId) == localId));
        if (!row)
            return std::nullopt;
        return StockTransferWithLines{*row, L.select(c, Query(L.col(&LR::localStockTransferId) == localId))};
    };
    co_return co_await db_.run(work);
}

QCoro::Task<std::optional<StockTransferDbEntity>> StockTransferDao::byServerId(qint64 serverId)
{
    auto work = [serverId](Connection& c) { return T.selectOne(c, Query(T.col(&TR::serverId) == serverId)); };
    co_return co_await db_.run(work);
}

QCoro::Task<QSet<qint64>> StockTransferDao::deletedServerIds()
{
    auto work = [](Connection& c) {
        QSet<qint64> ids;
        for (const TR& r : T.select(c, Query(T.col(&TR::isDeletedLocally) == true)))
            if (r.serverId)
                ids.insert(*r.serverId);
        return ids;
    };
    co_return co_await db_.run(work);
}
