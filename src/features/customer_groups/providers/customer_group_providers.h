#pragma once

#include "core/database/database_providers.h"
#include "core/providers/provider_container.h"
#include "features/customer_groups/database/customer_group_dao.h"
#include "features/customer_groups/repositories/customer_group_repository.h"
#include "features/customer_groups/service/customer_group_service.h"

#include <QList>

extern const MemberProvider<CustomerGroupDao> customerGroupDaoProvider;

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
