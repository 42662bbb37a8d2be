// What the dashboard brings to the program: the home page behind the pane
// entry "home_dashboard", shown to whoever holds "dashboard.data" (the role
// "Admin" holds it), its read from the offline read cache, its filters
// started again at each sign-in and sign-out, and its figures asked for while
// the main window still waits for the user's rights.

#include "core/feature_registry/feature_registry.h"
#include "core/navigation/navigation_screens.h"
#include "core/providers/provider_container.h"
#include "core/session/business_state_registry.h"
#include "generated/l10n/s.h"
#include "features/dashboard/providers/dashboard_providers.h"
#include "features/dashboard/views/dashboard_screen_desktop.h"

POS_FEATURE(feature_dashboard)
{
    features.addScreen(QStringLiteral("home_dashboard"),
                       [](ProviderContainer& c) { return new DashboardScreenDesktop(c); });
    features.addPaneEntry({PaneSection::core, 10, QStringLiteral("home_dashboard"), &S::home_pane_dashboard, u'\uECB5',
                           {.anyPermission = {"dashboard.data"}}});
    // The figures of the current filters, kept while the handle lives: the
    // screen built meanwhile watches the same read.
    features.addScreens([](NavigationScreens& screens) {
        screens.registerReadAhead(QStringLiteral("home_dashboard"), [](ProviderContainer& c) -> std::shared_ptr<void> {
            return std::make_shared<ProviderSubscription>(
                c.listen<DashboardDataNotifier>(dashboardDataProvider, [](DashboardDataNotifier&) {}));
        });
    });
    // "/dashboard" is answered from the offline read cache; the warm-up saves
    // today's, which answers any other range as the closest copy.
    // Its figures are those of the range asked for: a copy saved for another
    // range (or none) is never shown for this one.
    features.addExactOfflineReads({QStringLiteral("dashboard")});
    // The filters outlive the dashboard, not the user: a range and a location
    // picked before a sign-out would read as today's figures for whoever signs
    // in next. Every sign-in and sign-out starts them again at today.
    features.addContainerSetup([](ProviderContainer& container) {
        container.read(businessStateRegistryProvider).add(dashboardFiltersProvider);
    });
}
