// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/warranties/providers/warranty_providers.h"
#include "features/warranties/views/warranty_list_screen_desktop.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_warranties)
{
    features.addSync(registerWarrantySyncSteps);
    features.addScreen(QStringLiteral("warranties_list"), [](ProviderContainer& c) { return new WarrantyListScreenDesktop(c); });
    // Warranties are shown with the product rights.
    features.addPaneEntry({PaneSection::inventory, 50, QStringLiteral("warranties_list"), &S::warranties, u'\uEF5F',
                           {.anyPermission = {"product.view", "product.create"}}});
    features.addOperationTexts({
        {QStringLiteral("createWarranty"), &S::op_createWarranty},
        {QStringLiteral("updateWarranty"), &S::op_updateWarranty},
        {QStringLiteral("deleteWarranty"), &S::op_deleteWarranty},
    });
}
