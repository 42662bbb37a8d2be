#pragma once

#include "features/expenses/database/expense_category_dao.h"
#include "features/expenses/service/expense_category_service.h"

extern template class EntitySyncHandler<ExpenseCategoryEntity>; // compiled once, in expense_category_sync_handler.cpp

class SyncRegistry;

// Replays the queued "ExpenseCategory" operations (see EntitySyncHandler):
// "createCategory", "updateCategory" and "deleteCategory". A category whose
// parent has not reached the server yet (its "parent_id" is the parent's
// negated local id) waits until the parent has a server id, and is then sent
// under it; the queued payload stays. Once a create has its server id, the
// sub-categories made under it meanwhile name it by that id. A replayed
// deletion takes the categories hidden below it along (the server removed
// them with it); a refused one shows them again.
class ExpenseCategorySyncHandler : public EntitySyncHandler<ExpenseCategoryEntity>
{
public:
    explicit ExpenseCategorySyncHandler(Ref& ref);
    ExpenseCategorySyncHandler(ExpenseCategoryService& service, ExpenseCategoryDao& dao) : EntitySyncHandler(service, dao), dao_(dao) {}
    QCoro::Task<bool> handle(const QueuedOperation& operation) override;

protected:
    QCoro::Task<bool> resolvePayload(const QueuedOperation& op, QJsonObject& data) override;
    QCoro::Task<void> afterCreate(const QueuedOperation& op, qint64 serverId) override;

private:
    ExpenseCategoryDao& dao_;
};

// The handler and the initial-sync download of the tree.
void registerExpenseCategorySync(SyncRegistry& registry);
