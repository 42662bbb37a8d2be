// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/categories/sync/category_sync_steps.h"
#include "features/categories/views/category_list_screen_desktop.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_categories)
{
    features.addSync(registerCategorySyncSteps);
    features.addScreen(QStringLiteral("categories_list"), [](ProviderContainer& c) { return new CategoryListScreenDesktop(c); });
    features.addPaneEntry({PaneSection::inventory, 30, QStringLiteral("categories_list"), &S::home_pane_categories,
                           u'\uEA83', {.anyPermission = {"category.view", "category.create"}}});
    features.addOperationTexts({
        {QStringLiteral("createCategory"), &S::op_createCategory},
        {QStringLiteral("updateCategory"), &S::op_updateCategory},
        {QStringLiteral("deleteCategory"), &S::op_deleteCategory},
    });
}
