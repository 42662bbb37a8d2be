// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/purchases/sync/purchase_sync_handler.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_purchases)
{
    // The replay of purchases saved here and the recent purchases of the full refresh.
    features.addSync(registerPurchaseSyncSteps);
    features.addOperationTexts({
        {QStringLiteral("createPurchase"), &S::op_createPurchase},
    });
}
