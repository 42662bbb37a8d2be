// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/business_locations/views/business_locations_screen_desktop.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_business_locations)
{
    features.addScreen(QStringLiteral("business_locations_settings"), [](ProviderContainer& c) { return new BusinessLocationsScreenDesktop(c); });
    // The key is the same text as the one given to addScreen above, so change both together. The
    // entry also names the permission business_settings.access.
    features.addPaneEntry({PaneSection::settings, 20, QStringLiteral("business_locations_settings"),
                           &S::businessLocations, u'\uED26', {.anyPermission = {"business_settings.access"}}});
}
