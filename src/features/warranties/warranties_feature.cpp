// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/warranties/providers/warranty_providers.h"
#include "features/warranties/views/warranties.h"

POS_FEATURE(feature_warranties)
{
    features.addSync(registerWarrantySyncSteps);
    registerWarranties(features);
}
