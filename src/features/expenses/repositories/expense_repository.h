#pragma once

#include "features/expenses/database/expense_dao.h"
#include "features/expenses/models/expense.h"

#include <QCoroTask>
#include <QJsonObject>

#include <functional>

class ExpenseService;
class QueuedOperationDao;

// The one way to create an expense: online it is posted and the server's
// copy stored; offline, or when the post fails for want of a working server,
// it is stored here with a queued "createExpense" and the local copy answers.
// A refusal by the server on the merits is not queued: it reaches the caller
// as an ExpenseRefusedException. A post that went out and got no verdict may
// have been booked: its queued create says so, and its replay looks for the
// expense before posting it again (see server_first_write.h).
class ExpenseRepository
{
public:
    ExpenseRepository(ExpenseService& service, ExpenseDao& dao, std::function<bool()> isConnected);

    // `payload`: the snake_case map the server takes ("location_id",
    // "transaction_date" as "yyyy-MM-dd HH:mm:ss", "final_total", "ref_no",
    // "additional_notes", "payment", ...). Fails only when the local store
    // fails: "Failed to save expense locally: " and the error.
    QCoro::Task<Expense> createExpense(QJsonObject payload);

    // `id`: a server id, or the negated local id of an expense not sent yet.
    // Online with a server id the update is put and the server's copy
    // stored; a refusal on the merits is an ExpenseRefusedException and
    // nothing is queued. Offline, when the server cannot be reached, or for
    // an expense not sent yet (no server call then), the row takes the
    // change and it is queued: folded into the pending create when there is
    // one, else as one "updateExpense" (replacing an earlier unsent one),
    // which waits for the create to give the row its server id.
    QCoro::Task<Expense> updateExpense(qint64 id, QJsonObject payload);
    // Online the server's copy (stored here); offline, or when the server
    // fails, the local copy. "Offline: Expense details are not available
    // locally." when there is none offline.
    QCoro::Task<Expense> getExpenseDetails(qint64 id);
    // Online deleted on the server and here; a refusal reaches the caller.
    // Offline or unreachable: hidden here with a queued "deleteExpense". An
    // expense never sent is removed with its queued operations.
    QCoro::Task<void> deleteExpense(qint64 id);
    // One page of the server's list (stored here as copies); offline, or when
    // the server fails, the stored expenses (a search matches ref no. and notes).
    QCoro::Task<ExpensePage> getExpenses(int page, int perPage, QString searchTerm = {});
    // The full refresh's step: page 1 of 100, stored as copies without
    // overwriting an unsent change. Logged and rethrown.
    QCoro::Task<void> cacheRecentExpenses();

    static ExpensesTableCompanion fromListItem(const ExpenseListItem& item);
    static ExpenseListItem listItemOf(const ExpenseDbEntity& row);

    static Expense fromDbEntity(const ExpenseDbEntity& row);
    // A server copy: synced, nothing left to send.
    static ExpensesTableCompanion toDbCompanion(const Expense& expense);

private:
    // `lostAnswer`: the online attempt's answer was lost (see server_first::keepAndQueue).
    QCoro::Task<Expense> createOfflineAndQueue(QJsonObject payload, std::optional<QString> lostAnswer);
    QCoro::Task<Expense> updateOfflineAndQueue(qint64 key, QJsonObject payload, bool isLocal, std::optional<QString> lostAnswer);
    // One page of the server's list, stored here as copies; with the number of rows written.
    QCoro::Task<std::pair<ExpensePage, int>> fetchAndStore(int page, int perPage, QString searchTerm);

    ExpenseService& service_;
    ExpenseDao& dao_;
    std::function<bool()> isConnected_;
};
