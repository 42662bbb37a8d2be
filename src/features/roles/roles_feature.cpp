// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/roles/sync/role_sync_steps.h"
#include "features/roles/views/roles.h"

POS_FEATURE(feature_roles)
{
    // Roles with the permission catalogue.
    features.addSync(registerRoleSyncSteps);
    registerRoles(features);
}
