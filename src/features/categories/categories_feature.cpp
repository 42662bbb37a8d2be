// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/categories/sync/category_sync_steps.h"
#include "features/categories/views/categories.h"

POS_FEATURE(feature_categories)
{
    features.addSync(registerCategorySyncSteps);
    registerCategories(features);
}
