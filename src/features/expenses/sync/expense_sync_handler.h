#pragma once

#include "core/providers/provider.h"
#include "core/sync/sync_handler.h"

#include "features/expenses/models/expense.h"

#include <QJsonObject>

#include <optional>

class ExpenseCategoryDao;
class ExpenseDao;
class ExpenseService;
class SyncRegistry;

// Replays the queued "Expense" operations: "createExpense", "updateExpense"
// and "deleteExpense". A category made here and not sent yet is named in a
// payload by its negated local id: the operation waits (false) until that
// category has its server id, which is then sent; the queued payload stays
// as it is. A create that may have reached the server before (its answer
// lost) is first looked for on the server's newest page and adopted when
// found, so it is never booked twice. The server's copy then
// replaces what the row held (its reference number, say), unless the row was
// changed again meanwhile. An update goes to the queued server id,
// else to the one the row got from its replayed create.
class ExpenseSyncHandler : public ISyncHandler
{
public:
    explicit ExpenseSyncHandler(Ref& ref);
    ExpenseSyncHandler(ExpenseService& service, ExpenseDao& dao, ExpenseCategoryDao& categories)
        : service_(service), dao_(dao), categories_(categories)
    {
    }
    QCoro::Task<bool> handle(const QueuedOperation& operation) override;

private:
    QCoro::Task<bool> replayCreate(const QueuedOperation& op);
    QCoro::Task<bool> replayUpdate(const QueuedOperation& op);
    QCoro::Task<bool> replayDelete(const QueuedOperation& op);
    // False while the payload's category has no server id yet.
    QCoro::Task<bool> resolveCategory(const QueuedOperation& op, QJsonObject& data, bool forUpdate);
    // The server's copy into the row made here (see ExpenseDao::storeReplayedCopy):
    // `created` when posted now, else read by its id. A failure is logged only:
    // the server has booked the expense.
    QCoro::Task<void> storeServerCopy(const QueuedOperation& op, qint64 serverId, std::optional<Expense> created);
    // The server's id of the same expense booked by an earlier attempt, if any.
    QCoro::Task<std::optional<qint64>> bookedCopy(const QueuedOperation& op, const QJsonObject& data);

    ExpenseService& service_;
    ExpenseDao& dao_;
    ExpenseCategoryDao& categories_;
};

void registerExpenseSync(SyncRegistry& registry);
