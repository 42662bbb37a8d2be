// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/tax_rates/sync/tax_rate_sync_steps.h"
#include "features/tax_rates/views/tax_rates.h"

POS_FEATURE(feature_tax_rates)
{
    features.addSync(registerTaxRateSyncSteps);
    registerTaxRates(features);
}
