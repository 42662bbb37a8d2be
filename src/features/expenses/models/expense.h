#pragma once

#include "features/expenses/models/expense_category.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One payment recorded against an expense: only what the expense form reads
// and sends back.
struct ExpensePaymentLine {
    QString method;
    double amount = 0;

    static ExpensePaymentLine fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    bool operator==(const ExpensePaymentLine&) const = default;
};

// One expense as the server describes it, or rebuilt from a local row; a
// negative `id` is the negated local id of an expense the server does not
// know yet. Of the user it is for only the id is carried; the contact comes
// as its id.
struct Expense {
    qint64 id = 0;
    std::optional<qint64> businessId;
    std::optional<qint64> locationId;
    std::optional<QString> paymentStatus;
    std::optional<QString> refNo;
    std::optional<QDateTime> transactionDate;
    std::optional<double> totalBeforeTax;
    std::optional<qint64> taxId;
    std::optional<double> taxAmount;
    double finalTotal = 0;
    std::optional<qint64> expenseCategoryId;
    std::optional<qint64> expenseSubCategoryId;
    std::optional<qint64> contactId;
    std::optional<QString> type;
    std::optional<QString> document;
    std::optional<qint64> createdBy;
    std::optional<QString> additionalNotes;
    qint64 isRecurring = 0;
    std::optional<qint64> recurInterval;
    std::optional<QString> recurIntervalType;
    std::optional<qint64> recurRepetitions;
    std::optional<qint64> subscriptionRepeatOn;
    std::optional<QDateTime> recurStoppedOn;
    std::optional<qint64> recurParentId;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<ExpenseCategory> category;
    std::optional<ExpenseCategory> subCategory;
    std::optional<qint64> expenseForId; // "expenseFor": {"id": ...}
    QList<ExpensePaymentLine> paymentLines;

    // camelCase keys; "id" and "finalTotal" must be numbers. Throws JsonReadError.
    static Expense fromJson(const QJsonObject& json);
    // "id", "finalTotal" and "isRecurring" always, the others when set.
    QJsonObject toJson() const;

    bool operator==(const Expense&) const = default;
};

// One row of the server's paged expense list ("/expense").
struct ExpenseListItem {
    qint64 id = 0;
    std::optional<qint64> businessId;
    std::optional<qint64> locationId;
    std::optional<QString> paymentStatus;
    std::optional<QString> refNo;
    std::optional<QDateTime> transactionDate;
    std::optional<double> totalBeforeTax;
    std::optional<qint64> taxId;
    std::optional<double> taxAmount;
    double finalTotal = 0;
    std::optional<qint64> expenseCategoryId;
    std::optional<qint64> expenseSubCategoryId;
    std::optional<qint64> contactId;
    std::optional<QString> type;
    std::optional<QString> document;
    std::optional<qint64> createdBy;
    std::optional<qint64> expenseForId;
    qint64 isRecurring = 0;
    std::optional<qint64> recurInterval;
    std::optional<QString> recurIntervalType;
    std::optional<qint64> recurRepetitions;
    std::optional<qint64> subscriptionRepeatOn;
    std::optional<QString> recurStoppedOn; // kept as the server's text
    std::optional<qint64> recurParentId;
    std::optional<QString> addedBy;
    std::optional<QString> notes;
    std::optional<QString> categoryName;
    std::optional<QString> subCategoryName;
    std::optional<QString> contactName;

    // Same reading rules as Expense. Throws JsonReadError.
    static ExpenseListItem fromJson(const QJsonObject& json);
    QJsonObject toJson() const;

    bool operator==(const ExpenseListItem&) const = default;
};

// One page of the list with the server's "meta" as it came.
struct ExpensePage {
    QList<ExpenseListItem> data;
    QJsonObject meta;
};
