/*
 * Keeps expenses in step between the server and the local table. A write tries the API first;
 * offline, or after a failure that may be queued, the row and a queued operation are written
 * together for a later replay. Server answers are copied into the table, and reads fall back on
 * it. Positive ids are server ids and negative ones negated local ids, while the local id ties a
 * row to its queued operations.
 */
#include "features/expenses/repositories/expense_repository.h"
#include "generated/failure_text.h"

#include "core/providers/running_work.h"
#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/entity/server_first_write.h"
#include "core/http/service_answers.h"
#include "core/json/json_fields.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "features/expenses/service/expense_service.h"

#include <QJsonDocument>

namespace {

// Stored with each queued operation and used with the local id to find it again, so a changed text
// would no longer match operations already in the queue.
const QString kEntity = QStringLiteral("Expense");

// Only the server's no on the merits is shown; any other failure keeps the
// write here and queues it.
bool queueable(const std::exception& e) { return dynamic_cast<const ExpenseRefusedException*>(&e) == nullptr; }

// An absent key and a null both mean "no id". A value of another type throws, so the text "12" is
// refused and not quietly dropped or read as 0.
std::optional<qint64> optionalId(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isDouble())
        throw AppException(QStringLiteral("\"%1\" must be a number.").arg(key));
    // The number comes as a double: 12.0 gives 12, a fraction is cut off, and whole numbers are
    // exact up to 2^53.
    return qint64(v.toDouble());
}

// Follows the rule of optionalId(): absent or null gives nothing, a wrong type throws. An empty
// text is still a value, so it is kept as such.
std::optional<QString> optionalText(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw AppException(QStringLiteral("\"%1\" must be a text.").arg(key));
    return v.toString();
}

// "yyyy-MM-dd HH:mm:ss" (or ISO 8601) as local time; now when absent or unreadable.
QDateTime transactionDateOf(const QJsonObject& o, const QDateTime& now)
{
    // A value that is not a text throws here, while a text that cannot be read falls back to `now`
    // below.
    const std::optional<QString> text = optionalText(o, QStringLiteral("transaction_date"));
    if (!text)
        return now;
    // The payload's plain form is tried first. A text with a "T" between date and time fails this
    // pattern and goes to the ISO parser.
    QDateTime t = QDateTime::fromString(*text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid())
        t = QDateTime::fromString(*text, Qt::ISODate);
    return t.isValid() ? t : now;
}

} // namespace

// The service and the DAO are held by reference and must outlive the repository. `isConnected` is
// asked anew by each operation that depends on the connection, so it must be callable.
ExpenseRepository::ExpenseRepository(ExpenseService& service, ExpenseDao& dao, std::function<bool()> isConnected)
    : service_(service), dao_(dao), isConnected_(std::move(isConnected))
{
}

// Turns a stored row into the model. toDbCompanion() goes the other way, but not every value
// survives the round trip, the two dates for one.
Expense ExpenseRepository::fromDbEntity(const ExpenseDbEntity& row)
{
    Expense e;
    // Server id 42 gives 42; a row without one and with local id 7 gives -7. The methods that take
    // an id undo this by its sign.
    e.id = row.serverId ? *row.serverId : -row.localId;
    e.pendingSync = row.needsSync;
    e.businessId = row.businessId;
    e.locationId = row.locationId;
    e.paymentStatus = row.paymentStatus;
    e.refNo = row.refNo;
    e.transactionDate = row.transactionDate;
    e.totalBeforeTax = row.totalBeforeTax;
    e.taxId = row.taxId;
    e.taxAmount = row.taxAmount;
    e.finalTotal = row.finalTotal;
    e.expenseCategoryId = row.expenseCategoryId;
    e.expenseSubCategoryId = row.expenseSubCategoryId;
    e.contactId = row.contactId;
    e.type = row.type;
    e.document = row.document;
    e.createdBy = row.createdBy;
    e.additionalNotes = row.additionalNotes;
    // The model holds a number and the table a bool; on the way back serverCopy() takes 1 as true
    // and anything else as false.
    e.isRecurring = row.isRecurring ? 1 : 0;
    e.recurInterval = row.recurInterval;
    e.recurIntervalType = row.recurIntervalType;
    e.recurRepetitions = row.recurRepetitions;
    e.subscriptionRepeatOn = row.subscriptionRepeatOn;
    e.recurParentId = row.recurParentId;
    // Both dates come from the one column the row has for them. For a server copy that is the
    // moment it was prepared for storing, as serverCopy() sets it.
    e.createdAt = row.lastModifiedOffline;
    e.updatedAt = row.lastModifiedOffline;
    e.setExpenseForId(row.expenseFor);
    return e;
}

