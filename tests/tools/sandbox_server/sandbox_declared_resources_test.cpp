// What the resources declare: every resource answers, no two routes claim one
// path (so the listed order only orders tables, rows and start-up work), and
// a new data folder holds the tables and rows it always did, a restart adding
// none.

#include "test_support/sandbox_fixture.h"
#include "test_support/sandbox_client.h"

#include "sandbox_server/resource.h"

#include <map>
#include <regex>
#include <set>
#include <utility>
#include <vector>

using namespace sandbox;
using namespace sandbox::testing;

namespace {

// A path the pattern matches: each group replaced by a value of its kind.
std::string samplePath(const std::string& pattern)
{
    static const std::vector<std::pair<std::string, std::string>> kGroups{
        {R"((\d+))", "1"}, {"([a-z_]+)", "finalize"}, {"([A-Za-z0-9_-]+)", "business-settings"}};
    std::string path = pattern;
    for (const auto& [group, value] : kGroups) {
        for (std::size_t at = path.find(group); at != std::string::npos; at = path.find(group, at + value.size()))
            path.replace(at, group.size(), value);
    }
    return path;
}

// Query parameters a GET route needs to answer 200 for the demo data.
std::string sampleQuery(const std::string& pattern)
{
    return pattern == R"(/products/(\d+)/stock-history)" ? "?location_id=1" : "";
}

TEST(SandboxDeclaredResources, NoTwoRoutesMatchOnePath)
{
    const std::vector<Resource> resources = declaredResources();
    std::map<std::string, std::vector<std::pair<std::string, std::regex>>> byMethod;
    for (const Resource& resource : resources) {
        for (const Resource::Route& route : resource.routes())
            byMethod[route.method].emplace_back(route.fullPattern(), std::regex(route.fullPattern()));
    }
    for (const auto& [method, patterns] : byMethod) {
        for (const auto& [pattern, expression] : patterns) {
            const std::string path = samplePath(pattern);
            ASSERT_TRUE(std::regex_match(path, expression)) << method << " " << pattern << " as " << path;
            std::vector<std::string> matching;
            for (const auto& [other, otherExpression] : patterns) {
                if (std::regex_match(path, otherExpression))
                    matching.push_back(other);
            }
            EXPECT_EQ(matching.size(), 1u) << method << " " << path << " is matched by " << ::testing::PrintToString(matching);
        }
    }
}

using SandboxDeclaredResourcesTest = SandboxTest;

TEST_F(SandboxDeclaredResourcesTest, EveryResourceAnswersAGetRoute)
{
    rawSignIn();
    std::set<std::string> names;
    for (const Resource& resource : declaredResources()) {
        EXPECT_TRUE(names.insert(resource.name()).second) << resource.name() << " is listed twice";
        std::vector<std::string> answered;
        std::vector<std::string> tried;
        for (const Resource::Route& route : resource.routes()) {
            if (route.method != "GET")
                continue;
            const std::string path = samplePath(route.pattern) + sampleQuery(route.pattern);
            const Answer answer = route.access == Access::Public ? rawClient().send("GET", path, {})
                                                                 : rawClient().api("GET", path);
            tried.push_back(path + " " + std::to_string(answer.status));
            if (answer.status == 200)
                answered.push_back(path);
        }
        EXPECT_FALSE(answered.empty()) << resource.name() << " answered no GET: " << ::testing::PrintToString(tried);
    }
}

// Rows of every table of a new data folder, in the order the tables were made.
std::vector<std::pair<std::string, long long>> tableCounts(SandboxDatabase& db)
{
    std::vector<std::pair<std::string, long long>> counts;
    for (const QJsonValue& table : db.rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid")) {
        const std::string name = table.toObject().value(QStringLiteral("name")).toString().toStdString();
        counts.emplace_back(name, db.row("SELECT COUNT(*) AS n FROM \"" + name + "\"")->value(QStringLiteral("n")).toInteger());
    }
    return counts;
}

TEST_F(SandboxDeclaredResourcesTest, NewFolderHoldsItsTablesAndRowsAndARestartAddsNone)
{
    const std::vector<std::pair<std::string, long long>> expected{
        {"sell_stock_taken", 0}, {"sale_workflow", 0}, {"riders", 3}, {"sale_print_log", 0}, {"sqlite_sequence", 49}, {"retrieve_queue", 0},
        {"currencies", 2}, {"business", 2}, {"accounts", 4}, {"payment_methods", 9}, {"business_locations", 3},
        {"permissions", 88}, {"roles", 4}, {"role_has_permissions", 181}, {"users", 7}, {"user_locations", 6},
        {"user_profiles", 2}, {"oauth_access_tokens", 0}, {"oauth_refresh_tokens", 0}, {"password_resets", 0},
        {"res_tables", 5}, {"tax_rates", 3}, {"units", 5}, {"brands", 3}, {"categories", 8}, {"warranties", 4},
        {"products", 5}, {"product_locations", 7}, {"product_variations", 5}, {"variations", 7},
        {"variation_group_prices", 4}, {"customer_overdue", 1}, {"variation_location_details", 9},
        {"customer_groups", 2}, {"contacts", 28}, {"contact_payments", 3}, {"transactions", 4},
        {"transaction_sell_lines", 5}, {"transaction_payments", 3}, {"cash_registers", 0},
        {"cash_register_transactions", 0}, {"sell_return_lines", 0}, {"sell_return_locks", 0}, {"invoice_layouts", 4},
        {"invoice_schemes", 4}, {"sales_commission_agents", 4}, {"role_flags", 1}, {"expense_categories", 5},
        {"expenses", 503}, {"purchases", 502}, {"purchase_lines", 503}, {"purchase_payments", 335},
        {"purchase_list_rows", 2000}, {"purchase_returns_booked", 0}, {"test_entities", 0}, {"discounts", 8}, {"discount_variations", 3},
        {"discount_scripted_answers", 0}, {"selling_price_groups", 3}, {"stock_adjustments", 3},
        {"stock_adjustment_lines", 3}, {"stock_transfers", 2}, {"stock_transfer_lines", 2}, {"barcodes", 5},
        {"barcode_scripted_answers", 0}, {"module_seeds", 7}, {"essentials_leave_types", 4}, {"essentials_leaves", 42},
        {"essentials_holidays", 10}, {"essentials_shifts", 4}, {"essentials_attendances", 558},
        {"essentials_payroll_groups", 29}, {"essentials_payrolls", 71}, {"essentials_payroll_payments", 63},
        {"essentials_allowances_and_deductions", 5}, {"essentials_user_allowances_and_deductions", 10},
        {"essentials_messages", 9}, {"essentials_user_sales_targets", 10}, {"essentials_todos", 47},
        {"essentials_todo_users", 56}, {"essentials_todo_comments", 46}, {"crm_lead_categories", 7},
        {"crm_lead_users", 21}, {"crm_schedules", 32}, {"crm_schedule_users", 37}, {"crm_call_logs", 0}
    };
    EXPECT_EQ(tableCounts(server().database()), expected);

    startServer();
    EXPECT_EQ(tableCounts(server().database()), expected);
}

} // namespace
