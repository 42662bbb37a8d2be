#include "features/customer_groups/repositories/customer_group_repository.h"

#include "core/database/connection.h"
#include "core/database/local_first_queue.h"
#include "core/entity/server_first_write.h"
#include "core/json/json_fields.h"
#include "core/logging/logger.h"
#include "core/sync/write_fallback.h"
#include "core/database/queued_operation_dao.h"

#include <QJsonDocument>

namespace {

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Only a failure the server did not judge keeps the write here and queues it.
bool queueable(const std::exception& e) { return shouldQueueAfterFailure(e); }

std::optional<QString> textOrNull(const QJsonObject& data, const QString& key)
{
    const QJsonValue v = data.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw AppException(QStringLiteral("Invalid value for \"%1\": a text is expected.").arg(key));
    return v.toString();
}

} // namespace

CustomerGroupRepository::CustomerGroupRepository(CustomerGroupService& service, CustomerGroupDao& dao,
                                                 QueuedOperationDao& queue, NetworkStatusSource& network)
    : service_(service), dao_(dao), queue_(queue), network_(network)
{
}

bool CustomerGroupRepository::isConnected(const QList<ConnectivityResult>& kinds)
{
    return !kinds.contains(ConnectivityResult::none);
}

QCoro::Task<bool> CustomerGroupRepository::connected()
{
    co_return isConnected(co_await network_.checkConnectivity());
}

CustomerGroupsTableCompanion CustomerGroupRepository::mapModelToCompanionForSync(const CustomerGroup& g)
{
    if (!g.id)
        throw AppException(QStringLiteral("Customer group \"%1\" has no id.").arg(g.name));
    CustomerGroupsTableCompanion c = CustomerGroupsTableCompanion::insert(g.name, g.priceCalculationType.value_or(QString()));
    c.serverId = std::optional<qint64>(*g.id);
    c.amount = g.amount;
    c.sellingPriceGroupId = g.sellingPriceGroupId;
    c.businessId = g.businessId;
    c.needsSync = false;
    c.isDeletedLocally = false;
    return c;
}

CustomerGroup CustomerGroupRepository::mapDbEntityToModel(const CustomerGroupDbEntity& row)
{
    CustomerGroup g;
    g.id = row.serverId ? *row.serverId : -row.localId;
    g.name = row.name;
    g.priceCalculationType = row.priceCalculationType;
    g.amount = row.amount;
    g.sellingPriceGroupId = row.sellingPriceGroupId;
    g.businessId = row.businessId;
    return g;
}

CustomerGroupsTableCompanion CustomerGroupRepository::companionFromRequest(const QJsonObject& data)
{
    const QJsonValue nameValue = data.value(QStringLiteral("name"));
    if (!nameValue.isString())
        throw AppException(QStringLiteral("Invalid value for \"name\": a text is expected."));
    CustomerGroupsTableCompanion c = CustomerGroupsTableCompanion::insert(
        nameValue.toString(), textOrNull(data, QStringLiteral("price_calculation_type")).value_or(QString()));
    const QJsonValue amount = data.value(QStringLiteral("amount"));
    if (amount.isUndefined() || amount.isNull())
        c.amount = std::optional<double>();
    else if (amount.isDouble())
        c.amount = std::optional<double>(amount.toDouble());
    else
        throw AppException(QStringLiteral("Invalid value for \"amount\": a number is expected."));
    const QJsonValue spg = data.value(QStringLiteral("selling_price_group_id"));
    if (spg.isUndefined() || spg.isNull())
        c.sellingPriceGroupId = std::optional<qint64>();
    else if (spg.isDouble())
        c.sellingPriceGroupId = std::optional<qint64>(qint64(spg.toDouble()));
    else
        throw AppException(QStringLiteral("Invalid value for \"selling_price_group_id\": a number is expected."));
    return c;
}

QCoro::Task<void> CustomerGroupRepository::syncAndCacheCustomerGroups()
{
    logger().info(QStringLiteral("[CustomerGroupRepo] Syncing customer groups from the server..."));
    try {
        const QList<CustomerGroup> groups = co_await service_.listCustomerGroups();
        QList<CustomerGroupsTableCompanion> companions;
        for (const CustomerGroup& g : groups)
            companions.append(mapModelToCompanionForSync(g));
        // Replaced only now that the download succeeded, in one transaction.
        co_await dao_.replaceSyncedCustomerGroups(companions);
        logger().info(QStringLiteral("[CustomerGroupRepo] Synced/Replaced %1 groups.").arg(companions.size()));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[CustomerGroupRepo] Error during sync: ") + errorText(e));
        throw;
    }
}

