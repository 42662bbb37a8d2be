#pragma once

#include "core/database/queued_operation.h"
#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>

class QueuedOperationDao;

// What the screens do with the operation queue: count and list what has not
// reached the server, retry what failed, drop an operation. The queue table
// itself stays with its DAO.
class OperationQueue
{
public:
    explicit OperationQueue(QueuedOperationDao& dao) : dao_(dao) {}

    // Operations not completed ("pending", "processing", "failed").
    QCoro::Task<qint64> countOpenOperations();
    // The operations not completed, newest first, as they stand now.
    QCoro::Task<QList<QueuedOperation>> openOperations();
    // Failed operations go back to pending; answers how many.
    QCoro::Task<int> resetFailedOperations();
    QCoro::Task<int> retryFailedOperation(qint64 id);
    QCoro::Task<int> deleteOperation(qint64 id);
    // Another user's operation, to be sent under the signed-in user's name.
    QCoro::Task<int> takeOver(qint64 id);

private:
    QueuedOperationDao& dao_;
};

extern const Provider<OperationQueue> operationQueueProvider;
