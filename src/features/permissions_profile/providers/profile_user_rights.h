#pragma once

#include "core/session/user_rights.h"

// The user's rights read from the permission profile: what this feature
// registers as the container's `userRightsProvider`.
const UserRights& profileUserRights();
