// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "core/providers/provider_container.h"
#include "features/barcodes/views/barcodes_screen_desktop.h"
#include "features/barcodes/views/purchase_labels.h"
#include "features/purchases/providers/purchase_labels_opener.h"
#include "generated/l10n/s.h"

namespace {

// The purchase details' Labels action opens the label printing here, which
// the purchase screens do not link.
void providePurchaseLabels(ProviderContainer& container)
{
    auto opener = std::make_unique<PurchaseLabelsOpener>();
    opener->open = [](QWidget* parent, ProviderContainer& c, const PurchaseDetails& purchase) {
        return openPurchaseLabels(parent, c, purchase);
    };
    container.overrideWith(purchaseLabelsOpenerProvider, std::move(opener));
}

} // namespace

POS_FEATURE(feature_barcodes)
{
    // Barcode label settings of the settings section.
    features.addScreens(registerBarcodeScreens);
    // Offline too: the page says the settings need the server, and lists
    // them again once it is reached.
    features.addPaneEntry({PaneSection::settings, 60, QStringLiteral("barcode_settings_main"), &S::barcodeSettings,
                           u'\uEF0E', {.anyPermission = {"barcode_settings.access"}}});
    features.addContainerSetup(providePurchaseLabels);
}
