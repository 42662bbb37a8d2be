#pragma once

#include "core/entity/entity_fields.h"

#include <QList>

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
};

size_t qHash(const Category& category, size_t seed = 0);

namespace CategoryExtensions {
// The category followed by all its descendants, depth first.
QList<Category> selfAndAllSubCategoriesFlattened(const Category& category);
} // namespace CategoryExtensions
