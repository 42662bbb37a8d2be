#include "core/navigation/sections/section_builders.h"

#include "core/navigation/navigation_screens.h"
#include "core/providers/provider_container.h"
#include "core/theme/glyphs.h"
#include "core/widgets/placeholder_screen.h"
#include "generated/l10n/s.h"

#include <QApplication>
#include <QPalette>

namespace {
QWidget* placeholderScreen(const QString& title, char16_t glyph, const QString& description)
{
    const QColor accent = QApplication::palette().color(QPalette::Highlight);
    return new PlaceholderScreen(title, glyphs::icon(glyph, accent, 64), description);
}

QString str(const char* text) { return QString::fromUtf8(text); }
} // namespace

// ---- common ----------------------------------------------------------------

PaneEntry SectionBuilder::item(const QString& key, const QString& title, char16_t glyph) const
{
    ProviderContainer* container = config_.context().container;
    ScreenFactory screen = [container, key, title, glyph]() -> QWidget* {
        if (container) {
            if (QWidget* w = container->read(navigationScreensProvider).create(key, *container))
                return w;
        }
        return placeholderScreen(title, glyph, QString());
    };
    return items_.buildPaneItem(std::move(screen), glyph, key, title);
}

PaneEntry SectionBuilder::placeholder(const QString& key, const QString& title, char16_t glyph,
                                      const QString& placeholderTitle, const QString& description) const
{
    return items_.buildPaneItem([placeholderTitle, glyph, description] {
        return placeholderScreen(placeholderTitle, glyph, description);
    }, glyph, key, title);
}

PaneEntry SectionBuilder::webReport(const WebReportDef& def, char16_t glyph) const
{
    ProviderContainer* container = config_.context().container;
    ScreenFactory screen = [container, def, glyph]() -> QWidget* {
        if (container) {
            if (QWidget* w = container->read(navigationScreensProvider).createWebReport(def, *container))
                return w;
        }
        return placeholderScreen(def.title, glyph, def.path);
    };
    return items_.buildPaneItem(std::move(screen), glyph, QStringLiteral("web_report_") + def.key, def.title);
}

PaneEntry SectionBuilder::action(const QString& key, const QString& title, char16_t glyph,
                                 std::function<void()> onTap) const
{
    return items_.buildActionItem(glyph, key, std::move(onTap), title);
}

std::function<void()> SectionBuilder::openPos() const
{
    // The entries outlive the builders: they keep their own copy of the action.
    return [open = config_.context().openPos] {
        if (open)
            open();
    };
}

bool SectionBuilder::has(const char* permission) const { return config_.hasPermission(str(permission)); }

bool SectionBuilder::any(std::initializer_list<const char*> permissions) const
{
    QStringList names;
    for (const char* p : permissions)
        names.append(str(p));
    return config_.hasAnyPermission(names);
}

bool SectionBuilder::module(const char* name) const { return config_.isModuleEnabled(str(name)); }

// ---- sections --------------------------------------------------------------

PaneEntries CoreSectionBuilder::build() const
{
    PaneEntries out;
    if (has("dashboard.data") || config_.permissions().isEmpty())
        out.push_back(item(QStringLiteral("home_dashboard"), s_.home_pane_dashboard(), u'\uECB5'));
    out.push_back(item(QStringLiteral("queued_ops"), s_.home_pane_queuedOps(), u'\uEB14'));
    return out;
}

PaneEntries UserManagementSectionBuilder::build() const
{
    return items_.buildSection(u'\uEE7F', s_.userManagement(), [this] {
        PaneEntries out;
        if (has("user.view"))
            out.push_back(item(QStringLiteral("user_list"), s_.home_pane_users(), u'\uEE55'));
        if (has("roles.view"))
            out.push_back(item(QStringLiteral("roles_list"), s_.roles(), u'\uF05D'));
        if (has("user.create"))
            out.push_back(item(QStringLiteral("sales_commission_agents"), s_.salesCommissionAgents(), u'\uF067'));
        return out;
    }, config_.hasAnyPermission(NavigationConfig::userManagementPermissions()));
}

