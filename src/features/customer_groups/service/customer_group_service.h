#pragma once

#include "features/customer_groups/database/customer_group_entity.h"

extern template class EntityService<CustomerGroupEntity>; // compiled once, in customer_group_sync_steps.cpp

// "/customer-groups" on the server. Every failure is an AppException with the
// message a screen or the queue shows; a group the server does not have (404)
// is a NotFoundException, one still given to contacts (409) a RefusedException.
class CustomerGroupService : public EntityService<CustomerGroupEntity>
{
public:
    using EntityService::EntityService;

    // Every group in one answer ("per_page" = 1000), in the server's order.
    QCoro::Task<QList<CustomerGroup>> listCustomerGroups() { return list(); }
    QCoro::Task<CustomerGroup> createCustomerGroup(QJsonObject data) { return create(std::move(data)); }
    QCoro::Task<CustomerGroup> updateCustomerGroup(qint64 id, QJsonObject data) { return update(id, std::move(data)); }
    QCoro::Task<void> deleteCustomerGroup(qint64 id) { return remove(id); }
};
