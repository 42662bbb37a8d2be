/*
 * Replays queued warranty operations against the server and records the result in the local row.
 * The operation type picks the branch. A create stores the new server id in the row, and later
 * updates queued without an id depend on it. The local row is changed only after the server call
 * has returned, so a failed call leaves it as it was.
 */
#include "features/warranties/sync/warranty_sync_handler.h"

#include "core/logging/logger.h"
#include "core/sync/master_data_replay.h"
#include "core/utils/app_exception.h"
#include "features/warranties/database/warranty_dao.h"
#include "features/warranties/providers/warranty_providers.h"
#include "features/warranties/service/warranty_service.h"

using namespace master_data_replay;

WarrantySyncHandler::WarrantySyncHandler(Ref& ref) : WarrantySyncHandler(ref.read(warrantyServiceProvider), ref.read(warrantyDaoProvider)) {}

// Returns true when the operation is done and false when it has to wait for another one. Other
// failures leave as exceptions.
QCoro::Task<bool> WarrantySyncHandler::handle(const QueuedOperation& op)
{
    logger().debug(QStringLiteral("--- Syncing Warranty Operation: %1 ---").arg(op.operationType));
    const auto findRow = [this](qint64 localId) { return localDao_.getWarrantyByLocalId(localId); };
    if (op.operationType == QLatin1String("createWarranty")) {
        requirePayload(op);
        const QJsonObject data = decodedPayload(op, QStringLiteral("warranty"));
        // A create may be replayed after an earlier run already got through. The row shows this,
        // and stopping here avoids a second warranty on the server.
        if (alreadyCreated(co_await findRow(op.localEntityId), QStringLiteral("Warranty"), op.localEntityId))
            co_return true;
        const Warranty created = co_await apiService_.createWarranty(data);
        // Without an id the row cannot be linked to the server's record, so it is not marked as
        // synced.
        if (!created.id)
            throw AppException(QStringLiteral("The server answered the warranty create without an id."));
        co_await localDao_.markWarrantyAsSynced(op.localEntityId, *created.id);
        logger().info(QStringLiteral("Synced 'createWarranty' for localId %1 -> serverId %2").arg(op.localEntityId).arg(*created.id));
        co_return true;
    }
    if (op.operationType == QLatin1String("updateWarranty")) {
        requirePayload(op);
        // An update queued while its create was being sent has no server id, so the id is looked
        // up in the row.
        const std::optional<qint64> serverId = co_await updateServerId(
            op, findRow,
            {QStringLiteral("[Sync] 'updateWarranty' for localId %1 has null serverId. Resolving from DB."),
             QStringLiteral("[Sync] Could not resolve serverId from DB for localId %1. 'create' op likely pending. "
                            "Retrying later.")});
        if (!serverId)
            co_return false;
        const QJsonObject data = decodedPayload(op, QStringLiteral("warranty"));
        const Warranty updated = co_await apiService_.updateWarranty(*serverId, data);
        // Cleared only after the server has accepted the update. If the call throws, the row keeps
        // its mark.
        co_await localDao_.clearNeedsSync(op.localEntityId);
        logger().info(QStringLiteral("Synced 'updateWarranty' for localId %1 (Server ID: %2)")
                          .arg(op.localEntityId)
                          .arg(updated.id ? QString::number(*updated.id) : QStringLiteral("null")));
        co_return true;
    }
    if (op.operationType == QLatin1String("deleteWarranty")) {
        // The shared replay gets both halves of the delete, the server call and the removal of the
        // local row.
        co_return co_await replayDelete(
            op, [this](qint64 serverId) { return apiService_.deleteWarranty(serverId); },
            [this](qint64 localId) { return localDao_.deleteSyncedDeletedWarranty(localId); },
            {QStringLiteral("Warranty"), QStringLiteral("Cannot sync deleteWarranty for localId %1 - serverId missing. Deleting locally."),
             QStringLiteral("Synced 'deleteWarranty' for serverId %1")});
    }
    // Throwing keeps an unknown type from being reported as done.
    throw AppException(QStringLiteral("Unsupported Warranty operation: ") + op.operationType);
}
