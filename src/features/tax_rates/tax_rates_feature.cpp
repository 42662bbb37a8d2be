// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/tax_rates/sync/tax_rate_sync_steps.h"
#include "features/tax_rates/views/tax_rates_screen_desktop.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_tax_rates)
{
    features.addSync(registerTaxRateSyncSteps);
    features.addScreen(QStringLiteral("tax_rates_settings"), [](ProviderContainer& c) { return new TaxRatesScreenDesktop(c); });
    features.addPaneEntry({PaneSection::settings, 70, QStringLiteral("tax_rates_settings"), &S::taxRates, u'\uEDCC',
                           {.anyPermission = {"tax_rate.view", "tax_rate.create"}, .onlineOnly = true}});
}
