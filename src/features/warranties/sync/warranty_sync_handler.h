#pragma once

#include "features/warranties/service/warranty_service.h"

extern template class EntitySyncHandler<WarrantyEntity>; // compiled once, in warranty_sync_steps.cpp

// Replays the queued "Warranty" operations (see EntitySyncHandler).
class WarrantySyncHandler : public EntitySyncHandler<WarrantyEntity>
{
public:
    using EntitySyncHandler::EntitySyncHandler;
    explicit WarrantySyncHandler(Ref& ref);
};
