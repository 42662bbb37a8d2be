// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/customer_groups/sync/customer_group_sync_handler.h"
#include "features/customer_groups/views/desktop/screens/customer_group_list_screen_desktop.h"

POS_FEATURE(feature_customer_groups)
{
    features.addSync(registerCustomerGroupsSync);
    features.addScreen(QStringLiteral("customer_groups"), [](ProviderContainer& c) { return new CustomerGroupListScreenDesktop(c); });
}
