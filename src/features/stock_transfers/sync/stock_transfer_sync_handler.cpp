/*
 * Replays queued stock transfer operations against the server and writes the outcome back through
 * the DAO. The hard case is a create whose answer may have been lost: before posting again, the
 * server's list is searched for a record matching any version that may have been sent. A found
 * record is adopted instead of posted, which keeps one transfer from being booked twice. Updates
 * need a server id and wait until the create has one; deletions end by removing the local row.
 */
#include "features/stock_transfers/sync/stock_transfer_sync_handler.h"

#include "core/entity/entity_kit.h"
#include "core/logging/logger.h"
#include "core/sync/master_data_replay.h"
#include "core/sync/sync_errors.h"
#include "core/sync/sync_registry.h"
#include "core/utils/app_exception.h"
#include "features/stock_movements/sync/stock_booking.h"
#include "features/stock_transfers/database/stock_transfer_dao.h"
#include "features/stock_transfers/providers/stock_transfer_providers.h"
#include "features/stock_transfers/service/stock_transfer_service.h"

#include <QJsonArray>
#include "generated/failure_text.h"

using namespace master_data_replay;

StockTransferSyncHandler::StockTransferSyncHandler(Ref& ref)
    : StockTransferSyncHandler(ref.read(stockTransferServiceProvider), ref.read(stockTransferDaoProvider))
{
}

// Decides whether a listed record is the one a payload created: first moment, place and total,
// then the destination, then the lines. The repository's list uses it as well, so a looser test
// here could adopt the wrong record in both places.
bool StockTransferSyncHandler::samePayload(const QJsonObject& listed, const QJsonObject& payload)
{
    if (!stock_booking::sameMomentPlaceAndTotal(listed, payload))
        return false;
    const QJsonValue to = listed.value(QStringLiteral("transferLocation")).toObject().value(QStringLiteral("id"));
    const QJsonValue sentTo = payload.value(QStringLiteral("transfer_location_id"));
    // The payload may hold the id as text or as a number: "12" and 12 both give 12.
    const qint64 sentToId = sentTo.isString() ? sentTo.toString().toLongLong() : qint64(sentTo.toDouble());
    // A listed record without a numeric destination id is not ruled out here; the lines then
    // decide.
    if (to.isDouble() && qint64(to.toDouble()) != sentToId)
        return false;
    return stock_booking::sameLines(listed, QStringLiteral("sellLines"), payload);
}

