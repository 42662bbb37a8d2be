#include "features/roles/sync/role_sync_steps.h"

#include "core/entity/entity_sync_steps.h"
#include "features/roles/providers/role_providers.h"
#include "features/roles/repositories/role_repository.h"

// The kit's classes for this entity, compiled here once: the headers that
// derive from them declare them extern, so the other units that include them
// do not compile them again.
template class EntityDao<RoleEntity>;
template class ServerFirstRepository<RoleEntity>;
template class EntityService<RoleEntity>;
template class EntitySyncHandler<RoleEntity>;

void registerRoleSyncSteps(SyncRegistry& registry)
{
    // With the roles, the permission catalogue, so that the role form opens
    // offline after the first sign-in. A create that may have reached the
    // server before is first looked up by its name.
    registerEntitySyncSteps<RoleEntity>(registry, roleServiceProvider, roleDaoProvider, roleRepositoryProvider,
                                        {.key = QStringLiteral("sync_step_fetching_roles"), .pct = 0.36,
                                         .rights = {QStringLiteral("roles.view")}},
                                        &RoleRepository::syncAndCacheRoles);
}
