#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One expense: a copy of the server's, or one made here while the server
// could not be reached (no server id, needs_sync) waiting for its queued
// "createExpense".
struct ExpenseDbEntity {
    qint64 localId{};
    std::optional<qint64> serverId;
    std::optional<qint64> businessId;
    std::optional<qint64> locationId;
    std::optional<QString> paymentStatus;
    std::optional<QString> refNo;
    QDateTime transactionDate;
    std::optional<double> totalBeforeTax;
    std::optional<qint64> taxId;
    std::optional<double> taxAmount;
    double finalTotal{};
    std::optional<qint64> expenseCategoryId;
    std::optional<qint64> expenseSubCategoryId;
    std::optional<qint64> contactId;
    QString type;
    std::optional<QString> document;
    std::optional<qint64> createdBy;
    std::optional<QString> additionalNotes;
    std::optional<qint64> expenseFor;
    bool isRecurring{};
    std::optional<qint64> recurInterval;
    std::optional<QString> recurIntervalType;
    std::optional<qint64> recurRepetitions;
    std::optional<qint64> subscriptionRepeatOn;
    std::optional<qint64> recurParentId;
    bool isSynced{};
    bool needsSync{};
    bool isDeletedLocally{};
    std::optional<QDateTime> lastModifiedOffline;

    bool operator==(const ExpenseDbEntity&) const = default;
};

struct ExpensesTableCompanion {
    Value<qint64> localId;
    Value<std::optional<qint64>> serverId;
    Value<std::optional<qint64>> businessId;
    Value<std::optional<qint64>> locationId;
    Value<std::optional<QString>> paymentStatus;
    Value<std::optional<QString>> refNo;
    Value<QDateTime> transactionDate;
    Value<std::optional<double>> totalBeforeTax;
    Value<std::optional<qint64>> taxId;
    Value<std::optional<double>> taxAmount;
    Value<double> finalTotal;
    Value<std::optional<qint64>> expenseCategoryId;
    Value<std::optional<qint64>> expenseSubCategoryId;
    Value<std::optional<qint64>> contactId;
    Value<QString> type;
    Value<std::optional<QString>> document;
    Value<std::optional<qint64>> createdBy;
    Value<std::optional<QString>> additionalNotes;
    Value<std::optional<qint64>> expenseFor;
    Value<bool> isRecurring;
    Value<std::optional<qint64>> recurInterval;
    Value<std::optional<QString>> recurIntervalType;
    Value<std::optional<qint64>> recurRepetitions;
    Value<std::optional<qint64>> subscriptionRepeatOn;
    Value<std::optional<qint64>> recurParentId;
    Value<bool> isSynced;
    Value<bool> needsSync;
    Value<bool> isDeletedLocally;
    Value<std::optional<QDateTime>> lastModifiedOffline;

    bool operator==(const ExpensesTableCompanion&) const = default;
};

namespace expenses_detail {
using ER = ExpenseDbEntity;
using EC = ExpensesTableCompanion;
inline const Table<ExpenseDbEntity, ExpensesTableCompanion> table{
    QStringLiteral("expenses_table"),
    {
        column("local_id", "localId", &ER::localId, &EC::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &ER::serverId, &EC::serverId, kUnique),
        column("business_id", "businessId", &ER::businessId, &EC::businessId),
        column("location_id", "locationId", &ER::locationId, &EC::locationId),
        column("payment_status", "paymentStatus", &ER::paymentStatus, &EC::paymentStatus),
        column("ref_no", "refNo", &ER::refNo, &EC::refNo),
        column("transaction_date", "transactionDate", &ER::transactionDate, &EC::transactionDate),
        column("total_before_tax", "totalBeforeTax", &ER::totalBeforeTax, &EC::totalBeforeTax),
        column("tax_id", "taxId", &ER::taxId, &EC::taxId),
        column("tax_amount", "taxAmount", &ER::taxAmount, &EC::taxAmount),
        column("final_total", "finalTotal", &ER::finalTotal, &EC::finalTotal),
        column("expense_category_id", "expenseCategoryId", &ER::expenseCategoryId, &EC::expenseCategoryId),
        column("expense_sub_category_id", "expenseSubCategoryId", &ER::expenseSubCategoryId, &EC::expenseSubCategoryId),
        column("contact_id", "contactId", &ER::contactId, &EC::contactId),
        column("type", "type", &ER::type, &EC::type).withDefault(QStringLiteral("'expense'")),
        column("document", "document", &ER::document, &EC::document),
        column("created_by", "createdBy", &ER::createdBy, &EC::createdBy),
        column("additional_notes", "additionalNotes", &ER::additionalNotes, &EC::additionalNotes),
        column("expense_for", "expenseFor", &ER::expenseFor, &EC::expenseFor),
        column("is_recurring", "isRecurring", &ER::isRecurring, &EC::isRecurring).withDefault(QStringLiteral("0")),
        column("recur_interval", "recurInterval", &ER::recurInterval, &EC::recurInterval),
        column("recur_interval_type", "recurIntervalType", &ER::recurIntervalType, &EC::recurIntervalType),
        column("recur_repetitions", "recurRepetitions", &ER::recurRepetitions, &EC::recurRepetitions),
        column("subscription_repeat_on", "subscriptionRepeatOn", &ER::subscriptionRepeatOn, &EC::subscriptionRepeatOn),
        column("recur_parent_id", "recurParentId", &ER::recurParentId, &EC::recurParentId),
        column("is_synced", "isSynced", &ER::isSynced, &EC::isSynced).withDefault(QStringLiteral("0")),
        column("needs_sync", "needsSync", &ER::needsSync, &EC::needsSync).withDefault(QStringLiteral("1")),
        column("is_deleted_locally", "isDeletedLocally", &ER::isDeletedLocally, &EC::isDeletedLocally)
            .withDefault(QStringLiteral("0")),
        column("last_modified_offline", "lastModifiedOffline", &ER::lastModifiedOffline, &EC::lastModifiedOffline),
    }};
} // namespace expenses_detail
inline const Table<ExpenseDbEntity, ExpensesTableCompanion>& expensesTable = expenses_detail::table;

inline const QList<std::pair<QString, QString>> kExpenseIndexes{
    {QStringLiteral("expense_server_id_idx"),
     QStringLiteral("CREATE UNIQUE INDEX expense_server_id_idx ON expenses_table (server_id)")},
    {QStringLiteral("expense_location_idx"),
     QStringLiteral("CREATE INDEX expense_location_idx ON expenses_table (location_id)")},
    {QStringLiteral("expense_date_idx"),
     QStringLiteral("CREATE INDEX expense_date_idx ON expenses_table (transaction_date)")},
    {QStringLiteral("expense_for_idx"), QStringLiteral("CREATE INDEX expense_for_idx ON expenses_table (expense_for)")},
};
