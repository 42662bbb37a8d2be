#pragma once

#include "features/expenses/models/expense_category.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One expense as the server describes it, or rebuilt from a local row; a
// negative `id` is the negated local id of an expense the server does not
// know yet. The user it is for, its contact and its payment lines are not
// carried yet.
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

    // camelCase keys; "id" and "finalTotal" must be numbers. Throws JsonReadError.
    static Expense fromJson(const QJsonObject& json);
    // "id", "finalTotal" and "isRecurring" always, the others when set.
    QJsonObject toJson() const;

    bool operator==(const Expense&) const = default;
};
