#pragma once

#include "core/database/database_providers.h"
#include "core/entity/entity_kit_fwd.h"
#include "core/providers/notifier.h"
#include "features/customer_groups/models/customer_group.h"

#include <QList>

struct CustomerGroupEntity;
class CustomerGroupDao;
class CustomerGroupRepository;

extern const MemberProvider<CustomerGroupDao> customerGroupDaoProvider;
extern const Provider<EntityService<CustomerGroupEntity>> customerGroupServiceProvider;
// Kept for the run.
extern const Provider<CustomerGroupRepository> customerGroupRepositoryProvider;

// The groups of the local table, refreshed from the server first when
// connected; dropped when no screen watches it.
using CustomerGroupListNotifier = FetchNotifier<QList<CustomerGroup>>;
extern const Provider<CustomerGroupListNotifier> customerGroupListProvider;
