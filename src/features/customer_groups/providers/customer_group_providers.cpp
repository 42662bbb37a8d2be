#include "features/customer_groups/providers/customer_group_providers.h"

#include "features/customer_groups/repositories/customer_group_repository.h"
#include "core/entity/entity_providers.h"

const MemberProvider<CustomerGroupDao> customerGroupDaoProvider =
    databaseMemberProvider<CustomerGroupDao>(QStringLiteral("customerGroupDao"));
const Provider<CustomerGroupService> customerGroupServiceProvider{QStringLiteral("customerGroupService"),
                                                                  &createService<CustomerGroupService>};
const Provider<CustomerGroupRepository> customerGroupRepositoryProvider = entity_kit::serverFirstRepositoryProvider<CustomerGroupRepository>(
    QStringLiteral("customerGroupRepository"), customerGroupServiceProvider, customerGroupDaoProvider);
const Provider<CustomerGroupListNotifier> customerGroupListProvider = entity_kit::localListProvider(
    QStringLiteral("customerGroupList"), customerGroupRepositoryProvider, &CustomerGroupRepository::getCustomerGroups);
