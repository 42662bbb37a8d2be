/*
 * Builds the navigation pane from a JSON profile and a connection flag and compares it with a
 * compact text such as group_Sell{all_sales,list_pos}. ProgramPane holds the provider container
 * with the registered entries, and paneOf builds a pane from it, checks registered entries against
 * their rules and returns the text. The table of profiles covers rights, modules and connectivity;
 * the later tests look at the profile reader, tap handlers, screen lookup, ordering, separators,
 * search numbers, glyphs and translation. The default locale is shared by all of them and decides
 * titles and group keys, so a test that changes it must set it back.
 */
#include "app_registrations.h"
#include "core/navigation/models/navigation_config.h"
#include "core/navigation/navigation_item_builder.h"
#include "core/navigation/navigation_pane_builder.h"
#include "core/navigation/navigation_screens.h"
#include "core/navigation/pane_description.h"
#include "core/providers/provider_container.h"
#include "core/theme/glyphs.h"
#include "generated/l10n/s.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLocale>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {
// Text that does not parse yields an empty object, so a typo in a profile literal behaves like
// "{}" and shows up as a nearly empty pane, not as a parse error.
QJsonObject profile(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// The sandbox's demo business: its administrator and the modules it lists.
const char* kAdmin = R"({"roles":["Admin"],"permissions":[],
    "active_modules":["essentials","crm","stock_adjustment","expenses"]})";
// Several tests below depend on exactly these rights: the search numbers and the count of POS
// actions change when one is added or removed.
const char* kCashier = R"({"roles":["Cashier"],"permissions":["product.view","sell.view","sell.create",
    "customer.view","customer.create","view_cash_register"],"active_modules":["essentials","crm"]})";

// The program's pane: the entries the features declare, each opening a
// placeholder (no screen is registered), and the sections' own. It outlives
// the entries it builds: their screens are looked up in its container.
struct ProgramPane {
    ProgramPane() { registerPaneEntries(container); }
    PaneEntries build(const QJsonObject& p, bool connected, NavigationContext context = {})
    {
        // The context is taken by value, so the caller's handlers are kept and the container's
        // address is written into this copy alone.
        context.container = &container;
        return buildPaneItemsDesktop(context, S::of(nullptr), p, connected);
    }
    ProviderContainer container;
};

// The pane as `expected` was pinned; the entries registered since are
// checked against their registrations.
QString paneOf(const QJsonObject& p, bool connected, const QString& expected)
{
    // S::of gets no widget here and the pane's language follows the default locale. Group keys
    // contain the translated title, so without English a key such as group_Sell would not match
    // the expected text.
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    ProgramPane program;
    const PaneEntries pane = program.build(p, connected);
    const std::vector<PaneEntryDef>& defs = program.container.read(navigationScreensProvider).paneEntries();
    expectRegistrationsFollowTheirRules(pane, defs, keysNamedIn(expected), NavigationConfig(p, connected),
                                        S::of(nullptr));
    return describePinned(pane, defs, expected);
}

// The whole pane, every registered entry checked against its registration.
QString paneOf(const QJsonObject& p, bool connected)
{
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    ProgramPane program;
    const PaneEntries pane = program.build(p, connected);
    expectRegistrationsFollowTheirRules(pane, program.container.read(navigationScreensProvider).paneEntries(), {},
                                        NavigationConfig(p, connected), S::of(nullptr));
    return describePane(pane).join(QLatin1Char(' '));
}
} // namespace

struct PaneCase {
    // Becomes the suffix of the test's name, so googletest needs it to be unique in the table and
    // made of ASCII letters, digits or underscores.
    const char* name;
    const char* profile;
    bool connected;
    // Entry keys in pane order, separated by spaces; a group is written as its key with its
    // entries in braces. Order counts, since the whole string is compared.
    QString expected;
};

class NavigationPaneTable : public ::testing::TestWithParam<PaneCase>
{
};

TEST_P(NavigationPaneTable, ShowsExactlyTheReachableEntries)
{
    const PaneCase& c = GetParam();
    // Converted to std::string so that a mismatch is printed as readable text.
    EXPECT_EQ(paneOf(profile(c.profile), c.connected, c.expected).toStdString(), c.expected.toStdString());
}

