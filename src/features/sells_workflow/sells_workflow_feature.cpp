// What this feature brings to the program.

#include "core/feature_registry/hook_registration.h"
#include "core/navigation/navigation_screens.h"
#include "core/widgets/dialog_run.h"
#include "core/printing/web_views/invoice_web_view_dialog_desktop.h"
#include "core/printing/web_views/sale_document_printing.h"
#include "features/sells_workflow/providers/paginated_sells_providers.h"
#include "features/sells_workflow/sync/sale_workflow_sync_handler.h"
#include "features/sells_workflow/views/sales_list_screen_desktop.h"
#include "features/sells_workflow/views/sells_screen_desktop.h"
#include "generated/l10n/s.h"

#include <utility>

namespace {

// The sales lists print a sale's documents through the receipts' printing,
// and the sale details show the server's invoice page in the invoice web view.
void addSalesListPrinting(SalesListHooks& hooks, ProviderContainer&)
{
    // The hook is a coroutine lambda without captures: captured values would live in the closure,
    // not in the coroutine's frame, and could be gone after a suspension. The ids and texts come
    // by value and so stay with the frame; `context` and `c` are a pointer and a reference and
    // must outlive the printing.
    hooks.printSaleDocument = [](QWidget* context, ProviderContainer& c, qint64 saleId, QString invoiceNo,
                                 std::optional<qint64> locationId, std::optional<qint64> layoutId, bool slip,
                                 bool note) -> QCoro::Task<void> {
        // The order changes here: the hook gets the location before the layout, printSaleDocument
        // wants the layout first and the location last. Both are std::optional<qint64>, so a swap
        // would compile without a word.
        co_await printSaleDocument(context, saleDocumentPrintingFor(c), saleId, invoiceNo, layoutId, slip, note, locationId);
    };
    hooks.showInvoicePage = [](QWidget* context, ProviderContainer& c, QString url, QString title,
                               qint64 saleId) -> QCoro::Task<void> {
        auto* dialog = new InvoiceWebViewDialogDesktop(saleDocumentPrintingFor(c), url, title, saleId, context);
        co_await runDialog(dialog);
    };
}

// Registers factories, not widgets: a screen is built when its factory is called, and each call
// makes a new one without a parent.
void registerSalesScreens(NavigationScreens& screens)
{
    // The sales lists of the pane: one screen per list kind.
    for (const auto& [key, kind] : {std::pair{"all_sales", SalesListKind::allSales}, std::pair{"list_pos", SalesListKind::pos},
                                    std::pair{"list_drafts", SalesListKind::drafts},
                                    std::pair{"list_quotations", SalesListKind::quotations},
                                    std::pair{"shipments", SalesListKind::shipments}}) {
        // A plain copy for the lambda below, which captures it by value: `kind` refers into the
        // loop's temporary list, which is gone once the loop ends.
        const SalesListKind k = kind;
        screens.registerScreen(QString::fromLatin1(key), [k](ProviderContainer& c) { return new SalesListScreenDesktop(c, k); });
    }
    // The paged list of final sales (the dashboard's quick action).
    screens.registerScreen(QStringLiteral("sells"), [](ProviderContainer& c) { return new SellsScreenDesktop(c); });
}

} // namespace

// `features` comes from the macro. The block just hands over registrations; screens and hooks are
// built by the functions passed here.
POS_FEATURE(feature_sells_workflow)
{
    features.addSync(registerSalesWorkflowSync);
    features.addContainerSetup(registerSellsScreensListeners);
    features.addHooks(salesListHooksProvider, addSalesListPrinting);
    features.addScreens(registerSalesScreens);
    // The key of each pane entry repeats a key registered in registerSalesScreens, so both must
    // change together; "sells" has a screen but no entry here. The label goes in as a pointer to
    // the S member, so no text is fixed at registration.
    features.addPaneEntry({PaneSection::sales, 10, QStringLiteral("all_sales"), &S::sellMenu_allSales, u'\uEEC1',
                           {.anyPermission = {"sell.view", "direct_sell.view", "direct_sell.access",
                                              "view_own_sell_only", "view_commission_agent_sell"}}});
    features.addPaneEntry({PaneSection::sales, 30, QStringLiteral("list_pos"), &S::sellMenu_listPos, u'\uEEC5',
                           {.anyPermission = {"sell.view", "view_own_sell_only"}}});
    features.addPaneEntry({PaneSection::sales, 60, QStringLiteral("list_drafts"), &S::sellMenu_listDrafts, u'\uEB60',
                           {.anyPermission = {"draft.view_all", "draft.view_own"}}});
    features.addPaneEntry({PaneSection::sales, 80, QStringLiteral("list_quotations"), &S::sellMenu_listQuotations,
                           u'\uEE93', {.anyPermission = {"quotation.view_all", "quotation.view_own"}}});
    features.addPaneEntry({PaneSection::sales, 100, QStringLiteral("shipments"), &S::sellMenu_shipments, u'\uF03D',
                           {.anyPermission = {"access_shipping", "access_own_shipping",
                                              "access_commission_agent_shipping"}}});
    // The keys are the operation types that offlineActions() in the sync handler maps to server
    // actions. Both packing steps share one text, as they share the action "packed". Unlike the
    // pane labels, these texts are the same in every language.
    features.addFixedOperationTexts({
        {QStringLiteral("markPacked"), QStringLiteral("Order packed")},
        {QStringLiteral("confirmPacked"), QStringLiteral("Order packed")},
        {QStringLiteral("saveVerification"), QStringLiteral("Order verified")},
        {QStringLiteral("assignRider"), QStringLiteral("Rider assigned")},
        {QStringLiteral("confirmDelivery"), QStringLiteral("Delivery confirmed")},
    });
}
