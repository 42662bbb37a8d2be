#pragma once

#include "core/providers/provider.h"
#include "core/sync/sync_handler.h"

class WarrantyDao;
class WarrantyService;

// Replays the queued "Warranty" operations through the warranty service and brings
// the local rows up to date afterwards.
class WarrantySyncHandler : public ISyncHandler
{
public:
    explicit WarrantySyncHandler(Ref& ref);
    WarrantySyncHandler(WarrantyService& service, WarrantyDao& dao) : apiService_(service), localDao_(dao) {}
    QCoro::Task<bool> handle(const QueuedOperation& operation) override;

private:
    WarrantyService& apiService_;
    WarrantyDao& localDao_;
};
