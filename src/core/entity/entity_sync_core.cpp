/*
 * Replays a queued create, update or deletion of an entity on the server and brings the local row
 * in line with the result. handle() picks the path by operation type; the typed handler supplies
 * the row access and the sending through the kit hooks. A replay that returns true is done, false
 * leaves the operation for a later try, and an exception is a failure.
 */
#include "core/entity/entity_sync_core.h"

#include "core/entity/entity_service_core.h"
#include "core/entity/refused_exception.h"
#include "core/logging/logger.h"
#include "core/sync/master_data_replay.h"
#include "core/utils/app_exception.h"
#include "core/sync/sync_errors.h"

// By default the payload is sent as stored. An override may change `data`, or return false to stop
// replayUpdate before anything is sent.
QCoro::Task<bool> EntitySyncHandlerCore::resolvePayload(const QueuedOperation& /*op*/, QJsonObject& /*data*/) { co_return true; }

QCoro::Task<void> EntitySyncHandlerCore::afterCreate(const QueuedOperation& /*op*/, qint64 /*serverId*/) { co_return; }

QCoro::Task<bool> EntitySyncHandlerCore::handle(const QueuedOperation& op)
{
    const EntityNames n = kitNames();
    logger().debug(QStringLiteral("--- Syncing %1 Operation: %2 ---").arg(n.entity, op.operationType));
    if (op.operationType == n.op("create"))
        co_return co_await kitReplayCreate(op);
    if (op.operationType == n.op("update"))
        co_return co_await replayUpdate(op);
    if (op.operationType == n.op("delete"))
        co_return co_await replayDeletion(op);
    // An unknown type throws instead of returning false, since trying it again later would not
    // help.
    throw LocalSyncFault(QStringLiteral("Unsupported %1 operation: ").arg(n.entity) + op.operationType);
}

QCoro::Task<bool> EntitySyncHandlerCore::replayUpdate(const QueuedOperation& op)
{
    using namespace master_data_replay;
    const EntityNames n = kitNames();
    requirePayload(op);
    const auto findRow = [this](qint64 localId) { return kitRowServerId(localId); };
    // Named before the wait: GCC 12 destroys temporaries inside co_await twice.
    UpdateResolveTexts texts{
        QStringLiteral("[Sync] '%1' has null serverId. Resolving from DB for localId: %2").arg(n.op("update"), QStringLiteral("%1")),
        QStringLiteral("[Sync] %1 %2 has no server id yet; its create is likely pending. Retrying later.").arg(n.entity, QStringLiteral("%1"))};
    QCoro::Task<std::optional<qint64>> resolving = updateServerId(op, findRow, std::move(texts));
    const std::optional<qint64> serverId = co_await std::move(resolving);
    if (!serverId)
        co_return false;
    QJsonObject data = decodedPayload(op, n.noun);
    if (!co_await resolvePayload(op, data))
        co_return false;
    co_await kitSendUpdate(*serverId, data);
    // Only after the send has succeeded: if it throws, the row stays marked as needing sync.
    co_await kitClearNeedsSync(op.localEntityId);
    logger().info(QStringLiteral("Synced %1 for server ID: %2").arg(n.op("update")).arg(*serverId));
    co_return true;
}

// A record the server will not delete (still in use) is still there: hidden
// here, it would be lost to this computer. It is shown again and the
// operation fails with the server's words.
QCoro::Task<void> EntitySyncHandlerCore::deleteRemote(qint64 localId, qint64 serverId)
{
    // Carries the refusal out of the handler, because C++ allows no co_await inside a catch clause
    // and restoring the row has to be awaited.
    std::optional<RefusedException> refused;
    try {
        co_await coreService_.remove(serverId);
    } catch (const RefusedException& e) {
        refused = e;
    }
    if (!refused)
        co_return;
    // Restored before the throw, which ends the coroutine. Other exceptions from remove() pass by
    // this step, so the row stays hidden.
    if (kitHidesDeletions())
        co_await kitRestoreDeleted(localId);
    throw *refused;
}

QCoro::Task<bool> EntitySyncHandlerCore::replayDeletion(const QueuedOperation& op)
{
    using namespace master_data_replay;
    const EntityNames n = kitNames();
    const qint64 localId = op.localEntityId;
    // Captures the local id as well, since deleteRemote needs it to show the row again after a
    // refusal.
    auto remote = [this, localId](qint64 serverId) { return deleteRemote(localId, serverId); };
    auto local = [this](qint64 id) { return kitDeleteLocal(id); };
    // Passing "%1" as an argument leaves a placeholder in the finished text, to be filled with the
    // id later.
    DeleteTexts texts{n.entity,
                      QStringLiteral("[Sync] %1 for localId %2 has no server id; deleting locally.").arg(n.op("delete"), QStringLiteral("%1")),
                      QStringLiteral("Synced %1 for server ID: %2").arg(n.op("delete"), QStringLiteral("%1"))};
    QCoro::Task<bool> deleting = replayDelete(op, remote, local, std::move(texts));
    co_return co_await std::move(deleting);
}
