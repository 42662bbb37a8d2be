#pragma once

#include "core/entity/entity_kit_fwd.h"
#include "features/customer_groups/models/customer_group.h"

// The repository is kept for the run. The groups of the local table
// (customerGroupListProvider), refreshed from the server first when
// connected, are dropped when no screen watches them.
ENTITY_PROVIDERS_EXTERN(ServerFirstRepository, CustomerGroup, customerGroupDaoProvider, customerGroupServiceProvider,
                        customerGroupRepositoryProvider, customerGroupListProvider);
using CustomerGroupListNotifier = FetchNotifier<QList<CustomerGroup>>;

// The "CustomerGroup" sync handler and the groups' initial-sync download
// ("sync_step_fetching_customer_groups", with "customer.view").
void registerCustomerGroupsSync(SyncRegistry& registry);
