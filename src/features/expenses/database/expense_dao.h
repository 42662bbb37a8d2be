#pragma once

#include "core/database/app_database.h"
#include "features/expenses/database/expenses_table.h"

#include <QCoroTask>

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

    // A replayed create: the server's id, synced; no other column changes.
    QCoro::Task<int> markExpenseSynced(qint64 localId, qint64 serverId);

    AppDatabase& database() const { return db_; }

private:
    AppDatabase& db_;
};
