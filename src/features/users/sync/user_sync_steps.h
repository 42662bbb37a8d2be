#pragma once

class SyncRegistry;

// The replay of queued "User" operations and the initial sync's download of
// every user ("sync_step_fetching_users").
void registerUserSyncSteps(SyncRegistry& registry);