PaneEntries ContactSectionBuilder::build() const
{
    return items_.buildSection(u'\uEE7D', s_.home_pane_header_contacts(), [this] {
        PaneEntries out;
        if (any({"supplier.view", "supplier.view_own"}))
            out.push_back(item(QStringLiteral("suppliers_list"), s_.home_pane_suppliers(), u'\uF03B'));
        if (any({"customer.view", "customer.view_own"})) {
            out.push_back(item(QStringLiteral("customers_list"), s_.home_pane_customers(), u'\uEE7D'));
            out.push_back(item(QStringLiteral("customer_groups"), s_.customerGroups(), u'\uF056'));
        }
        return out;
    }, config_.hasAnyPermission(NavigationConfig::contactPermissions()));
}

PaneEntries InventorySectionBuilder::build() const
{
    return items_.buildSection(u'\uE9FD', s_.home_pane_header_inventory(), [this] {
        PaneEntries out;
        if (has("product.view"))
            out.push_back(item(QStringLiteral("product_list"), s_.home_pane_products(), u'\uE9F8'));
        if (any({"unit.view", "unit.create"}))
            out.push_back(item(QStringLiteral("units_list"), s_.home_pane_units(), u'\uEEFD'));
        if (any({"category.view", "category.create"}))
            out.push_back(item(QStringLiteral("categories_list"), s_.home_pane_categories(), u'\uEA83'));
        if (any({"brand.view", "brand.create"}))
            out.push_back(item(QStringLiteral("brands_list"), s_.brands(), u'\uEFD9'));
        if (any({"product.view", "product.create"}))
            out.push_back(item(QStringLiteral("warranties_list"), s_.warranties(), u'\uEF5F'));
        return out;
    }, config_.hasAnyPermission(NavigationConfig::inventoryPermissions()));
}

PaneEntries PurchaseSectionBuilder::build() const
{
    return items_.buildSection(u'\uEF69', s_.home_pane_header_purchases(), [this] {
        PaneEntries out;
        if (any({"purchase_requisition.view_all", "purchase_requisition.view_own"}))
            out.push_back(item(QStringLiteral("purchase_requisition_list"), s_.home_pane_purchaseRequisition(),
                               u'\uEAAB'));
        if (any({"purchase_order.view_all", "purchase_order.view_own"}))
            out.push_back(item(QStringLiteral("purchase_order_list"), s_.home_pane_purchaseOrder(), u'\uEB76'));
        if (any({"purchase.view", "view_own_purchase", "purchase.create"}))
            out.push_back(item(QStringLiteral("purchase_list"), s_.home_pane_purchaseList(), u'\uEEB1'));
        if (has("purchase.create"))
            out.push_back(item(QStringLiteral("add_purchase"), s_.addPurchase(), u'\uEF67'));
        if (any({"purchase.view", "purchase.update"}))
            out.push_back(item(QStringLiteral("purchase_return_list"), s_.listPurchaseReturn(), u'\uE9FF'));
        return out;
    }, config_.hasAnyPermission(NavigationConfig::purchasePermissions()));
}

