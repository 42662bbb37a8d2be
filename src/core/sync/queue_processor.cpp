#include "core/sync/queue_processor.h"

#include "core/database/connection.h"
#include "core/database/database_providers.h"
#include "core/database/queued_operation_dao.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/sync/sync_errors.h"
#include "core/utils/app_exception.h"
#include "core/database/core_dao_providers.h"

#include <QTimer>

QueueProcessor::QueueProcessor(Ref& ref, const SyncHandlerMap& handlers, const SyncEvents& events,
                               std::function<bool()> isCancelled)
    : ref_(ref), handlers_(handlers), events_(events), isCancelled_(std::move(isCancelled))
{
}

void QueueProcessor::tellStatus(const QueuedOperation& op, SyncStatus status)
{
    events_.statusChanged(ref_, op.entityType, op.localEntityId, status);
}

QCoro::Task<void> QueueProcessor::process()
{
    waitingForConnection_ = false;
    QueuedOperationDao& dao = ref_.read(queuedOperationDaoProvider);

    co_await resetAbandonedOperations();

    while (true) {
        if (isCancelled_()) {
            logger().warning(QStringLiteral("QueueProcessor: Processing cancelled before the next batch."));
            co_return;
        }
        const QList<QueuedOperation> batch = co_await dao.getPendingOperations();
        if (batch.isEmpty()) {
            logger().info(QStringLiteral("QueueProcessor: No pending operations. Run finished."));
            co_return;
        }
        logger().info(QStringLiteral("QueueProcessor: Processing batch of %1 pending/failed operations.")
                          .arg(batch.size()));

        for (const QueuedOperation& op : batch) {
            if (isCancelled_()) {
                logger().warning(QStringLiteral("QueueProcessor: Processing cancelled before operation %1.").arg(op.id));
                co_return;
            }
            logger().debug(QStringLiteral("QueueProcessor: Processing operation ID: %1, Type: %2, Entity: %3")
                               .arg(op.id)
                               .arg(op.operationType, op.entityType));
            bool endRun = false;
            QString unhandled;
            bool hadUnhandled = false;
            try {
                tellStatus(op, SyncStatus::syncing);
                inFlight_.insert(op.id);
                co_await dao.claimOperation(op.id);
                const OpResult outcome = co_await syncOperationWithRetries(dao, op);
                inFlight_.remove(op.id);

                if (outcome == OpResult::waitingForConnection) {
                    waitingForConnection_ = true;
                    tellStatus(op, SyncStatus::idle);
                    logger().warning(
                        QStringLiteral("QueueProcessor: Operation %1 is waiting for a connection. Run stopped.").arg(op.id));
                    endRun = true;
                } else if (isCancelled_()) {
                    if (outcome == OpResult::success)
                        co_await dao.updateOperationStatus(op.id, QueuedOperation::kStatusCompleted);
                    tellStatus(op, SyncStatus::idle);
                    logger().warning(
                        QStringLiteral("QueueProcessor: Processing cancelled after operation %1 completed.").arg(op.id));
                    endRun = true;
                } else if (outcome == OpResult::success) {
                    logger().info(QStringLiteral("QueueProcessor: Operation ID %1 completed successfully.").arg(op.id));
                    co_await dao.updateOperationStatus(op.id, QueuedOperation::kStatusCompleted);
                    tellStatus(op, SyncStatus::success);
                    if (events_.hasUnsentRecordGone(op.entityType)) {
                        // A moment later, so that a list shows it sent before it goes.
                        Ref* ref = &ref_;
                        const SyncEvents* events = &events_;
                        const QString entityType = op.entityType;
                        const qint64 localId = op.localEntityId;
                        QTimer::singleShot(2000, &timers_, [ref, events, entityType, localId] {
                            events->unsentRecordGone(*ref, entityType, localId);
                        });
                    }
                } else {
                    logger().warning(QStringLiteral("QueueProcessor: Operation ID %1 failed sync attempt (handler "
                                                    "returned false). Status is handled by retry logic.")
                                         .arg(op.id));
                }
            } catch (const std::exception& e) {
                hadUnhandled = true;
                unhandled = errorText(e);
            } catch (...) {
                hadUnhandled = true;
                unhandled = QStringLiteral("Unknown error");
            }
            inFlight_.remove(op.id);
            if (hadUnhandled) {
                if (isCancelled_())
                    co_return;
                logger().error(QStringLiteral("QueueProcessor: Unhandled error processing operation %1").arg(op.id),
                               unhandled);
                const QString reason = (QStringLiteral("Unhandled: ") + unhandled).left(200);
                co_await dao.updateOperationStatus(op.id, QueuedOperation::kStatusFailed, reason);
                co_await dao.incrementRetryCount(op.id);
                tellStatus(op, SyncStatus::failed);
                continue;
            }
            if (endRun)
                co_return;
        }
    }
}

