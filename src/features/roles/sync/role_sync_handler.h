#pragma once

#include "features/roles/database/role_dao.h"
#include "features/roles/service/role_service.h"

extern template class EntitySyncHandler<RoleEntity>; // compiled once, in role_sync_steps.cpp

// Replays the queued "Role" operations (see EntitySyncHandler): a create
// that may have reached the server before is first looked up by its name.
class RoleSyncHandler : public EntitySyncHandler<RoleEntity>
{
public:
    using EntitySyncHandler::EntitySyncHandler;
    explicit RoleSyncHandler(Ref& ref);
};
