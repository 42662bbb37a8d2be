#include "features/customer_groups/providers/customer_group_providers.h"

#include "core/connectivity/connectivity_service.h"
#include "core/logging/logger.h"
#include "features/customer_groups/repositories/customer_group_repository.h"

CustomerGroupListNotifier::CustomerGroupListNotifier(CustomerGroupRepository& repository) : repository_(repository)
{
    reload();
}

QCoro::Task<void> CustomerGroupListNotifier::reload()
{
    logger().info(QStringLiteral("[customerGroupListProvider] Fetching customer groups..."));
    CustomerGroupRepository* repository = &repository_;
    std::function<QCoro::Task<QList<CustomerGroup>>()> work = [repository] { return repository->getCustomerGroups(); };
    co_await load(work);
}

const MemberProvider<CustomerGroupDao> customerGroupDaoProvider =
    databaseMemberProvider<CustomerGroupDao>(QStringLiteral("customerGroupDao"));
const Provider<CustomerGroupService> customerGroupServiceProvider{
    QStringLiteral("customerGroupService"), &createService<CustomerGroupService>};

const Provider<CustomerGroupRepository> customerGroupRepositoryProvider{
    QStringLiteral("customerGroupRepository"), [](Ref& ref) {
        return std::make_unique<CustomerGroupRepository>(ref.watch(customerGroupServiceProvider), ref.watch(customerGroupDaoProvider),
                                                         ref.watch(connectivityInstanceProvider));
    }};

const Provider<CustomerGroupListNotifier> customerGroupListProvider{
    QStringLiteral("customerGroupList"),
    [](Ref& ref) { return std::make_unique<CustomerGroupListNotifier>(ref.watch(customerGroupRepositoryProvider)); },
    ProviderOptions{.autoDispose = true}};

#include "moc_customer_group_providers.cpp"
