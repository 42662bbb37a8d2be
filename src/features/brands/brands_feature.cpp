// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/brands/sync/brand_sync_steps.h"
#include "features/brands/views/brand_list_screen_desktop.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_brands)
{
    features.addSync(registerBrandSyncSteps);
    features.addScreen(QStringLiteral("brands_list"), [](ProviderContainer& c) { return new BrandListScreenDesktop(c); });
    features.addPaneEntry({PaneSection::inventory, 40, QStringLiteral("brands_list"), &S::brands, u'\uEFD9',
                           {.anyPermission = {"brand.view", "brand.create"}}});
    features.addOperationTexts({
        {QStringLiteral("createBrand"), &S::op_createBrand},
        {QStringLiteral("updateBrand"), &S::op_updateBrand},
        {QStringLiteral("deleteBrand"), &S::op_deleteBrand},
    });
}
