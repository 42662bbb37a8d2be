#pragma once

#include "core/providers/provider.h"
#include "core/sync/sync_handler.h"

#include <QJsonObject>

#include <optional>

class SyncRegistry;

// Replays the queued "Sell" operations: "createSell" (local ids of customers,
// products and variations made offline turned into server ids, the sale
// posted, the server's copy written over the local row), "updateSell" and
// "deleteSell". A sale is never created twice: a queued sale carries its
// client reference ("terminal_invoice_no"), and before posting the handler
// asks the server whether a sale with that reference is already booked (an
// earlier attempt whose answer was lost) and adopts it. That question is
// asked only when an earlier attempt may have reached the server, and only a
// readable "no such sale" lets the sale be posted: an answer that cannot be
// read, a refusal or a time-out leaves the operation waiting, never failed.
class SellSyncHandler : public ISyncHandler
{
public:
    explicit SellSyncHandler(Ref& ref) : ref_(ref) {}
    QCoro::Task<bool> handle(const QueuedOperation& operation) override;

    // A copy of the payload with negative (local) ids replaced by server ids;
    // none while a commission agent made here still waits for its own create
    // to be replayed (the sale then waits too, without a failed attempt).
    QCoro::Task<std::optional<QJsonObject>> resolveSellPayload(QJsonObject payload);

private:
    QCoro::Task<bool> createSell(const QueuedOperation& operation);
    QCoro::Task<bool> updateSell(const QueuedOperation& operation);
    QCoro::Task<bool> deleteSell(const QueuedOperation& operation);
    // "commission_agent" given as a negated local id, turned into the agent's
    // server id. False while the agent's create is still queued.
    QCoro::Task<bool> resolveCommissionAgent(QJsonObject& payload);
    QCoro::Task<void> storeSyncedSell(const QueuedOperation& operation, QJsonObject answer, QJsonObject sent);
    static bool mayHaveReachedServer(const QueuedOperation& operation);
    // The server's copy of the sale booked under `reference`, or none when a
    // readable answer lists no such sale. Any other outcome throws
    // TransientSyncError.
    QCoro::Task<std::optional<QJsonObject>> bookedCopy(const QueuedOperation& operation, QString reference);

    Ref& ref_;
};

// The "Sell" handler, the recent-sales download of the initial sync and of
// the full refresh, and the removal of confirmed deletions. Called once at start-up.
void registerSellSyncSteps(SyncRegistry& registry);

// The settings of the recent-sales download: the end of the last one, and
// the time of the last full one.
inline const QString kRecentSellsCachedUntilKey = QStringLiteral("recent_sells_cached_until");
inline const QString kRecentSellsFullCacheAtKey = QStringLiteral("recent_sells_full_cache_at");
