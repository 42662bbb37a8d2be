// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/products/sync/product_sync_handler.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_products)
{
    features.addSync(registerProductSyncSteps);
    features.addOperationTexts({
        {QStringLiteral("createProduct"), &S::op_createProduct},
    });
}
