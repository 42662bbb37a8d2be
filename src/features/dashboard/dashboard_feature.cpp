// What the dashboard brings to the program: the home page behind the pane
// entry "home_dashboard", shown to whoever holds "dashboard.data" (the role
// "Admin" holds it), and its read from the offline read cache.

#include "core/feature_registry/feature_registry.h"
#include "generated/l10n/s.h"
#include "features/dashboard/views/dashboard_screen_desktop.h"

POS_FEATURE(feature_dashboard)
{
    features.addScreen(QStringLiteral("home_dashboard"),
                       [](ProviderContainer& c) { return new DashboardScreenDesktop(c); });
    features.addPaneEntry({PaneSection::core, 10, QStringLiteral("home_dashboard"), &S::home_pane_dashboard, u'\uECB5',
                           {.anyPermission = {"dashboard.data"}}});
    // "/dashboard" is answered from the offline read cache; the warm-up saves
    // today's, which answers any other range as the closest copy.
    features.addOfflineReads({QStringLiteral("dashboard")}, {QStringLiteral("/dashboard")});
}
