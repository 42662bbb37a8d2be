#include "app_registrations.h"

#include <QCoroSignal>
#include <QPointer>

#include "core/navigation/app_navigator.h"
#include "core/navigation/navigation_screens.h"
#include "core/providers/provider_container.h"
#include "core/sync/sync_registry.h"
#include "core/widgets/dialog_run.h"
#include "features/expenses/sync/expense_sync_handler.h"
#include "features/expenses/providers/expense_form_sources.h"
#include "features/expenses/views/desktop/screens/expense_categories_screen_desktop.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/contacts/repositories/customer_repository.h"
#include "features/payments_methods/providers/payment_methods_providers.h"
#include "features/payments_methods/repositories/payment_methods_repository.h"
#include "features/users/providers/user_form_sources.h"
#include "features/users/providers/user_providers.h"
#include "features/users/sync/user_sync_steps.h"
#include "features/users/views/user_list_screen_desktop.h"
#include "features/auth/providers/auth_sign_in_gateway.h"
#include "features/pos/repositories/cash_register_totals.h"
#include "features/pos/views/desktop/screens/pos_screen_desktop.h"
#include "features/pos/views/desktop/screens/pos_screen_hooks.h"
#include "features/cash_register/providers/cash_register_providers.h"
#include "features/cash_register/views/desktop/screens/open_register_screen_desktop.h"
#include "features/cash_register/views/desktop/screens/register_report_screen_desktop.h"
#include "features/cash_register/views/desktop/widgets/cash_register_details_dialog_desktop.h"
#include "features/cash_register/views/desktop/widgets/close_register_dialog_desktop.h"
#include "features/pos/views/desktop/dialogs/pos_dialogs.h"
#include "features/brands/sync/brand_sync_steps.h"
#include "features/roles/sync/role_sync_steps.h"
#include "features/roles/views/role_list_screen_desktop.h"
#include "features/sales_commission_agents/sync/sales_commission_agent_sync_steps.h"
#include "features/sales_commission_agents/views/sales_commission_agent_list_screen_desktop.h"
#include "features/brands/views/brand_list_screen_desktop.h"
#include "features/categories/views/category_list_screen_desktop.h"
#include "features/units/views/unit_list_screen_desktop.h"
#include "features/warranties/views/warranty_list_screen_desktop.h"
#include "features/business_details/sync/business_sync_steps.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/business_locations/views/desktop/business_locations_screen_desktop.h"
#include "features/cash_register/database/cash_register_dao.h"
#include "features/cash_register/sync/cash_register_sync_handler.h"
#include "features/categories/sync/category_sync_steps.h"
#include "features/contacts/sync/contact_payment_sync_handler.h"
#include "features/contacts/views/desktop/screens/contacts_table_screen_desktop.h"
#include "features/customer_groups/sync/customer_group_sync_handler.h"
#include "features/customer_groups/views/desktop/screens/customer_group_list_screen_desktop.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/queued_operation/views/desktop/queued_operations_screen_desktop.h"
#include "features/tables/views/desktop/table_list_screen_desktop.h"
#include "features/products/sync/product_sync_handler.h"
#include "features/products/views/desktop/screens/product_list_screen_desktop.h"
#include "features/schema/app_schema.h"
#include "features/invoices_layout/views/desktop/screens/invoice_layouts_screen.h"
#include "features/offline_invoice/documents/sell_invoice_document.h"
#include "features/offline_invoice/views/printer_settings_screen.h"
#include "features/offline_invoice/views/designer/invoice_template_screen.h"
#include "features/pos/views/desktop/printing/pos_receipt_printing.h"
#include "features/purchases/sync/purchase_sync_handler.h"
#include "features/purchases/views/desktop/purchase_screens.h"
#include "features/sell/sync/sell_sync_handler.h"
#include "features/sell_return/sync/sell_return_sync_handler.h"
#include "features/sells_workflow/sync/sale_workflow_sync_handler.h"
#include "features/sells_workflow/providers/paginated_sells_providers.h"
#include "features/sells_workflow/views/desktop/draft_list_screen_desktop.h"
#include "features/sells_workflow/views/desktop/recent_transactions_page_desktop.h"
#include "features/sells_workflow/views/desktop/sales_list_screen_desktop.h"
#include "features/sells_workflow/views/desktop/sells_screen_desktop.h"
#include "features/pos/views/desktop/screens/open_sale_in_pos.h"
#include "generated/l10n/s.h"
#include "features/offline_invoice/web_views/invoice_web_view_dialog_desktop.h"
#include "features/offline_invoice/models/pdf_page_type.h"
#include "features/offline_invoice/web_views/sale_document_printing.h"
#include "features/pos/providers/pos_providers.h"
#include "features/sell/providers/sell_providers.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "features/sells_workflow/service/sales_workflow_service.h"
#include "features/sell_return/views/desktop/sell_return_list_screen_desktop.h"
#include "features/tax_rates/sync/tax_rate_sync_steps.h"
#include "features/units/sync/unit_sync_steps.h"
#include "features/warranties/sync/warranty_sync_steps.h"
#include "features/sync/initial_sync_sources.h"
// Discount rules and tax rates.
#include "features/discount_rules/views/desktop/discount_list_screen_desktop.h"
#include "features/tax_rates/views/desktop/tax_rates_screen_desktop.h"
// Stock adjustments and transfers.
#include "features/stock_adjustments/sync/stock_adjustment_sync_handler.h"
#include "features/stock_adjustments/views/stock_adjustments_screen_desktop.h"
#include "features/stock_transfers/sync/stock_transfer_sync_handler.h"
#include "features/stock_transfers/views/stock_transfers_screen_desktop.h"
// Barcode label settings.
#include "features/barcodes/views/barcodes_screen_desktop.h"
// Business settings and the server-defined settings form.
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_settings/providers/business_settings_providers.h"
#include "features/business_settings/sync/web_form_sync_handler.h"
#include "features/business_settings/views/business_settings_screen_desktop.h"
#include "features/business_settings/views/web_form_screen.h"
#include "features/barcodes/views/purchase_labels.h"
#include "features/purchases/providers/purchase_labels_opener.h"

