#include "features/roles/sync/role_sync_steps.h"

#include "core/entity/entity_sync_steps.h"
#include "features/roles/providers/role_providers.h"
#include "features/roles/repositories/role_repository.h"
#include "features/roles/sync/role_sync_handler.h"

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
