// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/invoice_layouts/views/invoice_layouts_screen.h"
#include "generated/l10n/s.h"

// Registers the layouts screen and its entry in the settings pane; both use the same id, so the
// two strings must change together. The entry asks for a permission and a connection.
POS_FEATURE(feature_invoice_layouts)
{
    features.addScreen(QStringLiteral("invoice_settings_main"), [](ProviderContainer& c) { return new InvoiceLayoutsScreen(c); });
    features.addPaneEntry({PaneSection::settings, 30, QStringLiteral("invoice_settings_main"), &S::invoiceSettings,
                           u'\uEEC5', {.anyPermission = {"invoice_settings.access"}, .onlineOnly = true}});
}
