// What the resources declare: every resource answers, no two routes claim one
// path (so the listed order only orders tables, rows and start-up work), and
// a new data folder holds the tables and rows it always did, a restart adding
// none.

#include "test_support/sandbox_fixture.h"
#include "test_support/sandbox_client.h"

#include "sandbox_server/resource.h"
#include "sandbox_server/sandbox_options.h"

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

// The tables the resources' own statements make, by name.
std::vector<std::string> declaredTables()
{
    static const std::regex create(R"(CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?"?(\w+))", std::regex::icase);
    std::vector<std::string> names;
    for (const Resource& resource : declaredResources()) {
        for (const std::string& sql : resource.tableStatements()) {
            for (auto it = std::sregex_iterator(sql.begin(), sql.end(), create); it != std::sregex_iterator(); ++it)
                names.push_back((*it)[1].str());
        }
    }
    return names;
}

// The counts are those of the declared resources made into a folder from
// nothing: the suites' folder (a copy of one seeded earlier) holds the same
// tables, in the same order, with the same rows; every table a resource
// declares is among them; a restart adds nothing. A resource added or
// changed brings its own tables and rows, and nothing here names them.
TEST_F(SandboxDeclaredResourcesTest, NewFolderHoldsItsTablesAndRowsAndARestartAddsNone)
{
    const std::vector<std::pair<std::string, long long>> copied = tableCounts(server().database());

    sandbox::SandboxOptions anew = serverOptions();
    anew.dataDir = dataDir() + "/made-anew";
    startServer(anew);
    const std::vector<std::pair<std::string, long long>> expected = tableCounts(server().database());
    EXPECT_EQ(copied, expected) << "the copied folder differs from one made of the declared resources";
    std::set<std::string> made;
    long long rows = 0;
    for (const auto& [table, count] : expected) {
        made.insert(table);
        rows += count;
    }
    for (const std::string& table : declaredTables())
        EXPECT_TRUE(made.count(table)) << table << " is declared and missing";
    EXPECT_GT(rows, 0) << "the demo rows were made";

    startServer(anew);
    EXPECT_EQ(tableCounts(server().database()), expected) << "a restart added rows";
}

} // namespace
