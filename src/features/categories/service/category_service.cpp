/*
 * Defines the provider that hands out the CategoryService, built by createService.
 */
#include "features/categories/service/category_service.h"

const Provider<CategoryService> categoryServiceProvider{QStringLiteral("categoryService"),
                                                        &createService<CategoryService>};
