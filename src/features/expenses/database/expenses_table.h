/*
 * Gives the expenses table its C++ shape: rows are read as ExpenseDbEntity and written through
 * ExpensesTableCompanion, whose members carry the same names. The table object that joins both to
 * the SQL columns is only declared here and is defined in expenses_schema.cpp, which also
 * registers the index list. A field added to one struct has to be added to the other and to that
 * definition.
 */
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
    // The three flags are stored separately and nothing in this struct keeps them consistent;
    // whoever changes one has to set the others to match.
    bool isSynced{};
    bool needsSync{};
    bool isDeletedLocally{};
    std::optional<QDateTime> lastModifiedOffline;

    // Compares every member, the local id and the sync flags included, so two rows holding the
    // same server data still differ.
    bool operator==(const ExpenseDbEntity&) const = default;
};

// What to write, column by column. For a nullable column there are three cases: an absent Value
// leaves the column out of the write, a present nullopt stores NULL, and a present value stores
// that value. Clearing refNo in an update therefore takes a present nullopt; leaving it absent
// keeps the old text.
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
// A const object at namespace scope is private to its source file by default; this extern
// declaration is what lets other files link to it.
extern const Table<ExpenseDbEntity, ExpensesTableCompanion> table;
} // namespace expenses_detail
// The reference itself needs no code at startup, but the table behind it is built during static
// initialisation, so initialisers of static objects in other files must not rely on it.
inline const Table<ExpenseDbEntity, ExpensesTableCompanion>& expensesTable = expenses_detail::table;

// Each pair is the index name and its full statement, and the two names have to agree. The
// statements must keep "INDEX " in capitals exactly once, because the open step in
// expenses_schema.cpp edits that text.
inline const QList<std::pair<QString, QString>> kExpenseIndexes{
    {QStringLiteral("expense_server_id_idx"),
     QStringLiteral("CREATE UNIQUE INDEX expense_server_id_idx ON expenses_table (server_id)")},
    {QStringLiteral("expense_location_idx"),
     QStringLiteral("CREATE INDEX expense_location_idx ON expenses_table (location_id)")},
    {QStringLiteral("expense_date_idx"),
     QStringLiteral("CREATE INDEX expense_date_idx ON expenses_table (transaction_date)")},
    {QStringLiteral("expense_for_idx"), QStringLiteral("CREATE INDEX expense_for_idx ON expenses_table (expense_for)")},
};
