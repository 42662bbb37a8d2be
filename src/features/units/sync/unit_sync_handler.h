#pragma once

#include "features/units/database/unit_dao.h"
#include "features/units/service/unit_service.h"

extern template class EntitySyncHandler<UnitEntity>; // compiled once, in unit_sync_steps.cpp

// Replays the queued "Unit" operations (see EntitySyncHandler).
class UnitSyncHandler : public EntitySyncHandler<UnitEntity>
{
public:
    using EntitySyncHandler::EntitySyncHandler;
    explicit UnitSyncHandler(Ref& ref);
};
