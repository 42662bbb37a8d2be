// What this feature brings to the program.

#include "core/catalogue/catalogue_feature.h"
#include "features/categories/sync/category_sync_steps.h"
#include "features/categories/views/category_list_screen_desktop.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_categories)
{
    catalogue::addFeature<CategoryListScreenDesktop>(
        features, registerCategorySyncSteps,
        {PaneSection::inventory, 30, QStringLiteral("categories_list"), &S::home_pane_categories, u'\uEA83',
         {.anyPermission = {"category.view", "category.create"}}},
        {QStringLiteral("Category"), &S::op_createCategory, &S::op_updateCategory, &S::op_deleteCategory});
}
