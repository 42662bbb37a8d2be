/*
 * Works through the queue table in batches until a fetch brings nothing that this run may still
 * try. process() picks the operations and keeps each record's order, syncOperationWithRetries()
 * calls the handler and turns its result or exception into a row status and an OpResult, and
 * process() then decides from that whether to hold the record, go on or end the run. The row is
 * written before the outcome is returned for transient and counted failures, whereas completion is
 * booked by process(). The cancel callback is asked between these steps, so a call to a handler is
 * not interrupted by it.
 */
#include "core/sync/queue_processor.h"

#include "core/database/connection.h"
#include "core/database/database_providers.h"
#include "core/database/queued_operation_dao.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/sync/sync_errors.h"
#include "core/utils/app_exception.h"
#include "core/database/core_dao_providers.h"
#include "core/connectivity/connectivity_service.h"
#include "core/http/api_error.h"
#include "core/http/connectivity_probe.h"
#include "generated/failure_text.h"

#include <QHash>
#include <QTimer>

// The context, the handlers and the events are kept as references, so they must outlive the
// processor; only the cancel callback is owned.
QueueProcessor::QueueProcessor(Ref& ref, const SyncHandlerMap& handlers, const SyncEvents& events,
                               std::function<bool()> isCancelled)
    : ref_(ref), handlers_(handlers), events_(events), isCancelled_(std::move(isCancelled))
{
}

void QueueProcessor::tellStatus(const QueuedOperation& op, SyncStatus status)
{
    events_.statusChanged(ref_, op.entityType, op.localEntityId, status);
}

namespace {

// The record an operation is about: its operations go in the order they were queued.
QString recordOf(const QueuedOperation& op) { return op.entityType + QLatin1Char('/') + QString::number(op.localEntityId); }

} // namespace

// A connectivity state without data, such as one still loading or in error, counts as offline.
// With a probing service the fresh probe alone decides. Without one, an online state and answered
// = false still gives true, so a dropped call ends the run, while a server that answered "try
// later" does not.
QCoro::Task<bool> QueueProcessor::serverOutOfReach(bool answered)
{
    ProviderContainer& container = ref_.container();
    // Asked again now: a check of one record that met a fault says nothing of
    // the others. Where nothing probes, a call that got no answer at all
    // counts as the server out of reach.
    const bool probed = container.exists(connectivityServiceProvider);
    if (probed)
        co_await container.read(connectivityServiceProvider).probe();
    const auto& state = container.read(connectivityProvider).state();
    const bool online = state.isData() && state.value() != ConnectivityResult::none;
    co_return !online || (!probed && !answered);
}

