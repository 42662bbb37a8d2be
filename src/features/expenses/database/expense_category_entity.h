#pragma once

#include "core/entity/entity_kit.h"
#include "core/entity/entity_tree.h"
#include "features/expenses/database/expense_categories_table.h"

// Expense categories on the entity kit, server first: "/expense-categories"
// with every level nested, queued as "ExpenseCategory" ("createCategory",
// ...), listed by name.
struct ExpenseCategoryEntity {
    ENTITY_DESCRIPTOR(ExpenseCategory, ExpenseCategoryDbEntity, ExpenseCategoriesTableCompanion, expenseCategoriesTable)
    static EntityNames names()
    {
        return {QStringLiteral("ExpenseCategory"), QStringLiteral("expense category"), QStringLiteral("expense categories"),
                QStringLiteral("/expense-categories"), QStringLiteral("Category")};
    }
    static constexpr auto orderBy = &ExpenseCategoryDbEntity::name;
    static constexpr bool unsentIdIsNegatedLocalId = true;

    static ApiQuery listQuery()
    {
        return {{QStringLiteral("include_subcategories"), QStringLiteral("true")}, {QStringLiteral("per_page"), QStringLiteral("1000")}};
    }
    // The server sends the top level with the levels below nested: one row
    // each, parents before their sub-categories.
    static QList<ExpenseCategory> downloadedRecords(QList<ExpenseCategory> tree)
    {
        return entity_kit::flattened(tree, &ExpenseCategory::subCategories);
    }

    // The form's record: "name" (a text) required, "code" a text and
    // "parent_id" the parent's id as the model carries it, each null as none.
    static Companion fromForm(const QJsonObject& data)
    {
        Companion c;
        entity_kit::formValue(data, "name", c.name);
        entity_kit::formValue(data, "code", c.code);
        entity_kit::formValue(data, "parent_id", c.parentId);
        return c;
    }

    // A create whose answer was lost is found in the server's list (every
    // level) by what the server keeps of it: the name and code trimmed (an
    // empty code as none) under the same parent.
    static bool isSameRecord(const Model& listed, const QJsonObject& payload)
    {
        using namespace entity_kit;
        const std::optional<double> parent = sentOptionalNumber(payload, "parent_id");
        return keptText(listed.name) == sentText(payload, "name") && keptText(listed.code) == sentText(payload, "code")
               && listed.parentId == (parent ? std::optional<qint64>(qint64(*parent)) : std::nullopt);
    }

    ENTITY_MAPPING(EXPENSE_CATEGORY_FIELDS)
};
