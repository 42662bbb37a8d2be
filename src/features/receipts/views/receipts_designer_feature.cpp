// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/receipts/views/invoice_template_screen.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_receipts_designer)
{
    // The template designer works on local data only: offered whatever the connection.
    features.addScreen(QStringLiteral("invoice_settings_main_offline"), [](ProviderContainer& c) { return new InvoiceTemplateScreen(c); });
    features.addPaneEntry({PaneSection::settings, 40, QStringLiteral("invoice_settings_main_offline"),
                           &S::invoiceSettingsOFF, u'\uEEC5', {.anyPermission = {"invoice_settings.access"}}});
}
