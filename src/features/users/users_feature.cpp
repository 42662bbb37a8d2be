// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/users/sync/user_sync_steps.h"
#include "features/users/views/users.h"

POS_FEATURE(feature_users)
{
    // The business's users and the replay of users made, changed or deleted here.
    features.addSync(registerUserSyncSteps);
    registerUsers(features);
}
