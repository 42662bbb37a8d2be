#pragma once

#include "core/database/database_providers.h"
#include "core/providers/notifier.h"
#include "features/categories/database/category_dao.h"
#include "features/categories/models/category.h"
#include "features/categories/repositories/category_repository.h"

#include <QList>
#include <QString>

extern const MemberProvider<CategoryDao> categoryDaoProvider;
extern const Provider<CategoryService> categoryServiceProvider;

// Kept for the run.
extern const Provider<CategoryRepository> categoryRepositoryProvider;

using CategoryListNotifier = FetchNotifier<QList<Category>>;

// The tree of "product" categories.
extern const Provider<CategoryListNotifier> productCategoryListProvider;
// Every product category at every depth in one name order (the parent choice
// of the category form, the product list filters).
extern const Provider<CategoryListNotifier> flatProductCategoryListProvider;
// The direct sub-categories of one parent id.
extern const ProviderFamily<CategoryListNotifier, qint64> subCategoryListProvider;
