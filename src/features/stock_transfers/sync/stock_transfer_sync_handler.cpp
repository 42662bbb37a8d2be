#include "features/stock_transfers/sync/stock_transfer_sync_handler.h"

#include "core/entity/entity_kit.h"
#include "core/logging/logger.h"
#include "core/sync/master_data_replay.h"
#include "core/sync/sync_errors.h"
#include "core/sync/sync_registry.h"
#include "core/utils/app_exception.h"
#include "features/stock_adjustments/models/stock_adjustment.h"
#include "features/stock_transfers/database/stock_transfer_dao.h"
#include "features/stock_transfers/providers/stock_transfer_providers.h"
#include "features/stock_transfers/service/stock_transfer_service.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

using namespace master_data_replay;

namespace {

double number(const QJsonValue& v) { return v.isString() ? v.toString().toDouble() : v.toDouble(); }

QList<std::pair<qint64, double>> sorted(QList<std::pair<qint64, double>> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

StockTransferSyncHandler::StockTransferSyncHandler(Ref& ref)
    : StockTransferSyncHandler(ref.read(stockTransferServiceProvider), ref.read(stockTransferDaoProvider))
{
}

bool StockTransferSyncHandler::samePayload(const QJsonObject& listed, const QJsonObject& payload)
{
    const QDateTime a = stock_adjustment_text::parseServerDate(listed.value(QStringLiteral("transactionDate")).toString());
    const QDateTime b = stock_adjustment_text::parseServerDate(payload.value(QStringLiteral("transaction_date")).toString());
    if (!a.isValid() || !b.isValid() || a.toSecsSinceEpoch() != b.toSecsSinceEpoch())
        return false;
    if (qint64(number(listed.value(QStringLiteral("locationId")))) != qint64(number(payload.value(QStringLiteral("location_id")))))
        return false;
    const QJsonValue to = listed.value(QStringLiteral("transferLocation")).toObject().value(QStringLiteral("id"));
    if (to.isDouble() && qint64(to.toDouble()) != qint64(number(payload.value(QStringLiteral("transfer_location_id")))))
        return false;
    if (std::abs(number(listed.value(QStringLiteral("finalTotal"))) - number(payload.value(QStringLiteral("final_total")))) > 0.005)
        return false;
    const QJsonValue listedLines = listed.value(QStringLiteral("sellLines"));
    if (!listedLines.isArray())
        return true;
    QList<std::pair<qint64, double>> x, y;
    for (const QJsonValue& v : listedLines.toArray())
        x.append({qint64(number(v.toObject().value(QStringLiteral("variationId")))), number(v.toObject().value(QStringLiteral("quantity")))});
    for (const QJsonValue& v : payload.value(QStringLiteral("products")).toArray())
        y.append({qint64(number(v.toObject().value(QStringLiteral("variation_id")))), number(v.toObject().value(QStringLiteral("quantity")))});
    x = sorted(x);
    y = sorted(y);
    if (x.size() != y.size())
        return false;
    for (int i = 0; i < x.size(); ++i)
        if (x[i].first != y[i].first || std::abs(x[i].second - y[i].second) > 1e-6)
            return false;
    return true;
}

QCoro::Task<std::optional<BookedRecord>> StockTransferSyncHandler::booked(const QJsonObject& payload)
{
    QString failure;
    try {
        const QJsonObject body = co_await service_.getStockTransfers(1, 100);
        for (const QJsonValue& v : body.value(QStringLiteral("data")).toArray())
            if (samePayload(v.toObject(), payload))
                if (std::optional<BookedRecord> record = bookedRecordOf(v))
                    co_return record;
        co_return std::nullopt;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    throw TransientSyncError(
        QStringLiteral("The server could not confirm whether the stock transfer is stored (%1). It is asked again later.").arg(failure));
}

QCoro::Task<bool> StockTransferSyncHandler::replayCreate(const QueuedOperation& op)
{
    if (!op.payload)
        throw AppException(QStringLiteral("Payload missing for createStockTransfer"));
    const QJsonObject data = decodedPayload(op, QStringLiteral("stock transfer"));
    const std::optional<StockTransferWithLines> stored = co_await dao_.getLocalTransferById(op.localEntityId);
    if (stored && stored->transfer.serverId) {
        logger().info(QStringLiteral("StockTransfer %1 already has server ID %2; create not sent again.")
                          .arg(op.localEntityId)
                          .arg(*stored->transfer.serverId));
        co_return true;
    }
    std::optional<BookedRecord> record;
    if (entity_kit::mayHaveReachedServer(op))
        record = co_await booked(data);
    if (!record) {
        const QJsonObject answer = co_await service_.createStockTransfer(data);
        record = bookedRecordOf(answer.value(QStringLiteral("data")));
        if (!record)
            record = co_await booked(data);
        if (!record)
            throw AppException(QStringLiteral("API response for createStockTransfer missing critical data (ID)"));
    }
    co_await dao_.markAsSynced(op.localEntityId, record->id, record->refNo);
    logger().info(QStringLiteral("Synced 'createStockTransfer' for localId %1 -> serverId %2").arg(op.localEntityId).arg(record->id));
    co_return true;
}

QCoro::Task<bool> StockTransferSyncHandler::handle(const QueuedOperation& op)
{
    logger().debug(QStringLiteral("--- Syncing StockTransfer Operation: %1 ---").arg(op.operationType));
    if (op.operationType == QLatin1String("createStockTransfer"))
        co_return co_await replayCreate(op);
    if (op.operationType == QLatin1String("updateStockTransfer")) {
        if (!op.payload)
            throw AppException(QStringLiteral("Payload missing for updateStockTransfer"));
        std::optional<qint64> serverId;
        if (op.serverEntityId)
            serverId = parsedServerId(*op.serverEntityId);
        else if (const auto stored = co_await dao_.getLocalTransferById(op.localEntityId); stored && stored->transfer.serverId)
            serverId = stored->transfer.serverId;
        if (!serverId) {
            logger().warning(QStringLiteral("Cannot sync 'updateStockTransfer' for localId %1 yet: its create is pending.").arg(op.localEntityId));
            co_return false;
        }
        co_await service_.updateStockTransfer(*serverId, decodedPayload(op, QStringLiteral("stock transfer")));
        co_await dao_.markAsSynced(op.localEntityId, std::nullopt);
        co_return true;
    }
    if (op.operationType == QLatin1String("deleteStockTransfer")) {
        if (op.serverEntityId) {
            const qint64 serverId = parsedServerId(*op.serverEntityId);
            try {
                co_await service_.deleteStockTransfer(serverId);
            } catch (const NotFoundException&) {
                logger().warning(QStringLiteral("Stock transfer %1 was already deleted on the server.").arg(serverId));
            }
        }
        co_await dao_.deleteByLocalId(op.localEntityId);
        co_return true;
    }
    throw AppException(QStringLiteral("Unsupported StockTransfer operation: ") + op.operationType);
}

void registerStockTransferSync(SyncRegistry& registry)
{
    registry.addHandler(QStringLiteral("StockTransfer"), [](Ref& ref) { return std::make_unique<StockTransferSyncHandler>(ref); });
}
