// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/purchases/views/desktop/purchase_screens.h"

POS_FEATURE(feature_purchases_views)
{
    // The purchase form and the purchase-side lists.
    features.addScreens(registerPurchaseScreens);
}
