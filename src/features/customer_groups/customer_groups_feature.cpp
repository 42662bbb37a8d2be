// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/customer_groups/providers/customer_group_providers.h"
#include "features/customer_groups/views/customer_groups.h"

POS_FEATURE(feature_customer_groups)
{
    features.addSync(registerCustomerGroupsSync);
    registerCustomerGroups(features);
}
