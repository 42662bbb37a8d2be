#pragma once

#include "core/providers/provider.h"
#include "core/sync/master_data_replay.h"
#include "core/sync/sync_handler.h"

#include <QJsonObject>

class StockTransferDao;
class StockTransferService;
class SyncRegistry;

// Replays the queued "StockTransfer" operations. A create whose earlier
// attempt may have reached the server, or that the server answered without an
// id, is first looked for among the server's newest transfers (same
// locations, date, total and lines) and adopted, so it is never booked twice.
// A create the server refuses gives its lines back to the stock stored here
// (the transfer stays, not sent); a later attempt the server books takes
// them again.
class StockTransferSyncHandler : public ISyncHandler
{
public:
    explicit StockTransferSyncHandler(Ref& ref);
    StockTransferSyncHandler(StockTransferService& service, StockTransferDao& dao) : service_(service), dao_(dao) {}
    QCoro::Task<bool> handle(const QueuedOperation& operation) override;

    // Whether a listed transfer (camelCase, as the server lists it) is the one
    // a queued create payload (snake_case) describes.
    static bool samePayload(const QJsonObject& listed, const QJsonObject& payload);

private:
    QCoro::Task<bool> replayCreate(const QueuedOperation& op);
    // The first record of the server's newest page that one of these
    // versions of a create describes.
    QCoro::Task<std::optional<master_data_replay::BookedRecord>> booked(QList<QJsonObject> versions);

    StockTransferService& service_;
    StockTransferDao& dao_;
};

void registerStockTransferSync(SyncRegistry& registry);
