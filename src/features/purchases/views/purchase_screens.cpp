/*
 * Fills the navigation registry with one factory per purchase screen. "add_purchase" opens the
 * purchase form, while the five list keys share one list class and differ just in the kind handed
 * to it.
 */
#include "features/purchases/views/purchase_screens.h"

#include "core/navigation/navigation_screens.h"
#include "features/purchases/views/purchase_form_screen.h"
#include "features/purchases/views/purchases_list_screen_desktop.h"

void registerPurchaseScreens(NavigationScreens& screens)
{
    screens.registerScreen(QStringLiteral("add_purchase"), [](ProviderContainer& c) { return new PurchaseFormScreenDesktop(c); });
    for (const auto& [key, kind] : {std::pair{"purchase_list", PurchaseListKind::purchase},
                                    std::pair{"purchase_order_list", PurchaseListKind::order},
                                    std::pair{"purchase_requisition_list", PurchaseListKind::requisition},
                                    std::pair{"purchase_return_list", PurchaseListKind::purchaseReturn},
                                    std::pair{"expense_list", PurchaseListKind::expense}}) {
        // Before C++20 a lambda cannot capture a structured binding, so the kind goes into a plain
        // variable first.
        const PurchaseListKind k = kind;
        screens.registerScreen(QString::fromLatin1(key), [k](ProviderContainer& c) { return new PurchasesListScreenDesktop(c, k); });
    }
}
