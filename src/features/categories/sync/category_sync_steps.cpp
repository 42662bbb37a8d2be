#include "features/categories/sync/category_sync_steps.h"

#include "core/entity/entity_sync_steps.h"
#include "core/entity/entity_tree_sync.h"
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
    // A parent named by its negated local id is sent once it has its server
    // id, with the category marked as its sub-category.
    const bool underUnsentParent = data.value(QStringLiteral("parent_id")).toDouble() < 0;
    if (!co_await entity_kit::parentSent<CategoryEntity>(dao_, op, data))
        co_return false;
    if (underUnsentParent)
        data.insert(QStringLiteral("add_as_sub_cat"), true);
    co_return true;
}

QCoro::Task<void> CategorySyncHandler::afterCreate(const QueuedOperation& op, qint64 serverId)
{
    co_await entity_kit::repointChildren<CategoryEntity>(dao_, -op.localEntityId, serverId);
}

void registerCategorySyncSteps(SyncRegistry& registry)
{
    registerEntitySyncSteps<CategorySyncHandler>(registry, QStringLiteral("Category"), categoryRepositoryProvider,
                                                 {.key = QStringLiteral("sync_step_fetching_categories"), .pct = 0.25,
                                                  .rights = {QStringLiteral("category.view")}});
}
