#include "features/customer_groups/providers/customer_group_providers.h"

#include "core/logging/logger.h"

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

#include "moc_customer_group_providers.cpp"
