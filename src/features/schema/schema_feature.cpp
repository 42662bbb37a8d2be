// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/schema/app_schema.h"

POS_FEATURE(feature_schema)
{
    features.onProcessStart(app_schema::install);
}
