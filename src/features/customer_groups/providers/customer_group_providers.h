#pragma once

#include "core/database/database_providers.h"
#include "core/providers/provider_container.h"
#include "core/connectivity/connectivity_service.h"
#include "features/customer_groups/database/customer_group_dao.h"
#include "features/customer_groups/repositories/customer_group_repository.h"
#include "features/customer_groups/service/customer_group_service.h"
#include "core/database/core_dao_providers.h"

#include <QList>

inline const MemberProvider<CustomerGroupDao> customerGroupDaoProvider =
    databaseMemberProvider<CustomerGroupDao>(QStringLiteral("customerGroupDao"));

inline const Provider<CustomerGroupRepository> customerGroupRepositoryProvider{
    QStringLiteral("customerGroupRepository"), [](Ref& ref) {
        return std::make_unique<CustomerGroupRepository>(
            ref.watch(customerGroupServiceProvider), ref.watch(customerGroupDaoProvider),
            ref.watch(queuedOperationDaoProvider), ref.watch(connectivityInstanceProvider));
    }};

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

inline const Provider<CustomerGroupListNotifier> customerGroupListProvider{
    QStringLiteral("customerGroupList"),
    [](Ref& ref) { return std::make_unique<CustomerGroupListNotifier>(ref.watch(customerGroupRepositoryProvider)); },
    ProviderOptions{.autoDispose = true}};
