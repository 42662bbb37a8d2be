#include "features/expenses/sync/expense_sync_handler.h"

#include "core/logging/logger.h"
#include "core/sync/master_data_replay.h"
#include "core/sync/sync_registry.h"
#include "core/utils/app_exception.h"
#include "features/expenses/database/expense_dao.h"
#include "features/expenses/providers/expense_providers.h"
#include "features/expenses/service/expense_service.h"

using namespace master_data_replay;

ExpenseSyncHandler::ExpenseSyncHandler(Ref& ref)
    : ExpenseSyncHandler(ref.read(expenseServiceProvider), ref.read(expenseDaoProvider))
{
}

QCoro::Task<bool> ExpenseSyncHandler::handle(const QueuedOperation& op)
{
    if (op.operationType != QLatin1String("createExpense"))
        throw AppException(QStringLiteral("Unsupported Expense operation: ") + op.operationType);
    requirePayload(op);
    QJsonObject data = decodedPayload(op, QStringLiteral("expense"));
    if (alreadyCreated(co_await dao_.getExpenseByLocalId(op.localEntityId), QStringLiteral("Expense"), op.localEntityId))
        co_return true;
    const Expense created = co_await service_.createExpense(data);
    co_await dao_.markExpenseSynced(op.localEntityId, created.id);
    logger().info(QStringLiteral("Synced 'createExpense' for localId %1 -> serverId %2").arg(op.localEntityId).arg(created.id));
    co_return true;
}

void registerExpenseSync(SyncRegistry& registry)
{
    registry.addHandler(QStringLiteral("Expense"), [](Ref& ref) { return std::make_unique<ExpenseSyncHandler>(ref); });
}