QCoro::Task<QList<CustomerGroup>> CustomerGroupRepository::getCustomerGroups()
{
    if (co_await connected()) {
        try {
            co_await syncAndCacheCustomerGroups();
        } catch (const std::exception& e) {
            logger().warning(QStringLiteral("[CustomerGroupRepo] Failed to sync, using cache. Error: ") + errorText(e));
        }
    }
    co_return co_await getCachedCustomerGroups();
}

QCoro::Task<QList<CustomerGroup>> CustomerGroupRepository::getCachedCustomerGroups()
{
    QList<CustomerGroup> groups;
    const QList<CustomerGroupDbEntity> rows = co_await dao_.getAllCustomerGroups();
    for (const CustomerGroupDbEntity& row : rows)
        groups.append(mapDbEntityToModel(row));
    co_return groups;
}

QCoro::Task<CustomerGroup> CustomerGroupRepository::createCustomerGroup(QJsonObject data)
{
    // Checked before anything is sent or saved: a map that cannot be stored is refused at once.
    CustomerGroupsTableCompanion local = companionFromRequest(data);
    const bool online = co_await connected();
    if (online)
        logger().info(QStringLiteral("[CustomerGroupRepo] Online: Attempting direct create."));
    CustomerGroupService* service = &service_;
    auto call = [service, data]() { return service->createCustomerGroup(data); };
    QCoro::Task<server_first::Tried<CustomerGroup>> trying =
        server_first::tryOnline<CustomerGroup>(online, call, QStringLiteral("[CustomerGroupRepo] Online create"), &queueable);
    const server_first::Tried<CustomerGroup> tried = co_await std::move(trying);
    if (tried.answer) {
        const CustomerGroup& created = *tried.answer;
        // The server has the group now; a failure to cache it must not queue a second create.
        try {
            const QList<CustomerGroupsTableCompanion> rows{mapModelToCompanionForSync(created)};
            co_await dao_.cacheCustomerGroups(rows);
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[CustomerGroupRepo] Caching the created group failed: ") + errorText(e));
        }
        logger().info(QStringLiteral("[CustomerGroupRepo] Online: Direct create successful for group %1.")
                          .arg(created.id ? QString::number(*created.id) : QStringLiteral("null")));
        co_return created;
    }
    logger().info(QStringLiteral("[CustomerGroupRepo] Offline/Fallback: Saving group locally and queuing."));
    const QString payload = jsonfields::compactText(data);
    auto work = [payload](Connection& c, const CustomerGroupsTableCompanion& comp) {
        return local_first::insertQueuedIn<CustomerGroupDao>(c, comp, kEntityType, QStringLiteral("createGroup"), payload).localId;
    };
    QCoro::Task<qint64> keeping = server_first::keepAndQueue(dao_.database(), tried.lostAnswer, work, local);
    const qint64 localId = co_await std::move(keeping);
    CustomerGroup g;
    g.id = -localId;
    g.name = data.value(QStringLiteral("name")).toString();
    g.priceCalculationType = textOrNull(data, QStringLiteral("price_calculation_type"));
    co_return g;
}

