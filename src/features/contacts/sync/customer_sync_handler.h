#pragma once

#include "core/providers/provider_container.h"
#include "core/sync/sync_handler.h"

// Replays the queued "Customer" operations: createContact, updateContact, deleteContact.
class CustomerSyncHandler : public ISyncHandler
{
public:
    explicit CustomerSyncHandler(Ref& ref) : ref_(ref) {}
    QCoro::Task<bool> handle(const QueuedOperation& operation) override;

private:
    Ref& ref_;
};
