/*
 * Replays queued expense operations against the server and brings the local row in line with the
 * result. handle() picks the replay by operation type; creates and updates first swap a local
 * category id in the decoded payload for its server id, and return false when that is not possible
 * yet. A create that may already have been sent is searched for in the server's list before
 * anything is posted. Local rows are marked or removed only after the server call has returned, so
 * an exception on the way leaves them as they were. Registration also covers the expense
 * categories.
 */
#include "features/expenses/sync/expense_sync_handler.h"

#include "core/entity/entity_kit.h"
#include "core/logging/logger.h"
#include "core/sync/master_data_replay.h"
#include "core/sync/sync_errors.h"
#include "core/sync/sync_registry.h"
#include "core/utils/app_exception.h"
#include "features/expenses/database/expense_category_dao.h"
#include "features/expenses/database/expense_dao.h"
#include "features/expenses/providers/expense_providers.h"
#include "features/expenses/repositories/expense_repository.h"
#include "features/expenses/service/expense_service.h"
#include "features/expenses/sync/expense_category_sync_handler.h"

#include <cmath>

using namespace master_data_replay;

namespace {

// The page size of the search for a create whose answer was lost, and how
// many pages it reads at most.
constexpr int kLookupPage = 50;
// With 50 expenses a page, the search reads at most 40 * 50 = 2000 of them.
constexpr int kLookupPages = 40;

// Reads an id from a payload, keeping its sign because negative values name local rows. A missing
// key and an explicit null both give nullopt; a value of another type, such as the string "12",
// throws instead of passing for "no id".
std::optional<qint64> idIn(const QJsonObject& data, const QString& key)
{
    const QJsonValue v = data.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isDouble())
        throw LocalSyncFault(QStringLiteral("\"%1\" must be a number.").arg(key));
    return qint64(v.toDouble());
}

} // namespace

ExpenseSyncHandler::ExpenseSyncHandler(Ref& ref)
    : ExpenseSyncHandler(ref.read(expenseServiceProvider), ref.read(expenseDaoProvider), ref.read(expenseCategoryDaoProvider))
{
}

QCoro::Task<bool> ExpenseSyncHandler::handle(const QueuedOperation& op)
{
    logger().debug(QStringLiteral("--- Syncing Expense Operation: %1 ---").arg(op.operationType));
    if (op.operationType == QLatin1String("createExpense"))
        co_return co_await replayCreate(op);
    if (op.operationType == QLatin1String("updateExpense"))
        co_return co_await replayUpdate(op);
    if (op.operationType == QLatin1String("deleteExpense"))
        co_return co_await replayDelete(op);
    throw LocalSyncFault(QStringLiteral("Unsupported Expense operation: ") + op.operationType);
}

// Rewrites the category in `data` in place, so it must run before the payload is compared or sent.
// With -7 in the payload, local row 7 is read; if that row has server id 42, `data` then holds 42.
// A row that cannot be found gives false, just like one that has no server id yet.
QCoro::Task<bool> ExpenseSyncHandler::resolveCategory(const QueuedOperation& op, QJsonObject& data, bool forUpdate)
{
    const std::optional<qint64> category = idIn(data, QStringLiteral("expense_category_id"));
    // No category, or an id that is not negative, needs no translation and passes unchanged.
    if (!category || *category >= 0)
        co_return true;
    const qint64 localId = -*category;
    const std::optional<ExpenseCategoryDbEntity> row = co_await categories_.byLocalId(localId);
    if (!row) {
        logger().error(QStringLiteral("SyncHandler: Referenced local ExpenseCategory ID %1 not found for %2operation %3")
                           .arg(localId)
                           .arg(forUpdate ? QStringLiteral("update ") : QString())
                           .arg(op.id));
        co_return false;
    }
    if (!row->serverId) {
        logger().warning(QStringLiteral("SyncHandler: ExpenseCategory (localId: %1) not yet synced. Retrying operation %2 later.")
                             .arg(localId)
                             .arg(op.id));
        co_return false;
    }
    data.insert(QStringLiteral("expense_category_id"), double(*row->serverId));
    logger().info(QStringLiteral("SyncHandler: Resolved local expense_category_id %1 to server ID %2%3")
                      .arg(localId)
                      .arg(*row->serverId)
                      .arg(forUpdate ? QStringLiteral(" for update.") : QString()));
    co_return true;
}

