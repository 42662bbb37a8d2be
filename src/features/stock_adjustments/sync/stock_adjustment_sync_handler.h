#pragma once

#include "core/providers/provider.h"
#include "core/sync/master_data_replay.h"
#include "core/sync/sync_handler.h"

#include <QJsonObject>

class StockAdjustmentDao;
class StockAdjustmentService;
class SyncRegistry;

// Replays the queued "StockAdjustment" operations. A create is never booked
// twice: one whose earlier attempt may have reached the server, or that the
// server answered without an id, is first looked for among the server's
// newest adjustments (same location, date, type, total and lines) and adopted.
// A create the server refuses gives its lines back to the stock stored here
// (the adjustment stays, not sent); a later attempt the server books takes
// them again.
class StockAdjustmentSyncHandler : public ISyncHandler
{
public:
    explicit StockAdjustmentSyncHandler(Ref& ref);
    StockAdjustmentSyncHandler(StockAdjustmentService& service, StockAdjustmentDao& dao) : service_(service), dao_(dao) {}
    QCoro::Task<bool> handle(const QueuedOperation& operation) override;

    // Whether a listed adjustment (camelCase, as the server lists it) is the
    // one a queued create payload (snake_case) describes.
    static bool samePayload(const QJsonObject& listed, const QJsonObject& payload);

private:
    QCoro::Task<bool> replayCreate(const QueuedOperation& op);
    // The server's adjustment the payload describes, when its newest page lists it.
    QCoro::Task<std::optional<master_data_replay::BookedRecord>> booked(const QJsonObject& payload);

    StockAdjustmentService& service_;
    StockAdjustmentDao& dao_;
};

// The handler and the adjustments' download in the initial sync.
void registerStockAdjustmentSync(SyncRegistry& registry);
