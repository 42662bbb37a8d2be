// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "core/providers/provider_container.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_settings/providers/business_settings_providers.h"
#include "features/business_settings/sync/web_form_sync_handler.h"
#include "features/business_settings/views/business_settings_screen_desktop.h"
#include "features/business_settings/views/web_form_screen.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_business_settings)
{
    // Saves of the server-defined settings form made without a connection.
    features.addSync(registerWebFormSync);
    // Saved settings reach the other screens through the business profile,
    // fetched again at once (also with no screen watching it), so that its
    // local copy and whatever follows it (the app bar) take them.
    features.addContainerSetup([](ProviderContainer& container) {
        container.read(businessSettingsHooksProvider).settingsSaved = [](ProviderContainer& c) { c.refresh(businessDetailsProvider); };
    });
    // The business settings: the server's form, the native screen in its place.
    features.addScreen(QStringLiteral("business_settings_main"), [](ProviderContainer& c) {
        return new WebFormScreen(c, QStringLiteral("business-settings"), S::of(nullptr).settings_title(),
                                 [](ProviderContainer& cc, QWidget* parent) { return new BusinessSettingsScreenDesktop(cc, parent); });
    });
    features.addPaneEntry({PaneSection::settings, 10, QStringLiteral("business_settings_main"),
                           &S::home_pane_footer_businessSettings, u'\uEF46',
                           {.anyPermission = {"business_settings.access"}}});
    features.addFixedOperationTexts({
        {QStringLiteral("save"), QStringLiteral("Settings saved")},
    });
}
