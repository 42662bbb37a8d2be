// What this feature brings to the program.

#include "core/catalogue/catalogue_feature.h"
#include "features/customer_groups/providers/customer_group_providers.h"
#include "features/customer_groups/views/customer_group_list_screen_desktop.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_customer_groups)
{
    // With the customer rights: a group is a set of customers.
    catalogue::addFeature<CustomerGroupListScreenDesktop>(
        features, registerCustomerGroupsSync,
        {PaneSection::contacts, 30, QStringLiteral("customer_groups"), &S::customerGroups, u'\uF056',
         {.anyPermission = {"customer.view", "customer.view_own"}}},
        {QStringLiteral("Group"), &S::op_createGroup, &S::op_updateGroup, &S::op_deleteGroup});
}
