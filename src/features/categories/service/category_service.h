#pragma once

#include "features/categories/database/category_entity.h"

extern template class EntityService<CategoryEntity>; // compiled once, in category_sync_steps.cpp

// "/categories" on the server; only the repository's download and the sync handler call it.
using CategoryService = EntityService<CategoryEntity>;

extern const Provider<CategoryService> categoryServiceProvider;