namespace {

// The row of a server copy: synced, nothing left to send.
ExpensesTableCompanion serverCopy(const ExpenseFields& e, const std::optional<QString>& notes)
{
    // Taken once, so a missing transaction date and the modification time get the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    ExpensesTableCompanion c;
    // An id below 1 is no server id. The column then stays unset, so a local id such as -7 never
    // lands in it.
    if (e.id >= 1)
        c.serverId = std::optional<qint64>(e.id);
    c.businessId = e.businessId;
    c.locationId = e.locationId;
    c.paymentStatus = e.paymentStatus;
    c.refNo = e.refNo;
    c.transactionDate = e.transactionDate.value_or(now);
    c.totalBeforeTax = e.totalBeforeTax;
    c.taxId = e.taxId;
    c.taxAmount = e.taxAmount;
    c.finalTotal = e.finalTotal;
    c.expenseCategoryId = e.expenseCategoryId;
    c.expenseSubCategoryId = e.expenseSubCategoryId;
    c.contactId = e.contactId;
    c.type = e.type.value_or(QStringLiteral("expense"));
    c.document = e.document;
    c.createdBy = e.createdBy;
    c.additionalNotes = notes;
    c.expenseFor = e.expenseForId();
    c.isRecurring = e.isRecurring == 1;
    c.recurInterval = e.recurInterval;
    c.recurIntervalType = e.recurIntervalType;
    c.recurRepetitions = e.recurRepetitions;
    c.subscriptionRepeatOn = e.subscriptionRepeatOn;
    c.recurParentId = e.recurParentId;
    // Together these flags say that the row matches the server. Written over an existing row, they
    // also take away its marks of an unsent change or a local deletion.
    c.isSynced = true;
    c.needsSync = false;
    c.isDeletedLocally = false;
    c.lastModifiedOffline = std::optional<QDateTime>(now);
    return c;
}

} // namespace

// Details and list items share one mapping; they differ in the field that holds the notes, which
// is why these are passed separately.
ExpensesTableCompanion ExpenseRepository::toDbCompanion(const Expense& e) { return serverCopy(e, e.additionalNotes); }

// Tries the server, and without an answer hands the payload to createOfflineAndQueue(). The result
// has a positive id when the server answered and a negative one when the expense was kept here.
QCoro::Task<Expense> ExpenseRepository::createExpense(QJsonObject payload)
{
    // Lives in the coroutine frame, so it lasts across all awaits and ends with the method, after
    // an exception too.
    const running_work::Scope running = running_work::enter(this);
    // Asked once, so the log line and the attempt below agree even if the connection changes in
    // between.
    const bool online = isConnected_();
    logger().info(online ? QStringLiteral("[ExpenseRepo] Online: creating the expense via API.")
                         : QStringLiteral("[ExpenseRepo] Offline: saving the expense locally and queuing it."));
    // The service adds what it sends to the map (its "payment"): a queued copy carries it too.
    ExpenseService* service = &service_;
    // Points to the coroutine's own by-value parameter, which stays in place while the call is
    // awaited. With a captured copy, the service's additions would be missing from the payload
    // queued below.
    QJsonObject* sent = &payload;
    auto call = [service, sent]() { return service->createExpense(*sent); };
    QCoro::Task<server_first::Tried<Expense>> trying =
        server_first::tryOnline<Expense>(online, call, QStringLiteral("[ExpenseRepo] API createExpense"), &queueable);
    const server_first::Tried<Expense> tried = co_await std::move(trying);
    // No answer means that nothing was sent or that the failure may be queued. The payload is
    // moved only now, since `call` reads it through the pointer.
    if (!tried.answer)
        co_return co_await createOfflineAndQueue(std::move(payload), tried.lostAnswer);
    const Expense& created = *tried.answer;
    // The expense is on the server by now, so a failure to store the copy is logged and not
    // thrown. An exception would report a booked expense as failed and invite a second entry.
    try {
        co_await dao_.upsertExpense(toDbCompanion(created));
        logger().info(QStringLiteral("[ExpenseRepo] Cached newly created expense (ID: %1) locally.").arg(created.id));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ExpenseRepo] WARNING - Failed to cache created expense locally: ")
                       + service_answers::errorText(e) + QStringLiteral("\n") + stackTraceOf(e));
    }
    co_return created;
}

