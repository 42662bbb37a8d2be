#pragma once

#include "core/database/database_providers.h"
#include "core/providers/notifier.h"
#include "core/providers/provider_container.h"
#include "features/customer_groups/models/customer_group.h"

#include <QList>

class CustomerGroupDao;
class CustomerGroupRepository;
class CustomerGroupService;

extern const MemberProvider<CustomerGroupDao> customerGroupDaoProvider;
extern const Provider<CustomerGroupService> customerGroupServiceProvider;
// Kept for the run.
extern const Provider<CustomerGroupRepository> customerGroupRepositoryProvider;

// The groups of the local table, refreshed from the server first when connected.
class CustomerGroupListNotifier : public AsyncNotifier<QList<CustomerGroup>>
{
    Q_OBJECT
public:
    explicit CustomerGroupListNotifier(CustomerGroupRepository& repository);
    QCoro::Task<void> reload();

private:
    CustomerGroupRepository& repository_;
};

extern const Provider<CustomerGroupListNotifier> customerGroupListProvider;
