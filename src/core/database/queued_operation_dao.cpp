/*
 * Reads and writes the rows of the operation queue, building its statements from one shared table
 * description. The coroutine methods pack their arguments into a closure for db_.run, which calls
 * it with a Connection; the static ones use a Connection the caller already holds, so they can
 * join its transaction. Both routes of inserting end in insertWithMaker, which takes a missing
 * maker from app_settings. The choice of rows to send reads the same setting, so its result
 * depends on who is signed in when the closure runs.
 */
#include "core/database/queued_operation_dao.h"

#include "core/database/connection.h"
#include "core/database/session_settings.h"

namespace {
// Bound by reference, not copied, so the table object has to outlive every statement built here.
const auto& t = queuedOperationsTable;

// Columns are found through member pointers, so a renamed field stops the build instead of leaving
// a stale column name in a statement.
ColumnRef idColumn() { return t.col(&QueuedOperation::id); }
ColumnRef statusColumn() { return t.col(&QueuedOperation::status); }
ColumnRef makerColumn() { return t.col(&QueuedOperation::createdBy); }

// The server id of the user signed in now, as the sign-in stored it.
std::optional<qint64> signedInUserIn(Connection& c)
{
    // The SELECT below spells the table name out again; the two must stay equal for the check to
    // cover the query.
    static const QString settings = QStringLiteral("app_settings");
    // Without the table the SELECT would fail, so a database that lacks it counts as having nobody
    // signed in.
    if (!c.tableExists(settings))
        return std::nullopt;
    const std::optional<SqlValue> value =
        c.scalar(QStringLiteral("SELECT value FROM app_settings WHERE key = ?"), {session_settings::kCurrentUserId});
    // A missing row and a stored NULL are treated alike: no user.
    if (!value || value->isNull())
        return std::nullopt;
    bool ok = false;
    // The setting must parse as a whole decimal number. "42" gives 42, while "42a" leaves ok false
    // and gives no user, where the bare result would be user 0.
    const qint64 id = value->toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// Has no table check of its own, so call it only after signedInUserIn has returned an id, which
// shows that app_settings exists. Both callers here do.
std::optional<QString> signedInUserNameIn(Connection& c)
{
    const std::optional<SqlValue> value =
        c.scalar(QStringLiteral("SELECT value FROM app_settings WHERE key = ?"), {session_settings::kCurrentUserName});
    // An empty name counts as no name, so the maker's name is either real text or null.
    if (!value || value->isNull() || value->toString().isEmpty())
        return std::nullopt;
    return value->toString();
}

// The operations the signed-in user may send: their own, and those queued
// before makers were recorded. Nobody's when no user is known.
SqlExpr sendableIn(Connection& c)
{
    // Read in the same closure as the query that uses it. With user 7 the condition is "maker is
    // null or maker = 7"; with nobody signed in it shrinks to "maker is null", which holds back
    // the rows of known makers.
    const std::optional<qint64> user = signedInUserIn(c);
    return user ? (makerColumn().isNull() || makerColumn() == *user) : makerColumn().isNull();
}

// Takes the companion by value because it may fill in the maker; the caller's object stays as it
// was.
qint64 insertWithMaker(Connection& c, QueuedOperationsTableCompanion operation)
{
    // Every feature queues through here: the maker is whoever is signed in.
    if (!operation.createdBy.present()) {
        // A maker set by the caller is kept, because present() asks only whether the field was
        // given. With nobody signed in the field becomes null, and sendableIn lets any user send
        // such a row.
        operation.createdBy = signedInUserIn(c);
        // value() is itself an optional here, so this asks whether an id was found. Without one,
        // createdByName stays as the caller gave it.
        if (operation.createdBy.value())
            operation.createdByName = signedInUserNameIn(c);
    }
    return t.insert(c, operation);
}
} // namespace

std::optional<qint64> QueuedOperationDao::signedInUser(Connection& c) { return signedInUserIn(c); }

// The maker is settled when the closure runs, not when the caller builds the companion. A feature
// that must store its local row together with the operation uses addOperationIn instead.
QCoro::Task<qint64> QueuedOperationDao::addOperation(QueuedOperationsTableCompanion operation)
{
    // A named closure: GCC 12 mis-copies lambdas built inside a co_await expression.
    auto work = [operation](Connection& c) { return insertWithMaker(c, operation); };
    co_return co_await db_.run(work);
}

QCoro::Task<int> QueuedOperationDao::claimOperation(qint64 id)
{
    auto work = [id](Connection& c) {
        QueuedOperationsTableCompanion changes;
        // Status and run id go into one UPDATE, so the claim and its owner are stored together,
        // and a processing row can be told from one claimed by another run.
        changes.status = QueuedOperation::kStatusProcessing;
        changes.claimedBy = std::optional<QString>(currentRunId());
        return t.update(c, changes, idColumn() == id);
    };
    co_return co_await db_.run(work);
}

QCoro::Task<int> QueuedOperationDao::updateOperationStatus(qint64 id, QString status,
                                                           std::optional<QString> failureReason)
{
    // A named closure: GCC 12 mis-copies lambdas built inside a co_await expression.
    auto work = [id, status, failureReason](Connection& c) {
        QueuedOperationsTableCompanion changes;
        changes.status = status;
        // An unset companion field is left out of the UPDATE, so a call without a reason keeps the
        // stored one. Clearing it takes a field that is set to null, as in retryFailedOperation.
        if (failureReason)
            changes.failureReason = failureReason;
        return t.update(c, changes, idColumn() == id);
    };
    co_return co_await db_.run(work);
}

QCoro::Task<int> QueuedOperationDao::incrementRetryCount(qint64 id)
{
    // A named closure: GCC 12 mis-copies lambdas built inside a co_await expression.
    auto work = [id](Connection& c) {
        // The new count comes from the row just read, so a stored 2 becomes 3. Read and write stay
        // in one closure, on one connection.
        const std::optional<QueuedOperation> row = t.selectOne(c, idColumn() == id);
        // A row that is already gone is no error: nothing is written and 0 is reported.
        if (!row)
            return 0;
        QueuedOperationsTableCompanion changes;
        changes.retryCount = row->retryCount + 1;
        return t.update(c, changes, idColumn() == id);
    };
    co_return co_await db_.run(work);
}

// Covers the failed rows of all makers. Those of another user become pending too, but still wait,
// because getPendingOperations passes over them.
QCoro::Task<int> QueuedOperationDao::resetFailedOperations()
{
    co_return co_await db_.run([](Connection& c) {
        QueuedOperationsTableCompanion changes;
        changes.status = QueuedOperation::kStatusPending;
        changes.retryCount = qint64(0);
        return t.update(c, changes, statusColumn() == QueuedOperation::kStatusFailed);
    });
}

QCoro::Task<int> QueuedOperationDao::retryFailedOperation(qint64 id)
{
    // A named closure: GCC 12 mis-copies lambdas built inside a co_await expression.
    auto work = [id](Connection& c) {
        QueuedOperationsTableCompanion changes;
        changes.status = QueuedOperation::kStatusPending;
        // Assigning an empty optional sets the field to null, which clears the reason; leaving it
        // unassigned would keep the old text.
        changes.failureReason = std::optional<QString>();
        return t.update(c, changes, idColumn() == id);
    };
    co_return co_await db_.run(work);
}

// Removes the entity's rows whatever their status or operation type. Both columns must match, so
// deleting id 5 of one entity type leaves id 5 of another alone.
QCoro::Task<int> QueuedOperationDao::deleteOperationByLocalEntity(QString entityType, qint64 localEntityId)
{
    // A named closure: GCC 12 mis-copies lambdas built inside a co_await expression.
    auto work = [entityType, localEntityId](Connection& c) {
        return t.deleteWhere(c, t.col(&QueuedOperation::entityType) == entityType
                                    && t.col(&QueuedOperation::localEntityId) == localEntityId);
    };
    co_return co_await db_.run(work);
}

// Narrows the deletion to one operation type; the entity's other operations stay queued.
QCoro::Task<int> QueuedOperationDao::deleteOperationByLocalEntityAndType(QString entityType, qint64 localEntityId,
                                                                         QString operationType)
{
    // A named closure: GCC 12 mis-copies lambdas built inside a co_await expression.
    auto work = [entityType, localEntityId, operationType](Connection& c) {
        return t.deleteWhere(c, t.col(&QueuedOperation::entityType) == entityType
                                    && t.col(&QueuedOperation::localEntityId) == localEntityId
                                    && t.col(&QueuedOperation::operationType) == operationType);
    };
    co_return co_await db_.run(work);
}

// Completing an operation only changes its status, so finished rows stay in the table until a
// delete such as this one.
QCoro::Task<int> QueuedOperationDao::deleteAllCompletedOperations()
{
    co_return co_await db_.run(
        [](Connection& c) { return t.deleteWhere(c, statusColumn() == QueuedOperation::kStatusCompleted); });
}

QCoro::Task<QList<QueuedOperation>> QueuedOperationDao::getPendingOperations() { return getPendingOperations({}); }

QCoro::Task<QList<QueuedOperation>> QueuedOperationDao::getPendingOperations(QList<qint64> passed)
{
    // Captures nothing: the list goes to run as an extra argument and arrives as the second
    // parameter.
    auto work = [](Connection& c, const QList<qint64>& passed) {
        SqlExpr pending = statusColumn() == QueuedOperation::kStatusPending && sendableIn(c);
        // The ids are excluded in the query, before the limit applies. With 12 sendable rows and
        // the first 10 passed over, the result is rows 11 and 12; filtering a finished batch of 10
        // would leave none. An empty list adds no condition.
        if (!passed.isEmpty())
            pending = pending && idColumn().notIn(passed);
        // created_at has whole seconds; the id keeps rows of one second in the order they were queued.
        return t.select(c, Query(pending)
                               .orderBy(t.col(&QueuedOperation::createdAt).asc())
                               .orderBy(idColumn().asc())
                               .limit(kPendingBatchSize));
    };
    co_return co_await db_.run(work, passed);
}

// Gives the processing rows of all runs and makers in no set order; claimedBy tells which run took
// each.
QCoro::Task<QList<QueuedOperation>> QueuedOperationDao::getProcessingOperations()
{
    co_return co_await db_.run(
        [](Connection& c) { return t.select(c, Query(statusColumn() == QueuedOperation::kStatusProcessing)); });
}

// Neither the maker filter nor the batch limit applies here, and the order is not set.
QCoro::Task<QList<QueuedOperation>> QueuedOperationDao::getFailedOperations()
{
    co_return co_await db_.run(
        [](Connection& c) { return t.select(c, Query(statusColumn() == QueuedOperation::kStatusFailed)); });
}

// Repeats the two conditions of getPendingOperations, so a change to one belongs in the other. A
// row that waits for another maker does not make this true.
QCoro::Task<bool> QueuedOperationDao::hasPendingOperations()
{
    co_return co_await db_.run([](Connection& c) {
        return t.count(c, statusColumn() == QueuedOperation::kStatusPending && sendableIn(c)) > 0;
    });
}

QCoro::Task<int> QueuedOperationDao::takeOver(qint64 id)
{
    auto work = [id](Connection& c) {
        const std::optional<qint64> user = signedInUserIn(c);
        // Going on without a user would write a null maker, which sendableIn reads as free for
        // anyone to send.
        if (!user)
            return 0;
        QueuedOperationsTableCompanion changes;
        changes.createdBy = std::optional<qint64>(*user);
        // Assigned even when no name is stored, so that the former maker's name does not stay
        // beside the new id.
        changes.createdByName = signedInUserNameIn(c);
        changes.status = QueuedOperation::kStatusPending;
        changes.retryCount = qint64(0);
        changes.failureReason = std::optional<QString>();
        // The status test is part of the UPDATE, so no separate read is needed: a processing row
        // matches nothing and the result is 0.
        return t.update(c, changes, idColumn() == id && statusColumn() != QueuedOperation::kStatusProcessing);
    };
    co_return co_await db_.run(work);
}

QCoro::Task<bool> QueuedOperationDao::hasFailedOperations()
{
    co_return co_await db_.run(
        [](Connection& c) { return t.count(c, statusColumn() == QueuedOperation::kStatusFailed) > 0; });
}

QCoro::Task<qint64> QueuedOperationDao::countOpenOperations()
{
    co_return co_await db_.run([](Connection& c) {
        // Counts the rows of all makers, so it can be above zero while hasPendingOperations is
        // false, for instance when the only open row waits for another user.
        return t.count(c, statusColumn().in(SqlArgs{QueuedOperation::kStatusPending, QueuedOperation::kStatusFailed,
                                                    QueuedOperation::kStatusProcessing}));
    });
}

QueryStream<QList<QueuedOperation>> QueuedOperationDao::watchAllOperationsSorted()
{
    // The table name ties the stream to that table, whose writes make the query run again.
    return db_.stream<QList<QueuedOperation>>({t.name()}, [](Connection& c) {
        return t.select(c, Query(statusColumn() != QueuedOperation::kStatusCompleted)
                               .orderBy(t.col(&QueuedOperation::createdAt).desc())
                               .orderBy(idColumn().desc()));
    });
}

QCoro::Task<QList<QueuedOperation>> QueuedOperationDao::getOperationsByLocalEntityIds(QList<qint64> localIds)
{
    // Spares both the trip to the worker and an IN over an empty list.
    if (localIds.isEmpty())
        co_return QList<QueuedOperation>{};
    // A named closure: GCC 12 mis-copies lambdas built inside a co_await expression.
    auto work = [localIds](Connection& c) {
        // The type is fixed, so a row of another entity type with the same local id is not
        // returned.
        return t.select(c, Query(t.col(&QueuedOperation::entityType) == QStringLiteral("Sell")
                                 && t.col(&QueuedOperation::localEntityId).in(localIds)));
    };
    co_return co_await db_.run(work);
}

qint64 QueuedOperationDao::addOperationIn(Connection& c, const QueuedOperationsTableCompanion& operation)
{
    // The same insert as addOperation, so a missing maker is filled in here too.
    return insertWithMaker(c, operation);
}

int QueuedOperationDao::deleteOperationsIn(Connection& c, const QString& entityType, qint64 localEntityId)
{
    return t.deleteWhere(c, t.col(&QueuedOperation::entityType) == entityType
                                && t.col(&QueuedOperation::localEntityId) == localEntityId);
}

int QueuedOperationDao::deleteOperationsIn(Connection& c, const QString& entityType, qint64 localEntityId,
                                           const QString& operationType)
{
    return t.deleteWhere(c, t.col(&QueuedOperation::entityType) == entityType
                                && t.col(&QueuedOperation::localEntityId) == localEntityId
                                && t.col(&QueuedOperation::operationType) == operationType);
}

QList<QueuedOperation> QueuedOperationDao::operationsOfIn(Connection& c, const QString& entityType, qint64 localEntityId)
{
    // Ids are unique, so sorting by id alone needs no tie-break. Completed rows are included.
    return t.select(c, Query(t.col(&QueuedOperation::entityType) == entityType
                             && t.col(&QueuedOperation::localEntityId) == localEntityId)
                           .orderBy(idColumn().asc()));
}

qint64 QueuedOperationDao::countUnfinishedIn(Connection& c, const QString& entityType, qint64 localEntityId,
                                             const QString& operationType)
{
    // Tests for "not completed" instead of listing the open states, so failed rows count, and so
    // would a status added later.
    return t.count(c, t.col(&QueuedOperation::entityType) == entityType
                          && t.col(&QueuedOperation::localEntityId) == localEntityId
                          && t.col(&QueuedOperation::operationType) == operationType
                          && t.col(&QueuedOperation::status) != QueuedOperation::kStatusCompleted);
}

int QueuedOperationDao::setPayloadIn(Connection& c, qint64 id, const QString& payload)
{
    QueuedOperationsTableCompanion changes;
    // Only the payload changes. A failed row with new content is still not sent until something
    // makes it pending again.
    changes.payload = std::optional<QString>(payload);
    return t.update(c, changes, idColumn() == id);
}

int QueuedOperationDao::deleteOperationIn(Connection& c, qint64 id) { return t.deleteWhere(c, idColumn() == id); }

QList<QueuedOperation> QueuedOperationDao::unsentOperationsIn(Connection& c)
{
    // The open states are listed one by one, here and in countOpenOperations; a new status that
    // counts as unsent has to be added to both.
    const QList<QString> open{QueuedOperation::kStatusPending, QueuedOperation::kStatusProcessing,
                              QueuedOperation::kStatusFailed};
    return t.select(c, Query(statusColumn().in(open)));
}

QCoro::Task<int> QueuedOperationDao::deleteOperation(qint64 id)
{
    // Shares the static statement, so the two forms of this delete cannot drift apart.
    auto work = [id](Connection& c) { return deleteOperationIn(c, id); };
    co_return co_await db_.run(work);
}

QCoro::Task<std::optional<QueuedOperation>> QueuedOperationDao::getOperation(qint64 id)
{
    auto work = [id](Connection& c) { return t.selectOne(c, idColumn() == id); };
    co_return co_await db_.run(work);
}

QCoro::Task<int> QueuedOperationDao::completeOpenOperations(QString entityType, qint64 localEntityId,
                                                            QString operationType)
{
    auto work = [entityType, localEntityId, operationType](Connection& c) {
        QueuedOperationsTableCompanion changes;
        changes.status = QueuedOperation::kStatusCompleted;
        // Processing is not in this list, so a row already claimed keeps its status.
        const QList<QString> open{QueuedOperation::kStatusPending, QueuedOperation::kStatusFailed};
        return t.update(c, changes,
                        t.col(&QueuedOperation::entityType) == entityType
                            && t.col(&QueuedOperation::localEntityId) == localEntityId
                            && t.col(&QueuedOperation::operationType) == operationType && statusColumn().in(open));
    };
    co_return co_await db_.run(work);
}
