#pragma once

#include "core/database/app_database.h"
#include "features/customer_groups/database/customer_groups_table.h"

#include <QCoroTask>
#include <QList>

class Connection;

// Queries and writes of "customer_groups_table".
class CustomerGroupDao
{
public:
    explicit CustomerGroupDao(AppDatabase& db) : db_(db) {}

    // One transaction. A group whose server id is stored refreshes that row in
    // place (its local id stays, so queued operations still find it), unless
    // the row has an unsent change or deletion, which is kept as it is; a
    // group not stored yet is inserted.
    QCoro::Task<void> cacheCustomerGroups(QList<CustomerGroupsTableCompanion> companions);
    // The whole list as the server sent it, in one transaction: stored as
    // cacheCustomerGroups does, and the groups without an unsent change that
    // the server no longer lists are removed. Kept groups keep their local ids.
    QCoro::Task<void> replaceSyncedCustomerGroups(QList<CustomerGroupsTableCompanion> companions);
    // Not marked deleted, by name.
    QCoro::Task<QList<CustomerGroupDbEntity>> getAllCustomerGroups();
    QCoro::Task<qint64> createLocalCustomerGroup(CustomerGroupsTableCompanion companion);
    QCoro::Task<void> updateLocalCustomerGroup(qint64 localId, CustomerGroupsTableCompanion companion);
    QCoro::Task<void> markForDeletion(qint64 localId);
    QCoro::Task<void> deletePermanently(qint64 localId);
    QCoro::Task<int> deleteCustomerGroupByServerId(qint64 serverId);
    // id <= 0: the row with local id -id; otherwise the row with that server
    // id. Throws AppException when no row matches.
    QCoro::Task<CustomerGroupDbEntity> getCustomerGroupByServerIdOrLocalId(qint64 id);
    QCoro::Task<std::optional<CustomerGroupDbEntity>> findByLocalId(qint64 localId);
    QCoro::Task<void> markAsSynced(qint64 localId, qint64 serverId);
    QCoro::Task<void> clearNeedsSync(qint64 localId);
    // Every row without an unsent change.
    QCoro::Task<void> clearAllCustomerGroups();

    // On a connection already on the worker (a row and its queued operation
    // in one transaction): a row made here, stored as needing sync; the row
    // of an id as getCustomerGroupByServerIdOrLocalId reads it.
    static CustomerGroupDbEntity insertLocalIn(Connection& c, CustomerGroupsTableCompanion companion);
    static CustomerGroupDbEntity byServerIdOrLocalIdIn(Connection& c, qint64 id);

    AppDatabase& database() const { return db_; }

private:
    AppDatabase& db_;
};
