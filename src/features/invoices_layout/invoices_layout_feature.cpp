// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/invoices_layout/views/desktop/screens/invoice_layouts_screen.h"

POS_FEATURE(feature_invoices_layout)
{
    features.addScreen(QStringLiteral("invoice_settings_main"), [](ProviderContainer& c) { return new InvoiceLayoutsScreen(c); });
}