// Looks for a listed expense that agrees with the payload in date, location, category and total.
// The category in `data` must already be resolved: listed expenses carry server ids, so a negated
// local id would match none of them and the expense would be posted again.
QCoro::Task<std::optional<qint64>> ExpenseSyncHandler::bookedCopy(const QueuedOperation& op, const QJsonObject& data)
{
    const QString date = data.value(QStringLiteral("transaction_date")).toString();
    const std::optional<qint64> location = idIn(data, QStringLiteral("location_id"));
    const std::optional<qint64> category = idIn(data, QStringLiteral("expense_category_id"));
    const double total = data.value(QStringLiteral("final_total")).toDouble();
    ExpenseService* service = &service_;
    ExpenseDao* dao = &dao_;
    const qint64 localId = op.localEntityId;
    // The list runs newest date first: an expense dated back (a bill entered
    // late) is past the first page when the business has booked many since.
    // The pages are read until one ends before the expense's own date.
    const QString reference = data.value(QStringLiteral("ref_no")).toString().trimmed();
    // A coroutine lambda reads its captures through the closure object, not from its own frame.
    // The closure therefore has to stay alive until the returned task has finished.
    auto newest = [service, date, reference]() -> QCoro::Task<QList<ExpenseListItem>> {
        QList<ExpenseListItem> listed;
        for (int page = 1; page <= kLookupPages; ++page) {
            const ExpensePage answer = co_await service->getExpenses(page, kLookupPage, reference);
            listed += answer.data;
            const QJsonValue last = answer.meta.contains(QStringLiteral("lastPage")) ? answer.meta.value(QStringLiteral("lastPage"))
                                                                                       : answer.meta.value(QStringLiteral("last_page"));
            // The last page number is accepted under either spelling. Without a number the page
            // cap stands in, leaving a short page, the date or the cap to end the loop.
            const int lastPage = last.isDouble() ? last.toInt() : kLookupPages;
            if (answer.data.size() < kLookupPage || page >= lastPage)
                break;
            // The page is full here, so last() has an element to return. Text in this format sorts
            // in time order, which makes the string comparison valid. The comparison is strict: a
            // page ending exactly at the expense's own second does not stop the search, since
            // equal dates may continue on the next page.
            const ExpenseListItem& oldest = answer.data.last();
            if (oldest.transactionDate && oldest.transactionDate->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) < date)
                break;
        }
        co_return listed;
    };
    auto isOurs = [date, location, category, total](const ExpenseListItem& item) {
        const QString itemDate =
            item.transactionDate ? item.transactionDate->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
        // Dates are compared as text, so the payload must use the same "yyyy-MM-dd HH:mm:ss" form.
        // Totals get a small tolerance for floating-point noise: 12.5 and 12.50001 match, 12.5 and
        // 12.51 do not.
        return itemDate == date && item.locationId == location && item.expenseCategoryId == category
               && std::abs(item.finalTotal - total) <= 0.0001;
    };
    // Two separate expenses can agree in everything isOurs compares. This check asks the DAO
    // whether an earlier row already holds the server id, so that one server expense is not
    // claimed twice.
    auto heldByEarlierRow = [dao, localId](qint64 serverId) { return dao->heldByEarlierRow(serverId, localId); };
    QCoro::Task<std::optional<ExpenseListItem>> finding =
        entity_kit::lostCreateAmong<ExpenseListItem>(op, QStringLiteral("expense"), newest, isOurs, heldByEarlierRow);
    const std::optional<ExpenseListItem> booked = co_await std::move(finding);
    co_return booked ? std::optional<qint64>(booked->id) : std::nullopt;
}

// Runs in a fixed order: stop if the row was already created, resolve the category, search for an
// earlier booking, post if none was found, link the row, then store the server's copy. `created`
// stays empty when an existing booking is adopted, which tells storeServerCopy to fetch the
// record.
QCoro::Task<bool> ExpenseSyncHandler::replayCreate(const QueuedOperation& op)
{
    requirePayload(op);
    QJsonObject data = decodedPayload(op, QStringLiteral("expense"));
    if (alreadyCreated(co_await dao_.getExpenseByLocalId(op.localEntityId), QStringLiteral("Expense"), op.localEntityId))
        co_return true;
    if (!co_await resolveCategory(op, data, false))
        co_return false;
    std::optional<qint64> serverId;
    std::optional<Expense> created;
    // The search costs several requests, so it is made only when an earlier attempt may have got
    // through.
    if (entity_kit::mayHaveReachedServer(op))
        serverId = co_await bookedCopy(op, data);
    if (!serverId) {
        created = co_await service_.createExpense(data);
        // An id below 1 is rejected before it can be written to the local row as its server id.
        if (created->id < 1)
            throw LocalSyncFault(QStringLiteral("API response for createExpense missing a valid server ID"));
        serverId = created->id;
    }
    // The link is written before the copy is stored. If fetching or storing the copy then fails,
    // the row still has its server id and a later replay does not post the expense again.
    co_await dao_.markExpenseSynced(op.localEntityId, *serverId);
    logger().info(QStringLiteral("Synced 'createExpense' for localId %1 -> serverId %2").arg(op.localEntityId).arg(*serverId));
    co_await storeServerCopy(op, *serverId, std::move(created));
    co_return true;
}

