#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <concepts>
#include <functional>
#include <optional>

// A product category with its direct sub-categories; products nest it as
// their category and sub-category.
struct Category {
    std::optional<int> localId;
    int id = 0;
    std::optional<QString> name;
    std::optional<int> businessId;
    std::optional<QString> shortCode;
    std::optional<int> parentId;
    std::optional<int> createdBy;
    std::optional<QString> categoryType;
    std::optional<QString> description;
    std::optional<QString> slug;
    std::optional<int> woocommerceCatId;
    QList<Category> subCategories;
    std::optional<QDateTime> deletedAt;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    bool needsSync = false;
    bool isDeletedLocally = false;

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

size_t qHash(const Category& category, size_t seed = 0);

namespace CategoryExtensions {
// Every descendant, depth first: each sub-category followed by its own descendants.
QList<Category> allSubCategoriesRecursive(const Category& category);
// The category followed by all its descendants.
QList<Category> selfAndAllSubCategoriesFlattened(const Category& category);
} // namespace CategoryExtensions
