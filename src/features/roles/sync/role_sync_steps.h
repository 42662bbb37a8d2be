#pragma once

class SyncRegistry;

// The "Role" sync handler and the roles' initial-sync download
// ("sync_step_fetching_roles", for an administrator or "roles.view").
void registerRoleSyncSteps(SyncRegistry& registry);
