#include "features/customer_groups/database/customer_group_dao.h"

#include "core/database/connection.h"
#include "core/database/local_first_rows.h"
#include "core/utils/app_exception.h"

#include <QSet>

namespace {
ColumnRef localIdCol() { return customerGroupsTable.col(&CustomerGroupDbEntity::localId); }
ColumnRef serverIdCol() { return customerGroupsTable.col(&CustomerGroupDbEntity::serverId); }
} // namespace

namespace {
void storeDownloaded(Connection& c, const QList<CustomerGroupsTableCompanion>& list)
{
        for (const CustomerGroupsTableCompanion& comp : list) {
            const std::optional<qint64> serverId = comp.serverId.present() ? comp.serverId.value() : std::nullopt;
            if (serverId) {
                const auto existing = customerGroupsTable.selectOne(c, Query(serverIdCol() == *serverId));
                if (existing) {
                    if (existing->needsSync)
                        continue; // the local change goes to the server first
                    customerGroupsTable.update(c, comp, localIdCol() == existing->localId);
                    continue;
                }
            }
            customerGroupsTable.validateInsert(comp);
            customerGroupsTable.insert(c, comp);
        }
}
} // namespace

QCoro::Task<void> CustomerGroupDao::cacheCustomerGroups(QList<CustomerGroupsTableCompanion> companions)
{
    if (companions.isEmpty())
        co_return;
    co_await db_.transaction(storeDownloaded, companions);
}

QCoro::Task<void> CustomerGroupDao::replaceSyncedCustomerGroups(QList<CustomerGroupsTableCompanion> companions)
{
    auto work = [](Connection& c, const QList<CustomerGroupsTableCompanion>& list) {
        QSet<qint64> listed;
        for (const CustomerGroupsTableCompanion& comp : list)
            if (comp.serverId.present() && comp.serverId.value())
                listed.insert(*comp.serverId.value());
        const auto synced = customerGroupsTable.select(c, Query(customerGroupsTable.col(&CustomerGroupDbEntity::needsSync) == false));
        for (const CustomerGroupDbEntity& row : synced)
            if (!row.serverId || !listed.contains(*row.serverId))
                customerGroupsTable.deleteWhere(c, localIdCol() == row.localId);
        storeDownloaded(c, list);
    };
    co_await db_.transaction(work, companions);
}

QCoro::Task<QList<CustomerGroupDbEntity>> CustomerGroupDao::getAllCustomerGroups()
{
    auto work = [](Connection& c) {
        Query q(customerGroupsTable.col(&CustomerGroupDbEntity::isDeletedLocally) == false);
        q.orderBy(customerGroupsTable.col(&CustomerGroupDbEntity::name).asc());
        return customerGroupsTable.select(c, q);
    };
    co_return co_await db_.run(work);
}

QCoro::Task<qint64> CustomerGroupDao::createLocalCustomerGroup(CustomerGroupsTableCompanion companion)
{
    auto work = [](Connection& c, const CustomerGroupsTableCompanion& comp) {
        customerGroupsTable.validateInsert(comp);
        return customerGroupsTable.insert(c, comp);
    };
    co_return co_await db_.run(work, companion);
}

QCoro::Task<void> CustomerGroupDao::updateLocalCustomerGroup(qint64 localId, CustomerGroupsTableCompanion companion)
{
    auto work = [localId](Connection& c, const CustomerGroupsTableCompanion& comp) {
        customerGroupsTable.update(c, comp, localIdCol() == localId);
    };
    co_await db_.run(work, companion);
}

QCoro::Task<void> CustomerGroupDao::markForDeletion(qint64 localId)
{
    CustomerGroupsTableCompanion comp;
    comp.needsSync = true;
    comp.isDeletedLocally = true;
    co_await updateLocalCustomerGroup(localId, comp);
}

QCoro::Task<void> CustomerGroupDao::deletePermanently(qint64 localId)
{
    auto work = [localId](Connection& c) { customerGroupsTable.deleteWhere(c, localIdCol() == localId); };
    co_await db_.run(work);
}

QCoro::Task<int> CustomerGroupDao::deleteCustomerGroupByServerId(qint64 serverId)
{
    auto work = [serverId](Connection& c) { return customerGroupsTable.deleteWhere(c, serverIdCol() == serverId); };
    co_return co_await db_.run(work);
}

QCoro::Task<CustomerGroupDbEntity> CustomerGroupDao::getCustomerGroupByServerIdOrLocalId(qint64 id)
{
    auto work = [id](Connection& c) { return byServerIdOrLocalIdIn(c, id); };
    co_return co_await db_.run(work);
}

CustomerGroupDbEntity CustomerGroupDao::byServerIdOrLocalIdIn(Connection& c, qint64 id)
{
    const QList<CustomerGroupDbEntity> rows =
        customerGroupsTable.select(c, Query(id <= 0 ? localIdCol() == -id : serverIdCol() == id));
    if (rows.size() != 1)
        throw AppException(QStringLiteral("Bad state: no customer group with id %1").arg(id));
    return rows.first();
}

CustomerGroupDbEntity CustomerGroupDao::insertLocalIn(Connection& c, CustomerGroupsTableCompanion companion)
{
    return local_first::insertLocal(c, customerGroupsTable, std::move(companion));
}

QCoro::Task<std::optional<CustomerGroupDbEntity>> CustomerGroupDao::findByLocalId(qint64 localId)
{
    auto work = [localId](Connection& c) { return customerGroupsTable.selectOne(c, Query(localIdCol() == localId)); };
    co_return co_await db_.run(work);
}

QCoro::Task<void> CustomerGroupDao::markAsSynced(qint64 localId, qint64 serverId)
{
    CustomerGroupsTableCompanion comp;
    comp.serverId = std::optional<qint64>(serverId);
    comp.needsSync = false;
    co_await updateLocalCustomerGroup(localId, comp);
}

QCoro::Task<void> CustomerGroupDao::clearNeedsSync(qint64 localId)
{
    CustomerGroupsTableCompanion comp;
    comp.needsSync = false;
    co_await updateLocalCustomerGroup(localId, comp);
}

QCoro::Task<void> CustomerGroupDao::clearAllCustomerGroups()
{
    auto work = [](Connection& c) {
        customerGroupsTable.deleteWhere(c, customerGroupsTable.col(&CustomerGroupDbEntity::needsSync) == false);
    };
    co_await db_.run(work);
}
