#pragma once

#include "core/providers/provider_container.h"
#include "core/sync/sync_handler.h"

// Replays the queued "CustomerGroup" operations: createGroup, updateGroup, deleteGroup.
class CustomerGroupSyncHandler : public ISyncHandler
{
public:
    explicit CustomerGroupSyncHandler(Ref& ref) : ref_(ref) {}
    QCoro::Task<bool> handle(const QueuedOperation& operation) override;

private:
    Ref& ref_;
};

class SyncRegistry;
// The handler under "CustomerGroup" and the initial-sync step of the groups.
void registerCustomerGroupsSync(SyncRegistry& registry);
