#pragma once

#include "core/entity/entity_kit.h"
#include "core/entity/entity_tree.h"
#include "features/categories/database/categories_table.h"

// Categories on the entity kit: "/categories" (the server's taxonomies) of
// type "product", queued as "Category", listed by name.
struct CategoryEntity {
    ENTITY_DESCRIPTOR(Category, CategoryDbEntity, CategoriesTableCompanion, categoriesTable)
    static EntityNames names()
    {
        return {QStringLiteral("Category"), QStringLiteral("category"), QStringLiteral("categories"),
                QStringLiteral("/categories")};
    }
    static constexpr auto orderBy = &CategoryDbEntity::name;
    static constexpr bool serverIdBelowOneIsNone = false;
    // A category may hold others: a refused deletion says so.
    static EntityServiceTexts serviceTexts()
    {
        return entity_kit::detailedServiceTexts(names(), QStringLiteral("Category cannot be deleted, it might have children or be in use."));
    }

    // The server sends the top level with every level below nested: one row each.
    static ApiQuery listQuery() { return {{QStringLiteral("type"), QStringLiteral("product")}}; }
    static QList<Category> downloadedRecords(QList<Category> tree)
    {
        return entity_kit::flattened(tree, &Category::subCategories);
    }
    // A download replaces the product categories only.
    static bool syncedScope(const Row& row) { return row.categoryType == QStringLiteral("product"); }

    // "name" is required; "category_type", "short_code", "description" and
    // "parent_id" may be given.
    static Companion fromForm(const QJsonObject& data)
    {
        Companion c;
        entity_kit::formValue(data, "name", c.name);
        entity_kit::formValue(data, "category_type", c.categoryType);
        entity_kit::formValue(data, "short_code", c.shortCode);
        entity_kit::formValue(data, "description", c.description);
        entity_kit::formValue(data, "parent_id", c.parentId);
        return c;
    }

    // A create whose answer was lost is found in the server's list (every
    // level) by its name under its parent (the top level: none or 0).
    static bool isSameRecord(const Model& listed, const QJsonObject& payload)
    {
        using namespace entity_kit;
        return keptText(listed.name) == sentText(payload, "name")
               && qint64(listed.parentId.value_or(0)) == qint64(sentNumber(payload, "parent_id"));
    }

    ENTITY_MAPPING(CATEGORY_FIELDS)
};