// The run ends on an empty batch, so every operation that stays pending must either be added to
// passed or use up an attempt. A path that does neither would fetch the same row again without
// end.
QCoro::Task<void> QueueProcessor::process()
{
    waitingForConnection_ = false;
    leftForLaterRun_ = false;
    left_ = {};
    QueuedOperationDao& dao = ref_.read(queuedOperationDaoProvider);

    co_await resetAbandonedOperations();

    // The records held back, each from the operation of theirs that waits,
    // failed for good (in this run or before) or could not be sent yet: their
    // later operations may depend on it (an update of a record whose create
    // is not booked), so they keep their order behind it. The other records
    // go on.
    QHash<QString, qint64> heldFrom;
    // Keeps the lowest operation id for each record. If 12 and 15 of one record are both held, the
    // entry stays 12: operation 14 then waits, while operation 10, queued before the trouble, may
    // still go.
    const auto hold = [&heldFrom](const QueuedOperation& op) {
        const QString record = recordOf(op);
        if (!heldFrom.contains(record) || heldFrom.value(record) > op.id)
            heldFrom.insert(record, op.id);
    };
    // Failures of earlier runs hold their records from the start. Without this, an update queued
    // after a failed create would be sent although the create never was.
    const QList<QueuedOperation> failedBefore = co_await dao.getFailedOperations();
    for (const QueuedOperation& failed : failedBefore)
        hold(failed);
    left_.failed = int(failedBefore.size());
    // The operations this run leaves for a later one.
    QList<qint64> passed;
    while (true) {
        if (isCancelled_()) {
            logger().warning(QStringLiteral("QueueProcessor: Processing cancelled before the next batch."));
            co_return;
        }
        // The ids in passed are left out of the fetch. They cover this run only, so the next run
        // tries these operations again.
        const QList<QueuedOperation> batch = co_await dao.getPendingOperations(passed);
        if (batch.isEmpty()) {
            if (left_.total() == 0)
                logger().info(QStringLiteral("QueueProcessor: No pending operations. Run finished."));
            else
                logger().warning(QStringLiteral("QueueProcessor: Run finished; %1 operations wait: %2 for a later pass "
                                                "(a server fault or no answer), %3 behind an earlier operation of "
                                                "their record, %4 failed.")
                                     .arg(left_.total())
                                     .arg(left_.laterPass)
                                     .arg(left_.behind)
                                     .arg(left_.failed));
            co_return;
        }
        logger().info(QStringLiteral("QueueProcessor: Processing batch of %1 pending/failed operations.")
                          .arg(batch.size()));
        // A failed attempt that is tried again later in this run: the
        // record's later operations of this batch wait for it.
        QSet<QString> retrying;

        for (const QueuedOperation& op : batch) {
            if (isCancelled_()) {
                logger().warning(QStringLiteral("QueueProcessor: Processing cancelled before operation %1.").arg(op.id));
                co_return;
            }
            const QString record = recordOf(op);
            // The comparison is strict, so the operation that caused the hold does not count as
            // standing behind itself.
            if (heldFrom.contains(record) && heldFrom.value(record) < op.id) {
                logger().info(QStringLiteral("QueueProcessor: Operation %1 waits behind an earlier operation of its record.").arg(op.id));
                passed.append(op.id);
                ++left_.behind;
                continue;
            }
            // Not added to passed: the skipped operation comes back with the next batch, after the
            // earlier one has had its next attempt. The set starts empty for each batch, which
            // lets that attempt happen.
            if (retrying.contains(record))
                continue;
            logger().debug(QStringLiteral("QueueProcessor: Processing operation ID: %1, Type: %2, Entity: %3")
                               .arg(op.id)
                               .arg(op.operationType, op.entityType));
            // C++ allows no co_await inside a catch block. The handlers below therefore only copy
            // the texts out, and the row is written after the try statement.
            bool endRun = false;
            QString unhandled;
            QString unhandledDetail;
            bool hadUnhandled = false;
            try {
                tellStatus(op, SyncStatus::syncing);
                // Marked before the claim is awaited, so a reset that runs during the wait finds
                // the row already protected and does not put it back to pending under a running
                // send.
                inFlight_.insert(op.id);
                co_await dao.claimOperation(op.id);
                const OpResult outcome = co_await syncOperationWithRetries(dao, op);
                inFlight_.remove(op.id);

                // The row is already pending again with its attempt counted. Adding it to passed
                // spreads the remaining attempts over later runs instead of using them up in this
                // one.
                if (outcome == OpResult::laterPass) {
                    hold(op);
                    passed.append(op.id);
                    ++left_.laterPass;
                    leftForLaterRun_ = true;
                    logger().warning(QStringLiteral("QueueProcessor: Operation %1 met a server fault; a later pass tries "
                                                    "it again, the other records go on.")
                                         .arg(op.id));
                } else if (outcome == OpResult::waitingForConnection) {
                    tellStatus(op, SyncStatus::idle);
                    hold(op);
                    passed.append(op.id);
                    ++left_.laterPass;
                    // The member was set by the call that has just returned this outcome. It must
                    // be read before another operation is sent, as the next transient failure
                    // overwrites it.
                    if (co_await serverOutOfReach(lastWaitAnswered_)) {
                        waitingForConnection_ = true;
                        logger().warning(
                            QStringLiteral("QueueProcessor: Operation %1 is waiting for a connection. Run stopped.").arg(op.id));
                        endRun = true;
                    } else {
                        leftForLaterRun_ = true;
                        logger().warning(QStringLiteral("QueueProcessor: Operation %1 waits for a later pass; the other records go on.")
                                             .arg(op.id));
                    }
                } else if (isCancelled_()) {
                    // A send that succeeded is booked even after a cancellation; otherwise the row
                    // would stay open and the same change would be sent a second time by a later
                    // run.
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
                        // The type and the id are copied because op belongs to a batch that is
                        // gone when the timer fires. The context object timers_ ties the call to
                        // the processor's lifetime.
                        const SyncEvents* events = &events_;
                        const QString entityType = op.entityType;
                        const qint64 localId = op.localEntityId;
                        QTimer::singleShot(2000, &timers_, [ref, events, entityType, localId] {
                            events->unsentRecordGone(*ref, entityType, localId);
                        });
                    }
                } else {
                    // The record is not held here, since the same operation must pass the check
                    // above in the next batch. The retrying set keeps its followers back until
                    // then.
                    if (outcome == OpResult::retryLater) {
                        retrying.insert(record);
                    } else {
                        hold(op);
                        // A handler that could not send it yet leaves it for a later run; one that ran out of attempts, failed.
                        const std::optional<QueuedOperation> now = co_await dao.getOperation(op.id);
                        // OpResult::failed alone does not tell the two cases apart, so the row is
                        // read again. A row that no longer exists takes the second branch too and
                        // counts as left for a later run.
                        if (now && now->status == QueuedOperation::kStatusFailed) {
                            ++left_.failed;
                        } else {
                            // Left for a later run: not fetched again by this one.
                            passed.append(op.id);
                            ++left_.laterPass;
                            leftForLaterRun_ = true;
                        }
                    }
                    logger().warning(QStringLiteral("QueueProcessor: Operation ID %1 failed sync attempt (handler "
                                                    "returned false). Status is handled by retry logic.")
                                         .arg(op.id));
                }
            } catch (const std::exception& e) {
                hadUnhandled = true;
                unhandled = errorText(e);
                unhandledDetail = storedFailureDetail(e, 189);
            } catch (...) {
                hadUnhandled = true;
                unhandled = QStringLiteral("Unknown error");
                unhandledDetail = storedFailureDetail(LocalSyncFault(unhandled), 189);
            }
            // Repeats the removal for the path through an exception, which skips the one in the
            // try block; removing an absent id does nothing. An id left behind would keep
            // resetAbandonedOperations() from ever freeing that row during this process.
            inFlight_.remove(op.id);
            if (hadUnhandled) {
                // After a cancellation the error is not written. A row still claimed as processing
                // is no longer in flight, so the reset at the start of the next run puts it back
                // to pending.
                if (isCancelled_())
                    co_return;
                logger().error(QStringLiteral("QueueProcessor: Unhandled error processing operation %1").arg(op.id),
                               unhandled);
                const QString reason = stored_reason::kUnhandled + unhandledDetail;
                co_await dao.updateOperationStatus(op.id, QueuedOperation::kStatusFailed, reason);
                co_await dao.incrementRetryCount(op.id);
                tellStatus(op, SyncStatus::failed);
                hold(op);
                ++left_.failed;
                // Goes on with the next operation: one that threw stops its own record through
                // hold(), not the run.
                continue;
            }
            if (endRun)
                co_return;
        }
    }
}