// Checks the payload while filling the row, writes the row with its operation, then reads it back
// for the result. A wrong type in the payload throws before anything is written.
QCoro::Task<Expense> ExpenseRepository::createOfflineAndQueue(QJsonObject payload, std::optional<QString> lostAnswer)
{
    try {
        const QDateTime now = QDateTime::currentDateTime();
        ExpensesTableCompanion row;
        row.locationId = optionalId(payload, QStringLiteral("location_id"));
        row.transactionDate = transactionDateOf(payload, now);
        const QJsonValue total = payload.value(QStringLiteral("final_total"));
        // An absent total is undefined and throws as well. An update is more lenient: there an
        // absent key leaves the stored total alone.
        if (!total.isDouble())
            throw AppException(QStringLiteral("\"final_total\" must be a number."));
        row.finalTotal = total.toDouble();
        // The default goes into the row alone; the queued payload is not given it.
        row.paymentStatus =
            std::optional<QString>(optionalText(payload, QStringLiteral("payment_status")).value_or(QStringLiteral("paid")));
        row.expenseFor = optionalId(payload, QStringLiteral("expense_for"));
        row.refNo = optionalText(payload, QStringLiteral("ref_no"));
        row.additionalNotes = optionalText(payload, QStringLiteral("additional_notes"));
        // What the expense was for stays with it here too, as an offline edit
        // stores it: opened again before its replay, it shows its category.
        row.expenseCategoryId = optionalId(payload, QStringLiteral("expense_category_id"));
        row.expenseSubCategoryId = optionalId(payload, QStringLiteral("expense_sub_category_id"));
        row.contactId = optionalId(payload, QStringLiteral("contact_id"));
        row.isSynced = false;
        row.needsSync = true;
        row.lastModifiedOffline = std::optional<QDateTime>(now);
        // The whole payload goes into the queue, including keys that the row has no use for here.
        const QString json = QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));

        // The row and its queued operation are written together: a row that
        // never reaches the queue would never reach the server either.
        auto work = [](Connection& c, const ExpensesTableCompanion& comp, const QString& text) {
            expensesTable.validateInsert(comp);
            // The row goes in first because the operation refers to it by the local id that this
            // insert returns.
            const qint64 localId = expensesTable.insert(c, comp);
            // The empty argument is the place of the server id, which a new expense does not have
            // yet.
            QueuedOperationDao::addOperationIn(
                c, QueuedOperationsTableCompanion::insert(QStringLiteral("createExpense"), kEntity, localId,
                                                          std::optional<QString>(text), {},
                                                          QueuedOperation::kStatusPending));
            return localId;
        };
        QCoro::Task<qint64> keeping = server_first::keepAndQueue(dao_.database(), std::move(lostAnswer), work, row, json);
        const qint64 localId = co_await std::move(keeping);
        logger().info(QStringLiteral("[ExpenseRepo] Offline: Expense saved locally (LocalID: %1).").arg(localId));
        logger().info(QStringLiteral("[ExpenseRepo] Offline: Queued createExpense operation (LocalID: %1).").arg(localId));
        // Read back and not built from the payload, so the result also shows what the table filled
        // in by itself. Its id is the negated local id.
        const std::optional<ExpenseDbEntity> stored = co_await dao_.getExpenseByLocalId(localId);
        if (!stored)
            throw AppException(QStringLiteral("Failed to refetch local expense %1 after insert.").arg(localId));
        co_return fromDbEntity(*stored);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ExpenseRepo] Error during offline expense save/queue: ")
                       + service_answers::errorText(e) + QStringLiteral("\n") + stackTraceOf(e));
        // Whatever was thrown, the caller gets an AppException with the reason in its text; the
        // type of the first exception is not kept.
        throw AppException(QStringLiteral("Failed to save expense locally: ") + service_answers::errorText(e));
    }
}

