#include "features/units/sync/unit_sync_handler.h"

#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "features/units/database/unit_dao.h"
#include "features/units/providers/unit_providers.h"
#include "features/units/service/unit_service.h"

#include <QJsonDocument>

namespace {

QJsonObject decodedPayload(const QueuedOperation& op)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(op.payload->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw AppException(QStringLiteral("The queued unit data is not a JSON object."));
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

UnitSyncHandler::UnitSyncHandler(Ref& ref) : UnitSyncHandler(ref.read(unitServiceProvider), ref.read(unitDaoProvider)) {}

QCoro::Task<bool> UnitSyncHandler::handle(const QueuedOperation& op)
{
    logger().debug(QStringLiteral("--- Syncing Unit Operation: %1 ---").arg(op.operationType));
    if (op.operationType == QLatin1String("createUnit")) {
        if (!op.payload)
            throw AppException(QStringLiteral("Payload missing for createUnit"));
        const QJsonObject data = decodedPayload(op);
        // A create that reached the server and stored its id before a failure
        // here is not posted a second time.
        const std::optional<UnitDbEntity> row = co_await unitDao_.getUnitByLocalId(op.localEntityId);
        if (row && row->serverId) {
            logger().info(QStringLiteral("Unit %1 already has server ID %2; create not sent again.")
                              .arg(op.localEntityId)
                              .arg(*row->serverId));
            co_return true;
        }
        const Unit created = co_await unitService_.createUnit(data);
        if (!created.id)
            throw AppException(QStringLiteral("The server answered the unit create without an id."));
        co_await unitDao_.markUnitAsSynced(op.localEntityId, *created.id);
        logger().info(QStringLiteral("Synced 'createUnit' for localId %1 -> serverId %2").arg(op.localEntityId).arg(*created.id));
        co_return true;
    }
    if (op.operationType == QLatin1String("updateUnit")) {
        if (!op.payload)
            throw AppException(QStringLiteral("Payload missing for updateUnit"));
        QString serverIdText;
        if (op.serverEntityId) {
            serverIdText = *op.serverEntityId;
        } else {
            logger().info(QStringLiteral("[Sync] 'updateUnit' for localId %1 has a null serverId. Attempting to resolve "
                                         "from DB.")
                              .arg(op.localEntityId));
            const std::optional<UnitDbEntity> row = co_await unitDao_.getUnitByLocalId(op.localEntityId);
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
        const Unit updated = co_await unitService_.updateUnit(serverId, data);
        co_await unitDao_.clearNeedsSync(op.localEntityId);
        logger().info(QStringLiteral("Synced 'updateUnit' for localId %1 (Server ID: %2)")
                          .arg(op.localEntityId)
                          .arg(updated.id ? QString::number(*updated.id) : QStringLiteral("null")));
        co_return true;
    }
    if (op.operationType == QLatin1String("deleteUnit")) {
        if (!op.serverEntityId) {
            logger().warning(QStringLiteral("Cannot sync deleteUnit for localId %1 - serverId missing. Deleting locally.")
                                 .arg(op.localEntityId));
            co_await unitDao_.deleteSyncedDeletedUnit(op.localEntityId);
            co_return true;
        }
        const qint64 serverId = parsedServerId(*op.serverEntityId);
        try {
            co_await unitService_.deleteUnit(serverId);
        } catch (const NotFoundException& e) {
            // Already gone on the server: the deletion is done.
            logger().warning(QStringLiteral("[Sync] Unit %1 was already deleted on the server: %2").arg(serverId).arg(e.message()));
        }
        co_await unitDao_.deleteSyncedDeletedUnit(op.localEntityId);
        logger().info(QStringLiteral("Synced 'deleteUnit' for serverId %1").arg(serverId));
        co_return true;
    }
    throw AppException(QStringLiteral("Unsupported Unit operation: ") + op.operationType);
}
