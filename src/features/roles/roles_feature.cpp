// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/roles/sync/role_sync_steps.h"
#include "features/roles/views/role_list_screen_desktop.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_roles)
{
    // Roles with the permission catalogue.
    features.addSync(registerRoleSyncSteps);
    features.addScreen(QStringLiteral("roles_list"), [](ProviderContainer& c) { return new RoleListScreenDesktop(c); });
    features.addPaneEntry({PaneSection::userManagement, 20, QStringLiteral("roles_list"), &S::roles, u'\uF05D',
                           {.anyPermission = {"roles.view"}}});
    features.addOperationTexts({
        {QStringLiteral("createRole"), &S::op_createRole},
        {QStringLiteral("updateRole"), &S::op_updateRole},
        {QStringLiteral("deleteRole"), &S::op_deleteRole},
    });
}
