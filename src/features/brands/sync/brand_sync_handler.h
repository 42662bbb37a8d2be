#pragma once

#include "features/brands/service/brand_service.h"

extern template class EntitySyncHandler<BrandEntity>; // compiled once, in brand_sync_steps.cpp

// Replays the queued "Brand" operations (see EntitySyncHandler).
class BrandSyncHandler : public EntitySyncHandler<BrandEntity>
{
public:
    using EntitySyncHandler::EntitySyncHandler;
    explicit BrandSyncHandler(Ref& ref);
};
