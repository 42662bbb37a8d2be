#pragma once

#include "features/warranties/service/warranty_service.h"

// Replays the queued "Warranty" operations (see EntitySyncHandler).
class WarrantySyncHandler : public EntitySyncHandler<WarrantyEntity>
{
public:
    using EntitySyncHandler::EntitySyncHandler;
    explicit WarrantySyncHandler(Ref& ref);
};