QCoro::Task<CustomerGroup> CustomerGroupRepository::updateCustomerGroup(qint64 id, QJsonObject data)
{
    CustomerGroupsTableCompanion changes = companionFromRequest(data);
    bool online = false;
    if (id > 0)
        online = co_await connected();
    if (online)
        logger().info(QStringLiteral("[CustomerGroupRepo] Online: Attempting direct update for group %1.").arg(id));
    CustomerGroupService* service = &service_;
    auto call = [service, id, data]() { return service->updateCustomerGroup(id, data); };
    const QString what = QStringLiteral("[CustomerGroupRepo] Online update for group %1").arg(id);
    QCoro::Task<server_first::Tried<CustomerGroup>> trying = server_first::tryOnline<CustomerGroup>(online, call, what, &queueable);
    const server_first::Tried<CustomerGroup> tried = co_await std::move(trying);
    if (tried.answer) {
        try {
            CustomerGroup cached = *tried.answer;
            if (!cached.id)
                cached.id = id;
            const QList<CustomerGroupsTableCompanion> rows{mapModelToCompanionForSync(cached)};
            co_await dao_.cacheCustomerGroups(rows);
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[CustomerGroupRepo] Caching the updated group failed: ") + errorText(e));
        }
        logger().info(QStringLiteral("[CustomerGroupRepo] Online: Direct update successful for group %1.").arg(id));
        co_return *tried.answer;
    }
    logger().info(QStringLiteral("[CustomerGroupRepo] Offline/Fallback: Queuing update for group %1.").arg(id));
    changes.needsSync = true;
    const QString payload = jsonfields::compactText(data);
    auto work = [id, payload](Connection& c, const CustomerGroupsTableCompanion& comp) {
        const CustomerGroupDbEntity row = CustomerGroupDao::byServerIdOrLocalIdIn(c, id);
        customerGroupsTable.update(c, comp, customerGroupsTable.col(&CustomerGroupDbEntity::localId) == row.localId);
        QueuedOperationDao::addOperationIn(
            c, QueuedOperationsTableCompanion::insert(
                   QStringLiteral("updateGroup"), kEntityType, row.localId, std::optional<QString>(payload),
                   row.serverId ? std::optional<QString>(QString::number(*row.serverId)) : std::optional<QString>()));
        return CustomerGroupDao::byServerIdOrLocalIdIn(c, -row.localId);
    };
    QCoro::Task<CustomerGroupDbEntity> keeping = server_first::keepAndQueue(dao_.database(), tried.lostAnswer, work, changes);
    const CustomerGroupDbEntity stored = co_await std::move(keeping);
    co_return mapDbEntityToModel(stored);
}

QCoro::Task<void> CustomerGroupRepository::deleteCustomerGroup(qint64 id)
{
    bool online = false;
    if (id > 0)
        online = co_await connected();
    if (online)
        logger().info(QStringLiteral("[CustomerGroupRepo] Online: Attempting direct delete for group %1.").arg(id));
    CustomerGroupService* service = &service_;
    auto call = [service, id]() -> QCoro::Task<bool> {
        try {
            co_await service->deleteCustomerGroup(id);
        } catch (const CustomerGroupNotFound&) {
            logger().warning(QStringLiteral("[CustomerGroupRepo] Group %1 not found on server (404). Deleting locally.").arg(id));
        }
        co_return true;
    };
    const QString what = QStringLiteral("[CustomerGroupRepo] Online delete for group %1").arg(id);
    QCoro::Task<server_first::Tried<bool>> trying = server_first::tryOnline<bool>(online, call, what, &queueable);
    const server_first::Tried<bool> tried = co_await std::move(trying);
    if (tried.answer) {
        co_await dao_.deleteCustomerGroupByServerId(id);
        logger().info(QStringLiteral("[CustomerGroupRepo] Online: Direct delete successful for group %1.").arg(id));
        co_return;
    }
    logger().info(QStringLiteral("[CustomerGroupRepo] Offline/Fallback: Queuing delete for group %1.").arg(id));
    auto work = [id](Connection& c) {
        if (id < 0) {
            // Never on the server: forget the row and everything queued for it.
            customerGroupsTable.deleteWhere(c, customerGroupsTable.col(&CustomerGroupDbEntity::localId) == -id);
            QueuedOperationDao::deleteOperationsIn(c, kEntityType, -id);
            return;
        }
        const CustomerGroupDbEntity row = CustomerGroupDao::byServerIdOrLocalIdIn(c, id);
        CustomerGroupsTableCompanion deleted;
        deleted.needsSync = true;
        deleted.isDeletedLocally = true;
        customerGroupsTable.update(c, deleted, customerGroupsTable.col(&CustomerGroupDbEntity::localId) == row.localId);
        QueuedOperationDao::addOperationIn(
            c, QueuedOperationsTableCompanion::insert(
                   QStringLiteral("deleteGroup"), kEntityType, row.localId, {},
                   row.serverId ? std::optional<QString>(QString::number(*row.serverId)) : std::optional<QString>()));
    };
    QCoro::Task<void> keeping = server_first::keepAndQueue(dao_.database(), tried.lostAnswer, work);
    co_await std::move(keeping);
}