namespace {

// An offline sale adds its amounts to the user's open register, inside the
// sale's own transaction.
class OpenRegisterTotals : public CashRegisterTotals
{
public:
    bool addSaleTotals(Connection& connection, qint64 userId, const Amounts& amounts) override
    {
        return CashRegisterDetailsDao::addSaleToOpenRegisterIn(connection, userId, amounts.cash, amounts.card, amounts.other,
                                                               amounts.credit);
    }
};

void provideCashRegisterTotals(ProviderContainer& container)
{
    container.overrideWith(cashRegisterTotalsProvider, std::unique_ptr<CashRegisterTotals>(new OpenRegisterTotals));
}

// The point of sale's register step and its header's shift entries.
void provideRegisterHooks(ProviderContainer& container)
{
    auto hooks = std::make_unique<PosRegisterHooks>(defaultPosRegisterHooks());
    hooks->hasOpenRegister = [](ProviderContainer& c) -> QCoro::Task<bool> {
        QPointer<CashRegisterNotifier> notifier(&c.read(cashRegisterProvider));
        while (notifier && notifier->state().isLoading())
            co_await qCoro(notifier.data(), &NotifierBase::changed);
        if (!notifier)
            co_return false;
        if (notifier->state().hasError())
            throw AppException(notifier->state().error());
        co_return notifier->current().has_value();
    };
    hooks->watchRegister = [](ProviderContainer& c, QObject* context, std::function<void(bool)> settled) {
        c.listen<CashRegisterNotifier>(cashRegisterProvider, context, [settled](CashRegisterNotifier& n) {
            if (!n.state().isLoading() && !n.state().hasError())
                settled(n.current().has_value());
        });
    };
    hooks->reloadRegister = [](ProviderContainer& c) { c.invalidate(cashRegisterProvider); };
    hooks->openRegisterPage = [](ProviderContainer& c, std::function<void()> opened) -> QWidget* {
        auto* page = new OpenRegisterScreenDesktop(c);
        page->setOnOpened(std::move(opened));
        return page;
    };
    container.overrideWith(posRegisterHooksProvider, std::move(hooks));
    PosScreenHooks* screen = &container.read(posScreenHooksProvider);
    ProviderContainer* c = &container;
    screen->registerDetails = [c](PosScreenDesktop& pos) -> QCoro::Task<void> {
        openRegisterDetailsDialog(*c, &pos);
        co_return;
    };
    screen->closeRegister = [c](PosScreenDesktop& pos) -> QCoro::Task<void> {
        openCloseRegisterDialog(*c, &pos);
        co_return;
    };
}

// The sales screens that the point of sale opens, and editing a stored sale
// at the point of sale from the sales lists.
// What printing needs of the sales: the sales workflow's print page and
// print log, and the receipt PDF of the sale repository.
void provideSaleDocumentSources(ProviderContainer& container)
{
    ProviderContainer* c = &container;
    SaleDocumentSources& sources = container.read(saleDocumentSourcesProvider);
    sources.getPrintHtml = [c](qint64 id, bool deliveryNote, std::optional<qint64> layout, bool packageSlip) {
        return c->read(salesWorkflowServiceProvider).getPrintHtml(id, deliveryNote, layout, packageSlip);
    };
    sources.logPrint = [c](qint64 id, QString type) {
        return c->read(salesWorkflowServiceProvider).logPrint(id, std::move(type));
    };
    sources.localPdf = [c](qint64 id) -> QCoro::Task<QByteArray> {
        const QString type = pdfPageTypeName(c->read(selectedPrintFormatProvider).state());
        co_return co_await c->read(sellRepositoryProvider).generateInvoiceDocument(id, type);
    };
    sources.localRollPdf = [c](qint64 id) -> QCoro::Task<QByteArray> {
        co_return co_await c->read(sellRepositoryProvider).generateInvoiceDocument(id, QStringLiteral("roll80"));
    };
}

void provideSalesScreenHooks(ProviderContainer& container)
{
    registerSellsScreensListeners();
    salesListHooks().openSaleInPos = [](QWidget* context, ProviderContainer& c, SellDetailsModel sale) -> QCoro::Task<bool> {
        co_return co_await openSaleInPos(context, c, std::move(sale));
    };
    PosScreenHooks* screen = &container.read(posScreenHooksProvider);
    ProviderContainer* c = &container;
    screen->draftList = [c](PosScreenDesktop&, bool quotations) {
        c->read(appNavigatorProvider)
            .pushWidget(new DraftListScreenDesktop(*c, quotations ? DraftListType::quotations : DraftListType::drafts));
    };
    screen->recentTransactions = [c](PosScreenDesktop& pos) {
        c->read(appNavigatorProvider)
            .pushWidget(new RecentTransactionsPageDesktop(*c, S::of(&pos).posUi_recentTransactions()));
    };
}

// The catalogue's master-data lists of the inventory section.
void registerMasterDataScreens(NavigationScreens& screens)
{
    screens.registerScreen(QStringLiteral("categories_list"),
                           [](ProviderContainer& c) { return new CategoryListScreenDesktop(c); });
    screens.registerScreen(QStringLiteral("units_list"), [](ProviderContainer& c) { return new UnitListScreenDesktop(c); });
    screens.registerScreen(QStringLiteral("brands_list"), [](ProviderContainer& c) { return new BrandListScreenDesktop(c); });
    screens.registerScreen(QStringLiteral("warranties_list"),
                           [](ProviderContainer& c) { return new WarrantyListScreenDesktop(c); });
}

// The product list of the inventory section.
void registerProductScreens(NavigationScreens& screens)
{
    screens.registerScreen(QStringLiteral("product_list"),
                           [](ProviderContainer& c) { return new ProductListScreenDesktop(c); });
}

} // namespace

