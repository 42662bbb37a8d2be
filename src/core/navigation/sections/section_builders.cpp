/*
 * Turns the user's rights, the enabled modules, the connection state and the entries declared by
 * features into the rows of the navigation pane. A build() pairs a visibility test with the
 * entries the section makes itself, and entriesOf() adds the declared ones that pass their rule
 * and sorts the lot by order. Screens are not made at this point: an entry carries a factory that
 * makes its screen when run. The builders hold references to the config, the item builder and the
 * catalogue, so those must outlive them, while the callbacks stored in entries carry copies.
 */
#include "core/navigation/sections/section_builders.h"

#include "core/navigation/navigation_screens.h"
#include "core/providers/provider_container.h"
#include "core/theme/glyphs.h"
#include "core/widgets/placeholder_screen.h"
#include "generated/l10n/s.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>

namespace {
// The widget is made without a parent, so whoever runs the factory has to take ownership of it.
QWidget* placeholderScreen(const QString& title, char16_t glyph, const QString& description)
{
    // Read when the screen is made, not when the pane is built, so the icon takes the highlight
    // colour in force at that moment.
    const QColor accent = QApplication::palette().color(QPalette::Highlight);
    return new PlaceholderScreen(title, glyphs::icon(glyph, accent, 64), description);
}

// The literals passed in include Arabic text, which a Latin-1 conversion would garble.
QString str(const char* text) { return QString::fromUtf8(text); }
} // namespace

// ---- common ----------------------------------------------------------------

PaneEntry SectionBuilder::item(const QString& key, const QString& title, char16_t glyph) const
{
    ProviderContainer* container = config_.context().container;
    // Captures copies and the container pointer, not `this`, so the factory may run after the
    // builder is gone; the container itself must still be alive then. The key is looked up on each
    // run, so a screen registered after the pane was built is still found.
    ScreenFactory screen = [container, key, title, glyph]() -> QWidget* {
        if (container) {
            if (QWidget* w = container->read(navigationScreensProvider).create(key, *container))
                return w;
        }
        // Reached without a container, or when create() gives null for the key: the user gets a
        // page with the entry's own title and no description.
        return placeholderScreen(title, glyph, QString());
    };
    return items_.buildPaneItem(std::move(screen), glyph, key, title);
}

// `title` labels the row in the pane and `placeholderTitle` heads the page, so the two may differ.
// The key is not looked up among the registered screens, so registering one under it does not
// replace the placeholder.
PaneEntry SectionBuilder::placeholder(const QString& key, const QString& title, char16_t glyph,
                                      const QString& placeholderTitle, const QString& description) const
{
    return items_.buildPaneItem([placeholderTitle, glyph, description] {
        return placeholderScreen(placeholderTitle, glyph, description);
    }, glyph, key, title);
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
        // Calling an empty std::function throws, so without a handler in the context the entry
        // does nothing when clicked.
        if (open)
            open();
    };
}

bool SectionBuilder::has(const char* permission) const { return config_.hasPermission(str(permission)); }

// One right out of the list is enough; where several are needed together, callers join has() calls
// with &&.
bool SectionBuilder::any(std::initializer_list<const char*> permissions) const
{
    QStringList names;
    for (const char* p : permissions)
        names.append(str(p));
    return config_.hasAnyPermission(names);
}

bool SectionBuilder::module(const char* name) const { return config_.isModuleEnabled(str(name)); }

// `entries` arrives holding the section's own entries, and the declared ones are appended behind
// them. On equal order the section's own therefore come first: an own entry at 20 stands before a
// declared one at 20, and a declared 30 falls between own entries at 20 and 40.
PaneEntries SectionBuilder::entriesOf(PaneSection section, std::vector<PlacedEntry> entries) const
{
    // Without a container there are no declarations to read, and the result is the section's own
    // entries, still sorted.
    if (ProviderContainer* container = config_.context().container) {
        for (const PaneEntryDef& def : container->read(navigationScreensProvider).paneEntries()) {
            // The rule is tested now, so a change of rights or connection shows only after the
            // section is built again. `title` is a pointer to a catalogue method, called on s_ for
            // the text in its language; when null, fixedTitle is used as it stands.
            if (def.section == section && def.rule.shows(config_))
                entries.push_back({def.order, item(def.key, def.title ? (s_.*def.title)() : def.fixedTitle, def.glyph)});
        }
    }
    // Stable: entries of one place keep the order of their declaration.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PlacedEntry& a, const PlacedEntry& b) { return a.order < b.order; });
    // The order numbers have done their work after the sort, so only the entries are handed on.
    PaneEntries out;
    out.reserve(entries.size());
    for (PlacedEntry& e : entries)
        out.push_back(std::move(e.entry));
    return out;
}

// ---- sections --------------------------------------------------------------
//
// The entries that open a feature's screen are declared by that feature
// (PaneEntryDef, from its *_feature.cpp). A section holds its header, the
// rights that show the whole section, and the entries that no feature's
// screen stands behind: the actions that open the point of sale or the
// browser, and the placeholders of pages this program does not hold.
// Its own entries take places on the scale the features' entries use (tens,
// in the pane's order), so that both interleave.

