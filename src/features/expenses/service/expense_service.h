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
// screen shows.
class ExpenseService : public BaseService
{
public:
    using BaseService::BaseService;

    // Puts an empty "payment" list into `payload` when it has none (the
    // caller's map changes, so a queued copy carries it too), then posts it.
    // Accepts 200 or 201 with a "data" object. A refusal on the merits (400,
    // 403, 409, 422) is an ExpenseRefusedException.
    QCoro::Task<Expense> createExpense(QJsonObject& payload);
};

inline const Provider<ExpenseService> expenseServiceProvider{QStringLiteral("expenseService"),
                                                             &createService<ExpenseService>};
