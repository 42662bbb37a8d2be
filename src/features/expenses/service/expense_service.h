#pragma once

#include "core/http/base_service.h"
#include "features/expenses/models/expense.h"

#include <QCoroTask>
#include <QJsonObject>

// The server answered and refused the expense itself (a validation or a
// permission refusal): sending it again later would be refused the same way.
class ExpenseRefusedException : public AppException
{
public:
    ExpenseRefusedException(const QString& message, int status) : AppException(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

// "/expense" on the server. Every failure is an AppException whose message a
// screen shows; a write the server did not judge (no answer, a time-out, a
// failure on its side) is an UnjudgedCallError.
class ExpenseService : public BaseService
{
public:
    using BaseService::BaseService;

    // Puts an empty "payment" list into `payload` when it has none (the
    // caller's map changes, so a queued copy carries it too), then posts it.
    // Accepts 200 or 201 with a "data" object. A refusal on the merits (400,
    // 403, 409, 422) is an ExpenseRefusedException.
    QCoro::Task<Expense> createExpense(QJsonObject& payload);
    // The same for PUT "/expense/{id}"; only 200 is accepted.
    QCoro::Task<Expense> updateExpense(qint64 id, QJsonObject& payload);
    // GET "/expense" with "page", "per_page" and "search" (only when not
    // empty); the answer needs a "data" list and a "meta" map.
    QCoro::Task<ExpensePage> getExpenses(int page, int perPage, QString searchTerm = {});
    // GET "/expense/{id}"; a 404 is a NotFoundException.
    QCoro::Task<Expense> getExpenseDetails(qint64 id);
    // DELETE "/expense/{id}", 200 or 204; a 404 is a NotFoundException.
    QCoro::Task<void> deleteExpense(qint64 id);
};

extern const Provider<ExpenseService> expenseServiceProvider;