void registerFeatures()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    app_schema::install();
}

void registerSyncHandlers(SyncRegistry& sync)
{
    registerSignInSyncSources(sync);
    registerBusinessSyncSteps(sync);
    registerContactsSync(sync);
    registerUnitSyncSteps(sync);
    registerCategorySyncSteps(sync);
    registerBrandSyncSteps(sync);
    registerWarrantySyncSteps(sync);
    registerCustomerGroupsSync(sync);
    // Roles with the permission catalogue, and the commission agents.
    registerRoleSyncSteps(sync);
    // The business's users and the replay of users made, changed or deleted here.
    registerUserSyncSteps(sync);
    registerSalesCommissionAgentSyncSteps(sync);
    registerTaxRateSyncSteps(sync);
    registerProductSyncSteps(sync);
    registerSellSyncSteps(sync);
    registerSellReturnSync(sync);
    registerSalesWorkflowSync(sync);
    registerCashRegisterSync(sync);
    registerExpenseSync(sync);
    // Stock adjustments and transfers.
    registerStockAdjustmentSync(sync);
    registerStockTransferSync(sync);
    // Purchases: the replay of purchases saved here and the recent purchases of the full refresh.
    registerPurchaseSyncSteps(sync);
    // Saves of the server-defined settings form made without a connection.
    registerWebFormSync(sync);
}