QCoro::Task<int> QueueProcessor::resetAbandonedOperations()
{
    QueuedOperationDao& dao = ref_.read(queuedOperationDaoProvider);
    int reset = 0;
    for (const QueuedOperation& stuck : co_await dao.getProcessingOperations()) {
        if (stuck.claimedBy == currentRunId() && inFlight_.contains(stuck.id))
            continue;
        logger().warning(QStringLiteral("QueueProcessor: Found operation ID %1 stuck in 'processing'. Resetting to "
                                        "'pending'.")
                             .arg(stuck.id));
        co_await dao.updateOperationStatus(stuck.id, QueuedOperation::kStatusPending,
                                           QStringLiteral("Reset from stuck processing state"));
        ++reset;
    }
    co_return reset;
}

QCoro::Task<QueueProcessor::OpResult> QueueProcessor::syncOperationWithRetries(QueuedOperationDao& dao,
                                                                               const QueuedOperation& op)
{
    const auto it = handlers_.find(op.entityType);
    if (it == handlers_.end() || !it->second) {
        co_await dao.updateOperationStatus(
            op.id, QueuedOperation::kStatusFailed,
            QStringLiteral("Unknown entity type: '%1'. No handler registered.").arg(op.entityType));
        throw AppException(QStringLiteral("Unknown entity type in queue: '%1'. No handler registered.").arg(op.entityType));
    }

    QString transient;
    QString message;
    bool failedWithError = false;
    try {
        const bool done = co_await it->second->handle(op);
        co_return done ? OpResult::success : OpResult::failed;
    } catch (const std::exception& e) {
        if (isTransientSyncError(e)) {
            transient = errorText(e);
        } else {
            failedWithError = true;
            logger().error(
                QStringLiteral("Error syncing operation %1 via handler for '%2'").arg(op.id).arg(op.entityType), e);
            message = syncErrorMessage(e).left(200);
        }
    }

    if (!failedWithError) {
        co_await dao.updateOperationStatus(op.id, QueuedOperation::kStatusPending,
                                           QStringLiteral("Waiting for connection: ") + transient.left(180));
        co_return OpResult::waitingForConnection;
    }

    co_await dao.incrementRetryCount(op.id);
    const std::optional<QueuedOperation> fresh = co_await dao.getOperation(op.id);
    const qint64 attempts = fresh ? fresh->retryCount : 1;
    if (attempts < kMaxRetries) {
        co_await dao.updateOperationStatus(
            op.id, QueuedOperation::kStatusPending,
            QStringLiteral("Attempt %1/%2 failed: %3").arg(attempts).arg(kMaxRetries).arg(message));
        logger().info(QStringLiteral("Operation %1 failed, will retry (attempt %2/%3). Status reset to pending.")
                          .arg(op.id)
                          .arg(attempts)
                          .arg(kMaxRetries));
        tellStatus(op, SyncStatus::idle);
    } else {
        co_await dao.updateOperationStatus(
            op.id, QueuedOperation::kStatusFailed,
            QStringLiteral("Max retries (%1) exceeded: %2").arg(kMaxRetries).arg(message));
        logger().error(QStringLiteral("Operation %1 failed permanently after %2 retries.").arg(op.id).arg(kMaxRetries));
        tellStatus(op, SyncStatus::failed);
    }
    co_return OpResult::failed;
}
