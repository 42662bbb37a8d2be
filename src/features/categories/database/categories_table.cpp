#include "features/categories/database/categories_table.h"

CategoriesTableCompanion CategoriesTableCompanion::insert(QString name, Value<std::optional<QString>> categoryType,
                                                          Value<std::optional<QString>> description,
                                                          Value<std::optional<qint64>> parentId,
                                                          Value<std::optional<QString>> shortCode)
{
    CategoriesTableCompanion c;
    c.name = std::move(name);
    c.categoryType = std::move(categoryType);
    c.description = std::move(description);
    c.parentId = std::move(parentId);
    c.shortCode = std::move(shortCode);
    c.needsSync = true;
    return c;
}
