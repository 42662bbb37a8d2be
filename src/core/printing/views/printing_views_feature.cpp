// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "core/printing/views/printer_settings_screen.h"
#include "generated/l10n/s.h"

POS_FEATURE(core_printing_views)
{
    // Created without a parent; the last argument makes it the embedded page.
    features.addScreen(QStringLiteral("printer_settings"), [](ProviderContainer& c) { return new PrinterSettingsScreen(c, nullptr, true); });
    // The id repeats the screen's name above. The title is a pointer to the text's method, not a
    // text in one language.
    features.addPaneEntry({PaneSection::settings, 50, QStringLiteral("printer_settings"), &S::settings_printer_title,
                           u'\uE749', {.anyPermission = {"invoice_settings.access"}}});
}
