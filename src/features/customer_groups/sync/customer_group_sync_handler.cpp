/*
 * Replays queued customer group changes on the server and then settles the matching local row. The
 * operation type picks the branch, the server call comes first, and the local table is touched
 * after it succeeds, so a failed call leaves the row as it was. A true result means the operation
 * is finished, false means it has to wait for a server id, and an exception reports a failure. The
 * registration at the end ties the handler to its entity name and adds the first download of the
 * groups.
 */
#include "features/customer_groups/sync/customer_group_sync_handler.h"

#include "core/logging/logger.h"
#include "core/sync/sync_registry.h"
#include "features/customer_groups/providers/customer_group_providers.h"

#include <QJsonDocument>

namespace {

// Broken JSON gives a null document, so the one isObject test refuses it together with valid JSON
// of another shape, such as "[1]".
QJsonObject decodePayload(const QString& payload)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(payload.toUtf8(), &error);
    if (!doc.isObject())
        throw AppException(QStringLiteral("FormatException: the queued payload is not a JSON object"));
    return doc.object();
}

// Ids travel through the queue as text. "42" gives 42, while an empty text, "12a" or a number
// beyond 64 bits clears ok and throws, so no request goes out with a made-up id.
qint64 decimalId(const QString& text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    if (!ok)
        throw AppException(QStringLiteral("FormatException: Invalid radix-10 number (at character 1): ") + text);
    return id;
}

} // namespace

QCoro::Task<bool> CustomerGroupSyncHandler::handle(const QueuedOperation& op)
{
    logger().debug(QStringLiteral("--- Syncing CustomerGroup Operation: %1 ---").arg(op.operationType));
    CustomerGroupService& api = ref_.read(customerGroupServiceProvider);
    CustomerGroupDao& dao = ref_.read(customerGroupDaoProvider);
    QString result;
    if (op.operationType == QLatin1String("createGroup")) {
        if (!op.payload)
            throw AppException(QStringLiteral("Payload missing for createGroup"));
        const CustomerGroup created = co_await api.createCustomerGroup(decodePayload(*op.payload));
        // Without an id the local row cannot be tied to its server copy, so this stops before the
        // row is marked as synced.
        if (!created.id)
            throw AppException(QStringLiteral("The server answered the created group without an id."));
        co_await dao.markAsSynced(op.localEntityId, *created.id);
        result = QStringLiteral("Synced createGroup: local %1 -> server %2").arg(op.localEntityId).arg(*created.id);
    } else if (op.operationType == QLatin1String("updateGroup")) {
        if (!op.payload)
            throw AppException(QStringLiteral("Payload missing for updateGroup"));
        // An id queued with the operation is used as it stands; the local row is asked when there
        // is none.
        std::optional<QString> serverId = op.serverEntityId;
        if (!serverId) {
            // Queued while the group was only here: its replayed creation has
            // given the row its server id since, if it ran already.
            const auto row = co_await dao.findByLocalId(op.localEntityId);
            if (row && row->serverId)
                serverId = QString::number(*row->serverId);
        }
        if (!serverId) {
            logger().warning(QStringLiteral("[Sync] Skipping 'updateGroup' for localId %1, serverId not available. "
                                            "Retrying later.")
                                 .arg(op.localEntityId));
            co_return false;
        }
        const qint64 id = decimalId(*serverId);
        co_await api.updateCustomerGroup(id, decodePayload(*op.payload));
        co_await dao.clearNeedsSync(op.localEntityId);
        result = QStringLiteral("Synced updateGroup for server ID: %1").arg(id);
    } else if (op.operationType == QLatin1String("deleteGroup")) {
        // With no server id there is nothing to ask the server, so removing the local row
        // completes the operation.
        if (!op.serverEntityId) {
            logger().warning(QStringLiteral("[Sync] 'deleteGroup' for localId %1 has no serverId; deleting locally.")
                                 .arg(op.localEntityId));
            co_await dao.deletePermanently(op.localEntityId);
            co_return true;
        }
        const qint64 id = decimalId(*op.serverEntityId);
        // C++ forbids co_await inside a catch block, so the handler only sets this flag and the
        // local deletion below serves both outcomes.
        bool gone = false;
        try {
            co_await api.deleteCustomerGroup(id);
        } catch (const CustomerGroupNotFound&) {
            gone = true; // deleted on the server already: the goal is reached
        }
        if (gone)
            logger().warning(QStringLiteral("[Sync] Customer group %1 was already gone on the server.").arg(id));
        // Reached after a successful deletion or when the group was already gone. Another
        // exception leaves before this line and keeps the row.
        co_await dao.deletePermanently(op.localEntityId);
        result = QStringLiteral("Synced deleteGroup for server ID: %1").arg(id);
    } else {
        throw AppException(QStringLiteral("Unsupported CustomerGroup operation: ") + op.operationType);
    }
    logger().info(result);
    co_return true;
}

void registerCustomerGroupsSync(SyncRegistry& registry)
{
    registry.addHandler(QStringLiteral("CustomerGroup"),
                        [](Ref& ref) { return std::make_unique<CustomerGroupSyncHandler>(ref); });

    // No clearing before the download: the download replaces the synced groups
    // itself once it has them, so a failed one leaves the groups there are.
    InitialSyncStep step;
    step.phase = InitialSyncPhase::FirstGroup;
    step.key = QStringLiteral("sync_step_fetching_customer_groups");
    step.pct = 0.50;
    step.rights = {QStringLiteral("customer.view")};
    // The lambda captures nothing, so its coroutine does not depend on the closure staying alive
    // while the download is suspended.
    step.task = [](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> {
        co_await ref.read(customerGroupRepositoryProvider).syncAndCacheCustomerGroups();
    };
    registry.addInitialSyncStep(std::move(step));
}
