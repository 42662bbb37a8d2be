// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/discount_rules/views/desktop/discount_list_screen_desktop.h"

POS_FEATURE(feature_discount_rules)
{
    features.addScreen(QStringLiteral("discounts"), [](ProviderContainer& c) { return new DiscountListScreenDesktop(c); });
}
