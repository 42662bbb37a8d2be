// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/discount_rules/views/discount_list_screen_desktop.h"
#include "generated/l10n/s.h"

// Registers the discount list screen under "discounts" and a sales pane entry with that same key;
// the entry asks for the "discount.access" permission and is marked online-only.
POS_FEATURE(feature_discount_rules)
{
    features.addScreen(QStringLiteral("discounts"), [](ProviderContainer& c) { return new DiscountListScreenDesktop(c); });
    features.addPaneEntry({PaneSection::sales, 110, QStringLiteral("discounts"), &S::home_pane_discounts, u'\uEE59',
                           {.anyPermission = {"discount.access"}, .onlineOnly = true}});
}