// Neighbouring rows often differ in one condition: essentials.crud_leave_type gives
// group_Essentials with the module on and a connection, but queued_ops alone when either is
// missing. AdminNoModules derives its text from panes::kAdminOnline by cutting pieces out.
// QString::remove does nothing when the piece is not found, so a change to the order or keys of
// those entries in the constant must be repeated in the pieces here.
INSTANTIATE_TEST_SUITE_P(
    Profiles, NavigationPaneTable,
    ::testing::Values(
        PaneCase{"AdminOnline", kAdmin, true, panes::kAdminOnline},
        PaneCase{"AdminOffline", kAdmin, false, panes::kAdminOffline},
        PaneCase{"CashierOnline", kCashier, true, panes::kCashierOnline},
        PaneCase{"CashierOffline", kCashier, false, panes::kCashierOffline},
        // No profile value: Pending Sync alone (an empty permission list grants nothing).
        PaneCase{"Empty", "{}", true, QStringLiteral("queued_ops")},
        // Role names compare exactly: "admin" is nobody special.
        PaneCase{"LowerCaseAdmin", R"({"roles":["admin","Admin#2"],"permissions":[]})", true,
                 QStringLiteral("queued_ops")},
        PaneCase{"DashboardRight", R"({"permissions":["dashboard.data"]})", true,
                 QStringLiteral("home_dashboard queued_ops")},
        // Only actions in the sales section: no group, the actions stand alone.
        PaneCase{"OnlySellCreate", R"({"permissions":["sell.create"]})", true,
                 QStringLiteral("queued_ops pos_action add_draft add_quotation import_sales")},
        // Warranties come with the product rights, not with any catalogue right.
        PaneCase{"UnitRightAlone", R"({"permissions":["unit.view"]})", true, QStringLiteral("queued_ops units_list")},
        PaneCase{"ProductCreateShowsWarranties", R"({"permissions":["product.create","brand.view"]})", true,
                 QStringLiteral("queued_ops group_Inventory{brands_list,warranties_list}")},
        // A section with a single entry loses its header.
        PaneCase{"SingleEntrySection", R"({"permissions":["user.view"]})", true,
                 QStringLiteral("queued_ops user_list")},
        // Stock entries join the sales group, after its last entry.
        PaneCase{"StockJoinsSales", R"({"permissions":["sell.view","purchase.view"]})", true,
                 QStringLiteral("queued_ops group_Purchases{purchase_list,purchase_return_list} "
                                "group_Sell{all_sales,list_pos,stock_transfer_list,stock_adjustment_list}")},
        // A web report without permissions of its own goes with any report permission.
        PaneCase{"AnyReportPermission", R"({"permissions":["register_report.view"]})", true,
                 QStringLiteral("queued_ops group_Reports{register_report_main,web_report_activity_log}")},
        // Shifts are for admins only; the holidays and the to-dos come with
        // the section, each other entry with its own rights.
        PaneCase{"EssentialsWithoutAdmin",
                 R"({"permissions":["essentials.crud_leave_type"],"active_modules":["essentials"]})", true,
                 QStringLiteral("queued_ops group_Essentials{ess_holidays,ess_leave_types,ess_todos}")},
        PaneCase{"MessagesAndHolidayManagement",
                 R"({"permissions":["essentials.view_message","essentials.crud_holidays"],"active_modules":["essentials"]})",
                 true, QStringLiteral("queued_ops group_Essentials{ess_holidays,ess_messages,ess_todos}")},
        // A right on the holidays is none of the module's rights: it opens nothing.
        PaneCase{"HolidayRightsAlone",
                 R"({"permissions":["essentials.view_holidays","essentials.crud_holidays"],"active_modules":["essentials"]})",
                 true, QStringLiteral("queued_ops")},
        PaneCase{"EssentialsRightsWithoutTheModule", R"({"permissions":["essentials.crud_leave_type"]})", true,
                 QStringLiteral("queued_ops")},
        PaneCase{"EssentialsOffline",
                 R"({"permissions":["essentials.crud_leave_type"],"active_modules":["essentials"]})", false,
                 QStringLiteral("queued_ops")},
        // Admin with no modules: no HR, CRM, accounting, tables or module reports.
        PaneCase{"AdminNoModules", R"({"roles":["Admin"]})", true,
                 QString(panes::kAdminOnline)
                     .remove(QStringLiteral(" group_Essentials{ess_allowances,ess_attendance,ess_holidays,ess_leaves,"
                                            "ess_leave_types,ess_messages,ess_payrolls,ess_sales_targets,ess_shifts,"
                                            "ess_todos} group_CRM{crm_leads,crm_followups,crm_calllogs}"))
                     .remove(QStringLiteral("stock_adjustment_report_main,"))
                     .remove(QStringLiteral("expense_report_main,"))},
        // Every module on: accounting, subscriptions, tables, modifiers, types of service and module reports.
        PaneCase{"AdminAllModules",
                 R"({"roles":["Admin"],"active_modules":["account","subscription","tables","modifiers",
                     "types_of_service","stock_adjustment","expenses"]})",
                 true,
                 QStringLiteral(
                     "home_dashboard queued_ops "
                     "group_User Management{user_list,roles_list,sales_commission_agents} "
                     "group_Contacts{suppliers_list,customers_list,customer_groups} "
                     "group_Inventory{product_list,units_list,categories_list,brands_list,warranties_list} "
                     "group_Purchases{purchase_requisition_list,purchase_order_list,purchase_list,add_purchase,"
                     "purchase_return_list} "
                     "group_Sell{all_sales,add_sale,list_pos,pos_action,add_draft,list_drafts,add_quotation,"
                     "list_quotations,sell_return_list,shipments,discounts,import_sales,subscriptions,"
                     "stock_transfer_list,stock_adjustment_list} "
                     "group_Expenses{expense_list,expense_categories} "
                     "group_Payment Accounts{list_accounts,balance_sheet,trial_balance,cash_flow,"
                     "payment_account_report} "
                     "group_Reports{web_report_profit_loss,web_report_purchase_sell,web_report_tax,"
                     "web_report_contacts,web_report_customer_group,web_report_stock,web_report_stock_expiry,"
                     "web_report_lot,stock_adjustment_report_main,trending_products_report,web_report_items,"
                     "web_report_product_purchase,web_report_product_sell,web_report_purchase_sale_product,"
                     "web_report_purchase_payment,web_report_sell_payment,web_report_payment_by_age,"
                     "expense_report_main,register_report_main,web_report_sales_rep,web_report_monthly,"
                     "web_report_activity_log} "
                     "group_Settings{business_settings_main,business_locations_settings,invoice_settings_main,"
                     "invoice_settings_main_offline,printer_settings,barcode_settings_main,tax_rates_settings,tables_settings,"
                     "modifiers_settings,types_of_service_settings}")}),
    [](const ::testing::TestParamInfo<PaneCase>& info) { return std::string(info.param.name); });

