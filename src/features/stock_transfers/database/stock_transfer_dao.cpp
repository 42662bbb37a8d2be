#include "features/stock_transfers/database/stock_transfer_dao.h"

#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/json/json_fields.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"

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
        T.update(c, t, T.col(&TR::localId) == localId);
        L.deleteWhere(c, L.col(&LR::localStockTransferId) == localId);
        insertLines(c, localId, ls);
        const QString text = jsonfields::compactText(data);
        const QList<QueuedOperation> ops = QueuedOperationDao::operationsOfIn(c, kEntity, localId);
        if (!row->serverId) {
            for (const QueuedOperation& op : ops)
                if (op.operationType == QLatin1String("createStockTransfer") && isOpen(op)) {
                    QueuedOperationDao::setPayloadIn(c, op.id, text);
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

QCoro::Task<void> StockTransferDao::deleteTransfer(qint64 localId)
{
    auto work = [localId](Connection& c) {
        const std::optional<TR> row = T.selectOne(c, Query(T.col(&TR::localId) == localId));
        QueuedOperationDao::deleteOperationsIn(c, kEntity, localId);
        if (!row)
            return;
        if (!row->serverId) {
            removeWithLines(c, localId);
            logger().info(QStringLiteral("DAO: Deleted local-only stock transfer %1; nothing to send.").arg(localId));
            return;
        }
        logger().info(QStringLiteral("DAO: Marking stock transfer as deleted locally (localId: %1)").arg(localId));
        StockTransfersTableCompanion flags;
        flags.needsSync = true;
        flags.isDeletedLocally = true;
        T.update(c, flags, T.col(&TR::localId) == localId);
        QueuedOperationDao::addOperationIn(c, QueuedOperationsTableCompanion::insert(QStringLiteral("deleteStockTransfer"), kEntity, localId,
                                                                                      std::nullopt,
                                                                                      std::optional<QString>(QString::number(*row->serverId))));
    };
    co_await db_.transaction(work);
}

QCoro::Task<qint64> StockTransferDao::insertSynced(StockTransfersTableCompanion transfer)
{
    auto work = [](Connection& c, StockTransfersTableCompanion t) {
        t.isSynced = true;
        t.needsSync = false;
        T.validateInsert(t);
        return T.insert(c, t);
    };
    co_return co_await db_.run(work, transfer);
}

QCoro::Task<void> StockTransferDao::markAsSynced(qint64 localId, std::optional<qint64> serverId, std::optional<QString> refNo)
{
    logger().info(QStringLiteral("DAO: Marking stock transfer as synced (local: %1, server: %2)")
                      .arg(localId)
                      .arg(serverId ? QString::number(*serverId) : QStringLiteral("kept")));
    auto work = [localId, serverId, refNo](Connection& c) {
        StockTransfersTableCompanion t;
        if (serverId)
            t.serverId = serverId;
        if (refNo)
            t.refNo = refNo;
        t.needsSync = false;
        t.isSynced = true;
        T.update(c, t, T.col(&TR::localId) == localId);
    };
    co_await db_.run(work);
}

QCoro::Task<int> StockTransferDao::deleteByLocalId(qint64 localId)
{
    auto work = [localId](Connection& c) {
        const int n = int(T.count(c, T.col(&TR::localId) == localId));
        removeWithLines(c, localId);
        return n;
    };
    co_return co_await db_.transaction(work);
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