// Looks for the versions in order on the first page of 100 and answers the first match. No value
// means the list was read and holds none of them, so posting may go ahead. If the list cannot be
// read, it throws a transient error instead, because posting without knowing could book the
// transfer a second time.
QCoro::Task<std::optional<BookedRecord>> StockTransferSyncHandler::booked(QList<QJsonObject> versions)
{
    QString failure;
    try {
        const QJsonObject body = co_await service_.getStockTransfers(1, 100);
        const QJsonArray listed = body.value(QStringLiteral("data")).toArray();
        for (const QJsonObject& payload : versions)
            if (std::optional<BookedRecord> record = listedRecord(listed, payload, &samePayload))
                co_return record;
        co_return std::nullopt;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    throw l10n::failure<TransientSyncError>([&](const S& s) { return s.sync_unconfirmed_stockTransfer(failure); });
}

// Runs in a fixed order: stop if the row already has a server id, look for an earlier booking,
// post only if none is found, then mark the row as synced.
QCoro::Task<bool> StockTransferSyncHandler::replayCreate(const QueuedOperation& op)
{
    if (!op.payload)
        throw LocalSyncFault(QStringLiteral("Payload missing for createStockTransfer"));
    QJsonObject data = decodedPayload(op, QStringLiteral("stock transfer"));
    // Versions an earlier attempt may have sent before an edit rewrote the
    // create: the server may hold any of them.
    QList<QJsonObject> versions = entity_kit::takeSentVersions(data);
    // Tested before the current payload is appended; afterwards the list is never empty.
    const bool edited = !versions.isEmpty();
    versions.append(data);
    const std::optional<StockTransferWithLines> stored = co_await dao_.getLocalTransferById(op.localEntityId);
    if (stored && stored->transfer.serverId) {
        logger().info(QStringLiteral("StockTransfer %1 already has server ID %2; create not sent again.")
                          .arg(op.localEntityId)
                          .arg(*stored->transfer.serverId));
        co_return true;
    }
    std::optional<BookedRecord> record;
    bool adopted = false;
    // A create that cannot have reached the server yet is posted without the extra list request.
    if (entity_kit::mayHaveReachedServer(op)) {
        record = co_await booked(versions);
        adopted = record.has_value();
    }
    if (!record) {
        // Refused as it stands (the sending location no longer holds what it
        // takes, say), it no longer holds back the next transfer's stock.
        std::function<QCoro::Task<void>()> release = [dao = &dao_, id = op.localEntityId] { return dao->releaseStock(id); };
        // data is copied, not moved, because it is needed again below to find the record or to
        // send the edit.
        QCoro::Task<QJsonObject> posting = service_.createStockTransfer(data);
        const QJsonObject answer =
            co_await stock_booking::postedOrReleased(std::move(posting), std::move(release), StockTransferDao::kEntity, op.localEntityId);
        record = bookedRecordOf(answer.value(QStringLiteral("data")));
        if (!record) {
            const QList<QJsonObject> posted{data};
            // The post was accepted but its answer held no usable record, so the list is searched
            // for just the payload that was sent.
            record = co_await booked(posted);
        }
        if (!record)
            throw LocalSyncFault(QStringLiteral("API response for createStockTransfer missing critical data (ID)"));
    }
    // Found as the server booked it before an edit made here: the edit follows.
    std::optional<QJsonObject> edit;
    // Example: version A was sent, its answer was lost, and an edit made it B. If A is found on
    // the server, the row takes that record's id and B is passed on as the edit. After a fresh
    // post there is no edit, as the server already got the current data.
    if (adopted && edited)
        edit = data;
    co_await dao_.markAsSynced(op.localEntityId, record->id, record->refNo, edit);
    logger().info(QStringLiteral("Synced 'createStockTransfer' for localId %1 -> serverId %2").arg(op.localEntityId).arg(record->id));
    co_return true;
}

// True means the operation is finished, false that it cannot be sent yet; failures are thrown.
QCoro::Task<bool> StockTransferSyncHandler::handle(const QueuedOperation& op)
{
    logger().debug(QStringLiteral("--- Syncing StockTransfer Operation: %1 ---").arg(op.operationType));
    if (op.operationType == QLatin1String("createStockTransfer"))
        co_return co_await replayCreate(op);
    if (op.operationType == QLatin1String("updateStockTransfer")) {
        if (!op.payload)
            throw LocalSyncFault(QStringLiteral("Payload missing for updateStockTransfer"));
        std::optional<qint64> serverId;
        // The id queued with the operation comes first. An edit queued before its create was
        // synced has none, so the row is asked, which holds the id once the create went through.
        if (op.serverEntityId)
            serverId = parsedServerId(*op.serverEntityId);
        else if (const auto stored = co_await dao_.getLocalTransferById(op.localEntityId); stored && stored->transfer.serverId)
            serverId = stored->transfer.serverId;
        if (!serverId) {
            logger().warning(QStringLiteral("Cannot sync 'updateStockTransfer' for localId %1 yet: its create is pending.").arg(op.localEntityId));
            co_return false;
        }
        co_await service_.updateStockTransfer(*serverId, decodedPayload(op, QStringLiteral("stock transfer")));
        // No value for the server id: an update brings no new one.
        co_await dao_.markAsSynced(op.localEntityId, std::nullopt);
        co_return true;
    }
    if (op.operationType == QLatin1String("deleteStockTransfer")) {
        // Without a server id there is nothing to delete on the server, and only the local row
        // goes.
        if (op.serverEntityId) {
            const qint64 serverId = parsedServerId(*op.serverEntityId);
            try {
                co_await service_.deleteStockTransfer(serverId);
            } catch (const NotFoundException&) {
                // The goal is already reached, so this falls through to the local removal. Any
                // other failure leaves the method before that and keeps the row.
                logger().warning(QStringLiteral("Stock transfer %1 was already deleted on the server.").arg(serverId));
            }
        }
        co_await dao_.deleteByLocalId(op.localEntityId);
        co_return true;
    }
    throw LocalSyncFault(QStringLiteral("Unsupported StockTransfer operation: ") + op.operationType);
}

void registerStockTransferSync(SyncRegistry& registry)
{
    registry.addHandler(QStringLiteral("StockTransfer"), [](Ref& ref) { return std::make_unique<StockTransferSyncHandler>(ref); });
}
