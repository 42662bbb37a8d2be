// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/customer_groups/providers/customer_group_providers.h"
#include "features/customer_groups/views/customer_group_list_screen_desktop.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_customer_groups)
{
    features.addSync(registerCustomerGroupsSync);
    features.addScreen(QStringLiteral("customer_groups"), [](ProviderContainer& c) { return new CustomerGroupListScreenDesktop(c); });
    // With the customer rights: a group is a set of customers.
    features.addPaneEntry({PaneSection::contacts, 30, QStringLiteral("customer_groups"), &S::customerGroups, u'\uF056',
                           {.anyPermission = {"customer.view", "customer.view_own"}}});
    features.addOperationTexts({
        {QStringLiteral("createGroup"), &S::op_createGroup},
        {QStringLiteral("updateGroup"), &S::op_updateGroup},
        {QStringLiteral("deleteGroup"), &S::op_deleteGroup},
    });
}