namespace {

// Tells which operations an edit or a queued deletion may still change or drop. Those with any
// other status are left alone there.
bool isOpen(const QueuedOperation& op)
{
    return op.status == QueuedOperation::kStatusPending || op.status == QueuedOperation::kStatusFailed;
}

// The row's columns the local copy keeps of an update.
ExpensesTableCompanion localChange(const QJsonObject& payload, const QDateTime& now)
{
    // An absent key leaves its column unset, so the update does not touch it, while a null is a
    // change. For example, {"ref_no": null} clears the reference number and {} keeps it.
    ExpensesTableCompanion row;
    if (payload.contains(QStringLiteral("location_id")))
        row.locationId = optionalId(payload, QStringLiteral("location_id"));
    if (payload.contains(QStringLiteral("transaction_date"))) {
        const QJsonValue v = payload.value(QStringLiteral("transaction_date"));
        // A null does not clear the date; it becomes the time of the edit.
        row.transactionDate = v.isNull() ? now : transactionDateOf(payload, now);
    }
    if (payload.contains(QStringLiteral("final_total"))) {
        const QJsonValue v = payload.value(QStringLiteral("final_total"));
        if (!v.isNull() && !v.isDouble())
            throw AppException(QStringLiteral("\"final_total\" must be a number."));
        // A null total is stored as 0.0, while a text throws above.
        row.finalTotal = v.isNull() ? 0.0 : v.toDouble();
    }
    if (payload.contains(QStringLiteral("expense_for")))
        row.expenseFor = optionalId(payload, QStringLiteral("expense_for"));
    if (payload.contains(QStringLiteral("ref_no")))
        row.refNo = optionalText(payload, QStringLiteral("ref_no"));
    if (payload.contains(QStringLiteral("additional_notes")))
        row.additionalNotes = optionalText(payload, QStringLiteral("additional_notes"));
    if (payload.contains(QStringLiteral("expense_category_id")))
        row.expenseCategoryId = optionalId(payload, QStringLiteral("expense_category_id"));
    if (payload.contains(QStringLiteral("expense_sub_category_id")))
        row.expenseSubCategoryId = optionalId(payload, QStringLiteral("expense_sub_category_id"));
    if (payload.contains(QStringLiteral("contact_id")))
        row.contactId = optionalId(payload, QStringLiteral("contact_id"));
    // Marks the change as unsent. Until the mark is cleared, getExpenseDetails() answers from this
    // row and does not ask the server.
    row.needsSync = true;
    row.lastModifiedOffline = std::optional<QDateTime>(now);
    return row;
}

QString jsonText(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

} // namespace

// Sends the change straight to the server when it can, otherwise stores and queues it with
// updateOfflineAndQueue(). The payload may hold just some of the keys.
QCoro::Task<Expense> ExpenseRepository::updateExpense(qint64 id, QJsonObject payload)
{
    const running_work::Scope running = running_work::enter(this);
    const bool isLocal = id < 0;
    // For -7 the key is local id 7, for 42 it is server id 42. The number alone does not tell
    // which column it belongs to, so `isLocal` has to travel with it.
    const qint64 key = isLocal ? -id : id;
    const bool connected = isConnected_();
    if (!connected)
        logger().info(QStringLiteral("[ExpenseRepo] Offline: Queuing expense update for ID: %1.").arg(key));
    else if (isLocal)
        logger().info(QStringLiteral("[ExpenseRepo] Online: Updating locally created expense (LocalID: %1) locally and "
                                     "ensuring create is queued.")
                          .arg(key));
    else
        logger().info(QStringLiteral("[ExpenseRepo] Updating expense %1 via API...").arg(id));
    ExpenseService* service = &service_;
    QJsonObject* sent = &payload;
    auto call = [service, id, sent]() { return service->updateExpense(id, *sent); };
    // A negative id is not tried online even when connected: the server has no such id, so the
    // change goes the local way.
    QCoro::Task<server_first::Tried<Expense>> trying =
        server_first::tryOnline<Expense>(connected && !isLocal, call, QStringLiteral("[ExpenseRepo] API updateExpense"), &queueable);
    const server_first::Tried<Expense> tried = co_await std::move(trying);
    if (!tried.answer)
        co_return co_await updateOfflineAndQueue(key, std::move(payload), isLocal, tried.lostAnswer);
    const Expense& updated = *tried.answer;
    // The server has taken the change already, so a failure to store the copy must not make the
    // update look failed.
    try {
        co_await dao_.upsertExpense(toDbCompanion(updated));
        logger().info(QStringLiteral("[ExpenseRepo] Updated local cache for expense (ID: %1).").arg(updated.id));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ExpenseRepo] WARNING - Failed to update local cache after API update: ")
                       + service_answers::errorText(e));
    }
    co_return updated;
}

