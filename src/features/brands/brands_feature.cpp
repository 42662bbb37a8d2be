// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/brands/sync/brand_sync_steps.h"
#include "features/brands/views/brands.h"

POS_FEATURE(feature_brands)
{
    features.addSync(registerBrandSyncSteps);
    registerBrands(features);
}
