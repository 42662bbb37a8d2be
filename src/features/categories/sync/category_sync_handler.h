#pragma once

#include "features/categories/database/category_dao.h"

extern template class EntitySyncHandler<CategoryEntity>; // compiled once, in category_sync_steps.cpp

// Replays the queued "Category" operations (see EntitySyncHandler). A
// category whose parent has not reached the server yet (its "parent_id" is
// the parent's negated local id) waits until the parent has a server id, and
// is then sent under it; once a create has its server id, the children made
// under it meanwhile name it by that id.
class CategorySyncHandler : public EntitySyncHandler<CategoryEntity>
{
public:
    explicit CategorySyncHandler(Ref& ref);
    CategorySyncHandler(CategoryService& service, CategoryDao& dao) : EntitySyncHandler(service, dao), dao_(dao) {}

protected:
    QCoro::Task<bool> resolvePayload(const QueuedOperation& op, QJsonObject& data) override;
    QCoro::Task<void> afterCreate(const QueuedOperation& op, qint64 serverId) override;

private:
    CategoryDao& dao_;
};