// Changes the row and then picks one of two ways to get the change to the server: a create that is
// still waiting takes in the new values, or an update operation is queued. Everything from finding
// the row to queuing happens in one piece of work, so an exception in it must leave none of it
// half done.
QCoro::Task<Expense> ExpenseRepository::updateOfflineAndQueue(qint64 key, QJsonObject payload, bool isLocal,
                                                              std::optional<QString> lostAnswer)
{
    try {
        const QDateTime now = QDateTime::currentDateTime();
        // Made before the database work starts, so a payload with a wrong type throws without
        // having touched the table.
        const ExpensesTableCompanion change = localChange(payload, now);
        // The row, its change and its queued operation in one transaction:
        // a change stored without its operation would never reach the server.
        auto work = [key, isLocal](Connection& c, const ExpensesTableCompanion& comp, const QJsonObject& data) -> qint64 {
            const Query q = isLocal ? Query(expensesTable.col(&ExpenseDbEntity::localId) == key)
                                    : Query(expensesTable.col(&ExpenseDbEntity::serverId) == key);
            const std::optional<ExpenseDbEntity> row = expensesTable.selectOne(c, q);
            if (!row && isLocal)
                throw AppException(QStringLiteral("Failed to update local expense record (LocalID: %1).").arg(key));
            // Without a stored row there is no local id to tie an operation to, so the update
            // fails and is not queued.
            if (!row)
                throw AppException(
                    QStringLiteral("Cannot update locally: Expense with Server ID %1 not found in local DB.").arg(key));
            const qint64 localId = row->localId;
            // A count of 0 means that no row took the change. Throwing here keeps an operation
            // from being queued for it.
            if (expensesTable.update(c, comp, expensesTable.col(&ExpenseDbEntity::localId) == localId) == 0)
                throw AppException(QStringLiteral("Failed to update local expense record (LocalID: %1).").arg(localId));
            const QList<QueuedOperation> ops = QueuedOperationDao::operationsOfIn(c, kEntity, localId);
            if (!row->serverId) {
                // Not on the server yet: the pending create takes the new
                // values, so the expense is posted once, as it now stands.
                // One that may be booked already stays as it was sent (its
                // replay looks for it by it): the change follows it.
                for (const QueuedOperation& op : ops)
                    if (op.operationType == QLatin1String("createExpense") && isOpen(op)
                        && !entity_kit::mayHaveReachedServer(op)) {
                        // The edit's keys win over the queued ones and the rest stay. A queued
                        // {"final_total": 10, "ref_no": "A"} with the edit {"final_total": 12}
                        // becomes {"final_total": 12, "ref_no": "A"}.
                        QJsonObject merged = jsonfields::decodeJsonMap(op.payload).value_or(QJsonObject());
                        for (auto it = data.constBegin(); it != data.constEnd(); ++it)
                            merged.insert(it.key(), it.value());
                        QueuedOperationDao::setPayloadIn(c, op.id, jsonText(merged));
                        // The create now carries the change, so no separate update is queued.
                        return localId;
                    }
            }
            for (const QueuedOperation& op : ops)
                if (op.operationType == QLatin1String("updateExpense") && isOpen(op))
                    QueuedOperationDao::deleteOperationIn(c, op.id);
            // A row can get here without a server id when no waiting create could take the values,
            // for instance because it may have been booked already. The column is then left unset.
            const Value<std::optional<QString>> serverText =
                row->serverId ? Value<std::optional<QString>>(std::optional<QString>(QString::number(*row->serverId)))
                              : Value<std::optional<QString>>();
            QueuedOperationDao::addOperationIn(
                c, QueuedOperationsTableCompanion::insert(QStringLiteral("updateExpense"), kEntity, localId,
                                                          std::optional<QString>(jsonText(data)), serverText,
                                                          QueuedOperation::kStatusPending));
            return localId;
        };
        QCoro::Task<qint64> keeping = server_first::keepAndQueue(dao_.database(), std::move(lostAnswer), work, change, payload);
        const qint64 localId = co_await std::move(keeping);
        logger().info(QStringLiteral("[ExpenseRepo] Offline: Updated local expense (LocalID: %1).").arg(localId));
        logger().info(QStringLiteral("[ExpenseRepo] Offline: Queued updateExpense operation (LocalID: %1).").arg(localId));
        // The edit may hold a few keys only, so the complete expense is read back from the row.
        const std::optional<ExpenseDbEntity> stored = co_await dao_.getExpenseByLocalId(localId);
        if (!stored)
            throw AppException(QStringLiteral("Failed to refetch local expense %1 after update.").arg(localId));
        co_return fromDbEntity(*stored);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ExpenseRepo] Error during offline expense update/queue: ")
                       + service_answers::errorText(e));
        throw AppException(QStringLiteral("Failed to update expense locally: ") + service_answers::errorText(e));
    }
}