// The human-resources section opens for any one of the module's rights, and
// whoever sees it sees the holidays and the to-dos; none of them, or the
// module off, shows no entry of it.
TEST(NavigationPane, EachHumanResourcesRightAloneOpensItsSection)
{
    const char* rights[] = {
        "essentials.add_allowance_and_deduction", "essentials.view_allowance_and_deduction",
        "essentials.crud_all_attendance", "essentials.view_own_attendance",
        "essentials.allow_users_for_attendance_from_api", "essentials.crud_all_leave", "essentials.crud_own_leave",
        "essentials.approve_leave", "essentials.crud_leave_type", "essentials.view_message",
        "essentials.create_message", "essentials.view_all_payroll", "essentials.create_payroll",
        "essentials.update_payroll", "essentials.delete_payroll", "essentials.access_sales_target",
        "essentials.add_todos", "essentials.edit_todos", "essentials.delete_todos", "essentials.assign_todos",
        "essentials.crud_department", "essentials.crud_designation",
    };
    // Permissions are pasted into the JSON as they are, so callers supply the quotes:
    // "essentials.add_todos" in quotes with module true gives
    // {"permissions":["essentials.add_todos"],"active_modules":["essentials"]}. With module false
    // the module list is empty. No role is ever set, which is why the shifts must stay hidden.
    const auto pane = [](const QString& permissions, bool module) {
        const QString json = QStringLiteral(R"({"permissions":[%1],"active_modules":[%2]})")
                                 .arg(permissions, module ? QStringLiteral("\"essentials\"") : QString());
        // The temporary byte array lives until the end of the full expression, so the pointer is
        // still good while profile() parses it.
        return paneOf(profile(json.toUtf8().constData()), true);
    };
    for (const char* right : rights) {
        // Adds the right's name to each failure in this round, as the assertions below don't
        // mention it themselves.
        SCOPED_TRACE(right);
        const QString shown = pane(QStringLiteral("\"%1\"").arg(QLatin1String(right)), true);
        // The group header can be relied on because the holidays and the to-dos always come
        // together: a section with at least two entries keeps its header.
        const qsizetype start = shown.indexOf(QStringLiteral("group_Essentials{"));
        ASSERT_GE(start, 0) << shown.toStdString();
        // Cuts from the group's name up to its first closing brace, so entries of other sections
        // can't satisfy or break the checks below.
        const QString section = shown.mid(start, shown.indexOf(QLatin1Char('}'), start) - start);
        EXPECT_TRUE(section.contains(QStringLiteral("ess_holidays"))) << section.toStdString();
        EXPECT_TRUE(section.contains(QStringLiteral("ess_todos"))) << section.toStdString();
        EXPECT_FALSE(section.contains(QStringLiteral("ess_shifts"))) << "shifts are for admins";
        // Looks for the key prefix in the whole pane and not for the group, because a single
        // leftover entry would stand without its header and a search for the group would miss it.
        EXPECT_FALSE(pane(QStringLiteral("\"%1\"").arg(QLatin1String(right)), false).contains(QStringLiteral("ess_")))
            << "the module is off";
    }
    // The module is on here, so it is the rights that keep the section shut: a holiday right, a
    // CRM right and a sales right are none of those in the list above.
    const QString none = pane(QStringLiteral(R"("essentials.view_holidays","crm.view_leads","sell.view")"), true);
    EXPECT_FALSE(none.contains(QStringLiteral("ess_"))) << none.toStdString();
}

