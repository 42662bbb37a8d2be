#pragma once

#include "features/categories/database/category_entity.h"

extern template class EntityDao<CategoryEntity>;     // compiled once, in category_sync_steps.cpp
extern template class EntityService<CategoryEntity>; // the same

// "/categories" on the server; only the repository's download and the sync handler call it.
using CategoryService = EntityService<CategoryEntity>;

// "categories_table": the kit's reads and writes (the product catalogue's
// lookups and the tree's reads among them).
class CategoryDao : public EntityDao<CategoryEntity>
{
public:
    using EntityDao::EntityDao;
};