PaneEntries CoreSectionBuilder::build() const
{
    // No header and no right for the whole section: what shows depends on the rule of each
    // declared entry alone.
    return entriesOf(PaneSection::core, {});
}

PaneEntries UserManagementSectionBuilder::build() const
{
    // The lambda captures `this`, as in the sections below, so it must run while the builder is
    // alive and must not be kept in an entry.
    return items_.buildSection(u'\uEE7F', s_.userManagement(), [this] {
        return entriesOf(PaneSection::userManagement, {});
    }, config_.hasAnyPermission(NavigationConfig::userManagementPermissions()));
}

PaneEntries ContactSectionBuilder::build() const
{
    return items_.buildSection(u'\uEE7D', s_.home_pane_header_contacts(), [this] {
        return entriesOf(PaneSection::contacts, {});
    }, config_.hasAnyPermission(NavigationConfig::contactPermissions()));
}

PaneEntries InventorySectionBuilder::build() const
{
    return items_.buildSection(u'\uE9FD', s_.home_pane_header_inventory(), [this] {
        return entriesOf(PaneSection::inventory, {});
    }, config_.hasAnyPermission(NavigationConfig::inventoryPermissions()));
}

PaneEntries PurchaseSectionBuilder::build() const
{
    return items_.buildSection(u'\uEF69', s_.home_pane_header_purchases(), [this] {
        return entriesOf(PaneSection::purchases, {});
    }, config_.hasAnyPermission(NavigationConfig::purchasePermissions()));
}

PaneEntries SalesSectionBuilder::build() const
{
    return items_.buildSection(u'\uEBC2', s_.sellMenu_sell(), [this] {
        // The actions open the point of sale or the browser, not a screen of
        // a feature: they are the section's own, between the features' lists.
        std::vector<PlacedEntry> own;
        // One function copied into four entries: they differ in key, title and icon, but a click
        // on any of them opens the point of sale the same way.
        const std::function<void()> pos = openPos();
        if (has("direct_sell.access"))
            own.push_back({20, action(QStringLiteral("add_sale"), s_.sellMenu_addSale(), u'\uE917', pos)});
        if (has("sell.create"))
            own.push_back({40, action(QStringLiteral("pos_action"), QStringLiteral("POS"), u'\uEF66', pos)});
        // Drafts and quotations need either right. A user with only direct_sell.access gets places
        // 20, 50 and 70; one with only sell.create gets 40, 50 and 70, plus 120 while online.
        if (any({"sell.create", "direct_sell.access"}))
            own.push_back({50, action(QStringLiteral("add_draft"), s_.sellMenu_addDraft(), u'\uEB76', pos)});
        if (any({"sell.create", "direct_sell.access"}))
            own.push_back({70, action(QStringLiteral("add_quotation"), s_.sellMenu_addQuotation(), u'\uEE99', pos)});
        if (has("sell.create") && online()) {
            // A copy, because the action runs on a later click, when the builder and its config
            // reference may be gone.
            const NavigationContext context = config_.context();
            const auto importSales = [context] {
                if (context.openUrl)
                    context.openUrl(context.baseUrl + QStringLiteral("/import-sales"));
            };
            own.push_back(
                {120, action(QStringLiteral("import_sales"), s_.sellMenu_importSales(), u'\uEB78', importSales)});
        }
        if (module("subscription") && has("direct_sell.access") && online())
            own.push_back({130, placeholder(QStringLiteral("subscriptions"), s_.subscriptions(), u'\uEA7E',
                                            str("الاشتراكات"), str("إدارة اشتراكات العملاء والخطط المتاحة"))});
        return entriesOf(PaneSection::sales, std::move(own));
    }, config_.hasAnyPermission(NavigationConfig::salesPermissions()));
}

PaneEntries StockSectionBuilder::build() const
{
    // No header of its own: the entries join the group of the section before.
    if (!config_.hasAnyPermission(NavigationConfig::stockPermissions()))
        return {};
    // With no buildSection() call to take a visibility flag, the rights are tested above by hand;
    // dropping that test would leave only the entries' own rules.
    return entriesOf(PaneSection::stock, {});
}

PaneEntries ExpenseSectionBuilder::build() const
{
    return items_.buildSection(u'\uF0AE', s_.expenses(), [this] {
        return entriesOf(PaneSection::expenses, {});
    }, config_.hasAnyPermission(NavigationConfig::expensePermissions()));
}