TEST(NavigationConfig, ReadsListsLeniently)
{
    // Keys that are absent, null or not lists read as empty lists; non-text elements are skipped.
    const NavigationConfig config(profile(R"({"roles":null,"permissions":"sell.view","active_modules":["crm",3]})"),
                                  false);
    EXPECT_TRUE(config.roles().isEmpty());
    EXPECT_TRUE(config.permissions().isEmpty());
    // The number 3 is dropped while its neighbour "crm" is kept, so one bad element does not spoil
    // the list.
    EXPECT_EQ(config.enabledModules(), QStringList{QStringLiteral("crm")});
    // The permissions value is the bare text "sell.view". It is not taken as a list of one, so the
    // right it names is not granted.
    EXPECT_FALSE(config.hasPermission(QStringLiteral("sell.view")));
    EXPECT_FALSE(config.isModuleEnabled(QStringLiteral("essentials")));
}

TEST(NavigationConfig, AdminPassesPermissionsButNotModulesOrConnectivity)
{
    const NavigationConfig admin(profile(R"({"roles":["Admin"]})"), false);
    const NavigationConfig clerk(profile(R"({"roles":["Clerk"],"permissions":["sell.view"]})"), true);
    // The Admin role passes a permission check by itself, even for a name that exists nowhere; the
    // profile has no permission list at all.
    EXPECT_TRUE(admin.hasPermission(QStringLiteral("anything.at_all")));
    EXPECT_TRUE(admin.hasAnyPermission({}));
    EXPECT_FALSE(admin.isModuleEnabled(QStringLiteral("crm")));
    EXPECT_FALSE(admin.isConnected());
    // An empty list is satisfied by an admin but not by anyone else. A caller that means "no right
    // needed" therefore has to skip the check and not pass an empty list.
    EXPECT_FALSE(clerk.hasAnyPermission({}));
    EXPECT_TRUE(clerk.hasAnyPermission({QStringLiteral("x"), QStringLiteral("sell.view")}));
    // Permission names are compared with case, like role names.
    EXPECT_FALSE(clerk.hasPermission(QStringLiteral("Sell.View")));
}