namespace {

// The lists of the expense form, from the features that keep them.
void provideExpenseFormSources(ProviderContainer& container)
{
    auto sources = std::make_unique<ExpenseFormSources>();
    sources->users = [](ProviderContainer& c) -> QCoro::Task<QList<ExpenseFormChoice>> {
        const QList<User> users = co_await c.read(userRepositoryProvider).getBusinessUsers();
        QList<ExpenseFormChoice> out;
        for (const User& u : users)
            out.append({u.id, u.fullName()});
        co_return out;
    };
    sources->locations = [](ProviderContainer& c) -> QCoro::Task<QList<ExpenseFormChoice>> {
        const QList<BusinessLocation> locations = co_await c.read(businessLocationsProvider).future();
        QList<ExpenseFormChoice> out;
        for (const BusinessLocation& l : locations)
            out.append({l.id, l.name.value_or(QString())});
        co_return out;
    };
    sources->contacts = [](ProviderContainer& c) -> QCoro::Task<QList<ExpenseFormChoice>> {
        const QList<CustomerDbEntity> rows = co_await c.read(customerDaoProvider).getAllCustomers(-1);
        QList<ExpenseFormChoice> out;
        for (const CustomerDbEntity& row : rows) {
            const Contact contact = CustomerRepository::toModel(row);
            out.append({contact.id, contact.name.value_or(QString())});
        }
        co_return out;
    };
    sources->paymentMethods = [](ProviderContainer& c) -> QCoro::Task<QList<std::pair<QString, QString>>> {
        co_return co_await c.read(paymentMethodsRepositoryProvider).getPaymentMethods();
    };
    container.overrideWith(expenseFormSourcesProvider, std::move(sources));
}

// The customers the user form links a customer user to, and the contacts
// made here that a replayed user names.
void provideUserFormSources(ProviderContainer& container)
{
    auto sources = std::make_unique<UserFormSources>();
    sources->customers = [](ProviderContainer& c) -> QCoro::Task<QList<UserContactChoice>> {
        const QList<CustomerDbEntity> rows = co_await c.read(customerDaoProvider).getAllCustomers(100, 0, std::nullopt, QStringLiteral("customer"));
        QList<UserContactChoice> out;
        for (const CustomerDbEntity& row : rows) {
            const Contact contact = CustomerRepository::toModel(row);
            out.append({contact.id, contact.name});
        }
        co_return out;
    };
    sources->contactByLocalId = [](ProviderContainer& c, qint64 localId) -> QCoro::Task<UserContactLookup> {
        const std::optional<CustomerDbEntity> row = co_await c.read(customerDaoProvider).getCustomerByLocalId(localId);
        UserContactLookup found;
        found.found = row.has_value();
        if (row)
            found.serverId = row->serverId;
        co_return found;
    };
    container.overrideWith(userFormSourcesProvider, std::move(sources));
}

// The purchase details' Labels action opens the label printing of the
// barcodes feature, which the purchase screens do not link.
void providePurchaseLabels(ProviderContainer& container)
{
    auto opener = std::make_unique<PurchaseLabelsOpener>();
    opener->open = [](QWidget* parent, ProviderContainer& c, const PurchaseDetails& purchase) {
        openPurchaseLabels(parent, c, purchase);
    };
    container.overrideWith(purchaseLabelsOpenerProvider, std::move(opener));
}

} // namespace