// Looks into the table first, because the stored row decides whether the server is asked at all.
// The server's answer is then stored and returned, with the stored copy as the fallback.
QCoro::Task<Expense> ExpenseRepository::getExpenseDetails(qint64 id)
{
    const running_work::Scope running = running_work::enter(this);
    const bool online = isConnected_();
    logger().info(QStringLiteral("[ExpenseRepo] getExpenseDetails(%1) - Online: %2").arg(id).arg(online));
    // One await per statement: GCC 12 mishandles an await inside ?:.
    std::optional<ExpenseDbEntity> row;
    // Turns the model id back into the local id: -7 looks for local id 7.
    if (id < 1)
        row = co_await dao_.getExpenseByLocalId(-id);
    else
        row = co_await dao_.getExpenseByServerId(id);
    // A row marked as deleted counts as not stored, so it is neither shown offline nor used as a
    // fallback.
    const std::optional<Expense> local =
        row && !row->isDeletedLocally ? std::optional<Expense>(fromDbEntity(*row)) : std::nullopt;
    // A local-only expense, or one with an unsent change, is answered from
    // here: the server does not know it, or knows an older version.
    const bool unsent = local && (!row->serverId || row->needsSync);
    if (!online || unsent) {
        // `unsent` is true only with a stored copy, so this is reached just when offline with
        // nothing to show.
        if (!local)
            throw l10n::failure([](const S& s) { return s.expenseScreens_failure_offlineDetails(); });
        logger().info(QStringLiteral("[ExpenseRepo] Offline: Returning cached details for ID: %1").arg(id));
        co_return *local;
    }
    std::optional<Expense> fetched;
    QString failure;
    try {
        fetched = co_await service_.getExpenseDetails(id);
    } catch (const std::exception& e) {
        failure = service_answers::errorText(e);
        logger().error(QStringLiteral("[ExpenseRepo] API getExpenseDetails failed: ") + failure);
        // Without a stored copy there is nothing to fall back on, so the caller gets the service's
        // own exception. This is also what makes `*local` valid below.
        if (!local)
            throw;
    }
    if (!fetched) {
        logger().warning(QStringLiteral("[ExpenseRepo] API fetch failed, returning potentially stale/partial data from DB "
                                        "cache for ID: %1")
                             .arg(id));
        co_return *local;
    }
    logger().info(QStringLiteral("[ExpenseRepo] Fetched full expense details from API (ID: %1). Caching...").arg(fetched->id));
    try {
        const QList<ExpensesTableCompanion> rows{toDbCompanion(*fetched)};
        co_await dao_.cacheDownloadedExpenses(rows);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ExpenseRepo] WARNING - Failed to cache full expense details locally: ")
                       + service_answers::errorText(e));
    }
    // The fetched expense is returned and not the stored row, which does not keep the server's
    // creation and update dates.
    co_return *fetched;
}