QCoro::Task<void> ExpenseSyncHandler::storeServerCopy(const QueuedOperation& op, qint64 serverId, std::optional<Expense> created)
{
    // Exceptions derived from std::exception end here, so replayCreate still returns true. Letting
    // them out would report a create as failed although the server has already taken it.
    try {
        // An adopted expense was found on a list page, which leaves details
        // out: its full record is read.
        if (!created)
            created = co_await service_.getExpenseDetails(serverId);
        ExpensesTableCompanion copy = ExpenseRepository::toDbCompanion(*created);
        // The id already linked to the row is set again over whatever the converted record
        // carries, so the copy cannot point the row elsewhere.
        copy.serverId = std::optional<qint64>(serverId);
        if (!co_await dao_.storeReplayedCopy(op.localEntityId, op.id, copy))
            logger().info(QStringLiteral("[Sync] Expense %1 was changed again here; its newer values are kept.").arg(op.localEntityId));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[Sync] The server took expense %1; storing its copy failed: ").arg(op.localEntityId)
                       + entity_kit::failureText(e));
    }
}

// Both the expense and its category need server ids before anything is sent; if either is lacking,
// false is returned and no request is made. The row is marked synced only after the service call
// returns, so a throwing call leaves its pending state in place.
QCoro::Task<bool> ExpenseSyncHandler::replayUpdate(const QueuedOperation& op)
{
    requirePayload(op);
    ExpenseDao* dao = &dao_;
    // This is a plain lambda that returns the DAO's task, not a coroutine. Its captured pointer is
    // used during the call itself, so the task does not depend on the closure afterwards.
    const auto findRow = [dao](qint64 localId) { return dao->getExpenseByLocalId(localId); };
    UpdateResolveTexts texts{QStringLiteral("[Sync] 'updateExpense' has null serverId. Resolving from DB for localId: %1"),
                             QStringLiteral("[Sync] Skipping 'updateExpense' for localId %1, serverId not available. "
                                            "Retrying later.")};
    QCoro::Task<std::optional<qint64>> resolving = updateServerId(op, findRow, std::move(texts));
    const std::optional<qint64> serverId = co_await std::move(resolving);
    if (!serverId)
        co_return false;
    QJsonObject data = decodedPayload(op, QStringLiteral("expense"));
    if (!co_await resolveCategory(op, data, true))
        co_return false;
    co_await service_.updateExpense(*serverId, data);
    co_await dao_.markExpenseUpdateSynced(op.localEntityId);
    logger().info(QStringLiteral("Synced 'updateExpense' for localId %1").arg(op.localEntityId));
    co_return true;
}

QCoro::Task<bool> ExpenseSyncHandler::replayDelete(const QueuedOperation& op)
{
    if (!op.serverEntityId) {
        logger().warning(QStringLiteral("Cannot sync deleteExpense for localId %1 - serverId missing. Deleting locally.")
                             .arg(op.localEntityId));
        co_await dao_.deleteExpenseByLocalId(op.localEntityId);
        co_return true;
    }
    const qint64 serverId = parsedServerId(*op.serverEntityId);
    // An expense the server no longer has counts as deleted, which lets a deletion whose answer
    // was lost finish on its next replay. Other failures leave the function before the local row
    // is touched.
    try {
        co_await service_.deleteExpense(serverId);
    } catch (const NotFoundException&) {
        logger().warning(QStringLiteral("[Sync] Expense %1 was already deleted on the server.").arg(serverId));
    }
    // The row is looked up by server id, not by the operation's local id. If none is left, there
    // is nothing to remove and the operation is still done.
    const std::optional<ExpenseDbEntity> row = co_await dao_.getExpenseByServerId(serverId);
    if (row)
        co_await dao_.deleteSyncedDeletedExpense(row->localId);
    logger().info(QStringLiteral("Synced 'deleteExpense' for serverId %1").arg(serverId));
    co_return true;
}

void registerExpenseSync(SyncRegistry& registry)
{
    // The factory builds the handler from the Ref it is given, so registering creates no service
    // or DAO.
    registry.addHandler(QStringLiteral("Expense"), [](Ref& ref) { return std::make_unique<ExpenseSyncHandler>(ref); });
    registerExpenseCategorySync(registry);

    InitialSyncStep recent;
    recent.phase = InitialSyncPhase::SecondGroup;
    recent.key = QStringLiteral("sync_step_caching_expenses");
    recent.pct = 0.96;
    recent.rights = {QStringLiteral("expense.*")};
    recent.task = [](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> {
        // Logged, never failed: the recent expenses are a convenience offline.
        try {
            co_await ref.read(expenseRepositoryProvider).cacheRecentExpenses();
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[Refresher] Caching recent expenses failed"), e);
        }
    };
    registry.addInitialSyncStep(std::move(recent));
}
