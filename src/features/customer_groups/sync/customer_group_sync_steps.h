#pragma once

class SyncRegistry;

// The "CustomerGroup" sync handler and the groups' initial-sync download
// ("sync_step_fetching_customer_groups", with "customer.view").
void registerCustomerGroupsSync(SyncRegistry& registry);
