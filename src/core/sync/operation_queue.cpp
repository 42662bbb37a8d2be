/*
 * Counts, lists, sends, retries and deletes queued operations, leaving row changes to the DAO and
 * sending to the sync service. The retry paths change the rows first and ask for the sync
 * afterwards, so that the sync finds them pending. syncNow() waits for its sync to end, while the
 * two retries answer once theirs is requested.
 */
#include "core/sync/operation_queue.h"

#include "core/database/core_dao_providers.h"
#include "core/database/database_providers.h"
#include "core/sync/sync_service.h"
#include "core/sync/sync_status.h"

const Provider<OperationQueue> operationQueueProvider{
    QStringLiteral("operationQueue"),
    [](Ref& ref) { return std::make_unique<OperationQueue>(ref.watch(queuedOperationDaoProvider), ref.container()); }};

QCoro::Task<qint64> OperationQueue::countOpenOperations()
{
    co_return co_await dao_.countOpenOperations();
}

QCoro::Task<QList<QueuedOperation>> OperationQueue::openOperations()
{
    const QueryStream<QList<QueuedOperation>> rows = dao_.watchAllOperationsSorted();
    co_return co_await rows.first();
}

// The references are copied out first, so nothing after a wait goes through this object. With 5
// open operations of which 4 get sent, the answer is before 5 and after 1; with none open both
// stay 0.
QCoro::Task<OperationQueue::SyncNow> OperationQueue::syncNow()
{
    ProviderContainer& container = container_;
    QueuedOperationDao& dao = dao_;
    SyncNow counts;
    counts.before = co_await dao.countOpenOperations();
    if (counts.before == 0) {
        // The service is not started for this: a count it keeps is cleared.
        if (container.exists(syncServiceProvider))
            container.read(syncServiceProvider).nothingWaits();
        else
            container.read(syncStatusProvider).set(SyncStatus::success);
        co_return counts;
    }
    co_await dao.resetFailedOperations();
    co_await container.read(syncServiceProvider).startSync(true);
    counts.after = co_await dao.countOpenOperations();
    co_return counts;
}

QCoro::Task<int> OperationQueue::retry(qint64 id)
{
    ProviderContainer& container = container_;
    const int changed = co_await dao_.retryFailedOperation(id);
    container.read(syncServiceProvider).requestSync(false);
    co_return changed;
}

QCoro::Task<int> OperationQueue::retryAllFailed()
{
    ProviderContainer& container = container_;
    const int changed = co_await dao_.resetFailedOperations();
    container.read(syncServiceProvider).requestSync(true);
    co_return changed;
}

QCoro::Task<int> OperationQueue::deleteOperation(qint64 id)
{
    co_return co_await dao_.deleteOperation(id);
}

QCoro::Task<int> OperationQueue::takeOver(qint64 id)
{
    co_return co_await dao_.takeOver(id);
}