PaneEntries SalesSectionBuilder::build() const
{
    return items_.buildSection(u'\uEBC2', s_.sellMenu_sell(), [this] {
        PaneEntries out;
        const std::function<void()> pos = openPos();
        if (any({"sell.view", "direct_sell.view", "direct_sell.access", "view_own_sell_only",
                 "view_commission_agent_sell"}))
            out.push_back(item(QStringLiteral("all_sales"), s_.sellMenu_allSales(), u'\uEEC1'));
        if (has("direct_sell.access"))
            out.push_back(action(QStringLiteral("add_sale"), s_.sellMenu_addSale(), u'\uE917', pos));
        if (any({"sell.view", "view_own_sell_only"}))
            out.push_back(item(QStringLiteral("list_pos"), s_.sellMenu_listPos(), u'\uEEC5'));
        if (has("sell.create"))
            out.push_back(action(QStringLiteral("pos_action"), QStringLiteral("POS"), u'\uEF66', pos));
        if (any({"sell.create", "direct_sell.access"}))
            out.push_back(action(QStringLiteral("add_draft"), s_.sellMenu_addDraft(), u'\uEB76', pos));
        if (any({"draft.view_all", "draft.view_own"}))
            out.push_back(item(QStringLiteral("list_drafts"), s_.sellMenu_listDrafts(), u'\uEB60'));
        if (any({"sell.create", "direct_sell.access"}))
            out.push_back(action(QStringLiteral("add_quotation"), s_.sellMenu_addQuotation(), u'\uEE99', pos));
        if (any({"quotation.view_all", "quotation.view_own"}))
            out.push_back(item(QStringLiteral("list_quotations"), s_.sellMenu_listQuotations(), u'\uEE93'));
        if (any({"access_sell_return", "access_own_sell_return"}))
            out.push_back(item(QStringLiteral("sell_return_list"), s_.sellMenu_listSellReturn(), u'\uF04B'));
        if (any({"access_shipping", "access_own_shipping", "access_commission_agent_shipping"}))
            out.push_back(item(QStringLiteral("shipments"), s_.sellMenu_shipments(), u'\uF03D'));
        if (has("discount.access") && online())
            out.push_back(item(QStringLiteral("discounts"), s_.home_pane_discounts(), u'\uEE59'));
        if (has("sell.create") && online()) {
            const NavigationContext context = config_.context();
            out.push_back(action(QStringLiteral("import_sales"), s_.sellMenu_importSales(), u'\uEB78', [context] {
                if (context.openUrl)
                    context.openUrl(context.baseUrl + QStringLiteral("/import-sales"));
            }));
        }
        if (module("subscription") && has("direct_sell.access") && online())
            out.push_back(placeholder(QStringLiteral("subscriptions"), s_.subscriptions(), u'\uEA7E',
                                      str("الاشتراكات"), str("إدارة اشتراكات العملاء والخطط المتاحة")));
        return out;
    }, config_.hasAnyPermission(NavigationConfig::salesPermissions()));
}

PaneEntries StockSectionBuilder::build() const
{
    // No header of its own: the entries join the group of the section before.
    if (!config_.hasAnyPermission(NavigationConfig::stockPermissions()))
        return {};
    return {item(QStringLiteral("stock_transfer_list"), s_.stock_transfer(), u'\uE981'),
            item(QStringLiteral("stock_adjustment_list"), s_.stock_adjustments(), u'\uEB8C')};
}

PaneEntries ExpenseSectionBuilder::build() const
{
    return items_.buildSection(u'\uF0AE', s_.expenses(), [this] {
        PaneEntries out;
        out.push_back(item(QStringLiteral("expense_list"), s_.home_pane_expenses(), u'\uEA6F'));
        if (any({"expense.add", "expense.edit"}))
            out.push_back(item(QStringLiteral("expense_categories"), s_.expenseCategories(), u'\uEA82'));
        return out;
    }, config_.hasAnyPermission(NavigationConfig::expensePermissions()));
}

PaneEntries AccountingSectionBuilder::build() const
{
    if (!(has("account.access") && module("account") && online()))
        return {};
    PaneEntries out;
    out.push_back(items_.buildHeader(s_.paymentAccounts(), u'\uF0A3'));
    out.push_back(placeholder(QStringLiteral("list_accounts"), s_.listAccounts(), u'\uF0B2', str("قائمة الحسابات"),
                              str("عرض وإدارة جميع الحسابات المالية")));
    out.push_back(placeholder(QStringLiteral("balance_sheet"), s_.balanceSheet(), u'\uEB60',
                              str("الميزانية العمومية"), str("عرض تفصيلي للأصول والخصوم")));
    out.push_back(placeholder(QStringLiteral("trial_balance"), s_.trialBalance(), u'\uEB72', str("ميزان المراجعة"),
                              str("ملخص الحسابات المدينة والدائنة")));
    out.push_back(placeholder(QStringLiteral("cash_flow"), s_.cashFlow(), u'\uE97F', str("التدفق النقدي"),
                              str("تتبع حركة الأموال الواردة والصادرة")));
    out.push_back(placeholder(QStringLiteral("payment_account_report"), s_.paymentAccountReport(), u'\uEB66',
                              str("تقرير حسابات الدفع"), str("تقارير تفصيلية عن عمليات الدفع")));
    return out;
}

