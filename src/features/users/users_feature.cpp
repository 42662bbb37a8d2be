// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/users/sync/user_sync_steps.h"
#include "features/users/views/user_list_screen_desktop.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_users)
{
    // The business's users and the replay of users made, changed or deleted here.
    features.addSync(registerUserSyncSteps);
    features.addScreen(QStringLiteral("user_list"), [](ProviderContainer& c) { return new UserListScreenDesktop(c); });
    features.addPaneEntry({PaneSection::userManagement, 10, QStringLiteral("user_list"), &S::home_pane_users, u'\uEE55',
                           {.anyPermission = {"user.view"}}});
    features.addOperationTexts({
        {QStringLiteral("createUser"), &S::op_createUser},
    });
}
