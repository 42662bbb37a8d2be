#pragma once

#include "core/database/app_database.h"
#include "features/expenses/database/expenses_table.h"

#include <QCoroTask>
#include <QList>

#include <optional>

// Reads and writes of "expenses_table". Failures reach the caller.
class ExpenseDao
{
public:
    explicit ExpenseDao(AppDatabase& db) : db_(db) {}

    // A companion with a server id updates the row holding it (its local id
    // stays); any other is inserted.
    QCoro::Task<void> upsertExpense(ExpensesTableCompanion companion);
    // Absent columns take their defaults; answers the new local id.
    QCoro::Task<qint64> insertExpense(ExpensesTableCompanion companion);
    QCoro::Task<std::optional<ExpenseDbEntity>> getExpenseByLocalId(qint64 localId);
    QCoro::Task<std::optional<ExpenseDbEntity>> getExpenseByServerId(qint64 serverId);

    // Every present column but the local id; answers the rows changed (0 or 1).
    QCoro::Task<int> updateExpenseByLocalId(qint64 localId, ExpensesTableCompanion companion);

    // A replayed create: the server's id, synced; no other column changes. A
    // copy of that expense a download stored after this row was made goes
    // (see local_first::markAsSynced).
    QCoro::Task<int> markExpenseSynced(qint64 localId, qint64 serverId);
    // The server's copy of an expense made here, once its replayed create is
    // booked (every present column but the local id), unless the row was
    // changed again meanwhile: an "Expense" operation of it other than
    // `replayedOperationId` still to be sent. Answers whether it was stored.
    QCoro::Task<bool> storeReplayedCopy(qint64 localId, qint64 replayedOperationId, ExpensesTableCompanion copy);
    // Whether a row stored before the one of `localId` holds `serverId`.
    QCoro::Task<bool> heldByEarlierRow(qint64 serverId, qint64 localId);
    // A replayed update: nothing left to send; the server id stays.
    QCoro::Task<int> markExpenseUpdateSynced(qint64 localId);
    // Deleted here: kept, hidden, until the server has been told.
    QCoro::Task<int> markExpenseDeleted(qint64 localId);
    QCoro::Task<int> deleteExpenseByLocalId(qint64 localId);
    // Only a row marked deleted here and known to the server.
    QCoro::Task<int> deleteSyncedDeletedExpense(qint64 localId);
    QCoro::Task<int> deleteAllExpenses();

    // Downloaded copies of the server's, in one transaction, each stored
    // under its server id. A row with an unsent change (needs_sync, deleted
    // here, or an "Expense" operation still queued) is left as it stands: a
    // download never overwrites an edit nor brings back a deletion made here.
    // Answers the rows written.
    QCoro::Task<int> cacheDownloadedExpenses(QList<ExpensesTableCompanion> companions);
    // Not deleted here, newest first.
    QCoro::Task<QList<ExpenseDbEntity>> getAllExpenses();

    AppDatabase& database() const { return db_; }

private:
    AppDatabase& db_;
};
