/*
 * Replays queued category operations through the shared entity handler and adds the work a tree
 * needs around it. A deletion first records the rows below the category, then lets the base
 * handler run, and afterwards either restores those rows or lets them follow their parent. Other
 * operations go straight to the base. The two hooks keep parent links right: one settles the
 * parent named in a payload, the other repoints children after a create.
 */
#include "features/expenses/sync/expense_category_sync_handler.h"

#include "core/entity/entity_sync_steps.h"
#include "core/entity/entity_tree_sync.h"
#include "features/expenses/providers/expense_providers.h"

// The kit's classes for expense categories, compiled here once.
template class EntityDao<ExpenseCategoryEntity>;
template class EntityService<ExpenseCategoryEntity>;
template class ServerFirstRepository<ExpenseCategoryEntity>;
template class EntitySyncHandler<ExpenseCategoryEntity>;

ExpenseCategorySyncHandler::ExpenseCategorySyncHandler(Ref& ref)
    : ExpenseCategorySyncHandler(ref.read(expenseCategoryServiceProvider), ref.read(expenseCategoryDaoProvider))
{
}

QCoro::Task<bool> ExpenseCategorySyncHandler::handle(const QueuedOperation& op)
{
    if (op.operationType != ExpenseCategoryEntity::names().op("delete"))
        co_return co_await EntitySyncHandler::handle(op);
    // What lies below is read before the row goes.
    auto below = [localId = op.localEntityId](Connection& c) {
        const std::optional<ExpenseCategoryDbEntity> row = ExpenseCategoryDao::byLocalIdIn(c, localId);
        return row ? ExpenseCategoryDao::descendantsIn(c, *row) : QList<ExpenseCategoryDbEntity>();
    };
    const QList<ExpenseCategoryDbEntity> descendants = co_await dao_.database().run(below);
    // A catch block cannot contain co_await, so the refusal is copied out here and the restoring
    // happens after the handler has ended.
    std::optional<RefusedException> refused;
    bool done = false;
    try {
        done = co_await EntitySyncHandler::handle(op);
    } catch (const RefusedException& e) {
        refused = e;
    }
    if (refused) {
        // The flag comes from the snapshot taken before the replay. Descendants that were not
        // hidden are left alone, and the refusal is rethrown afterwards so the caller still sees
        // it.
        for (const ExpenseCategoryDbEntity& child : descendants)
            if (child.isDeletedLocally)
                co_await dao_.restoreDeleted(child.localId);
        throw *refused;
    }
    if (done && !descendants.isEmpty())
        co_await dao_.followDeletedParent(op.localEntityId, descendants);
    co_return done;
}

QCoro::Task<bool> ExpenseCategorySyncHandler::resolvePayload(const QueuedOperation& op, QJsonObject& data)
{
    return entity_kit::parentSent<ExpenseCategoryEntity>(dao_, op, data);
}

QCoro::Task<void> ExpenseCategorySyncHandler::afterCreate(const QueuedOperation& op, qint64 serverId)
{
    // Children made under local id 7 name their parent as -7; they are moved to the new server id.
    co_await entity_kit::repointChildren<ExpenseCategoryEntity>(dao_, -op.localEntityId, serverId);
}

void registerExpenseCategorySync(SyncRegistry& registry)
{
    // The tree is read as the screens read it: downloaded while connected,
    // a failed download keeping the stored tree.
    registerEntitySyncSteps<ExpenseCategorySyncHandler>(
        registry, ExpenseCategoryEntity::names().entity, expensecategoryRepositoryProvider,
        {.phase = InitialSyncPhase::FirstGroup, .key = QStringLiteral("sync_step_fetching_expense_categories"), .pct = 0.40,
         .rights = {QStringLiteral("expense.*")}});
}
