// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/sell/sync/sell_sync_handler.h"

POS_FEATURE(feature_sell)
{
    features.addSync(registerSellSyncSteps);
}