PaneEntries ReportsSectionBuilder::build() const
{
    PaneEntries entries;
    const auto web = [this, &entries](const char* key, char16_t glyph) {
        const std::optional<WebReportDef> def = findWebReportDef(str(key));
        if (!def)
            return;
        const QStringList& names = def->permissions.isEmpty() ? NavigationConfig::anyReportPermissions()
                                                              : def->permissions;
        // Each name on its own: an admin passes, anyone else needs one of them.
        bool shown = false;
        for (const QString& name : names)
            shown = shown || config_.hasPermission(name);
        if (shown)
            entries.push_back(webReport(*def, glyph));
    };
    web("profit_loss", u'\uEFBD');
    web("purchase_sell", u'\uE981');
    web("tax", u'\uEE59');
    web("contacts", u'\uEE81');
    web("customer_group", u'\uEE55');
    web("stock", u'\uEA01');
    web("stock_expiry", u'\uEA43');
    web("lot", u'\uE9B9');
    if (has("stock_report.view") && module("stock_adjustment"))
        entries.push_back(
            item(QStringLiteral("stock_adjustment_report_main"), s_.home_pane_stockAdjustmentReport(), u'\uEB75'));
    if (has("trending_product_report.view"))
        entries.push_back(item(QStringLiteral("trending_products_report"), s_.trendingProductsReport(), u'\uF033'));
    web("items", u'\uEFE3');
    web("product_purchase", u'\uEF67');
    web("product_sell", u'\uE9B3');
    web("purchase_sale_product", u'\uE94D');
    web("purchase_payment", u'\uEA79');
    web("sell_payment", u'\uEA71');
    web("payment_by_age", u'\uF017');
    if (module("expenses") && has("expense_report.view"))
        entries.push_back(item(QStringLiteral("expense_report_main"), s_.expenseReport(), u'\uEB5C'));
    if (has("register_report.view"))
        entries.push_back(item(QStringLiteral("register_report_main"), s_.registerReport(), u'\uEB57'));
    web("sales_rep", u'\uF063');
    web("monthly", u'\uEA3F');
    web("activity_log", u'\uE90F');

    if (entries.empty())
        return {};
    PaneEntries out;
    out.push_back(items_.buildHeader(s_.home_pane_header_reports(), u'\uEB76'));
    for (PaneEntry& e : entries)
        out.push_back(std::move(e));
    return out;
}

PaneEntries SettingsSectionBuilder::build() const
{
    PaneEntries entries;
    if (has("business_settings.access")) {
        entries.push_back(
            item(QStringLiteral("business_settings_main"), s_.home_pane_footer_businessSettings(), u'\uEF46'));
        entries.push_back(item(QStringLiteral("business_locations_settings"), s_.businessLocations(), u'\uED26'));
    }
    if (has("invoice_settings.access") && online())
        entries.push_back(item(QStringLiteral("invoice_settings_main"), s_.invoiceSettings(), u'\uEEC5'));
    if (has("invoice_settings.access")) {
        entries.push_back(item(QStringLiteral("invoice_settings_main_offline"), s_.invoiceSettingsOFF(), u'\uEEC5'));
        entries.push_back(item(QStringLiteral("printer_settings"), s_.settings_printer_title(), u'\uE749'));
    }
    // Offline too: the page says the settings need the server, and lists
    // them again once it is reached.
    if (has("barcode_settings.access"))
        entries.push_back(item(QStringLiteral("barcode_settings_main"), s_.barcodeSettings(), u'\uEF0E'));
    if (any({"tax_rate.view", "tax_rate.create"}) && online())
        entries.push_back(item(QStringLiteral("tax_rates_settings"), s_.taxRates(), u'\uEDCC'));
    if (module("tables") && has("access_tables") && online())
        entries.push_back(item(QStringLiteral("tables_settings"), s_.home_pane_tables(), u'\uEEFB'));
    if (module("modifiers") && any({"product.view", "product.create"}) && online())
        entries.push_back(placeholder(QStringLiteral("modifiers_settings"), s_.modifiers(), u'\uED42',
                                      str("المعدلات"), str("إدارة معدلات المنتجات والخيارات الإضافية")));
    if (module("types_of_service") && has("access_types_of_service") && online())
        entries.push_back(placeholder(QStringLiteral("types_of_service_settings"), s_.typesOfService(), u'\uEEE9',
                                      str("أنواع الخدمة"), str("تصنيف وإدارة أنواع الخدمات المقدمة")));
    if (entries.empty())
        return {};
    PaneEntries out;
    out.push_back(items_.buildHeader(s_.settings(), u'\uEF46'));
    for (PaneEntry& e : entries)
        out.push_back(std::move(e));
    return out;
}

