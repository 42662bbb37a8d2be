// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/products/views/desktop/screens/product_list_screen_desktop.h"

POS_FEATURE(feature_products_views)
{
    features.addScreen(QStringLiteral("product_list"), [](ProviderContainer& c) { return new ProductListScreenDesktop(c); });
}