TEST(NavigationPane, GroupOpensItsFirstPlainEntryAndActionsRunTheirHandlers)
{
    int posOpened = 0;
    QString opened;
    NavigationContext context;
    // The handlers hold references to the local counters, so the entries that carry them must not
    // be tapped after this test returns.
    context.openPos = [&posOpened] { ++posOpened; };
    context.openUrl = [&opened](const QString& url) { opened = url; };
    context.baseUrl = QStringLiteral("https://pos.example.test");
    ProgramPane program;
    const PaneEntries pane = program.build(profile(kCashier), true, context);

    // The sales group is found by its key, and the assertion after it guards the iterator before
    // it is followed.
    const auto sell = std::find_if(pane.begin(), pane.end(), [](const PaneEntry& e) { return e.key == "group_Sell"; });
    ASSERT_NE(sell, pane.end());
    // body() makes a new widget without an owner, so the test takes it over and deletes it.
    std::unique_ptr<QWidget> body(sell->body());
    // A group has no screen of its own: opening it shows the page of its first entry that is not
    // an action, here all_sales. The page is named page_ plus the key, and the content inside it
    // body_ plus the key.
    EXPECT_EQ(body->objectName(), QStringLiteral("page_all_sales"));
    EXPECT_NE(body->findChild<QWidget*>(QStringLiteral("body_all_sales")), nullptr);

    // Taps all actions of the group. Three of them go to openPos, and import_sales goes to openUrl
    // with the base address plus its path; plain entries are passed over.
    for (const PaneEntry& e : sell->entries) {
        if (e.isAction())
            e.onTap();
    }
    EXPECT_EQ(posOpened, 3); // pos_action, add_draft, add_quotation
    EXPECT_EQ(opened, QStringLiteral("https://pos.example.test/import-sales"));
}

TEST(NavigationPane, RegisteredScreensReplaceThePlaceholders)
{
    ProviderContainer container;
    registerPaneEntries(container);
    // The screen is tied to its entry by the key alone, so the text must equal the key under which
    // the entry is declared.
    container.read(navigationScreensProvider).registerScreen(QStringLiteral("queued_ops"), [](ProviderContainer&) {
        auto* label = new QLabel(QStringLiteral("the queue"));
        label->setObjectName(QStringLiteral("queueScreen"));
        return label;
    });
    NavigationContext context;
    // The entries look their screens up through this pointer when body() is called, so it must be
    // the container that holds the registration, and it must still be alive then.
    context.container = &container;
    const PaneEntries pane =
        buildPaneItemsDesktop(context, S::of(nullptr), profile(R"({"permissions":["dashboard.data"]})"), true);
    // The dashboard comes first and the queue second, which the fixed indexes below rely on.
    ASSERT_EQ(pane.size(), 2u);
    std::unique_ptr<QWidget> queue(pane[1].body());
    // findChild searches below a widget and not the widget itself, so this also shows that the
    // screen is wrapped in a page.
    EXPECT_NE(queue->findChild<QLabel*>(QStringLiteral("queueScreen")), nullptr);
    std::unique_ptr<QWidget> dashboard(pane[0].body());
    // An entry without a registered screen still gets a widget, and it must not pick up the one
    // registered for another key.
    EXPECT_EQ(dashboard->findChild<QLabel*>(QStringLiteral("queueScreen")), nullptr);
}

