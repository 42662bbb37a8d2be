#pragma once

#include "core/session/user.h"
#include "features/contacts/models/contact.h"
#include "features/expenses/models/expense_category.h"
#include "features/sell/models/payment_line.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One payment recorded against an expense: the payment line shared with
// sales, every key the server sends.
using ExpensePaymentLine = PaymentLine;

// What an expense and a row of the expense list share, read and written
// with the same keys and rules: "id" and "finalTotal" must be numbers, the
// others may be missing or null. A negative `id` is the negated local id of
// an expense the server does not know yet. The user the expense is for is
// the whole user the server nests ("expenseFor"); an expense rebuilt from a
// local row knows only that user's id.
struct ExpenseFields {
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
    std::optional<User> expenseFor;
    qint64 isRecurring = 0;
    std::optional<qint64> recurInterval;
    std::optional<QString> recurIntervalType;
    std::optional<qint64> recurRepetitions;
    std::optional<qint64> subscriptionRepeatOn;
    std::optional<qint64> recurParentId;

    bool operator==(const ExpenseFields&) const = default;

    // The id of the user the expense is for.
    std::optional<qint64> expenseForId() const { return expenseFor ? std::optional<qint64>(expenseFor->id) : std::nullopt; }
    // The user the expense is for known by id only (a local row keeps no more).
    void setExpenseForId(std::optional<qint64> id);

protected:
    // Throws JsonReadError.
    void readFields(const QJsonObject& json);
    // "id", "finalTotal" and "isRecurring" always, the others when set.
    void writeFields(QJsonObject& json) const;
};

// One expense as the server describes it, or rebuilt from a local row.
struct Expense : ExpenseFields {
    std::optional<QString> additionalNotes;
    std::optional<QDateTime> recurStoppedOn;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<ExpenseCategory> category;
    std::optional<ExpenseCategory> subCategory;
    // The supplier or customer, read with the contact's own key rules
    // (snake_case spellings of list rows taken too).
    std::optional<Contact> contact;
    QList<ExpensePaymentLine> paymentLines;
    // A copy kept here with a change the server has not had yet (it waits in
    // the queue); never read from or written to JSON.
    bool pendingSync = false;

    // camelCase keys. Throws JsonReadError.
    static Expense fromJson(const QJsonObject& json);
    QJsonObject toJson() const;

    bool operator==(const Expense&) const = default;
};

// One row of the server's paged expense list ("/expense").
struct ExpenseListItem : ExpenseFields {
    std::optional<QString> recurStoppedOn; // kept as the server's text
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
