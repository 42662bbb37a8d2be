// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/purchases/views/purchase_screens.h"
#include "generated/l10n/s.h"

// Registers the screens first, then the pane entries. An entry names its screen by a string key,
// so changing a key on one side alone parts the entry from its screen. The captions are pointers
// to members of S rather than finished texts, so they are resolved later, against whichever
// language is then in use.
POS_FEATURE(feature_purchases_views)
{
    // The purchase form and the purchase-side lists.
    features.addScreens(registerPurchaseScreens);
    // Carries both the view_all and the view_own right, as the order entry below does for its own
    // list.
    features.addPaneEntry({PaneSection::purchases, 10, QStringLiteral("purchase_requisition_list"),
                           &S::home_pane_purchaseRequisition, u'\uEAAB',
                           {.anyPermission = {"purchase_requisition.view_all", "purchase_requisition.view_own"}}});
    features.addPaneEntry({PaneSection::purchases, 20, QStringLiteral("purchase_order_list"),
                           &S::home_pane_purchaseOrder, u'\uEB76',
                           {.anyPermission = {"purchase_order.view_all", "purchase_order.view_own"}}});
    // purchase.create stands here beside the two viewing rights, and it is the only right on the
    // add_purchase entry.
    features.addPaneEntry({PaneSection::purchases, 30, QStringLiteral("purchase_list"), &S::home_pane_purchaseList,
                           u'\uEEB1', {.anyPermission = {"purchase.view", "view_own_purchase", "purchase.create"}}});
    features.addPaneEntry({PaneSection::purchases, 40, QStringLiteral("add_purchase"), &S::addPurchase, u'\uEF67',
                           {.anyPermission = {"purchase.create"}}});
    features.addPaneEntry({PaneSection::purchases, 50, QStringLiteral("purchase_return_list"), &S::listPurchaseReturn,
                           u'\uE9FF', {.anyPermission = {"purchase.view", "purchase.update"}}});
    // The expenses are listed with the purchases' list screen; the section's rights show it.
    features.addPaneEntry({PaneSection::expenses, 10, QStringLiteral("expense_list"), &S::home_pane_expenses,
                           u'\uEA6F'});
}
