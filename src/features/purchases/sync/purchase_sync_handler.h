#pragma once

#include "core/providers/provider.h"
#include "core/sync/sync_handler.h"

#include <QCoroTask>

#include <optional>

class SyncRegistry;

// Replays the queued "Purchase" operations: "createPurchase",
// "updatePurchase" and "deletePurchase". A purchase is never booked twice:
// the create is sent with its own reference ("local_id"), and when an
// earlier attempt may have reached the server (an answer lost to a time-out,
// a 5xx or an unreadable reply, or a server id that could not be stored
// here) the server is first asked for a purchase of that reference, which is
// adopted. Only a readable "no such purchase" lets it be posted again; an
// answer that cannot be read leaves the operation waiting, never failed.
class PurchaseSyncHandler : public ISyncHandler
{
public:
    explicit PurchaseSyncHandler(Ref& ref) : ref_(ref) {}
    QCoro::Task<bool> handle(const QueuedOperation& operation) override;

private:
    QCoro::Task<bool> createPurchase(const QueuedOperation& operation);
    QCoro::Task<bool> updatePurchase(const QueuedOperation& operation);
    QCoro::Task<bool> deletePurchase(const QueuedOperation& operation);
    // The server id booked under `reference`, or none when a readable answer
    // lists none; anything else throws TransientSyncError.
    QCoro::Task<std::optional<qint64>> bookedId(const QueuedOperation& operation, QString reference);

    Ref& ref_;
};

// The "Purchase" handler and the initial sync's recent purchases. Called once at start-up.
void registerPurchaseSyncSteps(SyncRegistry& registry);
// Stores the latest purchases with their details, so that they show offline.
// One entry that cannot be read fails the whole list: none of it is stored.
QCoro::Task<void> cacheLatestPurchases(Ref& ref);
