#include "features/expenses/sync/expense_category_sync_handler.h"

#include "core/entity/entity_kit.h"
#include "core/json/json_fields.h"
#include "core/logging/logger.h"
#include "core/sync/master_data_replay.h"
#include "core/sync/sync_errors.h"
#include "core/sync/sync_registry.h"
#include "core/utils/app_exception.h"
#include "features/expenses/database/expense_category_dao.h"
#include "features/expenses/providers/expense_providers.h"
#include "features/expenses/service/expense_category_service.h"

using namespace master_data_replay;

namespace {

void flattenInto(const QList<ExpenseCategory>& level, QList<ExpenseCategory>& out)
{
    for (const ExpenseCategory& c : level) {
        out.append(c);
        flattenInto(c.subCategories, out);
    }
}

} // namespace

ExpenseCategorySyncHandler::ExpenseCategorySyncHandler(Ref& ref)
    : ExpenseCategorySyncHandler(ref.read(expenseCategoryServiceProvider), ref.read(expenseCategoryDaoProvider))
{
}

QCoro::Task<bool> ExpenseCategorySyncHandler::resolveParent(const QueuedOperation& op, QJsonObject& data, bool forUpdate)
{
    const std::optional<qint64> parent = jsonfields::optionalInt64(data, QStringLiteral("parent_id"));
    if (!parent || *parent >= 0)
        co_return true;
    const qint64 localId = -*parent;
    const std::optional<ExpenseCategoryDbEntity> row = co_await dao_.getByLocalId(localId);
    const QString forWhat = forUpdate ? QStringLiteral("update operation") : QStringLiteral("operation");
    if (!row) {
        logger().error(QStringLiteral("SyncHandler: Referenced local parent ID %1 not found for %2 %3").arg(localId).arg(forWhat).arg(op.id));
        co_return false;
    }
    if (!row->serverId) {
        logger().warning(QStringLiteral("SyncHandler: Parent category (localId: %1) not yet synced for %2 %3. Retrying later.")
                             .arg(localId)
                             .arg(forWhat)
                             .arg(op.id));
        co_return false;
    }
    data.insert(QStringLiteral("parent_id"), double(*row->serverId));
    logger().info(QStringLiteral("SyncHandler: Resolved local parent ID %1 to server ID %2").arg(localId).arg(*row->serverId));
    co_return true;
}

QCoro::Task<std::optional<qint64>> ExpenseCategorySyncHandler::bookedCopy(const QueuedOperation& op, const QJsonObject& data)
{
    // As the server stores them: trimmed, an empty code as none.
    const QString name = data.value(QStringLiteral("name")).toString().trimmed();
    const std::optional<qint64> parent = jsonfields::optionalInt64(data, QStringLiteral("parent_id"));
    const QString code = data.value(QStringLiteral("code")).toString().trimmed();
    ExpenseCategoryService* service = &service_;
    ExpenseCategoryDao* dao = &dao_;
    const qint64 localId = op.localEntityId;
    auto everyCategory = [service]() -> QCoro::Task<QList<ExpenseCategory>> {
        const QList<ExpenseCategory> tree = co_await service->getExpenseCategories();
        QList<ExpenseCategory> all;
        flattenInto(tree, all);
        co_return all;
    };
    auto isOurs = [name, parent, code](const ExpenseCategory& c) {
        return c.name.trimmed() == name && c.parentId == parent && c.code.value_or(QString()).trimmed() == code;
    };
    auto heldByEarlierRow = [dao, localId](qint64 serverId) { return dao->heldByEarlierRow(serverId, localId); };
    QCoro::Task<std::optional<ExpenseCategory>> finding =
        entity_kit::lostCreateAmong<ExpenseCategory>(op, QStringLiteral("category"), everyCategory, isOurs, heldByEarlierRow);
    const std::optional<ExpenseCategory> booked = co_await std::move(finding);
    co_return booked ? std::optional<qint64>(booked->id) : std::nullopt;
}

QCoro::Task<bool> ExpenseCategorySyncHandler::handle(const QueuedOperation& op)
{
    logger().debug(QStringLiteral("--- Syncing ExpenseCategory Operation: %1 ---").arg(op.operationType));
    if (op.operationType == QLatin1String("createCategory")) {
        if (!op.payload)
            throw AppException(QStringLiteral("Payload is null for createCategory"));
        QJsonObject data = decodedPayload(op, QStringLiteral("expense category"));
        if (alreadyCreated(co_await dao_.getByLocalId(op.localEntityId), QStringLiteral("ExpenseCategory"), op.localEntityId))
            co_return true;
        if (!co_await resolveParent(op, data, false))
            co_return false;
        std::optional<qint64> serverId;
        if (entity_kit::mayHaveReachedServer(op))
            serverId = co_await bookedCopy(op, data);
        if (!serverId)
            serverId = (co_await service_.createExpenseCategory(data)).id;
        co_await dao_.markAsSynced(op.localEntityId, *serverId);
        logger().info(QStringLiteral("Synced createCategory: local %1 -> server %2").arg(op.localEntityId).arg(*serverId));
        co_return true;
    }
    if (op.operationType == QLatin1String("updateCategory")) {
        if (!op.payload)
            throw AppException(QStringLiteral("Payload is null for updateCategory"));
        ExpenseCategoryDao* dao = &dao_;
        const auto findRow = [dao](qint64 localId) { return dao->getByLocalId(localId); };
        UpdateResolveTexts texts{
            QStringLiteral("[Sync] 'updateCategory' has null serverId. Resolving from DB for localId: %1"),
            QStringLiteral("[Sync] Skipping 'updateCategory' for localId %1, serverId not available. Retrying later.")};
        QCoro::Task<std::optional<qint64>> resolving = updateServerId(op, findRow, std::move(texts));
        const std::optional<qint64> serverId = co_await std::move(resolving);
        if (!serverId)
            co_return false;
        QJsonObject data = decodedPayload(op, QStringLiteral("expense category"));
        if (!co_await resolveParent(op, data, true))
            co_return false;
        co_await service_.updateExpenseCategory(*serverId, data);
        co_await dao_.clearNeedsSync(op.localEntityId);
        logger().info(QStringLiteral("Synced updateCategory for server ID: %1").arg(*serverId));
        co_return true;
    }
    if (op.operationType == QLatin1String("deleteCategory")) {
        ExpenseCategoryService* service = &service_;
        ExpenseCategoryDao* dao = &dao_;
        auto deleteRemote = [service](qint64 serverId) { return service->deleteExpenseCategory(serverId); };
        auto deleteLocal = [dao](qint64 localId) { return dao->deletePermanently(localId); };
        DeleteTexts texts{QStringLiteral("ExpenseCategory"),
                          QStringLiteral("[Sync] deleteCategory for localId %1 has no server id; deleting locally."),
                          QStringLiteral("Synced deleteCategory for server ID: %1")};
        QCoro::Task<bool> deleting = master_data_replay::replayDelete(op, deleteRemote, deleteLocal, std::move(texts));
        co_return co_await std::move(deleting);
    }
    throw AppException(QStringLiteral("Unsupported ExpenseCategory operation: ") + op.operationType);
}

void registerExpenseCategorySync(SyncRegistry& registry)
{
    registry.addHandler(QStringLiteral("ExpenseCategory"),
                        [](Ref& ref) { return std::make_unique<ExpenseCategorySyncHandler>(ref); });
}
