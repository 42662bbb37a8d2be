// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/business_details/sync/business_sync_steps.h"

POS_FEATURE(feature_business_details)
{
    features.addSync(registerBusinessSyncSteps);
}
