/*
 * Replays one queued unit operation against the server and then records the outcome in the local
 * table. The operation type picks the branch; true means the operation is done, false that it must
 * wait for a later run, and an exception that it failed. Local rows are changed only after the
 * server call has returned, so a failed call leaves them marked as unsent.
 */
#include "features/units/sync/unit_sync_handler.h"

#include "core/logging/logger.h"
#include "core/sync/master_data_replay.h"
#include "core/utils/app_exception.h"
#include "features/units/database/unit_dao.h"
#include "features/units/providers/unit_providers.h"
#include "features/units/service/unit_service.h"

using namespace master_data_replay;

UnitSyncHandler::UnitSyncHandler(Ref& ref) : UnitSyncHandler(ref.read(unitServiceProvider), ref.read(unitDaoProvider)) {}

// The operation is held by reference across the waits, so the caller must keep it alive until the
// task ends.
QCoro::Task<bool> UnitSyncHandler::handle(const QueuedOperation& op)
{
    logger().debug(QStringLiteral("--- Syncing Unit Operation: %1 ---").arg(op.operationType));
    const auto findRow = [this](qint64 localId) { return unitDao_.getUnitByLocalId(localId); };
    if (op.operationType == QLatin1String("createUnit")) {
        requirePayload(op);
        const QJsonObject data = decodedPayload(op, QStringLiteral("unit"));
        // A row already created on the server ends the operation here, since posting it again
        // would make a second unit.
        if (alreadyCreated(co_await findRow(op.localEntityId), QStringLiteral("Unit"), op.localEntityId))
            co_return true;
        const Unit created = co_await unitService_.createUnit(data);
        // Without an id the row can't be tied to its server record, so this throws before the row
        // is marked as synced.
        if (!created.id)
            throw AppException(QStringLiteral("The server answered the unit create without an id."));
        co_await unitDao_.markUnitAsSynced(op.localEntityId, *created.id);
        logger().info(QStringLiteral("Synced 'createUnit' for localId %1 -> serverId %2").arg(op.localEntityId).arg(*created.id));
        co_return true;
    }
    if (op.operationType == QLatin1String("updateUnit")) {
        requirePayload(op);
        // An update may have been queued before its unit had a server id, so the id is then looked
        // up in the local row.
        const std::optional<qint64> serverId = co_await updateServerId(
            op, findRow,
            {QStringLiteral("[Sync] 'updateUnit' for localId %1 has a null serverId. Attempting to resolve from DB."),
             QStringLiteral("[Sync] Could not resolve serverId from DB for localId %1. 'create' op likely pending. "
                            "Retrying later.")});
        // Still no id means the create has yet to go through; the update stays for a later run.
        if (!serverId)
            co_return false;
        const QJsonObject data = decodedPayload(op, QStringLiteral("unit"));
        const Unit updated = co_await unitService_.updateUnit(*serverId, data);
        // Addressed by local id, while the server call above used the server id. The id in the
        // answer serves the log line only.
        co_await unitDao_.clearNeedsSync(op.localEntityId);
        logger().info(QStringLiteral("Synced 'updateUnit' for localId %1 (Server ID: %2)")
                          .arg(op.localEntityId)
                          .arg(updated.id ? QString::number(*updated.id) : QStringLiteral("null")));
        co_return true;
    }
    if (op.operationType == QLatin1String("deleteUnit")) {
        // The first callable takes a server id and the second a local id; both are qint64, so
        // swapping them would still compile.
        co_return co_await replayDelete(
            op, [this](qint64 serverId) { return unitService_.deleteUnit(serverId); },
            [this](qint64 localId) { return unitDao_.deleteSyncedDeletedUnit(localId); },
            {QStringLiteral("Unit"), QStringLiteral("Cannot sync deleteUnit for localId %1 - serverId missing. Deleting locally."),
             QStringLiteral("Synced 'deleteUnit' for serverId %1")});
    }
    throw AppException(QStringLiteral("Unsupported Unit operation: ") + op.operationType);
}
