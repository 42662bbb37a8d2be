#include "features/brands/sync/brand_sync_handler.h"

#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "features/brands/database/brand_dao.h"
#include "features/brands/providers/brand_providers.h"
#include "features/brands/service/brand_service.h"

#include <QJsonDocument>

namespace {

QJsonObject decodedPayload(const QueuedOperation& op)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(op.payload->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw AppException(QStringLiteral("The queued brand data is not a JSON object."));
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

BrandSyncHandler::BrandSyncHandler(Ref& ref) : BrandSyncHandler(ref.read(brandServiceProvider), ref.read(brandDaoProvider))
{
}

QCoro::Task<bool> BrandSyncHandler::handle(const QueuedOperation& op)
{
    logger().debug(QStringLiteral("--- Syncing Brand Operation: %1 ---").arg(op.operationType));
    if (op.operationType == QLatin1String("createBrand")) {
        if (!op.payload)
            throw AppException(QStringLiteral("Payload missing for createBrand"));
        const QJsonObject data = decodedPayload(op);
        const std::optional<BrandDbEntity> row = co_await brandDao_.getBrandByLocalId(op.localEntityId);
        if (row && row->serverId) {
            logger().info(QStringLiteral("Brand %1 already has server ID %2; create not sent again.")
                              .arg(op.localEntityId)
                              .arg(*row->serverId));
            co_return true;
        }
        const Brand created = co_await brandService_.createBrand(data);
        if (!created.id)
            throw AppException(QStringLiteral("The server answered the brand create without an id."));
        co_await brandDao_.markBrandAsSynced(op.localEntityId, *created.id);
        logger().info(QStringLiteral("Synced createBrand: local %1 -> server %2").arg(op.localEntityId).arg(*created.id));
        co_return true;
    }
    if (op.operationType == QLatin1String("updateBrand")) {
        if (!op.payload)
            throw AppException(QStringLiteral("Payload missing for updateBrand"));
        QString serverIdText;
        if (op.serverEntityId) {
            serverIdText = *op.serverEntityId;
        } else {
            logger().info(
                QStringLiteral("[Sync] 'updateBrand' has null serverId. Resolving from DB for localId: %1").arg(op.localEntityId));
            const std::optional<BrandDbEntity> row = co_await brandDao_.getBrandByLocalId(op.localEntityId);
            if (!row || !row->serverId) {
                logger().warning(QStringLiteral("[Sync] Brand %1 has no server id yet; its create is likely pending. "
                                                "Retrying later.")
                                     .arg(op.localEntityId));
                co_return false;
            }
            serverIdText = QString::number(*row->serverId);
            logger().info(QStringLiteral("[Sync] Successfully resolved serverId from DB: %1").arg(serverIdText));
        }
        const qint64 serverId = parsedServerId(serverIdText);
        const QJsonObject data = decodedPayload(op);
        const Brand updated = co_await brandService_.updateBrand(serverId, data);
        if (!updated.id)
            throw AppException(QStringLiteral("The server answered the brand update without an id."));
        co_await brandDao_.markBrandAsSynced(op.localEntityId, *updated.id);
        logger().info(QStringLiteral("Synced updateBrand for server ID: %1").arg(serverId));
        co_return true;
    }
    if (op.operationType == QLatin1String("deleteBrand")) {
        if (!op.serverEntityId) {
            logger().warning(QStringLiteral("[Sync] deleteBrand for localId %1 has no server id; deleting locally.")
                                 .arg(op.localEntityId));
            co_await brandDao_.deleteSyncedDeletedBrand(op.localEntityId);
            co_return true;
        }
        const qint64 serverId = parsedServerId(*op.serverEntityId);
        try {
            co_await brandService_.deleteBrand(serverId);
        } catch (const NotFoundException& e) {
            // Already gone on the server: the deletion is done.
            logger().warning(QStringLiteral("[Sync] Brand %1 was already deleted on the server: %2").arg(serverId).arg(e.message()));
        }
        co_await brandDao_.deleteSyncedDeletedBrand(op.localEntityId);
        logger().info(QStringLiteral("Synced deleteBrand for server ID: %1").arg(serverId));
        co_return true;
    }
    throw AppException(QStringLiteral("Unsupported Brand operation: ") + op.operationType);
}
