#pragma once

#include "features/brands/service/brand_service.h"

// Replays the queued "Brand" operations (see EntitySyncHandler).
class BrandSyncHandler : public EntitySyncHandler<BrandEntity>
{
public:
    using EntitySyncHandler::EntitySyncHandler;
    explicit BrandSyncHandler(Ref& ref);
};