PaneEntries AccountingSectionBuilder::build() const
{
    return items_.buildSection(u'\uF0A3', s_.paymentAccounts(), [this] {
        std::vector<PlacedEntry> own;
        // These placeholders carry no tests of their own: the section's condition below, which
        // needs the right, the module and a connection together, covers them all.
        own.push_back({10, placeholder(QStringLiteral("list_accounts"), s_.listAccounts(), u'\uF0B2',
                                       str("قائمة الحسابات"), str("عرض وإدارة جميع الحسابات المالية"))});
        own.push_back({20, placeholder(QStringLiteral("balance_sheet"), s_.balanceSheet(), u'\uEB60',
                                       str("الميزانية العمومية"), str("عرض تفصيلي للأصول والخصوم"))});
        own.push_back({30, placeholder(QStringLiteral("trial_balance"), s_.trialBalance(), u'\uEB72',
                                       str("ميزان المراجعة"), str("ملخص الحسابات المدينة والدائنة"))});
        own.push_back({40, placeholder(QStringLiteral("cash_flow"), s_.cashFlow(), u'\uE97F', str("التدفق النقدي"),
                                       str("تتبع حركة الأموال الواردة والصادرة"))});
        own.push_back({50, placeholder(QStringLiteral("payment_account_report"), s_.paymentAccountReport(),
                                       u'\uEB66', str("تقرير حسابات الدفع"), str("تقارير تفصيلية عن عمليات الدفع"))});
        return entriesOf(PaneSection::accounting, std::move(own));
    }, has("account.access") && module("account") && online());
}

PaneEntries ReportsSectionBuilder::build() const
{
    // The flag is a plain true, so rights on reports are enforced only by the rules of the
    // declared entries; one declared without a rule shows to everyone.
    return items_.buildSection(u'\uEB76', s_.home_pane_header_reports(), [this] {
        // Every report entry is declared by the feature behind it.
        return entriesOf(PaneSection::reports, {});
    }, true);
}

PaneEntries SettingsSectionBuilder::build() const
{
    return items_.buildSection(u'\uEF46', s_.settings(), [this] {
        std::vector<PlacedEntry> own;
        // Module, right and connection must all hold, though either product right will do. Places
        // 90 and 100 leave the lower tens to declared entries.
        if (module("modifiers") && any({"product.view", "product.create"}) && online())
            own.push_back({90, placeholder(QStringLiteral("modifiers_settings"), s_.modifiers(), u'\uED42',
                                           str("المعدلات"), str("إدارة معدلات المنتجات والخيارات الإضافية"))});
        if (module("types_of_service") && has("access_types_of_service") && online())
            own.push_back({100, placeholder(QStringLiteral("types_of_service_settings"), s_.typesOfService(),
                                            u'\uEEE9', str("أنواع الخدمة"), str("تصنيف وإدارة أنواع الخدمات المقدمة"))});
        return entriesOf(PaneSection::settings, std::move(own));
    }, true);
}

PaneEntries EssentialsCrmSectionBuilder::build() const
{
    // Offline, both modules are left out before any right is looked at, so the tests below need
    // not ask about the connection.
    if (!online())
        return {};

    // The entries of both modules are declared by their parts (modules/essentials,
    // modules/crm) with the rights that show each; a section opens for a user
    // who holds any of the module's rights, whichever entries those show (the
    // holidays and the to-dos show to everyone who sees the section).
    const bool essentials = module("essentials") &&
                            any({"essentials.add_allowance_and_deduction", "essentials.view_allowance_and_deduction",
                                 "essentials.crud_all_attendance", "essentials.view_own_attendance",
                                 "essentials.allow_users_for_attendance_from_api", "essentials.crud_all_leave",
                                 "essentials.crud_own_leave", "essentials.approve_leave", "essentials.crud_leave_type",
                                 "essentials.view_message", "essentials.create_message", "essentials.view_all_payroll",
                                 "essentials.create_payroll", "essentials.update_payroll", "essentials.delete_payroll",
                                 "essentials.access_sales_target", "essentials.add_todos", "essentials.edit_todos",
                                 "essentials.delete_todos", "essentials.assign_todos", "essentials.crud_department",
                                 "essentials.crud_designation"});
    PaneEntries out = items_.buildSection(u'\uEEFC', s_.essentials(), [this] {
        return entriesOf(PaneSection::essentials, {});
    }, essentials);

    // Tested apart from the Essentials flag, so a user with rights in only one of the two modules
    // still gets that module's section.
    const bool crmShown = module("crm") && any({"crm.view_leads", "crm.access_all_leads", "crm.access_own_leads",
                                                "crm.view_follow_ups", "crm.view_call_logs", "crm.access_all_schedule",
                                                "crm.access_own_schedule"});
    PaneEntries crm = items_.buildSection(u'\uEAE7', s_.home_pane_header_crm(), [this] {
        return entriesOf(PaneSection::crm, {});
    }, crmShown);
    // Appended after the Essentials entries, which fixes the order of the two sections; `crm` is
    // not used again once its entries are moved out.
    for (PaneEntry& e : crm)
        out.push_back(std::move(e));
    return out;
}

// PaneSection has no value for the footer, so features cannot declare entries for it; new ones
// would have to be made in the lambda.
PaneEntries FooterSectionBuilder::build() const
{
    // No additional tools yet: the section yields nothing.
    return items_.buildSection(u'\uEB00', s_.additional_tools(), [] { return PaneEntries{}; }, true);
}
