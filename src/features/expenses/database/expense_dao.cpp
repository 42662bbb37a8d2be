/*
 * Keeps the expense rows on this device and the flags that tell a copy of the server's record from
 * a change still to be sent. Local ids address a row for its whole life here, while the server id
 * serves to match downloaded records. Before a server copy replaces a row, storeReplayedCopy looks
 * at the operations queued under "Expense" and the local id, and cacheDownloadedExpenses also
 * looks at the row's flags, so that local changes are not overwritten. Work whose steps must hold
 * together runs in a transaction.
 */
#include "features/expenses/database/expense_dao.h"

#include "core/database/connection.h"
#include "core/database/local_first_rows.h"
#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/sync/unsent_operations.h"

#include <QSet>

QCoro::Task<void> ExpenseDao::upsertExpense(ExpensesTableCompanion companion)
{
    auto work = [](Connection& c, const ExpensesTableCompanion& comp) {
        // A server id that is absent and one that is present but null both count as none.
        const std::optional<qint64> serverId = comp.serverId.present() ? comp.serverId.value() : std::nullopt;
        if (serverId) {
            const std::optional<ExpenseDbEntity> existing =
                expensesTable.selectOne(c, Query(expensesTable.col(&ExpenseDbEntity::serverId) == *serverId));
            if (existing) {
                expensesTable.update(c, comp, expensesTable.col(&ExpenseDbEntity::localId) == existing->localId);
                return;
            }
        }
        // Reached when there is no server id to match on, or when no row holds it yet.
        expensesTable.validateInsert(comp);
        expensesTable.insert(c, comp);
    };
    co_await db_.run(work, companion);
}

QCoro::Task<qint64> ExpenseDao::insertExpense(ExpensesTableCompanion companion)
{
    auto work = [](Connection& c, const ExpensesTableCompanion& comp) {
        expensesTable.validateInsert(comp);
        return expensesTable.insert(c, comp);
    };
    co_return co_await db_.run(work, companion);
}

QCoro::Task<std::optional<ExpenseDbEntity>> ExpenseDao::getExpenseByLocalId(qint64 localId)
{
    auto work = [localId](Connection& c) {
        return expensesTable.selectOne(c, Query(expensesTable.col(&ExpenseDbEntity::localId) == localId));
    };
    co_return co_await db_.run(work);
}

QCoro::Task<std::optional<ExpenseDbEntity>> ExpenseDao::getExpenseByServerId(qint64 serverId)
{
    auto work = [serverId](Connection& c) {
        return expensesTable.selectOne(c, Query(expensesTable.col(&ExpenseDbEntity::serverId) == serverId));
    };
    co_return co_await db_.run(work);
}

QCoro::Task<int> ExpenseDao::markExpenseSynced(qint64 localId, qint64 serverId)
{
    auto work = [localId, serverId](Connection& c) {
        // The count returned is the one from markAsSynced; the update of isSynced below is not
        // counted. The transaction keeps the two writes together.
        const int changed = local_first::markAsSynced(c, expensesTable, localId, serverId, QStringLiteral("Expense"));
        ExpensesTableCompanion comp;
        comp.isSynced = true;
        expensesTable.update(c, comp, expensesTable.col(&ExpenseDbEntity::localId) == localId);
        return changed;
    };
    co_return co_await db_.transaction(work);
}

QCoro::Task<bool> ExpenseDao::storeReplayedCopy(qint64 localId, qint64 replayedOperationId, ExpensesTableCompanion copy)
{
    // The local id is cleared so that the copy cannot renumber the row it is written to.
    copy.localId = {};
    auto work = [localId, replayedOperationId](Connection& c, const ExpensesTableCompanion& comp) {
        // Another pending or failed operation stands for a change the server's copy does not
        // contain yet. If operation 5 was replayed while 6 is pending, the row stays as it is and
        // the result is false.
        for (const QueuedOperation& op : QueuedOperationDao::operationsOfIn(c, QStringLiteral("Expense"), localId))
            if (op.id != replayedOperationId
                && (op.status == QueuedOperation::kStatusPending || op.status == QueuedOperation::kStatusFailed))
                return false;
        // False here means that no row has this local id any more.
        return expensesTable.update(c, comp, expensesTable.col(&ExpenseDbEntity::localId) == localId) > 0;
    };
    // The transaction keeps the queue check and the write together, so no operation can be queued
    // between them.
    co_return co_await db_.transaction(work, copy);
}

QCoro::Task<bool> ExpenseDao::heldByEarlierRow(qint64 serverId, qint64 localId)
{
    auto work = [serverId, localId](Connection& c) { return local_first::heldByEarlierRow(c, expensesTable, serverId, localId); };
    co_return co_await db_.run(work);
}

