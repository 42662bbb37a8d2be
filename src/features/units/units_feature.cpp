// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/units/providers/unit_providers.h"
#include "features/units/views/units.h"

POS_FEATURE(feature_units)
{
    features.addSync(registerUnitSyncSteps);
    registerUnits(features);
}
