#include "features/customer_groups/repositories/customer_group_repository.h"

#include "core/json/json_fields.h"
#include "core/logging/logger.h"
#include "core/sync/write_fallback.h"
#include "core/database/queued_operation_dao.h"

#include <QJsonDocument>

namespace {

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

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
    if (co_await connected()) {
        logger().info(QStringLiteral("[CustomerGroupRepo] Online: Attempting direct create."));
        std::optional<CustomerGroup> created;
        try {
            created = co_await service_.createCustomerGroup(data);
        } catch (const std::exception& e) {
            if (!shouldQueueAfterFailure(e))
                throw;
            logger().error(QStringLiteral("[CustomerGroupRepo] Online create failed, falling back to queue. Error: ") +
                           errorText(e));
        }
        if (created) {
            // The server has the group now; a failure to cache it must not queue a second create.
            try {
                const QList<CustomerGroupsTableCompanion> rows{mapModelToCompanionForSync(*created)};
                co_await dao_.cacheCustomerGroups(rows);
            } catch (const std::exception& e) {
                logger().error(QStringLiteral("[CustomerGroupRepo] Caching the created group failed: ") + errorText(e));
            }
            logger().info(QStringLiteral("[CustomerGroupRepo] Online: Direct create successful for group %1.")
                              .arg(created->id ? QString::number(*created->id) : QStringLiteral("null")));
            co_return *created;
        }
    }
    logger().info(QStringLiteral("[CustomerGroupRepo] Offline/Fallback: Saving group locally and queuing."));
    local.needsSync = true;
    const qint64 localId = co_await dao_.createLocalCustomerGroup(local);
    const auto op = QueuedOperationsTableCompanion::insert(QStringLiteral("createGroup"), kEntityType, localId,
                                                           std::optional<QString>(jsonfields::compactText(data)));
    co_await queue_.addOperation(op);
    CustomerGroup g;
    g.id = -localId;
    g.name = data.value(QStringLiteral("name")).toString();
    g.priceCalculationType = textOrNull(data, QStringLiteral("price_calculation_type"));
    co_return g;
}

QCoro::Task<CustomerGroup> CustomerGroupRepository::updateCustomerGroup(qint64 id, QJsonObject data)
{
    CustomerGroupsTableCompanion changes = companionFromRequest(data);
    if (id > 0 && co_await connected()) {
        logger().info(QStringLiteral("[CustomerGroupRepo] Online: Attempting direct update for group %1.").arg(id));
        std::optional<CustomerGroup> updated;
        try {
            updated = co_await service_.updateCustomerGroup(id, data);
        } catch (const std::exception& e) {
            if (!shouldQueueAfterFailure(e))
                throw;
            logger().error(QStringLiteral("[CustomerGroupRepo] Online update for group %1 failed, falling back to "
                                          "queue. Error: %2")
                               .arg(id)
                               .arg(errorText(e)));
        }
        if (updated) {
            try {
                CustomerGroup cached = *updated;
                if (!cached.id)
                    cached.id = id;
                const QList<CustomerGroupsTableCompanion> rows{mapModelToCompanionForSync(cached)};
                co_await dao_.cacheCustomerGroups(rows);
            } catch (const std::exception& e) {
                logger().error(QStringLiteral("[CustomerGroupRepo] Caching the updated group failed: ") + errorText(e));
            }
            logger().info(QStringLiteral("[CustomerGroupRepo] Online: Direct update successful for group %1.").arg(id));
            co_return *updated;
        }
    }
    logger().info(QStringLiteral("[CustomerGroupRepo] Offline/Fallback: Queuing update for group %1.").arg(id));
    const CustomerGroupDbEntity row = co_await dao_.getCustomerGroupByServerIdOrLocalId(id);
    changes.needsSync = true;
    co_await dao_.updateLocalCustomerGroup(row.localId, changes);
    const auto op = QueuedOperationsTableCompanion::insert(
        QStringLiteral("updateGroup"), kEntityType, row.localId, std::optional<QString>(jsonfields::compactText(data)),
        row.serverId ? std::optional<QString>(QString::number(*row.serverId)) : std::optional<QString>());
    co_await queue_.addOperation(op);
    const auto again = co_await dao_.findByLocalId(row.localId);
    if (!again)
        throw AppException(QStringLiteral("Customer group %1 vanished during the update.").arg(id));
    co_return mapDbEntityToModel(*again);
}

QCoro::Task<void> CustomerGroupRepository::deleteCustomerGroup(qint64 id)
{
    if (id > 0 && co_await connected()) {
        logger().info(QStringLiteral("[CustomerGroupRepo] Online: Attempting direct delete for group %1.").arg(id));
        bool done = false;
        bool notFound = false;
        try {
            co_await service_.deleteCustomerGroup(id);
            done = true;
        } catch (const CustomerGroupNotFound&) {
            notFound = true;
        } catch (const std::exception& e) {
            if (!shouldQueueAfterFailure(e))
                throw;
            logger().error(QStringLiteral("[CustomerGroupRepo] Online delete for group %1 failed, falling back to "
                                          "queue. Error: %2")
                               .arg(id)
                               .arg(errorText(e)));
        }
        if (notFound) {
            logger().warning(QStringLiteral("[CustomerGroupRepo] Group %1 not found on server (404). Deleting locally.").arg(id));
            co_await dao_.deleteCustomerGroupByServerId(id);
            co_return;
        }
        if (done) {
            co_await dao_.deleteCustomerGroupByServerId(id);
            logger().info(QStringLiteral("[CustomerGroupRepo] Online: Direct delete successful for group %1.").arg(id));
            co_return;
        }
    }
    logger().info(QStringLiteral("[CustomerGroupRepo] Offline/Fallback: Queuing delete for group %1.").arg(id));
    if (id < 0) {
        // Never on the server: forget the row and everything queued for it.
        co_await dao_.deletePermanently(-id);
        co_await queue_.deleteOperationByLocalEntity(kEntityType, -id);
        co_return;
    }
    const CustomerGroupDbEntity row = co_await dao_.getCustomerGroupByServerIdOrLocalId(id);
    co_await dao_.markForDeletion(row.localId);
    const auto op = QueuedOperationsTableCompanion::insert(
        QStringLiteral("deleteGroup"), kEntityType, row.localId, {},
        row.serverId ? std::optional<QString>(QString::number(*row.serverId)) : std::optional<QString>());
    co_await queue_.addOperation(op);
}
