/*
 * Replays queued stock adjustment operations on the server and then brings the local store in
 * line. The operation type picks the path; a create takes the longest one, because sending it
 * twice could book the same adjustment twice. It therefore looks for a server id in the store,
 * then for a matching record on the server, and posts only when neither is found. True reports an
 * operation as done, false leaves it for a later try, and an exception reports why it failed. The
 * registration at the end also adds the full download to the initial sync.
 */
#include "features/stock_adjustments/sync/stock_adjustment_sync_handler.h"

#include "core/entity/entity_kit.h"
#include "core/logging/logger.h"
#include "core/sync/master_data_replay.h"
#include "core/sync/sync_errors.h"
#include "core/sync/sync_registry.h"
#include "core/utils/app_exception.h"
#include "features/stock_adjustments/database/stock_adjustment_dao.h"
#include "features/stock_adjustments/models/stock_adjustment.h"
#include "features/stock_adjustments/providers/stock_adjustment_providers.h"
#include "features/stock_adjustments/repositories/stock_adjustment_repository.h"
#include "features/stock_adjustments/service/stock_adjustment_service.h"
#include "features/stock_movements/sync/stock_booking.h"

#include <QJsonArray>
#include "generated/failure_text.h"

using namespace master_data_replay;

namespace {

// Nothing for a missing id and for text that is no whole number: " 42 " gives 42, "abc" gives
// nothing. The `ok` flag is needed because toLongLong() answers 0 on failure, which would pass for
// an id.
std::optional<qint64> serverIdOf(const QueuedOperation& op)
{
    if (!op.serverEntityId)
        return std::nullopt;
    bool ok = false;
    const qint64 id = op.serverEntityId->trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

} // namespace

StockAdjustmentSyncHandler::StockAdjustmentSyncHandler(Ref& ref)
    : StockAdjustmentSyncHandler(ref.read(stockAdjustmentServiceProvider), ref.read(stockAdjustmentDaoProvider))
{
}

// Moment, place, total, type and lines must all agree. The two sides spell their keys differently
// ("adjustmentType" as listed, "adjustment_type" as sent), so the order of the arguments matters.
// Letter case of the type does not: "Normal" matches "normal".
bool StockAdjustmentSyncHandler::samePayload(const QJsonObject& listed, const QJsonObject& payload)
{
    return stock_booking::sameMomentPlaceAndTotal(listed, payload)
           && listed.value(QStringLiteral("adjustmentType")).toString().toLower()
                  == payload.value(QStringLiteral("adjustment_type")).toString().toLower()
           && stock_booking::sameLines(listed, QStringLiteral("products"), payload);
}

// Three outcomes that callers must keep apart: the matching record, nothing when the first page of
// 100 was read and holds no match, and a TransientSyncError when the list could not be read.
QCoro::Task<std::optional<BookedRecord>> StockAdjustmentSyncHandler::booked(const QJsonObject& payload)
{
    const ApiQuery query{{QStringLiteral("per_page"), QStringLiteral("100")}, {QStringLiteral("page"), QStringLiteral("1")}};
    QString failure;
    try {
        const QJsonObject body = co_await service_.getPaginatedAdjustments(query);
        co_return listedRecord(body.value(QStringLiteral("data")).toArray(), payload, &samePayload);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // Posting now could book it twice; failing could lose it.
    throw l10n::failure<TransientSyncError>([&](const S& s) { return s.sync_unconfirmed_stockAdjustment(failure); });
}

QCoro::Task<bool> StockAdjustmentSyncHandler::replayCreate(const QueuedOperation& op)
{
    if (!op.payload)
        throw LocalSyncFault(QStringLiteral("Payload missing for createAdjustment"));
    const QJsonObject data = decodedPayload(op, QStringLiteral("stock adjustment"));
    // The row may have its server id while the create is still queued, for instance when a
    // download matched it to a listed record. Posting then would make a second one.
    if (const auto stored = co_await dao_.byLocalId(op.localEntityId); stored && stored->adjustment.serverId) {
        logger().info(QStringLiteral("StockAdjustment %1 already has server ID %2; create not sent again.")
                          .arg(op.localEntityId)
                          .arg(*stored->adjustment.serverId));
        co_return true;
    }
    // Stays empty if the operation cannot have reached the server or no match is listed; only then
    // is the create posted.
    std::optional<BookedRecord> record;
    // An earlier attempt may have booked it and lost the answer.
    if (entity_kit::mayHaveReachedServer(op)) {
        record = co_await booked(data);
        if (record)
            logger().info(QStringLiteral("[Sync] StockAdjustment %1 is already on the server as %2; adopting it.")
                              .arg(op.localEntityId)
                              .arg(record->id));
    }
    if (!record) {
        // Holds its own copies of the DAO pointer and the local id, so it does not depend on `op`
        // when it is called.
        std::function<QCoro::Task<void>()> release = [dao = &dao_, id = op.localEntityId] { return dao->releaseStock(id); };
        QCoro::Task<QJsonObject> posting = service_.createStockAdjustment(data);
        const QJsonObject answer =
            co_await stock_booking::postedOrReleased(std::move(posting), std::move(release), StockAdjustmentDao::kEntity, op.localEntityId);
        record = bookedRecordOf(answer.value(QStringLiteral("data")));
        // The post was accepted but its answer holds no usable record. The list is searched for
        // it, since posting again could book it twice.
        if (!record)
            record = co_await booked(data);
        // Without an id the row cannot be linked to a server record, so the operation fails
        // instead of being marked as synced.
        if (!record)
            throw LocalSyncFault(QStringLiteral("API response for createAdjustment missing critical data (ID)"));
    }
    // An adopted record and a newly posted one both end here, so the row gets its id and reference
    // the same way.
    co_await dao_.markAsSynced(op.localEntityId, record->id, record->refNo);
    logger().info(QStringLiteral("Synced 'createAdjustment' for localId %1 -> serverId %2").arg(op.localEntityId).arg(record->id));
    co_return true;
}

// Exceptions from the service pass through to the caller, except a "not found" on deletion, which
// counts as success.
QCoro::Task<bool> StockAdjustmentSyncHandler::handle(const QueuedOperation& op)
{
    logger().debug(QStringLiteral("--- Syncing StockAdjustment Operation: %1 ---").arg(op.operationType));
    if (op.operationType == QLatin1String("createAdjustment"))
        co_return co_await replayCreate(op);
    if (op.operationType == QLatin1String("updateAdjustment")) {
        const std::optional<qint64> serverId = serverIdOf(op);
        // The request needs the server's id, so the update stays queued until the operation has
        // one.
        if (!serverId) {
            logger().warning(QStringLiteral("Cannot sync 'updateAdjustment' for localId %1, serverId is missing. Retrying later.")
                                 .arg(op.localEntityId));
            co_return false;
        }
        if (!op.payload)
            throw LocalSyncFault(QStringLiteral("Payload missing for updateAdjustment"));
        const QJsonObject data = decodedPayload(op, QStringLiteral("stock adjustment"));
        const QJsonObject answer = co_await service_.updateStockAdjustment(*serverId, data);
        const std::optional<BookedRecord> updated = bookedRecordOf(answer.value(QStringLiteral("data")));
        if (!updated)
            throw LocalSyncFault(QStringLiteral("API response for updateAdjustment missing critical data."));
        // Unlike after a create, no reference number is passed along.
        co_await dao_.markAsSynced(op.localEntityId, updated->id);
        logger().info(QStringLiteral("Synced 'updateAdjustment' for serverId %1").arg(*serverId));
        co_return true;
    }
    if (op.operationType == QLatin1String("deleteAdjustment")) {
        const std::optional<qint64> serverId = serverIdOf(op);
        // Without a usable server id there is nothing to ask the server for; only the local row is
        // removed.
        if (!serverId) {
            logger().info(QStringLiteral("Syncing 'deleteAdjustment': Local-only record (localId %1) was deleted. No API call needed.")
                              .arg(op.localEntityId));
            co_await dao_.deleteByLocalId(op.localEntityId);
            co_return true;
        }
        try {
            co_await service_.deleteStockAdjustment(*serverId);
            logger().info(QStringLiteral("Synced 'deleteAdjustment' for serverId %1 (from localId %2)").arg(*serverId).arg(op.localEntityId));
        } catch (const NotFoundException&) {
            logger().warning(QStringLiteral("Syncing 'deleteAdjustment': Record with serverId %1 not found on server. Assuming already deleted.")
                                 .arg(*serverId));
        }
        // Reached after a deletion on the server or a "not found". Any other failure leaves
        // through the exception before this line, so the local row is kept for the next try.
        co_await dao_.deleteByLocalId(op.localEntityId);
        co_return true;
    }
    // An unknown type has to fail: answering true would report it as done although nothing was
    // sent.
    throw LocalSyncFault(QStringLiteral("Unsupported StockAdjustment operation: ") + op.operationType);
}

void registerStockAdjustmentSync(SyncRegistry& registry)
{
    registry.addHandler(QStringLiteral("StockAdjustment"),
                        [](Ref& ref) { return std::make_unique<StockAdjustmentSyncHandler>(ref); });
    InitialSyncStep step;
    step.phase = InitialSyncPhase::SecondGroup;
    step.key = QStringLiteral("sync_step_fetching_adjustments");
    step.pct = 0.93;
    step.rights = {QStringLiteral("purchase.*")};
    step.task = [](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> {
        // Uses the download that throws, not the one that only logs, so that a failure reaches the
        // initial sync.
        co_await ref.read(stockAdjustmentRepositoryProvider).downloadAll();
    };
    registry.addInitialSyncStep(std::move(step));
}
