#pragma once

#include "core/catalogue/views/catalogue_list_screen.h"
#include "core/entity/nested_records.h"
#include "features/categories/models/category.h"

// A category as the list shows it: every level of the tree, in the tree's
// order, indented by its depth.
struct CategoryListRow {
    Category category;
    int depth = 0;
};

class FeatureRegistry;

// "Manage Categories (Products)" (pane "categories_list"): the product
// categories of the local table with their sub-categories at every depth,
// each added and edited with its name, code and note, and its parent when it
// is a sub-category.
CatalogueList<CategoryListRow> categoryList();
using CategoryListScreen = CatalogueListScreen<CategoryListRow>;
extern template class CatalogueListScreen<CategoryListRow>;

namespace category_list {
// Each category followed by its descendants, depth first.
std::vector<CategoryListRow> rowsOf(const QList<Category>& tree);
// "-- " once per level below the top, then the name. Right to left, the
// marks keep the dashes at the start (the right) of any name.
QString nameText(const CategoryListRow& row, Qt::LayoutDirection direction = Qt::LeftToRight);
} // namespace category_list

namespace category_form {
// The form of `editing` (none: a new category), which cannot be put under itself.
std::vector<CatalogueField> fields(const std::optional<Category>& editing);
// The parents `flat` offers, by entity_fields::referenceOf, as "Name (CODE)"
// (the name and one blank without a code): every category for a new one;
// when editing, neither the category nor any of its sub-categories at any depth.
FormChoiceItems parentChoices(const QList<Category>& flat, const std::optional<Category>& editing);
// The form's values of a category; it is a sub-category only under a parent id other than 0.
QJsonObject values(const Category& category);
// What the form sends: "name", "category_type" ("product"), "short_code"
// and "description" (null when blank), "add_as_sub_cat" and, for a
// sub-category, "parent_id". A parent not yet sent is named by its
// negated local id, so that the sync sends the child once the parent has
// its server id instead of making it a top-level category.
QJsonObject record(const QJsonObject& values);
// A sub-category has a parent chosen.
bool complete(const QJsonObject& values);
} // namespace category_form

// The screen, its pane entry and the texts of its queued operations.
void registerCategories(FeatureRegistry& features);
