#pragma once

class SyncRegistry;

// The "SalesCommissionAgent" sync handler and the agents' initial-sync
// download ("sync_step_fetching_agents", for an administrator or "user.create").
void registerSalesCommissionAgentSyncSteps(SyncRegistry& registry);
