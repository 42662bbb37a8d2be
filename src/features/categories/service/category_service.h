#pragma once

#include "features/categories/database/category_entity.h"

// "/categories" on the server; only the repository's download and the sync handler call it.
class CategoryService : public EntityService<CategoryEntity>
{
public:
    using EntityService::EntityService;
};

inline const Provider<CategoryService> categoryServiceProvider{QStringLiteral("categoryService"),
                                                               &createService<CategoryService>};
