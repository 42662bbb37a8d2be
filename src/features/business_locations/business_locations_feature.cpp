// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/business_locations/views/desktop/business_locations_screen_desktop.h"

POS_FEATURE(feature_business_locations)
{
    features.addScreen(QStringLiteral("business_locations_settings"), [](ProviderContainer& c) { return new BusinessLocationsScreenDesktop(c); });
}
