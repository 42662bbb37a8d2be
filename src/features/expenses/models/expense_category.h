#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One expense category. Categories form a tree: `parentId` holds the parent's
// id (a server id, or the negated local id of a parent not sent yet).
struct ExpenseCategory {
    qint64 id = 0;
    std::optional<qint64> businessId;
    QString name;
    std::optional<QString> code;
    std::optional<qint64> parentId;
    std::optional<QString> createdAt; // the server's text, unparsed
    std::optional<QString> updatedAt;
    QList<ExpenseCategory> subCategories;

    // "id" and "name" required; "subCategories" a list of objects or absent.
    // Throws JsonReadError.
    static ExpenseCategory fromJson(const QJsonObject& json);
    // The eight keys, nulls included.
    QJsonObject toJson() const;

    bool operator==(const ExpenseCategory& other) const;
};

// The tree as one list for drop-downs, depth first: each category followed by
// its sub-categories, whose names carry one "-- " per level below the top and
// whose `parentId` names the category above them.
QList<ExpenseCategory> flattenExpenseCategories(const QList<ExpenseCategory>& tree);

// An expense's category in its payload: the top-level category as
// "expense_category_id" and, when one is chosen, the sub-category as
// "expense_sub_category_id". Nothing for no category.
void insertExpenseCategoryKeys(QJsonObject& payload, std::optional<qint64> categoryId, std::optional<qint64> subCategoryId);
// The same for one category picked from the flattened tree: a sub-category
// goes under its parent, never as a top-level category of its own.
void insertExpenseCategoryKeys(QJsonObject& payload, const ExpenseCategory& chosen);
