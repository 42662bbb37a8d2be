// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/purchases/sync/purchase_sync_handler.h"

POS_FEATURE(feature_purchases)
{
    // The replay of purchases saved here and the recent purchases of the full refresh.
    features.addSync(registerPurchaseSyncSteps);
}
