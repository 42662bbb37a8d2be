// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/sync/initial_sync_sources.h"

POS_FEATURE(feature_sync)
{
    features.addSync(registerSignInSyncSources);
    features.addSync(registerPaymentMethodsSyncStep);
}
