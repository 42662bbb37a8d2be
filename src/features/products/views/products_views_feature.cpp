// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/products/views/product_list_screen_desktop.h"
#include "generated/l10n/s.h"

// Registers the product list screen under a name and adds an inventory pane entry that carries the
// same name and the product.view permission, so both strings must match.
POS_FEATURE(feature_products_views)
{
    features.addScreen(QStringLiteral("product_list"), [](ProviderContainer& c) { return new ProductListScreenDesktop(c); });
    features.addPaneEntry({PaneSection::inventory, 10, QStringLiteral("product_list"), &S::home_pane_products,
                           u'\uE9F8', {.anyPermission = {"product.view"}}});
}
