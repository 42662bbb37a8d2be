#pragma once

#include "core/providers/provider.h"
#include "core/sync/sync_handler.h"

#include <QJsonObject>

class CategoryDao;
class CategoryService;

// Replays the queued "Category" operations through the category service and
// brings the local rows up to date afterwards. A category whose parent has
// not reached the server yet (its "parent_id" is the parent's negated local
// id) waits until the parent has a server id, and is then sent under it.
class CategorySyncHandler : public ISyncHandler
{
public:
    explicit CategorySyncHandler(Ref& ref);
    CategorySyncHandler(CategoryService& service, CategoryDao& dao) : categoryService_(service), categoryDao_(dao) {}
    QCoro::Task<bool> handle(const QueuedOperation& operation) override;

private:
    // False while the payload's parent has no server id yet.
    QCoro::Task<bool> resolveParent(const QueuedOperation& op, QJsonObject& data);

    CategoryService& categoryService_;
    CategoryDao& categoryDao_;
};