// Entries that features declare take their places among a section's own
// entries by their order, whatever the order of declaration, and show only
// where their rule and the section's rights let them, with the catalogue's
// title in the pane's language.
TEST(NavigationPane, DeclaredEntriesTakeTheirPlacesAndFollowTheirRules)
{
    // registerPaneEntries is not called here, so the pane holds the sections' own entries and
    // those declared below; queued_ops, seen in the panes above, is therefore absent.
    ProviderContainer container;
    NavigationScreens& screens = container.read(navigationScreensProvider);
    // The title is passed as a pointer to a member of S and not as text, so it can be fetched in
    // the language of the pane at building time. The number 45 falls between the section's own
    // pos_action and add_draft.
    screens.addPaneEntry({PaneSection::sales, 45, QStringLiteral("between"), &S::brandList_paneTitle, u'\uEFD9',
                          {.anyPermission = {"sell.create"}}});
    // Declared after the entry with 45 but shown before it, since 5 is lower. It has no rule of
    // its own and so appears whenever the sales section does.
    screens.addPaneEntry({PaneSection::sales, 5, QStringLiteral("first"), &S::roleList_paneTitle, u'\uF05D'});
    // Shares 45 with "between"; equal numbers keep the order of declaration, so "between" comes
    // first.
    screens.addPaneEntry({PaneSection::sales, 45, QStringLiteral("between_too"), &S::unitList_paneTitle, u'\uEEFD'});
    screens.addPaneEntry({PaneSection::sales, 200, QStringLiteral("online_last"), &S::warrantyList_paneTitle, u'\uEF5F',
                          {.onlineOnly = true}});
    // One of the listed rights is enough: draft.view_all alone shows it, while sell.create, which
    // is not listed, does not.
    screens.addPaneEntry({PaneSection::sales, 15, QStringLiteral("needs_a_right"), &S::brandList_paneTitle, u'\uEFD9',
                          {.anyPermission = {"sell.view", "draft.view_all"}}});
    // Right and module must both hold. With sell.create alone it stays hidden, and adding the
    // tables module brings it in.
    screens.addPaneEntry({PaneSection::settings, 10, QStringLiteral("with_module"), &S::brandList_paneTitle, u'\uEFD9',
                          {.anyPermission = {"sell.create"}, .module = QStringLiteral("tables")}});
    // The user-management section shows to its own rights only.
    screens.addPaneEntry({PaneSection::userManagement, 10, QStringLiteral("gated_section"), &S::roleList_paneTitle, u'\uF05D'});
    NavigationContext context;
    context.container = &container;
    // Asks for S::of on each call, so the default locale in force at the call, not at this
    // definition, sets the language.
    const auto pane = [&](const char* json, bool online) {
        const PaneEntries entries = buildPaneItemsDesktop(context, S::of(nullptr), profile(json), online);
        return describePane(entries).join(QLatin1Char(' '));
    };
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    EXPECT_EQ(pane(R"({"permissions":["sell.create"]})", true),
              "group_Sell{first,pos_action,between,between_too,add_draft,add_quotation,import_sales,online_last}");
    // Without a connection online_last goes because of its onlineOnly rule, and the section's own
    // import_sales goes with it.
    EXPECT_EQ(pane(R"({"permissions":["sell.create"]})", false),
              "group_Sell{first,pos_action,between,between_too,add_draft,add_quotation}");
    // with_module is the one visible entry of the settings section, so it stands without a group.
    EXPECT_EQ(pane(R"({"permissions":["sell.create"],"active_modules":["tables"]})", false),
              "group_Sell{first,pos_action,between,between_too,add_draft,add_quotation} with_module");
    // The right opens the sales section, but "between" and the section's actions stay out. What is
    // left follows the numbers 5, 15, 45.
    EXPECT_EQ(pane(R"({"permissions":["draft.view_all"]})", false), "group_Sell{first,needs_a_right,between_too}");
    // The sales entries without a rule vanish here, because their section is closed to this
    // profile. In the calls above gated_section was missing for the same reason: an entry's open
    // rule does not open its section.
    EXPECT_EQ(pane(R"({"permissions":["user.view"]})", true), "gated_section");

    QLocale::setDefault(QLocale(QLocale::Arabic));
    const PaneEntries arabic =
        buildPaneItemsDesktop(context, S::of(nullptr), profile(R"({"permissions":["user.view"]})"), true);
    // Set back before the assertions, since a failing ASSERT leaves the test at once and would
    // otherwise leave Arabic in force for the tests that follow. The entries already hold their
    // titles.
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    ASSERT_EQ(arabic.size(), 1u);
    EXPECT_EQ(arabic.front().title, lookupS(QLocale(QLocale::Arabic))->roleList_paneTitle());
    // Without this the check above would also pass if the Arabic catalogue merely returned the
    // English text.
    EXPECT_NE(arabic.front().title, QStringLiteral("Roles"));
}

TEST(NavigationPane, SeparatorsAreCleanedUp)
{
    const auto sep = NavigationItemBuilder::separator;
    PaneEntry a;
    a.key = QStringLiteral("a");
    PaneEntry b;
    b.key = QStringLiteral("b");
    PaneEntries in;
    // The input is separator, a, separator, separator, b, separator. The leading and trailing ones
    // must go and the double one must shrink to one, which leaves a, ---, b.
    in.push_back(sep());
    in.push_back(a);
    in.push_back(sep());
    in.push_back(sep());
    in.push_back(b);
    in.push_back(sep());
    // The list is moved in and must not be used afterwards; a separator is described as "---".
    EXPECT_EQ(describePane(NavigationPaneBuilder::cleanupSeparators(std::move(in))),
              (QStringList{QStringLiteral("a"), QStringLiteral("---"), QStringLiteral("b")}));
}

