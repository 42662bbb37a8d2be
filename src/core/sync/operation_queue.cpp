#include "core/sync/operation_queue.h"

#include "core/database/database_providers.h"
#include "core/database/core_dao_providers.h"

const Provider<OperationQueue> operationQueueProvider{
    QStringLiteral("operationQueue"),
    [](Ref& ref) { return std::make_unique<OperationQueue>(ref.watch(queuedOperationDaoProvider)); }};

QCoro::Task<qint64> OperationQueue::countOpenOperations()
{
    co_return co_await dao_.countOpenOperations();
}

QCoro::Task<QList<QueuedOperation>> OperationQueue::openOperations()
{
    const QueryStream<QList<QueuedOperation>> rows = dao_.watchAllOperationsSorted();
    co_return co_await rows.first();
}

QCoro::Task<int> OperationQueue::resetFailedOperations()
{
    co_return co_await dao_.resetFailedOperations();
}

QCoro::Task<int> OperationQueue::retryFailedOperation(qint64 id)
{
    co_return co_await dao_.retryFailedOperation(id);
}

QCoro::Task<int> OperationQueue::deleteOperation(qint64 id)
{
    co_return co_await dao_.deleteOperation(id);
}

QCoro::Task<int> OperationQueue::takeOver(qint64 id)
{
    co_return co_await dao_.takeOver(id);
}
