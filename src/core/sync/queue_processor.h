#pragma once

#include "core/database/queued_operation.h"
#include "core/sync/sync_handler.h"
#include "core/sync/sync_registry.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>

#include <functional>
#include <map>
#include <memory>

class QueuedOperationDao;
class Ref;

using SyncHandlerMap = std::map<QString, std::unique_ptr<ISyncHandler>>;

// Replays the operation queue oldest first, one operation at a time, through
// the handler of each entity type, and records every outcome in the row.
// A non-transient failure is tried three times within one run and then left
// "failed"; a transient one leaves the operation pending for a later run, and
// ends the run when the server is out of reach. An operation that is not sent
// holds back the later operations of its record in that run, never those of
// other records.
class QueueProcessor
{
public:
    static constexpr int kMaxRetries = 3;

    // `isCancelled` is consulted before each batch and before and after each operation.
    QueueProcessor(Ref& ref, const SyncHandlerMap& handlers, const SyncEvents& events, std::function<bool()> isCancelled);

    // One run. Throws only when the queue table itself fails.
    QCoro::Task<void> process();

    // Every operation left "processing" by a process that has ended (claimed
    // under another run, or under none), and every one of this process that
    // no pass is sending any more, back to "pending". Answers how many.
    QCoro::Task<int> resetAbandonedOperations();

    // The last run ended for want of a connection.
    bool waitingForConnection() const { return waitingForConnection_; }
    // The last run left an operation for a later one while the server answered
    // (a check of it met a fault): a later pass is due.
    bool leftForLaterRun() const { return leftForLaterRun_; }
    // What the last run left waiting, by why.
    struct Left {
        int laterPass = 0; // a fault of the server or a missing answer: tried by a later pass
        int behind = 0;    // behind an earlier operation of their record that waits or failed
        int failed = 0;    // failed for good until reset
        int total() const { return laterPass + behind + failed; }
    };
    const Left& left() const { return left_; }

private:
    // failed: not sent, for good or until a later run; retryLater: tried
    // again in this run; laterPass: the server failed it (a 5xx): tried again
    // by a later pass rather than at once against a server that just failed.
    enum class OpResult { success, failed, retryLater, laterPass, waitingForConnection };

    QCoro::Task<OpResult> syncOperationWithRetries(QueuedOperationDao& dao, const QueuedOperation& op);
    void tellStatus(const QueuedOperation& op, SyncStatus status);
    // After an operation could not be sent for want of an answer (`answered`:
    // the server answered, but not with a verdict): whether the server is out
    // of reach (probed again where the probes run), so that the run stops, or
    // answers, so that the other records go on.
    QCoro::Task<bool> serverOutOfReach(bool answered);

    Ref& ref_;
    const SyncHandlerMap& handlers_;
    const SyncEvents& events_;
    std::function<bool()> isCancelled_;
    bool waitingForConnection_ = false;
    bool leftForLaterRun_ = false;
    bool lastWaitAnswered_ = false;
    Left left_;
    // The operations a pass of this processor is sending right now. A pass
    // cut short by a cancellation may still be awaiting the server while the
    // next pass starts: its operation is not abandoned.
    QSet<qint64> inFlight_;
    // Context of the delayed clean-ups: they are dropped with the processor
    // instead of running against a Ref that is gone.
    QObject timers_;
};
