/*
 * Fills one Routes object by handing it to the register function of each resource family in turn.
 * A family whose function is not called here adds nothing through registerAllRoutes, even if it is
 * declared and compiled.
 */
#include "sandbox_server/routes/routes.h"
#include "sandbox_server/routes/tax_rates.h"

namespace sandbox {

void registerAllRoutes(Routes& routes)
{
    registerProbeRoutes(routes);
    registerAuthRoutes(routes);
    registerUserRoutes(routes);
    registerPasswordResetRoutes(routes);
    registerPermissionRoutes(routes);
    registerBusinessRoutes(routes);
    registerLocationRoutes(routes);
    registerPaymentMethodRoutes(routes);
    registerTableRoutes(routes);
    registerContactRoutes(routes);
    registerCustomerGroupRoutes(routes);
    registerCustomerOverdueRoutes(routes);
    registerProductRoutes(routes);
    // Declared in tax_rates.h and not in routes.h, which is why that header is included above.
    registerTaxRateRoutes(routes);
    registerCategoryRoutes(routes);
    registerUnitRoutes(routes);
    registerBrandRoutes(routes);
    registerWarrantyRoutes(routes);
    registerSellRoutes(routes);
    registerSellReturnRoutes(routes);
    registerSellsWorkflowRoutes(routes);
    registerCashRegisterRoutes(routes);
    // Adds paths under "/sells-workflow/{id}/", a prefix it shares with
    // registerSellsWorkflowRoutes, so a new path in either family must not repeat one of the
    // other.
    registerSellPrintRoutes(routes);
    registerInvoiceSettingsRoutes(routes);
    registerSalesCommissionAgentRoutes(routes);
    registerRoleRoutes(routes);
    registerContactFormRoutes(routes);
    registerExpenseRoutes(routes);
    registerPurchaseRoutes(routes);
    registerControlRoutes(routes);
    registerTestEntityRoutes(routes);
    // Discount rules.
    registerDiscountRoutes(routes);
    // Stock adjustments and transfers.
    registerStockRoutes(routes);
    // Barcode label settings.
    registerBarcodeRoutes(routes);
    registerBusinessSettingsRoutes(routes);
}

} // namespace sandbox
