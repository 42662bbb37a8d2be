/*
 * Replays one queued brand operation against the server and then brings the local row in line. The
 * operation type selects the branch: create and update send the decoded payload and store the
 * server id from the answer, while delete hands both of its steps to replayDelete. For create and
 * update, true means the operation is finished and false that it has to wait; other failures leave
 * as exceptions.
 */
#include "features/brands/sync/brand_sync_handler.h"

#include "core/logging/logger.h"
#include "core/sync/master_data_replay.h"
#include "core/utils/app_exception.h"
#include "features/brands/database/brand_dao.h"
#include "features/brands/providers/brand_providers.h"
#include "features/brands/service/brand_service.h"

using namespace master_data_replay;

BrandSyncHandler::BrandSyncHandler(Ref& ref) : BrandSyncHandler(ref.read(brandServiceProvider), ref.read(brandDaoProvider))
{
}

QCoro::Task<bool> BrandSyncHandler::handle(const QueuedOperation& op)
{
    logger().debug(QStringLiteral("--- Syncing Brand Operation: %1 ---").arg(op.operationType));
    const auto findRow = [this](qint64 localId) { return brandDao_.getBrandByLocalId(localId); };
    if (op.operationType == QLatin1String("createBrand")) {
        requirePayload(op);
        const QJsonObject data = decodedPayload(op, QStringLiteral("brand"));
        // This check has to come before the request: a row that already counts as created ends the
        // operation here, so a repeated replay does not send a second create.
        if (alreadyCreated(co_await findRow(op.localEntityId), QStringLiteral("Brand"), op.localEntityId))
            co_return true;
        const Brand created = co_await brandService_.createBrand(data);
        // The id is tested before the row is marked, since marking needs it and dereferencing an
        // empty optional is undefined.
        if (!created.id)
            throw AppException(QStringLiteral("The server answered the brand create without an id."));
        co_await brandDao_.markBrandAsSynced(op.localEntityId, *created.id);
        logger().info(QStringLiteral("Synced createBrand: local %1 -> server %2").arg(op.localEntityId).arg(*created.id));
        co_return true;
    }
    if (op.operationType == QLatin1String("updateBrand")) {
        requirePayload(op);
        // The server id comes from the operation or, failing that, from the local row. If neither
        // has one, the create has not gone through yet and the update is left for later.
        const std::optional<qint64> serverId = co_await updateServerId(
            op, findRow,
            {QStringLiteral("[Sync] 'updateBrand' has null serverId. Resolving from DB for localId: %1"),
             QStringLiteral("[Sync] Brand %1 has no server id yet; its create is likely pending. Retrying later.")});
        if (!serverId)
            co_return false;
        const QJsonObject data = decodedPayload(op, QStringLiteral("brand"));
        const Brand updated = co_await brandService_.updateBrand(*serverId, data);
        if (!updated.id)
            throw AppException(QStringLiteral("The server answered the brand update without an id."));
        co_await brandDao_.markBrandAsSynced(op.localEntityId, *updated.id);
        logger().info(QStringLiteral("Synced updateBrand for server ID: %1").arg(*serverId));
        co_return true;
    }
    if (op.operationType == QLatin1String("deleteBrand")) {
        co_return co_await replayDelete(
            op, [this](qint64 serverId) { return brandService_.deleteBrand(serverId); },
            [this](qint64 localId) { return brandDao_.deleteSyncedDeletedBrand(localId); },
            {QStringLiteral("Brand"), QStringLiteral("[Sync] deleteBrand for localId %1 has no server id; deleting locally."),
             QStringLiteral("Synced deleteBrand for server ID: %1")});
    }
    // An unknown type throws, so it is not mistaken for an update that is merely waiting.
    throw AppException(QStringLiteral("Unsupported Brand operation: ") + op.operationType);
}
