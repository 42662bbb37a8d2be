// What this feature brings to the program.

#include "core/catalogue/catalogue_feature.h"
#include "features/brands/sync/brand_sync_steps.h"
#include "features/brands/views/brand_list_screen_desktop.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_brands)
{
    catalogue::addFeature<BrandListScreenDesktop>(features, registerBrandSyncSteps,
                                                  {PaneSection::inventory, 40, QStringLiteral("brands_list"), &S::brands, u'\uEFD9',
                                                   {.anyPermission = {"brand.view", "brand.create"}}},
                                                  {QStringLiteral("Brand"), &S::op_createBrand, &S::op_updateBrand, &S::op_deleteBrand});
}
