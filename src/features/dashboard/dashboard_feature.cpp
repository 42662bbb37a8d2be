// What the dashboard brings to the program: the home page behind the pane
// entry "home_dashboard", shown to whoever holds "dashboard.data" (the role
// "Admin" holds it), its read from the offline read cache, and its filters
// started again at each sign-in and sign-out.

#include "core/feature_registry/feature_registry.h"
#include "core/providers/provider_container.h"
#include "core/session/business_state_registry.h"
#include "features/dashboard/providers/dashboard_providers.h"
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
    // The filters outlive the dashboard, not the user: a range and a location
    // picked before a sign-out would read as today's figures for whoever signs
    // in next. Every sign-in and sign-out starts them again at today.
    features.addContainerSetup([](ProviderContainer& container) {
        container.read(businessStateRegistryProvider).add(dashboardFiltersProvider);
    });
}
