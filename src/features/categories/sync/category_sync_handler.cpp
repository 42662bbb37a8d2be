#include "features/categories/sync/category_sync_handler.h"

#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "features/categories/database/category_dao.h"
#include "features/categories/providers/category_providers.h"
#include "features/categories/service/category_service.h"

#include <QJsonDocument>

namespace {

QJsonObject decodedPayload(const QueuedOperation& op)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(op.payload->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw AppException(QStringLiteral("The queued category data is not a JSON object."));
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

CategorySyncHandler::CategorySyncHandler(Ref& ref)
    : CategorySyncHandler(ref.read(categoryServiceProvider), ref.read(categoryDaoProvider))
{
}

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
    data.insert(QStringLiteral("add_as_sub_cat"), true);
    co_return true;
}

QCoro::Task<bool> CategorySyncHandler::handle(const QueuedOperation& op)
{
    logger().debug(QStringLiteral("--- Syncing Category Operation: %1 ---").arg(op.operationType));
    if (op.operationType == QLatin1String("createCategory")) {
        if (!op.payload)
            throw AppException(QStringLiteral("Payload missing for createCategory"));
        QJsonObject data = decodedPayload(op);
        const std::optional<CategoryDbEntity> row = co_await categoryDao_.getCategoryByLocalId(op.localEntityId);
        if (row && row->serverId) {
            logger().info(QStringLiteral("Category %1 already has server ID %2; create not sent again.")
                              .arg(op.localEntityId)
                              .arg(*row->serverId));
            co_return true;
        }
        if (!co_await resolveParent(op, data))
            co_return false;
        const Category created = co_await categoryService_.createTaxonomy(data);
        co_await categoryDao_.markCategoryAsSynced(op.localEntityId, created.id);
        // Sub-categories made under it meanwhile now name it by its server id.
        co_await categoryDao_.repointChildren(-op.localEntityId, created.id);
        logger().info(QStringLiteral("Synced 'createCategory' for localId %1 -> serverId %2").arg(op.localEntityId).arg(created.id));
        co_return true;
    }
    if (op.operationType == QLatin1String("updateCategory")) {
        if (!op.payload)
            throw AppException(QStringLiteral("Payload missing for updateCategory"));
        QString serverIdText;
        if (op.serverEntityId) {
            serverIdText = *op.serverEntityId;
        } else {
            logger().info(QStringLiteral("[Sync] 'updateCategory' for localId %1 has null serverId. Resolving from DB.")
                              .arg(op.localEntityId));
            const std::optional<CategoryDbEntity> row = co_await categoryDao_.getCategoryByLocalId(op.localEntityId);
            if (!row || !row->serverId) {
                logger().warning(QStringLiteral("[Sync] Category %1 has no server id yet; its create is likely pending. "
                                                "Retrying later.")
                                     .arg(op.localEntityId));
                co_return false;
            }
            serverIdText = QString::number(*row->serverId);
            logger().info(QStringLiteral("[Sync] Successfully resolved serverId from DB: %1").arg(serverIdText));
        }
        const qint64 serverId = parsedServerId(serverIdText);
        QJsonObject data = decodedPayload(op);
        if (!co_await resolveParent(op, data))
            co_return false;
        const Category updated = co_await categoryService_.updateTaxonomy(serverId, data);
        co_await categoryDao_.clearNeedsSync(op.localEntityId);
        logger().info(QStringLiteral("Synced 'updateCategory' for localId %1 (Server ID: %2)").arg(op.localEntityId).arg(updated.id));
        co_return true;
    }
    if (op.operationType == QLatin1String("deleteCategory")) {
        if (!op.serverEntityId) {
            logger().warning(QStringLiteral("Cannot sync deleteCategory for localId %1 - serverId missing. Deleting locally.")
                                 .arg(op.localEntityId));
            co_await categoryDao_.deleteSyncedDeletedCategory(op.localEntityId);
            co_return true;
        }
        const qint64 serverId = parsedServerId(*op.serverEntityId);
        try {
            co_await categoryService_.deleteTaxonomy(serverId);
        } catch (const NotFoundException& e) {
            // Already gone on the server: the deletion is done.
            logger().warning(
                QStringLiteral("[Sync] Category %1 was already deleted on the server: %2").arg(serverId).arg(e.message()));
        }
        co_await categoryDao_.deleteSyncedDeletedCategory(op.localEntityId);
        logger().info(QStringLiteral("Synced 'deleteCategory' for serverId %1").arg(serverId));
        co_return true;
    }
    throw AppException(QStringLiteral("Unsupported Category operation: ") + op.operationType);
}
