#pragma once

#include "sandbox_server/sandbox_context.h"

namespace sandbox {

// One function per resource family, each in its own source file. A feature
// that needs more of the server adds its file and one line in routes.cpp.
void registerProbeRoutes(Routes& routes);         // "/favicon.ico", "/desktopapi/api/ping"
void registerAuthRoutes(Routes& routes);          // "/oauth/token", "/user/loggedin"
void registerUserRoutes(Routes& routes);          // "/user"
void registerPasswordResetRoutes(Routes& routes); // "/password/reset", "/password/email"
void registerPermissionRoutes(Routes& routes);    // "/permissions/current-permissions"
void registerBusinessRoutes(Routes& routes);      // "/business-details"
void registerLocationRoutes(Routes& routes);      // "/business-locations"
void registerPaymentMethodRoutes(Routes& routes); // "/payment-methods", "/pos-payment-methods"
void registerTableRoutes(Routes& routes);         // "/table"
void registerProductRoutes(Routes& routes);       // "/new_product", "/products", "/product/..."
void registerControlRoutes(Routes& routes);       // "/__sandbox/..."
void registerContactRoutes(Routes& routes);       // "/contacts", "/contacts-list", "/contact-pay"
void registerCustomerGroupRoutes(Routes& routes); // "/customer-groups"
void registerCustomerOverdueRoutes(Routes& routes); // "/customers/{id}/overdue"
void registerCategoryRoutes(Routes& routes);      // "/categories"
void registerUnitRoutes(Routes& routes);          // "/unit"
void registerBrandRoutes(Routes& routes);         // "/brands"
void registerWarrantyRoutes(Routes& routes);      // "/warranties"
void registerSellRoutes(Routes& routes);         // "/new_sell", "/sell", "/sell/{id}", "/sell/{id}/add-payment"
void registerSellReturnRoutes(Routes& routes);   // "/list-sell-return", "/sell-return...", "/sell-return-lock", "/sell-return-check"
void registerSellsWorkflowRoutes(Routes& routes); // "/sells-list", "/sells-offline", "/riders", "/sells-workflow/{id}/...", "/retrieve-order/{id}/queue"
void registerCashRegisterRoutes(Routes& routes); // "/cash-register...", "/cash-registers", "/register-details/{id}"
void registerSellPrintRoutes(Routes& routes);    // "/sells-workflow/{id}/print", "/sells-workflow/{id}/log-print"
void registerInvoiceSettingsRoutes(Routes& routes); // "/invoice-layouts...", "/invoice-schemes-list", "/invoice-schemes-action"
void registerSalesCommissionAgentRoutes(Routes& routes); // "/sales-commission-agents"
void registerRoleRoutes(Routes& routes);          // "/roles", "/roles/form-data"
void registerContactFormRoutes(Routes& routes);  // "/contacts-web/form"
void registerExpenseRoutes(Routes& routes);      // "/expense-categories", "/expense"
// Purchases.
void registerPurchaseRoutes(Routes& routes);     // "/purchases", "/purchases/latest", "/purchases/{id}", "/purchases-list",
                                                 // "/purchases-offline", "/purchases-workflow/{id}/{action}", "/purchase-returns..."
void registerTestEntityRoutes(Routes& routes);    // "/test-entities" (replay tests only)
// Discount rules.
void registerDiscountRoutes(Routes& routes);      // "/discounts...", "/discounts/form-data", "/discounts/search-product-variations"

// Stock adjustments and transfers.
void registerStockRoutes(Routes& routes);         // "/stock-adjustments...", "/stock-transfers..."

// Barcode label settings.
void registerBarcodeRoutes(Routes& routes);       // "/barcodes...", "/barcodes/{id}/set-default"

// Business settings and the server-defined settings form.
void registerBusinessSettingsRoutes(Routes& routes); // "/settings...", "/web-form/{page}", "/__sandbox/web-forms"

void registerAllRoutes(Routes& routes);

} // namespace sandbox
