/*
 * Replays queued category operations against the server and writes the outcome back to the local
 * table. handle picks a branch by operation type and returns true when the operation is done,
 * false when it has to wait. Creates and updates first pass their payload through resolveParent,
 * since a negated local id means nothing to the server.
 */
#include "features/categories/sync/category_sync_handler.h"

#include "core/logging/logger.h"
#include "core/sync/master_data_replay.h"
#include "core/utils/app_exception.h"
#include "features/categories/database/category_dao.h"
#include "features/categories/providers/category_providers.h"
#include "features/categories/service/category_service.h"

using namespace master_data_replay;

CategorySyncHandler::CategorySyncHandler(Ref& ref)
    : CategorySyncHandler(ref.read(categoryServiceProvider), ref.read(categoryDaoProvider))
{
}

// True means the payload can be sent. With parent_id -7, the row of local id 7 is looked up: if
// its server id is 42, the payload gets 42; without a row or a server id the result is false and
// the payload stays as it was.
QCoro::Task<bool> CategorySyncHandler::resolveParent(const QueuedOperation& op, QJsonObject& data)
{
    const QJsonValue parent = data.value(QStringLiteral("parent_id"));
    if (!parent.isDouble() || parent.toDouble() >= 0)
        co_return true;
    const qint64 parentLocalId = -qint64(parent.toDouble());
    const std::optional<CategoryDbEntity> row = co_await categoryDao_.getCategoryByLocalId(parentLocalId);
    if (!row || !row->serverId) {
        logger().warning(QStringLiteral("[Sync] Category %1 waits for its parent (localId: %2) to reach the server.")
                             .arg(op.localEntityId)
                             .arg(parentLocalId));
        co_return false;
    }
    data.insert(QStringLiteral("parent_id"), *row->serverId);
    // Set together with the id, whatever flag the queued payload carried, so that the two agree.
    data.insert(QStringLiteral("add_as_sub_cat"), true);
    co_return true;
}

QCoro::Task<bool> CategorySyncHandler::handle(const QueuedOperation& op)
{
    logger().debug(QStringLiteral("--- Syncing Category Operation: %1 ---").arg(op.operationType));
    const auto findRow = [this](qint64 localId) { return categoryDao_.getCategoryByLocalId(localId); };
    if (op.operationType == QLatin1String("createCategory")) {
        requirePayload(op);
        QJsonObject data = decodedPayload(op, QStringLiteral("category"));
        // Sending a create again after it went through would make a second category, so it is
        // reported as done.
        if (alreadyCreated(co_await findRow(op.localEntityId), QStringLiteral("Category"), op.localEntityId))
            co_return true;
        if (!co_await resolveParent(op, data))
            co_return false;
        const Category created = co_await categoryService_.createTaxonomy(data);
        // If the request above throws, neither this nor the repointing runs, and the local row is
        // not marked as synced.
        co_await categoryDao_.markCategoryAsSynced(op.localEntityId, created.id);
        // Sub-categories made under it meanwhile now name it by its server id.
        co_await categoryDao_.repointChildren(-op.localEntityId, created.id);
        logger().info(QStringLiteral("Synced 'createCategory' for localId %1 -> serverId %2").arg(op.localEntityId).arg(created.id));
        co_return true;
    }
    if (op.operationType == QLatin1String("updateCategory")) {
        requirePayload(op);
        // The update may have been queued before the category had a server id; findRow then lets
        // it be read from the local row.
        const std::optional<qint64> serverId = co_await updateServerId(
            op, findRow,
            {QStringLiteral("[Sync] 'updateCategory' for localId %1 has null serverId. Resolving from DB."),
             QStringLiteral("[Sync] Category %1 has no server id yet; its create is likely pending. Retrying later.")});
        if (!serverId)
            co_return false;
        QJsonObject data = decodedPayload(op, QStringLiteral("category"));
        if (!co_await resolveParent(op, data))
            co_return false;
        const Category updated = co_await categoryService_.updateTaxonomy(*serverId, data);
        // The mark goes only after the server took the change, so a failed request leaves the row
        // flagged.
        co_await categoryDao_.clearNeedsSync(op.localEntityId);
        logger().info(QStringLiteral("Synced 'updateCategory' for localId %1 (Server ID: %2)").arg(op.localEntityId).arg(updated.id));
        co_return true;
    }
    if (op.operationType == QLatin1String("deleteCategory")) {
        co_return co_await replayDelete(
            op, [this](qint64 serverId) { return categoryService_.deleteTaxonomy(serverId); },
            [this](qint64 localId) { return categoryDao_.deleteSyncedDeletedCategory(localId); },
            {QStringLiteral("Category"),
             QStringLiteral("Cannot sync deleteCategory for localId %1 - serverId missing. Deleting locally."),
             QStringLiteral("Synced 'deleteCategory' for serverId %1")});
    }
    // An unknown type throws instead of returning false, so that it is not taken for an operation
    // that merely waits.
    throw AppException(QStringLiteral("Unsupported Category operation: ") + op.operationType);
}
