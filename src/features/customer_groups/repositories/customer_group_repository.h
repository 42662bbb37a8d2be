#pragma once

#include "core/entity/server_first_repository.h"
#include "features/customer_groups/database/customer_group_entity.h"

// The kit's classes for customer groups, compiled once, in customer_group_sync_steps.cpp.
extern template class EntityDao<CustomerGroupEntity>;
extern template class EntityService<CustomerGroupEntity>;
extern template class ServerFirstRepository<CustomerGroupEntity>;
extern template class EntitySyncHandler<CustomerGroupEntity>;

// "/customer-groups" on the server: a group the server does not have (404) is
// a NotFoundException, one still given to contacts (409) a RefusedException.
using CustomerGroupService = EntityService<CustomerGroupEntity>;

// "customer_groups_table": the kit's reads and writes, and the row of a
// group's id as the model carries it.
class CustomerGroupDao : public EntityDao<CustomerGroupEntity>
{
public:
    using EntityDao::EntityDao;

    // Below 1 the negated local id, else the server id. Throws AppException when there is none.
    QCoro::Task<CustomerGroupDbEntity> getCustomerGroupByServerIdOrLocalId(qint64 id)
    {
        std::optional<CustomerGroupDbEntity> row;
        if (id < 1)
            row = co_await byLocalId(-id);
        else
            row = co_await byServerId(id);
        if (!row)
            throw AppException(QStringLiteral("Bad state: no customer group with id %1").arg(id));
        co_return *row;
    }
};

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
