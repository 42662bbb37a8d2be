#include "features/categories/models/category.h"

#include "core/entity/entity_tree.h"
#include "core/entity/nested_records.h"

// The sub-categories in JSON: a list of objects, or absent.
using entity_fields::nested::jsonFieldValue;
using entity_fields::nested::readJsonField;

ENTITY_MODEL_JSON(Category, CATEGORY_FIELDS, entity_fields::JsonWrite::allKeys)

// Every member, the sub-categories in order and the dates by instant.
bool Category::operator==(const Category&) const = default;

// Dates by instant, as their equality compares them; sub-categories in order.
ENTITY_MODEL_HASH(Category, CATEGORY_FIELDS)

namespace CategoryExtensions {

QList<Category> selfAndAllSubCategoriesFlattened(const Category& category)
{
    return entity_kit::flattened(QList<Category>{category}, &Category::subCategories);
}

} // namespace CategoryExtensions
