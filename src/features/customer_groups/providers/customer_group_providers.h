#pragma once

#include "core/entity/entity_kit_fwd.h"
#include "features/customer_groups/models/customer_group.h"

struct CustomerGroupEntity;

extern const MemberProvider<EntityDao<CustomerGroupEntity>> customerGroupDaoProvider;
extern const Provider<EntityService<CustomerGroupEntity>> customerGroupServiceProvider;
// Kept for the run.
extern const Provider<ServerFirstRepository<CustomerGroupEntity>> customerGroupRepositoryProvider;

// The groups of the local table, refreshed from the server first when
// connected; dropped when no screen watches it.
using CustomerGroupListNotifier = FetchNotifier<QList<CustomerGroup>>;
extern const Provider<CustomerGroupListNotifier> customerGroupListProvider;

// The "CustomerGroup" sync handler and the groups' initial-sync download
// ("sync_step_fetching_customer_groups", with "customer.view").
void registerCustomerGroupsSync(SyncRegistry& registry);
