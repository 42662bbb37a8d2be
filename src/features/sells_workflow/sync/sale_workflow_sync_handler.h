#pragma once

#include "core/providers/provider.h"
#include "core/sync/sync_handler.h"

class SyncRegistry;

// Replays one queued workflow step of a sale ("SaleWorkflow"): packing,
// confirmation of packing, verification, rider, delivery, or the scanned
// lines sent to the retrieve-order queue. Once no other step of the sale
// waits, the sale's pending mark in the offline copy is lifted.
class SaleWorkflowSyncHandler : public ISyncHandler
{
public:
    static inline const QString kEntityType = QStringLiteral("SaleWorkflow");

    explicit SaleWorkflowSyncHandler(Ref& ref) : ref_(ref) {}
    QCoro::Task<bool> handle(const QueuedOperation& operation) override;

private:
    Ref& ref_;
};

// The handler and the watchdog's refresh of the offline copy.
void registerSalesWorkflowSync(SyncRegistry& registry);