void provideFeatureValues(ProviderContainer& container)
{
    provideExpenseFormSources(container);
    provideUserFormSources(container);
    providePurchaseLabels(container);
    // Saved settings reach the other screens through the business profile.
    container.read(businessSettingsHooksProvider).settingsSaved = [](ProviderContainer& c) {
        c.invalidate(businessDetailsProvider);
    };
    provideSignInGateway(container);
    provideCashRegisterTotals(container);
    provideRegisterHooks(container);
    installSellInvoiceDocument(container);
    provideSaleDocumentSources(container);
    installPosReceiptPrinting(container);
    installPosDialogs(container);
    provideSalesScreenHooks(container);
    auto registry = std::make_unique<SyncRegistry>();
    registerSyncHandlers(*registry);
    container.overrideWith(syncRegistryProvider, std::move(registry));
    // The locations a user may choose follow the permission profile.
    auto profile = std::make_unique<UserAuthProfileSource>();
    profile->load = [](ProviderContainer& c) -> QCoro::Task<QJsonObject> {
        UserAuthProfileRepository& repository = c.read(userAuthProfileRepositoryProvider);
        co_return co_await repository.getUserAuthProfile();
    };
    container.overrideWith(userAuthProfileSourceProvider, std::move(profile));
}

void registerScreens(ProviderContainer& container)
{
    NavigationScreens& screens = container.read(navigationScreensProvider);
    screens.registerScreen(QStringLiteral("queued_ops"),
                           [](ProviderContainer& c) { return new QueuedOperationsScreenDesktop(c); });
    screens.registerScreen(QStringLiteral("business_locations_settings"),
                           [](ProviderContainer& c) { return new BusinessLocationsScreenDesktop(c); });
    screens.registerScreen(QStringLiteral("tables_settings"),
                           [](ProviderContainer& c) { return new TableListScreenDesktop(c); });
    screens.registerScreen(QStringLiteral("customers_list"),
                           [](ProviderContainer& c) { return new ContactsTableScreenDesktop(c, false); });
    screens.registerScreen(QStringLiteral("suppliers_list"),
                           [](ProviderContainer& c) { return new ContactsTableScreenDesktop(c, true); });
    // The template designer works on local data only: offered whatever the connection.
    screens.registerScreen(QStringLiteral("invoice_settings_main_offline"),
                           [](ProviderContainer& c) { return new InvoiceTemplateScreen(c); });
    screens.registerScreen(QStringLiteral("printer_settings"),
                           [](ProviderContainer& c) { return new PrinterSettingsScreen(c, nullptr, true); });
    screens.registerScreen(QStringLiteral("register_report_main"),
                           [](ProviderContainer& c) { return new RegisterReportScreenDesktop(c); });
    // The sales lists print a sale's documents through the receipts' printing.
    salesListHooks().printSaleDocument = [](QWidget* context, ProviderContainer& c, qint64 saleId, QString invoiceNo,
                                            std::optional<qint64> locationId, std::optional<qint64> layoutId, bool slip,
                                            bool note) -> QCoro::Task<void> {
        co_await printSaleDocument(context, saleDocumentPrintingFor(c), saleId, invoiceNo, layoutId, slip, note, locationId);
    };
    // The sale details show the server's invoice page in the invoice web view.
    salesListHooks().showInvoicePage = [](QWidget* context, ProviderContainer& c, QString url, QString title,
                                          qint64 saleId) -> QCoro::Task<void> {
        auto* dialog = new InvoiceWebViewDialogDesktop(saleDocumentPrintingFor(c), url, title, saleId, context);
        co_await runDialog(dialog);
    };
    // The sales lists of the pane: one screen per list kind.
    for (const auto& [key, kind] : {std::pair{"all_sales", SalesListKind::allSales}, std::pair{"list_pos", SalesListKind::pos},
                                    std::pair{"list_drafts", SalesListKind::drafts},
                                    std::pair{"list_quotations", SalesListKind::quotations},
                                    std::pair{"shipments", SalesListKind::shipments}}) {
        const SalesListKind k = kind;
        screens.registerScreen(QString::fromLatin1(key), [k](ProviderContainer& c) { return new SalesListScreenDesktop(c, k); });
    }
    // The paged list of final sales (the dashboard's quick action).
    screens.registerScreen(QStringLiteral("sells"), [](ProviderContainer& c) { return new SellsScreenDesktop(c); });
    screens.registerScreen(QStringLiteral("sell_return_list"),
                           [](ProviderContainer& c) { return new SellReturnListScreenDesktop(c); });
    screens.registerScreen(QStringLiteral("expense_categories"),
                           [](ProviderContainer& c) { return new ExpenseCategoriesScreenDesktop(c); });
    screens.registerScreen(QStringLiteral("customer_groups"),
                           [](ProviderContainer& c) { return new CustomerGroupListScreenDesktop(c); });
    screens.registerScreen(QStringLiteral("invoice_settings_main"),
                           [](ProviderContainer& c) { return new InvoiceLayoutsScreen(c); });
    // Discount rules and tax rates.
    screens.registerScreen(QStringLiteral("discounts"), [](ProviderContainer& c) { return new DiscountListScreenDesktop(c); });
    screens.registerScreen(QStringLiteral("tax_rates_settings"), [](ProviderContainer& c) { return new TaxRatesScreenDesktop(c); });
    registerMasterDataScreens(screens);
    // Stock adjustments and transfers.
    screens.registerScreen(QStringLiteral("stock_adjustment_list"),
                           [](ProviderContainer& c) { return new StockAdjustmentsScreenDesktop(c); });
    screens.registerScreen(QStringLiteral("stock_transfer_list"),
                           [](ProviderContainer& c) { return new StockTransfersScreenDesktop(c); });
    // The roles and the commission agents of the user-management section.
    screens.registerScreen(QStringLiteral("roles_list"), [](ProviderContainer& c) { return new RoleListScreenDesktop(c); });
    screens.registerScreen(QStringLiteral("user_list"), [](ProviderContainer& c) { return new UserListScreenDesktop(c); });
    screens.registerScreen(QStringLiteral("sales_commission_agents"),
                           [](ProviderContainer& c) { return new SalesCommissionAgentListScreenDesktop(c); });
    registerProductScreens(screens);
    // Barcode label settings of the settings section.
    registerBarcodeScreens(screens);
    // The purchase form and the purchase-side lists.
    registerPurchaseScreens(screens);
    // The business settings: the server's form, the native screen in its place.
    screens.registerScreen(QStringLiteral("business_settings_main"), [](ProviderContainer& c) {
        return new WebFormScreen(c, QStringLiteral("business-settings"), S::of(nullptr).settings_title(),
                                 [](ProviderContainer& cc, QWidget* parent) { return new BusinessSettingsScreenDesktop(cc, parent); });
    });
}
