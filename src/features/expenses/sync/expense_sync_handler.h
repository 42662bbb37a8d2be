#pragma once

#include "core/providers/provider.h"
#include "core/sync/sync_handler.h"

class ExpenseDao;
class ExpenseService;
class SyncRegistry;

// Replays the queued "Expense" creations made while the server could not be
// reached, and records the server's id on the local row.
class ExpenseSyncHandler : public ISyncHandler
{
public:
    explicit ExpenseSyncHandler(Ref& ref);
    ExpenseSyncHandler(ExpenseService& service, ExpenseDao& dao) : service_(service), dao_(dao) {}
    QCoro::Task<bool> handle(const QueuedOperation& operation) override;

private:
    ExpenseService& service_;
    ExpenseDao& dao_;
};

void registerExpenseSync(SyncRegistry& registry);
