#pragma once

#include "core/entity/entity_fields.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct ExpenseCategory;

// The expense category's fields: the model, "expense_categories" and the
// model's JSON (camelCase keys, all of them, nulls included) follow from
// these lists; the table keeps its local-first columns between the two. The
// dates are the server's texts, unparsed.
#define EXPENSE_CATEGORY_OWN_FIELDS(BOTH, ROW, MODEL, LOCAL)                                                           \
    MODEL(id, qint64)                                                                                                  \
    BOTH(name, "name", QString, QString)                                                                               \
    BOTH(code, "code", std::optional<QString>, std::optional<QString>)                                                 \
    BOTH(parentId, "parent_id", std::optional<qint64>, std::optional<qint64>)
#define EXPENSE_CATEGORY_SERVER_FIELDS(BOTH, ROW, MODEL, LOCAL)                                                        \
    BOTH(businessId, "business_id", std::optional<qint64>, std::optional<qint64>)                                      \
    BOTH(createdAt, "created_at", std::optional<QString>, std::optional<QString>)                                      \
    BOTH(updatedAt, "updated_at", std::optional<QString>, std::optional<QString>)                                      \
    MODEL(subCategories, QList<ExpenseCategory>)
#define EXPENSE_CATEGORY_FIELDS(BOTH, ROW, MODEL, LOCAL)                                                               \
    EXPENSE_CATEGORY_OWN_FIELDS(BOTH, ROW, MODEL, LOCAL) EXPENSE_CATEGORY_SERVER_FIELDS(BOTH, ROW, MODEL, LOCAL)

// One expense category. Categories form a tree: `parentId` holds the parent's
// id, and `id` is the server id, or the negated local id of a category not
// sent yet (a parent not sent yet is named so too). "id" and "name" are
// required, "subCategories" a list of objects or absent; throws JsonReadError.
struct ExpenseCategory {
    ENTITY_MODEL_MEMBERS(EXPENSE_CATEGORY_FIELDS)

    static ExpenseCategory fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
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
