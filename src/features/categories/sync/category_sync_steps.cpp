#include "features/categories/sync/category_sync_steps.h"

#include "core/entity/entity_sync_steps.h"
#include "features/categories/providers/category_providers.h"
#include "features/categories/repositories/category_repository.h"
#include "features/categories/sync/category_sync_handler.h"

// The kit's classes for this entity, compiled here once.
ENTITY_KIT_INSTANTIATION(CategoryEntity)

CategorySyncHandler::CategorySyncHandler(Ref& ref)
    : CategorySyncHandler(ref.read(categoryServiceProvider), ref.read(categoryDaoProvider))
{
}

QCoro::Task<bool> CategorySyncHandler::resolvePayload(const QueuedOperation& op, QJsonObject& data)
{
    const QJsonValue parent = data.value(QStringLiteral("parent_id"));
    if (!parent.isDouble() || parent.toDouble() >= 0)
        co_return true;
    const qint64 parentLocalId = -qint64(parent.toDouble());
    const std::optional<CategoryDbEntity> row = co_await dao_.byLocalId(parentLocalId);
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

QCoro::Task<void> CategorySyncHandler::afterCreate(const QueuedOperation& op, qint64 serverId)
{
    co_await dao_.repointChildren(-op.localEntityId, serverId);
}

void registerCategorySyncSteps(SyncRegistry& registry)
{
    registerEntitySyncSteps<CategorySyncHandler>(registry, QStringLiteral("Category"), categoryRepositoryProvider,
                                                 {.key = QStringLiteral("sync_step_fetching_categories"), .pct = 0.25,
                                                  .rights = {QStringLiteral("category.view")}});
}
