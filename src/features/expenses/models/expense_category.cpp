/*
 * Reads and writes expense categories as JSON, flattens their tree for lists, and puts a chosen
 * category into a request payload.
 */
#include "features/expenses/models/expense_category.h"

#include "core/entity/nested_records.h"

// The sub-categories in JSON: a list of objects, or absent.
using entity_fields::nested::jsonFieldValue;
using entity_fields::nested::readJsonField;

ENTITY_MODEL_JSON(ExpenseCategory, EXPENSE_CATEGORY_FIELDS, entity_fields::JsonWrite::allKeys)

// Every member, the sub-categories in order.
bool ExpenseCategory::operator==(const ExpenseCategory&) const = default;

namespace {
// Depth first, each parent right before its children. "Rent" with a child "Shop" gives "Rent",
// then "-- Shop"; one level deeper gets "-- -- ".
void walk(const QList<ExpenseCategory>& level, const QString& prefix, std::optional<qint64> parentId, QList<ExpenseCategory>& out)
{
    for (const ExpenseCategory& c : level) {
        ExpenseCategory entry = c;
        entry.name = prefix + c.name;
        // A parent id the category already has wins over its place in the tree.
        if (!entry.parentId)
            entry.parentId = parentId;
        out.append(entry);
        walk(c.subCategories, prefix + QStringLiteral("-- "), c.id, out);
    }
}
} // namespace

QList<ExpenseCategory> flattenExpenseCategories(const QList<ExpenseCategory>& tree)
{
    QList<ExpenseCategory> out;
    walk(tree, QString(), std::nullopt, out);
    return out;
}

// A sub-category without a category adds nothing.
void insertExpenseCategoryKeys(QJsonObject& payload, std::optional<qint64> categoryId, std::optional<qint64> subCategoryId)
{
    if (!categoryId)
        return;
    payload.insert(QStringLiteral("expense_category_id"), double(*categoryId));
    if (subCategoryId)
        payload.insert(QStringLiteral("expense_sub_category_id"), double(*subCategoryId));
}

void insertExpenseCategoryKeys(QJsonObject& payload, const ExpenseCategory& chosen)
{
    // The parent id decides the level: category 7 under 3 sends 3 as category and 7 as
    // sub-category.
    if (chosen.parentId)
        insertExpenseCategoryKeys(payload, chosen.parentId, chosen.id);
    else
        insertExpenseCategoryKeys(payload, chosen.id, std::nullopt);
}
