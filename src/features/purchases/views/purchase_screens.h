#pragma once

class NavigationScreens;

// The pane's purchase screens: "add_purchase" and the lists "purchase_list",
// "purchase_order_list", "purchase_requisition_list", "purchase_return_list"
// and "expense_list".
void registerPurchaseScreens(NavigationScreens& screens);
