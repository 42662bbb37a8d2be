#include "features/roles/sync/role_sync_steps.h"

#include "core/entity/entity_sync_steps.h"
#include "features/roles/providers/role_providers.h"
#include "features/roles/repositories/role_repository.h"
#include "features/roles/sync/role_sync_handler.h"

// The kit's classes for this entity, compiled here once: the headers that
// derive from them declare them extern, so the other units that include them
// do not compile them again.
template class EntityDao<RoleEntity>;
template class ServerFirstRepository<RoleEntity>;
template class EntityService<RoleEntity>;
template class EntitySyncHandler<RoleEntity>;

RoleSyncHandler::RoleSyncHandler(Ref& ref) : RoleSyncHandler(ref.read(roleServiceProvider), ref.read(roleDaoProvider)) {}

void registerRoleSyncSteps(SyncRegistry& registry)
{
    InitialSyncStep step;
    step.phase = InitialSyncPhase::FirstGroup;
    step.key = QStringLiteral("sync_step_fetching_roles");
    step.pct = 0.36;
    step.rights = {QStringLiteral("roles.view")};
    // With the roles, the permission catalogue, so that the role form opens
    // offline after the first sign-in.
    registerEntitySyncSteps<RoleSyncHandler>(registry, QStringLiteral("Role"), roleRepositoryProvider, std::move(step),
                                             &RoleRepository::syncAndCacheRoles);
}
