#pragma once

#include "core/entity/entity_fields.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <concepts>
#include <functional>
#include <optional>

struct Category;

// The category's fields: the model, "categories_table" and both JSON forms
// follow from this list. "id" is required (0 in a row the server has not
// taken yet); parent_id is the parent's server id.
#define CATEGORY_FIELDS(BOTH, ROW, MODEL, LOCAL)                                                                       \
    MODEL(localId, std::optional<int>)                                                                                 \
    MODEL(id, int)                                                                                                     \
    BOTH(name, "name", QString, std::optional<QString>)                                                                \
    BOTH(businessId, "business_id", std::optional<qint64>, std::optional<int>)                                         \
    BOTH(shortCode, "short_code", std::optional<QString>, std::optional<QString>)                                     \
    BOTH(parentId, "parent_id", std::optional<qint64>, std::optional<int>)                                             \
    BOTH(createdBy, "created_by", std::optional<qint64>, std::optional<int>)                                           \
    BOTH(categoryType, "category_type", std::optional<QString>, std::optional<QString>)                               \
    BOTH(description, "description", std::optional<QString>, std::optional<QString>)                                  \
    MODEL(slug, std::optional<QString>)                                                                                \
    MODEL(woocommerceCatId, std::optional<int>)                                                                        \
    MODEL(subCategories, QList<Category>)                                                                              \
    MODEL(deletedAt, std::optional<QDateTime>)                                                                         \
    MODEL(createdAt, std::optional<QDateTime>)                                                                         \
    MODEL(updatedAt, std::optional<QDateTime>)                                                                         \
    MODEL(needsSync, bool)                                                                                             \
    MODEL(isDeletedLocally, bool)

// A product category with its direct sub-categories; products nest it as
// their category and sub-category.
struct Category {
    ENTITY_MODEL_MEMBERS(CATEGORY_FIELDS)

    // "id" is required; sub-categories are read recursively; dates are
    // ISO-8601 texts. Throws JsonReadError.
    static Category fromJson(const QJsonObject& json);
    // All seventeen keys, nulls included.
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const Category& other) const;

    // A copy with the changes `change` makes to it; what it leaves alone (the
    // sub-category list included) is shared with this one.
    template <class F>
        requires std::invocable<F&, Category&>
    Category copyWith(F&& change) const
    {
        Category copy = *this;
        std::invoke(change, copy);
        return copy;
    }
};

// The sub-categories in JSON: a list of objects, or absent.
void readJsonField(const QJsonObject& o, const QString& key, QList<Category>& subs);
QJsonValue jsonFieldValue(const QList<Category>& subs);

size_t qHash(const Category& category, size_t seed = 0);

namespace CategoryExtensions {
// Every descendant, depth first: each sub-category followed by its own descendants.
QList<Category> allSubCategoriesRecursive(const Category& category);
// The category followed by all its descendants.
QList<Category> selfAndAllSubCategoriesFlattened(const Category& category);
} // namespace CategoryExtensions
