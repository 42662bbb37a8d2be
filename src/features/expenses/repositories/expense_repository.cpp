#include "features/expenses/repositories/expense_repository.h"

#include "core/providers/running_work.h"
#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/http/service_answers.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "features/expenses/service/expense_service.h"

#include <QJsonDocument>

namespace {

const QString kEntity = QStringLiteral("Expense");

std::optional<qint64> optionalId(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isDouble())
        throw AppException(QStringLiteral("\"%1\" must be a number.").arg(key));
    return qint64(v.toDouble());
}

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
    const std::optional<QString> text = optionalText(o, QStringLiteral("transaction_date"));
    if (!text)
        return now;
    QDateTime t = QDateTime::fromString(*text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid())
        t = QDateTime::fromString(*text, Qt::ISODate);
    return t.isValid() ? t : now;
}

} // namespace

ExpenseRepository::ExpenseRepository(ExpenseService& service, ExpenseDao& dao, std::function<bool()> isConnected)
    : service_(service), dao_(dao), isConnected_(std::move(isConnected))
{
}

Expense ExpenseRepository::fromDbEntity(const ExpenseDbEntity& row)
{
    Expense e;
    e.id = row.serverId ? *row.serverId : -row.localId;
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
    e.isRecurring = row.isRecurring ? 1 : 0;
    e.recurInterval = row.recurInterval;
    e.recurIntervalType = row.recurIntervalType;
    e.recurRepetitions = row.recurRepetitions;
    e.subscriptionRepeatOn = row.subscriptionRepeatOn;
    e.recurParentId = row.recurParentId;
    e.createdAt = row.lastModifiedOffline;
    e.updatedAt = row.lastModifiedOffline;
    return e;
}

ExpensesTableCompanion ExpenseRepository::toDbCompanion(const Expense& e)
{
    const QDateTime now = QDateTime::currentDateTime();
    ExpensesTableCompanion c;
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
    c.additionalNotes = e.additionalNotes;
    c.expenseFor = std::optional<qint64>();
    c.isRecurring = e.isRecurring == 1;
    c.recurInterval = e.recurInterval;
    c.recurIntervalType = e.recurIntervalType;
    c.recurRepetitions = e.recurRepetitions;
    c.subscriptionRepeatOn = e.subscriptionRepeatOn;
    c.recurParentId = e.recurParentId;
    c.isSynced = true;
    c.needsSync = false;
    c.isDeletedLocally = false;
    c.lastModifiedOffline = std::optional<QDateTime>(now);
    return c;
}

QCoro::Task<Expense> ExpenseRepository::createExpense(QJsonObject payload)
{
    const running_work::Scope running = running_work::enter(this);
    if (!isConnected_()) {
        logger().info(QStringLiteral("[ExpenseRepo] Offline: saving the expense locally and queuing it."));
        co_return co_await createOfflineAndQueue(std::move(payload));
    }
    logger().info(QStringLiteral("[ExpenseRepo] Online: creating the expense via API."));
    std::optional<Expense> created;
    try {
        created = co_await service_.createExpense(payload);
    } catch (const ExpenseRefusedException& e) {
        // Queued, it would be refused again on every replay while the
        // cashier believes it saved: the refusal goes to the cashier instead.
        logger().error(QStringLiteral("[ExpenseRepo] API createExpense refused: ") + e.message());
        throw;
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ExpenseRepo] API createExpense failed: ") + service_answers::errorText(e)
                       + QStringLiteral(". Queuing..."));
    }
    if (!created)
        co_return co_await createOfflineAndQueue(std::move(payload));
    try {
        co_await dao_.upsertExpense(toDbCompanion(*created));
        logger().info(QStringLiteral("[ExpenseRepo] Cached newly created expense (ID: %1) locally.").arg(created->id));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ExpenseRepo] WARNING - Failed to cache created expense locally: ")
                       + service_answers::errorText(e) + QStringLiteral("\n") + stackTraceOf(e));
    }
    co_return *created;
}

QCoro::Task<Expense> ExpenseRepository::createOfflineAndQueue(QJsonObject payload)
{
    try {
        const QDateTime now = QDateTime::currentDateTime();
        ExpensesTableCompanion row;
        row.locationId = optionalId(payload, QStringLiteral("location_id"));
        row.transactionDate = transactionDateOf(payload, now);
        const QJsonValue total = payload.value(QStringLiteral("final_total"));
        if (!total.isDouble())
            throw AppException(QStringLiteral("\"final_total\" must be a number."));
        row.finalTotal = total.toDouble();
        row.paymentStatus =
            std::optional<QString>(optionalText(payload, QStringLiteral("payment_status")).value_or(QStringLiteral("paid")));
        row.expenseFor = optionalId(payload, QStringLiteral("expense_for"));
        row.refNo = optionalText(payload, QStringLiteral("ref_no"));
        row.additionalNotes = optionalText(payload, QStringLiteral("additional_notes"));
        row.isSynced = false;
        row.needsSync = true;
        row.lastModifiedOffline = std::optional<QDateTime>(now);
        const QString json = QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));

        // The row and its queued operation are written together: a row that
        // never reaches the queue would never reach the server either.
        auto work = [](Connection& c, const ExpensesTableCompanion& comp, const QString& text) {
            expensesTable.validateInsert(comp);
            const qint64 localId = expensesTable.insert(c, comp);
            QueuedOperationDao::addOperationIn(
                c, QueuedOperationsTableCompanion::insert(QStringLiteral("createExpense"), kEntity, localId,
                                                          std::optional<QString>(text), {},
                                                          QueuedOperation::kStatusPending));
            return localId;
        };
        const qint64 localId = co_await dao_.database().transaction(work, row, json);
        logger().info(QStringLiteral("[ExpenseRepo] Offline: Expense saved locally (LocalID: %1).").arg(localId));
        logger().info(QStringLiteral("[ExpenseRepo] Offline: Queued createExpense operation (LocalID: %1).").arg(localId));
        const std::optional<ExpenseDbEntity> stored = co_await dao_.getExpenseByLocalId(localId);
        if (!stored)
            throw AppException(QStringLiteral("Failed to refetch local expense %1 after insert.").arg(localId));
        co_return fromDbEntity(*stored);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ExpenseRepo] Error during offline expense save/queue: ")
                       + service_answers::errorText(e) + QStringLiteral("\n") + stackTraceOf(e));
        throw AppException(QStringLiteral("Failed to save expense locally: ") + service_answers::errorText(e));
    }
}
