#include "features/expenses/database/expense_dao.h"

#include "core/database/connection.h"

QCoro::Task<void> ExpenseDao::upsertExpense(ExpensesTableCompanion companion)
{
    auto work = [](Connection& c, const ExpensesTableCompanion& comp) {
        const std::optional<qint64> serverId = comp.serverId.present() ? comp.serverId.value() : std::nullopt;
        if (serverId) {
            const std::optional<ExpenseDbEntity> existing =
                expensesTable.selectOne(c, Query(expensesTable.col(&ExpenseDbEntity::serverId) == *serverId));
            if (existing) {
                expensesTable.update(c, comp, expensesTable.col(&ExpenseDbEntity::localId) == existing->localId);
                return;
            }
        }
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
        ExpensesTableCompanion comp;
        comp.serverId = std::optional<qint64>(serverId);
        comp.isSynced = true;
        comp.needsSync = false;
        return expensesTable.update(c, comp, expensesTable.col(&ExpenseDbEntity::localId) == localId);
    };
    co_return co_await db_.run(work);
}