// Takes one of three ways. A row without a server id is removed together with its operations, a
// deletion the server has confirmed removes them too, and one that could not be sent marks the row
// and queues the deletion.
QCoro::Task<void> ExpenseRepository::deleteExpense(qint64 id)
{
    const running_work::Scope running = running_work::enter(this);
    // One await per statement: GCC 12 mishandles an await inside ?:.
    std::optional<ExpenseDbEntity> row;
    if (id < 1)
        row = co_await dao_.getExpenseByLocalId(-id);
    else
        row = co_await dao_.getExpenseByServerId(id);
    if (row && !row->serverId) {
        // Never reached the server: nothing to tell it.
        auto work = [](Connection& c, qint64 localId) {
            // The operations go in the same transaction as the row, as they would otherwise refer
            // to a local id that no longer exists.
            QueuedOperationDao::deleteOperationsIn(c, kEntity, localId);
            expensesTable.deleteWhere(c, expensesTable.col(&ExpenseDbEntity::localId) == localId);
        };
        co_await dao_.database().transaction(work, row->localId);
        co_return;
    }
    // From here on `id` is sent as a server id, so a value below 1 must not get through.
    if (id < 1)
        throw AppException(QStringLiteral("Expense not found locally."));
    ExpenseService* service = &service_;
    // Gives back `true` just so that tryOnline() has an answer to hold; success is read from the
    // answer being there. An expense the server no longer knows counts as deleted, so a repeated
    // deletion also succeeds.
    auto call = [service, id]() -> QCoro::Task<bool> {
        try {
            co_await service->deleteExpense(id);
        } catch (const NotFoundException&) {
            // Already gone on the server.
        }
        co_return true;
    };
    QCoro::Task<server_first::Tried<bool>> trying =
        server_first::tryOnline<bool>(isConnected_(), call, QStringLiteral("[ExpenseRepo] API deleteExpense"), &queueable);
    const server_first::Tried<bool> tried = co_await std::move(trying);
    if (tried.answer) {
        // The server may have deleted an expense that was never stored here; there is then nothing
        // to clean up.
        if (row) {
            auto work = [](Connection& c, qint64 localId) {
                QueuedOperationDao::deleteOperationsIn(c, kEntity, localId);
                expensesTable.deleteWhere(c, expensesTable.col(&ExpenseDbEntity::localId) == localId);
            };
            co_await dao_.database().transaction(work, row->localId);
        }
        co_return;
    }
    // A queued deletion is tied to a local row, so it cannot be kept for an expense that is not in
    // the table.
    if (!row)
        throw l10n::failure([&](const S& s) { return s.expenseScreens_failure_notStored(QString::number(id)); });
    auto work = [](Connection& c, qint64 localId, qint64 serverId) {
        // An edit that was not sent has no use once the expense is to be deleted.
        for (const QueuedOperation& op : QueuedOperationDao::operationsOfIn(c, kEntity, localId))
            if (op.operationType == QLatin1String("updateExpense") && isOpen(op))
                QueuedOperationDao::deleteOperationIn(c, op.id);
        // The row is marked and not removed, so it stays available to the queued operation, while
        // getExpenseDetails() treats it as gone.
        ExpensesTableCompanion comp;
        comp.needsSync = true;
        comp.isDeletedLocally = true;
        comp.lastModifiedOffline = std::optional<QDateTime>(QDateTime::currentDateTime());
        expensesTable.update(c, comp, expensesTable.col(&ExpenseDbEntity::localId) == localId);
        // A deletion has no payload. It carries the server id as text, so 42 is stored as "42".
        QueuedOperationDao::addOperationIn(
            c, QueuedOperationsTableCompanion::insert(QStringLiteral("deleteExpense"), kEntity, localId, {},
                                                      std::optional<QString>(QString::number(serverId)),
                                                      QueuedOperation::kStatusPending));
    };
    const qint64 localId = row->localId;
    // Set at this point, since a row without a server id was dealt with at the top.
    const qint64 serverId = *row->serverId;
    QCoro::Task<void> keeping = server_first::keepAndQueue(dao_.database(), tried.lostAnswer, work, localId, serverId);
    co_await std::move(keeping);
    logger().info(QStringLiteral("[ExpenseRepo] Offline: Queued deleteExpense operation (LocalID: %1).").arg(localId));
}

