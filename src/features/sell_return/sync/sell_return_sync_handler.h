#pragma once

#include "core/providers/provider.h"
#include "core/sync/sync_handler.h"

class SyncRegistry;

// Replays a queued "createSellReturn". A return is never made twice: before
// posting, the handler looks among the server's returns for one against the
// same sale with the request's transaction date (an earlier attempt whose
// answer was lost, or unreadable) and takes that one. The local return then
// takes the server's id and copy, so it is listed once.
class SellReturnSyncHandler : public ISyncHandler
{
public:
    explicit SellReturnSyncHandler(Ref& ref) : ref_(ref) {}
    QCoro::Task<bool> handle(const QueuedOperation& operation) override;

private:
    Ref& ref_;
};

// The "SellReturn" handler and the caching of recent returns at the initial
// sync. Called once at start-up.
void registerSellReturnSync(SyncRegistry& registry);
