#pragma once

#include "core/entity/server_first_repository.h"
#include "features/customer_groups/database/customer_group_dao.h"
#include "features/customer_groups/service/customer_group_service.h"

extern template class ServerFirstRepository<CustomerGroupEntity>; // compiled once, in customer_group_sync_steps.cpp
extern template class EntitySyncHandler<CustomerGroupEntity>; // the same

// The one way to the customer groups (see ServerFirstRepository): the group
// screens, the contacts and the point of sale read the local table, which
// works offline.
class CustomerGroupRepository : public ServerFirstRepository<CustomerGroupEntity>
{
public:
    using ServerFirstRepository::ServerFirstRepository;

    QCoro::Task<void> syncAndCacheCustomerGroups() { return syncAndCache(); }
    // The stored groups, downloaded first while connected (a failed download is logged).
    QCoro::Task<QList<CustomerGroup>> getCustomerGroups() { return getAll(); }
    QCoro::Task<QList<CustomerGroup>> getCachedCustomerGroups() { return getCached(); }
    // `data` is the form's body; `id` as the model carries it.
    QCoro::Task<CustomerGroup> createCustomerGroup(QJsonObject data) { return create(std::move(data)); }
    QCoro::Task<CustomerGroup> updateCustomerGroup(qint64 id, QJsonObject data) { return update(id, std::move(data)); }
    QCoro::Task<void> deleteCustomerGroup(qint64 id) { return remove(id); }

    // No kind of connection listed counts as connected.
    static bool isConnected(const QList<ConnectivityResult>& kinds) { return !kinds.contains(ConnectivityResult::none); }
    static CustomerGroup mapDbEntityToModel(const CustomerGroupDbEntity& row) { return entity_kit::toModel<CustomerGroupEntity>(row); }
};