ExpensesTableCompanion ExpenseRepository::fromListItem(const ExpenseListItem& e)
{
    ExpensesTableCompanion c = serverCopy(e, e.notes);
    // serverCopy() leaves out ids below 1; for a list item the id is stored as it came.
    c.serverId = std::optional<qint64>(e.id);
    return c;
}

// Goes through fromDbEntity(), so list entries follow the same rules for ids and dates as single
// expenses.
ExpenseListItem ExpenseRepository::listItemOf(const ExpenseDbEntity& row)
{
    const Expense e = fromDbEntity(row);
    ExpenseListItem item;
    // Assigns only the part both types share. The notes have a different name in each, so they are
    // copied by hand.
    static_cast<ExpenseFields&>(item) = e;
    item.notes = e.additionalNotes;
    return item;
}

// Gives back the server's page unchanged, with the count the DAO reports for the rows it wrote.
// Failures are not caught here, because the callers differ: getExpenses() falls back on the table
// and cacheRecentExpenses() passes them on.
QCoro::Task<std::pair<ExpensePage, int>> ExpenseRepository::fetchAndStore(int page, int perPage, QString searchTerm)
{
    ExpensePage answer = co_await service_.getExpenses(page, perPage, searchTerm);
    QList<ExpensesTableCompanion> rows;
    for (const ExpenseListItem& item : answer.data)
        rows.append(fromListItem(item));
    const int written = co_await dao_.cacheDownloadedExpenses(rows);
    co_return std::pair<ExpensePage, int>(std::move(answer), written);
}

QCoro::Task<ExpensePage> ExpenseRepository::getExpenses(int page, int perPage, QString searchTerm)
{
    const running_work::Scope running = running_work::enter(this);
    if (isConnected_()) {
        try {
            // Download and storing share this try, so a page that arrived but could not be stored
            // also leads to the local list.
            std::pair<ExpensePage, int> stored = co_await fetchAndStore(page, perPage, searchTerm);
            co_return std::move(stored.first);
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[ExpenseRepo] API getExpenses failed, listing the stored expenses: ")
                           + service_answers::errorText(e));
        }
    }
    const QList<ExpenseDbEntity> rows = co_await dao_.getAllExpenses();
    QList<ExpenseListItem> matching;
    for (const ExpenseDbEntity& row : rows) {
        // An empty search term keeps every row. Otherwise the reference number or the notes must
        // contain it, whatever the case; a missing text counts as empty and does not match.
        if (!searchTerm.isEmpty() && !row.refNo.value_or(QString()).contains(searchTerm, Qt::CaseInsensitive)
            && !row.additionalNotes.value_or(QString()).contains(searchTerm, Qt::CaseInsensitive))
            continue;
        matching.append(listItemOf(row));
    }
    ExpensePage local;
    // Pages count from 1: page 3 with 20 per page starts at index 40. Page 0 would give -20 and is
    // raised to 0, and a start past the end gives an empty page.
    const int first = qMax(0, (page - 1) * perPage);
    local.data = matching.mid(first, perPage);
    // "total" counts all matches, not just this page. The last page is rounded up: 45 matches at
    // 20 per page give (45 + 19) / 20 = 3. No matches still give page 1, and the inner qMax
    // prevents a division by zero.
    local.meta = QJsonObject{{QStringLiteral("current_page"), page},
                             {QStringLiteral("per_page"), perPage},
                             {QStringLiteral("total"), matching.size()},
                             {QStringLiteral("last_page"), qMax(1, int((matching.size() + perPage - 1) / qMax(1, perPage)))}};
    co_return local;
}

// Stores the first page of up to 100 expenses without a search term. It does not ask for the
// connection first, so being offline shows up as a failed download.
QCoro::Task<void> ExpenseRepository::cacheRecentExpenses()
{
    try {
        const std::pair<ExpensePage, int> stored = co_await fetchAndStore(1, 100, QString());
        logger().info(QStringLiteral("[ExpenseRepo] Cached %1 recent expenses.").arg(stored.second));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ExpenseRepo] Caching recent expenses failed: ") + service_answers::errorText(e));
        // Passed on after logging, so the caller can tell a failed refresh from a finished one.
        throw;
    }
}
