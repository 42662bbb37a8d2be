#pragma once

#include "core/providers/provider.h"
#include "core/sync/sync_handler.h"

#include <QJsonObject>

class ExpenseCategoryDao;
class ExpenseCategoryService;
class SyncRegistry;

// Replays the queued "ExpenseCategory" operations: "createCategory",
// "updateCategory" and "deleteCategory". A parent made here and not sent yet
// is named by its negated local id: the operation waits (false) until the
// parent has its server id, which is then sent; the queued payload stays. A
// create that may have reached the server before is looked up in the
// server's list (same name, code and parent, not stored here yet) and
// adopted rather than posted twice. An update goes to the queued server id,
// else to the one the row got from its replayed create.
class ExpenseCategorySyncHandler : public ISyncHandler
{
public:
    explicit ExpenseCategorySyncHandler(Ref& ref);
    ExpenseCategorySyncHandler(ExpenseCategoryService& service, ExpenseCategoryDao& dao) : service_(service), dao_(dao) {}
    QCoro::Task<bool> handle(const QueuedOperation& operation) override;

private:
    QCoro::Task<bool> resolveParent(const QueuedOperation& op, QJsonObject& data, bool forUpdate);
    QCoro::Task<std::optional<qint64>> bookedCopy(const QueuedOperation& op, const QJsonObject& data);

    ExpenseCategoryService& service_;
    ExpenseCategoryDao& dao_;
};

void registerExpenseCategorySync(SyncRegistry& registry);
