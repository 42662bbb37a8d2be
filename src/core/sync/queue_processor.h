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
// A non-transient failure is tried three times in a row within one run and then
// left "failed"; a transient one ends the run with the operation still pending.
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

private:
    enum class OpResult { success, failed, waitingForConnection };

    QCoro::Task<OpResult> syncOperationWithRetries(QueuedOperationDao& dao, const QueuedOperation& op);
    void tellStatus(const QueuedOperation& op, SyncStatus status);

    Ref& ref_;
    const SyncHandlerMap& handlers_;
    const SyncEvents& events_;
    std::function<bool()> isCancelled_;
    bool waitingForConnection_ = false;
    // The operations a pass of this processor is sending right now. A pass
    // cut short by a cancellation may still be awaiting the server while the
    // next pass starts: its operation is not abandoned.
    QSet<qint64> inFlight_;
    // Context of the delayed clean-ups: they are dropped with the processor
    // instead of running against a Ref that is gone.
    QObject timers_;
};