TEST(NavigationPane, SearchEntriesCountGroupsAndNumberActionsNegatively)
{
    ProgramPane program;
    const PaneEntries pane = program.build(profile(kCashier), true);
    // Each result pairs a number with a title. A group header uses up a number but gives no
    // result: group_Contacts takes 1, so Customers is 2. Leaving headers out of the count would
    // shift every entry behind them. Actions use no number of that row and count down from -1 in
    // pane order.
    const auto search = paneSearchEntries(pane);
    // Selectable: queued_ops(0) group_Contacts(1) customers(2) groups(3) group_Inventory(4) products(5)
    // warranties(6) group_Sell(7) all_sales(8) list_pos(9); actions: POS, Add Draft, Add Quotation, Import Sales.
    QList<std::pair<int, QString>> expected{{0, QStringLiteral("Pending Sync")},
                                            {2, QStringLiteral("Customers")},
                                            {3, QStringLiteral("Customer Groups")},
                                            {5, QStringLiteral("Products")},
                                            {6, QStringLiteral("Warranties")},
                                            {8, QStringLiteral("All sales")},
                                            {9, QStringLiteral("List POS")},
                                            {-1, QStringLiteral("POS")},
                                            {-2, QStringLiteral("Add Draft")},
                                            {-3, QStringLiteral("Add Quotation")},
                                            {-4, QStringLiteral("Import Sales")}};
    // The lists are compared in order, so the actions must also come after all selectable entries.
    EXPECT_EQ(search, expected);
}

TEST(NavigationPane, EveryGlyphHasAnEquivalentInTheBundledFont)
{
    // A glyph missing from the table would draw as a question mark.
    const QJsonObject everything = profile(R"({"roles":["Admin"],"active_modules":["essentials","crm","account",
        "subscription","tables","modifiers","types_of_service","stock_adjustment","expenses"]})");
    // An admin with a connection and all these modules sees far more entries than other profiles,
    // so this one pane reaches most glyphs.
    ProgramPane program;
    const PaneEntries pane = program.build(everything, true);
    int checked = 0;
    for (const PaneEntry& e : pane) {
        EXPECT_TRUE(glyphs::isKnown(e.glyph)) << e.key.toStdString();
        if (e.isGroup()) {
            // The second glyph is checked on groups alone, as it belongs to their header.
            EXPECT_TRUE(glyphs::isKnown(e.trailingGlyph));
            for (const PaneEntry& c : e.entries) {
                EXPECT_TRUE(glyphs::isKnown(c.glyph)) << c.key.toStdString();
                ++checked;
            }
        }
        ++checked;
    }
    // Guards against an empty success: if the pane came out nearly empty, the loop would pass
    // without having looked at much. Groups and their entries both count.
    EXPECT_GT(checked, 90);
    // These code points are written out because the loop above reaches no more than the glyphs of
    // pane entries. On failure the code point is printed in decimal, so 0xE895 appears as 59541.
    for (char16_t appBar : {u'\uE895', u'\uE73E', u'\uEA6A', u'\uF141', u'\uE8EF', u'\uE783', u'\uF2B7', u'\uE765',
                            u'\uE787', u'\uE7BF', u'\uE8D7', u'\uF3B1', u'\uE721', u'\uE77B', u'\uE4F3', u'\uEF66'})
        EXPECT_TRUE(glyphs::isKnown(appBar)) << int(appBar);
}

TEST(NavigationPane, ThePurchaseEntriesSpeakTheLanguageOfThePane)
{
    QLocale::setDefault(QLocale(QLocale::Arabic));
    ProgramPane program;
    const PaneEntries pane = program.build(profile(kAdmin), true);
    // The titles were fetched while the pane was built, so English can return before the checks,
    // and a failed assertion can't leave Arabic behind.
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    // The group's key carries its (translated) title: found by its entries.
    const auto group = std::find_if(pane.begin(), pane.end(), [](const PaneEntry& e) {
        // For an entry that is no group the list is empty and any_of gives false, so plain entries
        // are passed over without a separate test.
        return std::any_of(e.entries.begin(), e.entries.end(),
                           [](const PaneEntry& c) { return c.key == QStringLiteral("purchase_order_list"); });
    });
    ASSERT_NE(group, pane.end());
    int checked = 0;
    for (const PaneEntry& e : group->entries) {
        // Just these two keys are checked; the other entries of the group are skipped and may have
        // any title.
        if (e.key != QStringLiteral("purchase_requisition_list") && e.key != QStringLiteral("purchase_order_list"))
            continue;
        ++checked;
        EXPECT_FALSE(e.title.contains(QLatin1String("Purchase"))) << e.key.toStdString() << ": " << e.title.toStdString();
    }
    // Makes sure both keys were met; if one were renamed or hidden, the loop would skip it and
    // still pass.
    EXPECT_EQ(checked, 2);
}
