#pragma once

#include "core/database/queued_operation.h"
#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>

class ProviderContainer;
class QueuedOperationDao;

// What the screens do with the operation queue: count and list what has not
// reached the server, send it now, retry what failed, drop an operation. A
// retry is a sync started: the queue's rows and the sync that sends them go
// together here, the queue table itself stays with its DAO.
class OperationQueue
{
public:
    OperationQueue(QueuedOperationDao& dao, ProviderContainer& container) : dao_(dao), container_(container) {}

    // Operations not completed ("pending", "processing", "failed").
    QCoro::Task<qint64> countOpenOperations();
    // The operations not completed, newest first, as they stand now.
    QCoro::Task<QList<QueuedOperation>> openOperations();

    // The open operations before and after a sync the user asked for.
    struct SyncNow {
        qint64 before = 0;
        qint64 after = 0;
    };
    // Sends what is open now: the failed operations go back to pending and a
    // forced sync runs. Nothing open: nothing runs, and the sync's status
    // says all is sent.
    QCoro::Task<SyncNow> syncNow();
    // One failed operation goes back to pending and a sync starts (not
    // waited for); answers the rows changed.
    QCoro::Task<int> retry(qint64 id);
    // Every failed operation goes back to pending and a forced sync starts.
    QCoro::Task<int> retryAllFailed();
    QCoro::Task<int> deleteOperation(qint64 id);
    // Another user's operation, to be sent under the signed-in user's name.
    QCoro::Task<int> takeOver(qint64 id);

private:
    QueuedOperationDao& dao_;
    ProviderContainer& container_;
};

extern const Provider<OperationQueue> operationQueueProvider;
