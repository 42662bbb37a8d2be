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
// as an ExpenseRefusedException.
class ExpenseRepository
{
public:
    ExpenseRepository(ExpenseService& service, ExpenseDao& dao, std::function<bool()> isConnected);

    // `payload`: the snake_case map the server takes ("location_id",
    // "transaction_date" as "yyyy-MM-dd HH:mm:ss", "final_total", "ref_no",
    // "additional_notes", "payment", ...). Fails only when the local store
    // fails: "Failed to save expense locally: " and the error.
    QCoro::Task<Expense> createExpense(QJsonObject payload);

    static Expense fromDbEntity(const ExpenseDbEntity& row);
    // A server copy: synced, nothing left to send.
    static ExpensesTableCompanion toDbCompanion(const Expense& expense);

private:
    QCoro::Task<Expense> createOfflineAndQueue(QJsonObject payload);

    ExpenseService& service_;
    ExpenseDao& dao_;
    std::function<bool()> isConnected_;
};