QCoro::Task<int> ExpenseDao::updateExpenseByLocalId(qint64 localId, ExpensesTableCompanion companion)
{
    // Clearing the local id protects the row's identity, and it also makes a companion that held
    // nothing else equal to an empty one, which the work below answers with 0.
    companion.localId = {};
    auto work = [localId](Connection& c, const ExpensesTableCompanion& comp) {
        // With no column set there is nothing to write, so no update is run.
        if (comp == ExpensesTableCompanion{})
            return 0;
        return expensesTable.update(c, comp, expensesTable.col(&ExpenseDbEntity::localId) == localId);
    };
    co_return co_await db_.run(work, companion);
}

QCoro::Task<int> ExpenseDao::markExpenseUpdateSynced(qint64 localId)
{
    auto work = [localId](Connection& c) {
        ExpensesTableCompanion comp;
        // Both flags change in one update. With needsSync false, a later download may replace the
        // row again, as long as it is not deleted here and has nothing queued.
        comp.isSynced = true;
        comp.needsSync = false;
        return expensesTable.update(c, comp, expensesTable.col(&ExpenseDbEntity::localId) == localId);
    };
    co_return co_await db_.run(work);
}

QCoro::Task<int> ExpenseDao::markExpenseDeleted(qint64 localId)
{
    auto work = [localId](Connection& c) {
        ExpensesTableCompanion comp;
        // The row stays in the table: getAllExpenses hides it, and cacheDownloadedExpenses skips
        // it, so a download does not bring the expense back.
        comp.needsSync = true;
        comp.isDeletedLocally = true;
        comp.lastModifiedOffline = std::optional<QDateTime>(QDateTime::currentDateTime());
        return expensesTable.update(c, comp, expensesTable.col(&ExpenseDbEntity::localId) == localId);
    };
    co_return co_await db_.run(work);
}

QCoro::Task<int> ExpenseDao::deleteExpenseByLocalId(qint64 localId)
{
    auto work = [localId](Connection& c) {
        // No flag is tested, so the row goes even if it has changes waiting.
        return expensesTable.deleteWhere(c, expensesTable.col(&ExpenseDbEntity::localId) == localId);
    };
    co_return co_await db_.run(work);
}

QCoro::Task<int> ExpenseDao::deleteSyncedDeletedExpense(qint64 localId)
{
    auto work = [localId](Connection& c) {
        // All three conditions must hold. A row that is not marked deleted, or not marked synced,
        // stays and the result is 0.
        return expensesTable.deleteWhere(c, expensesTable.col(&ExpenseDbEntity::localId) == localId
                                                && expensesTable.col(&ExpenseDbEntity::isDeletedLocally) == true
                                                && expensesTable.col(&ExpenseDbEntity::isSynced) == true);
    };
    co_return co_await db_.run(work);
}

QCoro::Task<int> ExpenseDao::deleteAllExpenses()
{
    // Removes rows with unsent changes as well; the operation queue is not touched here.
    auto work = [](Connection& c) { return expensesTable.deleteAll(c); };
    co_return co_await db_.run(work);
}

QCoro::Task<int> ExpenseDao::cacheDownloadedExpenses(QList<ExpensesTableCompanion> companions)
{
    if (companions.isEmpty())
        co_return 0;
    auto work = [](Connection& c, const QList<ExpensesTableCompanion>& list) {
        // Read once before the loop, in the same transaction as the writes, so the set stays true
        // for the whole list.
        const QSet<qint64> queued = UnsentOperations::read(c).idsOf(QStringLiteral("Expense"));
        int written = 0;
        for (const ExpensesTableCompanion& comp : list) {
            const std::optional<qint64> serverId = comp.serverId.present() ? comp.serverId.value() : std::nullopt;
            // Without a server id the record cannot be matched to a row later, so it is skipped,
            // whereas upsertExpense would insert it.
            if (!serverId)
                continue;
            const std::optional<ExpenseDbEntity> existing =
                expensesTable.selectOne(c, Query(expensesTable.col(&ExpenseDbEntity::serverId) == *serverId));
            if (existing) {
                // Any one of the three keeps the local row. Of three downloaded records, one
                // without a server id and one whose row needs the sync, only the third is written
                // and the result is 1.
                if (existing->needsSync || existing->isDeletedLocally || queued.contains(existing->localId))
                    continue;
                expensesTable.update(c, comp, expensesTable.col(&ExpenseDbEntity::localId) == existing->localId);
            } else {
                // Rows inserted here are seen by the lookups that follow, so a server id listed
                // twice does not lead to a second insert.
                expensesTable.validateInsert(comp);
                expensesTable.insert(c, comp);
            }
            ++written;
        }
        return written;
    };
    // A failure on one record undoes the whole batch.
    co_return co_await db_.transaction(work, companions);
}

QCoro::Task<QList<ExpenseDbEntity>> ExpenseDao::getAllExpenses()
{
    auto work = [](Connection& c) {
        Query q(expensesTable.col(&ExpenseDbEntity::isDeletedLocally) == false);
        // Latest transaction date first; the order among equal dates is not fixed.
        q.orderBy(expensesTable.col(&ExpenseDbEntity::transactionDate).desc());
        return expensesTable.select(c, q);
    };
    co_return co_await db_.run(work);
}