// Must run before the first fetch of a run, so that rows put back to pending are taken along by
// it.
QCoro::Task<int> QueueProcessor::resetAbandonedOperations()
{
    QueuedOperationDao& dao = ref_.read(queuedOperationDaoProvider);
    int reset = 0;
    for (const QueuedOperation& stuck : co_await dao.getProcessingOperations()) {
        // Both conditions are needed. A row claimed under another run id belongs to a process that
        // is gone, even if its id is in the set, and a row of this run that is not in flight was
        // given up by its pass.
        if (stuck.claimedBy == currentRunId() && inFlight_.contains(stuck.id))
            continue;
        logger().warning(QStringLiteral("QueueProcessor: Found operation ID %1 stuck in 'processing'. Resetting to "
                                        "'pending'.")
                             .arg(stuck.id));
        const QString reason = storedFailureDetail(
            l10n::failure<LocalSyncFault>([](const S& s) { return s.queuedOperations_reason_reset(); }));
        co_await dao.updateOperationStatus(stuck.id, QueuedOperation::kStatusPending, reason);
        ++reset;
    }
    co_return reset;
}

// Makes one attempt, not a loop: the repeats come from process() fetching the row again. With
// kMaxRetries at 3 and a count starting at 0, the first two failures store "Attempt 1/3" and
// "Attempt 2/3" and leave the row pending; the third brings the count to 3 and stores it as
// failed.
QCoro::Task<QueueProcessor::OpResult> QueueProcessor::syncOperationWithRetries(QueuedOperationDao& dao,
                                                                               const QueuedOperation& op)
{
    const auto it = handlers_.find(op.entityType);
    if (it == handlers_.end() || !it->second) {
        const QString type = op.entityType;
        const AppException unknown =
            l10n::failure<LocalSyncFault>([&](const S& s) { return s.queuedOperations_reason_unknownType(type); });
        const QString reason = storedFailureDetail(unknown);
        // Written before the throw, so the row is failed even if a cancellation makes process()
        // return early. Otherwise process() stores its own reason over this one and counts the
        // operation as failed.
        co_await dao.updateOperationStatus(op.id, QueuedOperation::kStatusFailed, reason);
        throw unknown;
    }

    QString transient;
    QString message;
    bool failedWithError = false;
    bool serverFault = false;
    try {
        const bool done = co_await it->second->handle(op);
        // A false from the handler is passed on without touching the row or the retry count, so
        // the status the handler left there stands.
        co_return done ? OpResult::success : OpResult::failed;
    } catch (const std::exception& e) {
        if (isTransientSyncError(e)) {
            transient = storedFailureDetail(e, 180);
            // A check the server could not settle, or an answer saying to try later.
            const auto* api = dynamic_cast<const ApiError*>(&e);
            // True for an ApiError that carries a response and false for one without, such as a
            // call whose connection broke. serverOutOfReach() uses it where nothing probes.
            lastWaitAnswered_ = dynamic_cast<const TransientSyncError*>(&e) != nullptr || (api && api->response());
        } else {
            failedWithError = true;
            logger().error(
                QStringLiteral("Error syncing operation %1 via handler for '%2'").arg(op.id).arg(op.entityType), e);
            message = storedFailureDetail(e, 200);
            const auto* api = dynamic_cast<const ApiError*>(&e);
            // A 503 that is not transient counts as a fault of the server and waits for a later
            // pass, while a 422 is retried within the run.
            serverFault = (api && api->statusCode() && *api->statusCode() >= 500)
                          || dynamic_cast<const UnjudgedSyncError*>(&e) != nullptr;
        }
    }

    // Time without a connection costs no attempts: the count is not raised here, so an operation
    // can wait through many runs and still have all its tries.
    if (!failedWithError) {
        co_await dao.updateOperationStatus(op.id, QueuedOperation::kStatusPending,
                                           stored_reason::kWaiting + transient);
        co_return OpResult::waitingForConnection;
    }

    co_await dao.incrementRetryCount(op.id);
    // The count is read back because op is a copy from before the increment. If the row is gone,
    // this counts as the first attempt.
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
        // The kind of fault matters only while attempts remain; the last one ends as failed for a
        // server fault as well.
        co_return serverFault ? OpResult::laterPass : OpResult::retryLater;
    } else {
        co_await dao.updateOperationStatus(
            op.id, QueuedOperation::kStatusFailed,
            QStringLiteral("Max retries (%1) exceeded: %2").arg(kMaxRetries).arg(message));
        logger().error(QStringLiteral("Operation %1 failed permanently after %2 retries.").arg(op.id).arg(kMaxRetries));
        tellStatus(op, SyncStatus::failed);
    }
    co_return OpResult::failed;
}
