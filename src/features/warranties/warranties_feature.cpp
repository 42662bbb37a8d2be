// What this feature brings to the program.

#include "core/catalogue/catalogue_feature.h"
#include "features/warranties/providers/warranty_providers.h"
#include "features/warranties/views/warranty_list_screen_desktop.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_warranties)
{
    // Warranties are shown with the product rights.
    catalogue::addFeature<WarrantyListScreenDesktop>(
        features, registerWarrantySyncSteps,
        {PaneSection::inventory, 50, QStringLiteral("warranties_list"), &S::warranties, u'\uEF5F',
         {.anyPermission = {"product.view", "product.create"}}},
        {QStringLiteral("Warranty"), &S::op_createWarranty, &S::op_updateWarranty, &S::op_deleteWarranty});
}
