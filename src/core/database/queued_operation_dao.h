#pragma once

#include "core/database/app_database.h"
#include "core/database/queued_operation.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// The operation queue ("queued_operations_table"). Features add rows while
// they work offline; the sync service and queue processor read, mark, count
// and clean them; the queued-operations screen watches them. Stateless: every
// call is one statement on the database worker (two for incrementRetryCount).
class QueuedOperationDao
{
public:
    explicit QueuedOperationDao(AppDatabase& db) : db_(db) {}

    // The id of the new row.
    QCoro::Task<qint64> addOperation(QueuedOperationsTableCompanion operation);
    // "processing", claimed by this process's run (currentRunId()). Rows changed.
    QCoro::Task<int> claimOperation(qint64 id);
    // Sets the status; the failure reason only when one is given. Rows changed.
    QCoro::Task<int> updateOperationStatus(qint64 id, QString status, std::optional<QString> failureReason = {});
    // Read, then write retry_count + 1; 0 when there is no such row.
    QCoro::Task<int> incrementRetryCount(qint64 id);
    // Every "failed" row back to "pending" with retry count 0 (reason kept).
    QCoro::Task<int> resetFailedOperations();
    // That row, whatever its status, back to "pending" with no reason (count kept).
    QCoro::Task<int> retryFailedOperation(qint64 id);
    QCoro::Task<int> deleteOperationByLocalEntity(QString entityType, qint64 localEntityId);
    QCoro::Task<int> deleteOperationByLocalEntityAndType(QString entityType, qint64 localEntityId,
                                                         QString operationType);
    QCoro::Task<int> deleteAllCompletedOperations();
    // Only the queue row goes; the local record it would have sent stays. Rows deleted.
    QCoro::Task<int> deleteOperation(qint64 id);
    QCoro::Task<std::optional<QueuedOperation>> getOperation(qint64 id);
    // The entity's "pending" and "failed" rows of that operation type become
    // "completed" (their change reached the server another way). Rows changed.
    QCoro::Task<int> completeOpenOperations(QString entityType, qint64 localEntityId, QString operationType);

    // At most 10 "pending" rows that the signed-in user may send (their own,
    // and rows without a maker), oldest first; rows of one second in the
    // order queued. Another user's operation waits for its maker.
    QCoro::Task<QList<QueuedOperation>> getPendingOperations();
    // The same, passing over the rows of `passed` (those a pass leaves for a later one).
    QCoro::Task<QList<QueuedOperation>> getPendingOperations(QList<qint64> passed);
    QCoro::Task<QList<QueuedOperation>> getProcessingOperations();
    // Every "failed" row.
    QCoro::Task<QList<QueuedOperation>> getFailedOperations();
    // Whether one of the rows getPendingOperations gives is there.
    QCoro::Task<bool> hasPendingOperations();
    // The signed-in user makes the operation their own: it is sent under
    // them, from "pending" with no retries and no reason. Rows changed (none
    // while it is being sent, or when nobody is signed in).
    QCoro::Task<int> takeOver(qint64 id);
    QCoro::Task<bool> hasFailedOperations();
    // Rows that are "pending", "failed" or "processing".
    QCoro::Task<qint64> countOpenOperations();
    // The rows that are not "completed", newest first; again after every write to the table.
    QueryStream<QList<QueuedOperation>> watchAllOperationsSorted();
    // Rows of entity type "Sell" for these local ids; an empty list answers at once.
    QCoro::Task<QList<QueuedOperation>> getOperationsByLocalEntityIds(QList<qint64> localIds);

    static constexpr int kPendingBatchSize = 10;

    // The server id of the signed-in user, as the sign-in stored it.
    static std::optional<qint64> signedInUser(Connection& c);

    // The same statements on a connection already on the worker, so that a
    // feature writes its local row and its queued operation in one
    // transaction. A row without a maker gets the signed-in user.
    static qint64 addOperationIn(Connection& c, const QueuedOperationsTableCompanion& operation);
    static int deleteOperationsIn(Connection& c, const QString& entityType, qint64 localEntityId);
    static int deleteOperationsIn(Connection& c, const QString& entityType, qint64 localEntityId,
                                  const QString& operationType);
    // The entity's rows, oldest first.
    static QList<QueuedOperation> operationsOfIn(Connection& c, const QString& entityType, qint64 localEntityId);
    static int deleteOperationIn(Connection& c, qint64 id);
    // Rows still to reach the server: "pending", "processing" or "failed".
    static QList<QueuedOperation> unsentOperationsIn(Connection& c);
    static int setPayloadIn(Connection& c, qint64 id, const QString& payload);
    // Rows of that entity and operation type that are not "completed".
    static qint64 countUnfinishedIn(Connection& c, const QString& entityType, qint64 localEntityId,
                                    const QString& operationType);

    AppDatabase& database() const { return db_; }

private:
    AppDatabase& db_;
};
