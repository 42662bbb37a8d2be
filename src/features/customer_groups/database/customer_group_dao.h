#pragma once

#include "features/customer_groups/database/customer_group_entity.h"

extern template class EntityDao<CustomerGroupEntity>; // compiled once, in customer_group_sync_steps.cpp

// "customer_groups_table": the kit's reads and writes.
class CustomerGroupDao : public EntityDao<CustomerGroupEntity>
{
public:
    using EntityDao::EntityDao;

    // Not marked deleted, by name in byte order.
    QCoro::Task<QList<CustomerGroupDbEntity>> getAllCustomerGroups() { return all(); }
    QCoro::Task<std::optional<CustomerGroupDbEntity>> findByLocalId(qint64 localId) { return byLocalId(localId); }
    // Every row without an unsent change (signing in to another business).
    QCoro::Task<int> clearAllCustomerGroups() { return clearAllSynced(); }
    // The row of a group's id as the model carries it: below 1 the negated
    // local id, else the server id. Throws AppException when there is none.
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