PaneEntries EssentialsCrmSectionBuilder::build() const
{
    PaneEntries out;
    if (!online())
        return out;

    PaneEntries hr;
    if (module("essentials") && config_.hasAnyPermission(NavigationConfig::essentialsPermissions())) {
        if (any({"essentials.add_allowance_and_deduction", "essentials.view_allowance_and_deduction"}))
            hr.push_back(item(QStringLiteral("ess_allowances"), s_.home_pane_allowances(), u'\uEA6B'));
        if (any({"essentials.crud_all_attendance", "essentials.view_own_attendance"}))
            hr.push_back(item(QStringLiteral("ess_attendance"), s_.home_pane_attendance(), u'\uEA47'));
        hr.push_back(item(QStringLiteral("ess_holidays"), s_.home_pane_holidays(), u'\uEA38'));
        if (any({"essentials.crud_all_leave", "essentials.crud_own_leave"}))
            hr.push_back(item(QStringLiteral("ess_leaves"), s_.home_pane_leaveRequests(), u'\uED3D'));
        if (has("essentials.crud_leave_type"))
            hr.push_back(item(QStringLiteral("ess_leave_types"), s_.leaveTypeList_title(), u'\uED3D'));
        if (any({"essentials.view_message", "essentials.create_message"}))
            hr.push_back(item(QStringLiteral("ess_messages"), s_.home_pane_messages(), u'\uED96'));
        if (has("essentials.view_all_payroll"))
            hr.push_back(item(QStringLiteral("ess_payrolls"), s_.home_pane_payrolls(), u'\uF0A9'));
        if (has("essentials.access_sales_target"))
            hr.push_back(item(QStringLiteral("ess_sales_targets"), s_.home_pane_salesTargets(), u'\uEE75'));
        if (config_.isUserAdmin())
            hr.push_back(item(QStringLiteral("ess_shifts"), s_.home_pane_shifts(), u'\uEAB1'));
        hr.push_back(item(QStringLiteral("ess_todos"), s_.home_pane_todos(), u'\uEFE3'));
    }
    if (!hr.empty()) {
        out.push_back(items_.buildHeader(s_.essentials(), u'\uEEFC'));
        for (PaneEntry& e : hr)
            out.push_back(std::move(e));
    }

    PaneEntries crm;
    if (module("crm") && config_.hasAnyPermission(NavigationConfig::crmPermissions())) {
        if (any({"crm.view_leads", "crm.access_all_leads", "crm.access_own_leads"}))
            crm.push_back(item(QStringLiteral("crm_leads"), s_.home_pane_leads(), u'\uEE7F'));
        if (has("crm.view_follow_ups"))
            crm.push_back(item(QStringLiteral("crm_followups"), s_.home_pane_followUps(), u'\uEE87'));
        if (has("crm.view_call_logs"))
            crm.push_back(item(QStringLiteral("crm_calllogs"), s_.home_pane_callLogs(), u'\uEA4D'));
    }
    if (!crm.empty()) {
        out.push_back(items_.buildHeader(s_.home_pane_header_crm(), u'\uEAE7'));
        for (PaneEntry& e : crm)
            out.push_back(std::move(e));
    }
    return out;
}

PaneEntries FooterSectionBuilder::build() const
{
    // No additional tools yet: the section yields nothing.
    return items_.buildSection(u'\uEB00', s_.additional_tools(), [] { return PaneEntries{}; }, true);
}
