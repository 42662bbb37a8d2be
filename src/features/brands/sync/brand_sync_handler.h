#pragma once

#include "core/providers/provider.h"
#include "core/sync/sync_handler.h"

class BrandDao;
class BrandService;

// Replays the queued "Brand" operations through the brand service and brings
// the local rows up to date afterwards.
class BrandSyncHandler : public ISyncHandler
{
public:
    explicit BrandSyncHandler(Ref& ref);
    BrandSyncHandler(BrandService& service, BrandDao& dao) : brandService_(service), brandDao_(dao) {}
    QCoro::Task<bool> handle(const QueuedOperation& operation) override;

private:
    BrandService& brandService_;
    BrandDao& brandDao_;
};
