#include "features/warranties/sync/warranty_sync_handler.h"

#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "features/warranties/database/warranty_dao.h"
#include "features/warranties/providers/warranty_providers.h"
#include "features/warranties/service/warranty_service.h"

#include <QJsonDocument>

namespace {

QJsonObject decodedPayload(const QueuedOperation& op)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(op.payload->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw AppException(QStringLiteral("The queued warranty data is not a JSON object."));
    return doc.object();
}

qint64 parsedServerId(const QString& text)
{
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw AppException(QStringLiteral("The queued server id \"%1\" is not a number.").arg(text));
    return id;
}

} // namespace

WarrantySyncHandler::WarrantySyncHandler(Ref& ref) : WarrantySyncHandler(ref.read(warrantyServiceProvider), ref.read(warrantyDaoProvider)) {}

QCoro::Task<bool> WarrantySyncHandler::handle(const QueuedOperation& op)
{
    logger().debug(QStringLiteral("--- Syncing Warranty Operation: %1 ---").arg(op.operationType));
    if (op.operationType == QLatin1String("createWarranty")) {
        if (!op.payload)
            throw AppException(QStringLiteral("Payload missing for createWarranty"));
        const QJsonObject data = decodedPayload(op);
        // A create that reached the server and stored its id before a failure
        // here is not posted a second time.
        const std::optional<WarrantyDbEntity> row = co_await localDao_.getWarrantyByLocalId(op.localEntityId);
        if (row && row->serverId) {
            logger().info(QStringLiteral("Warranty %1 already has server ID %2; create not sent again.")
                              .arg(op.localEntityId)
                              .arg(*row->serverId));
            co_return true;
        }
        const Warranty created = co_await apiService_.createWarranty(data);
        if (!created.id)
            throw AppException(QStringLiteral("The server answered the warranty create without an id."));
        co_await localDao_.markWarrantyAsSynced(op.localEntityId, *created.id);
        logger().info(QStringLiteral("Synced 'createWarranty' for localId %1 -> serverId %2").arg(op.localEntityId).arg(*created.id));
        co_return true;
    }
    if (op.operationType == QLatin1String("updateWarranty")) {
        if (!op.payload)
            throw AppException(QStringLiteral("Payload missing for updateWarranty"));
        QString serverIdText;
        if (op.serverEntityId) {
            serverIdText = *op.serverEntityId;
        } else {
            logger().info(QStringLiteral("[Sync] 'updateWarranty' for localId %1 has null serverId. Resolving from DB.")
                              .arg(op.localEntityId));
            const std::optional<WarrantyDbEntity> row = co_await localDao_.getWarrantyByLocalId(op.localEntityId);
            if (!row || !row->serverId) {
                logger().warning(QStringLiteral("[Sync] Could not resolve serverId from DB for localId %1. 'create' op "
                                                "likely pending. Retrying later.")
                                     .arg(op.localEntityId));
                co_return false;
            }
            serverIdText = QString::number(*row->serverId);
            logger().info(QStringLiteral("[Sync] Successfully resolved serverId from DB: %1").arg(serverIdText));
        }
        const qint64 serverId = parsedServerId(serverIdText);
        const QJsonObject data = decodedPayload(op);
        const Warranty updated = co_await apiService_.updateWarranty(serverId, data);
        co_await localDao_.clearNeedsSync(op.localEntityId);
        logger().info(QStringLiteral("Synced 'updateWarranty' for localId %1 (Server ID: %2)")
                          .arg(op.localEntityId)
                          .arg(updated.id ? QString::number(*updated.id) : QStringLiteral("null")));
        co_return true;
    }
    if (op.operationType == QLatin1String("deleteWarranty")) {
        if (!op.serverEntityId) {
            logger().warning(QStringLiteral("Cannot sync deleteWarranty for localId %1 - serverId missing. Deleting locally.")
                                 .arg(op.localEntityId));
            co_await localDao_.deleteSyncedDeletedWarranty(op.localEntityId);
            co_return true;
        }
        const qint64 serverId = parsedServerId(*op.serverEntityId);
        try {
            co_await apiService_.deleteWarranty(serverId);
        } catch (const NotFoundException& e) {
            // Already gone on the server: the deletion is done.
            logger().warning(QStringLiteral("[Sync] Warranty %1 was already deleted on the server: %2").arg(serverId).arg(e.message()));
        }
        co_await localDao_.deleteSyncedDeletedWarranty(op.localEntityId);
        logger().info(QStringLiteral("Synced 'deleteWarranty' for serverId %1").arg(serverId));
        co_return true;
    }
    throw AppException(QStringLiteral("Unsupported Warranty operation: ") + op.operationType);
}
