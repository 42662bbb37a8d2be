/*
 * Checks how a table is read from JSON and how the repository turns each server answer into a list
 * or a failure text. The scripted client replays the answers queued with answer() and keeps the
 * last request, so every call is given its reply beforehand, except the last, which relies on
 * there being none.
 */
#include "features/business_locations/business_test_support.h"
#include "features/tables/models/table_model.h"
#include "features/tables/repositories/table_repository.h"
#include "core/json/json_readers.h"

#include <QJsonArray>

using namespace businesstest;

TEST(TableModelJson, ReadsCamelCaseKeysStrictly)
{
    // A whole number written as 7.0 is accepted as the id. Both spellings of the location key are
    // present with different values, and 2 wins over 9, so the snake-case key is ignored.
    const TableModel t = TableModel::fromJson(
        parseObject(R"({"id": 7.0, "locationId": 2, "location_id": 9, "name": "Terrace", "createdAt": "2024-01-03"})"));
    EXPECT_EQ(t.id, 7);
    EXPECT_EQ(t.locationId, 2);
    EXPECT_EQ(t.name, QStringLiteral("Terrace"));
    EXPECT_EQ(t.createdAt, QStringLiteral("2024-01-03"));
    EXPECT_FALSE(t.businessId.has_value());
    EXPECT_EQ(TableModel::fromJson(t.toJson()), t);
    // The missing businessId is left out of the output, not written as null. QJsonObject returns
    // its keys sorted, which fixes the order compared here.
    EXPECT_EQ(t.toJson().keys(), (QStringList{"createdAt", "id", "locationId", "name"}));
    EXPECT_EQ(TableModel::fromJson(parseObject(R"({"id": 1, "location_id": 9})")).locationId, std::nullopt);
    EXPECT_TRUE(t.toString().startsWith(QStringLiteral("TableModel(id: 7, businessId: null, locationId: 2, name: Terrace")));

    // Only the id is required, but an optional field that is present must have the right type: "7"
    // is not converted to a number.
    for (const char* bad : {R"({})", R"({"id": "7"})", R"({"id": 1, "name": 5})", R"({"id": 1, "businessId": "1"})"})
        EXPECT_THROW(TableModel::fromJson(parseObject(bad)), JsonReadError) << bad;
}

TEST(TableRepositoryTest, ListsTablesAndReportsEveryFailureAsItsText)
{
    ensureLogging();
    ScriptedClient server;
    TableRepository repository(*server.client);

    server.answer(200, QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 1}, {"name", "Table 1"}}, QJsonObject{{"id", 2}}}}});
    const QList<TableModel> all = await(repository.getTables(std::nullopt));
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[1].id, 2);
    EXPECT_EQ(server.lastRequest().path, QStringLiteral("/table"));
    EXPECT_TRUE(server.lastRequest().query.isEmpty()) << "no location, no parameter at all";

    // An empty array is a valid answer and gives an empty list, whereas a missing "data" key is a
    // failure, as the cases below show.
    server.answer(200, QJsonObject{{"data", QJsonArray()}});
    EXPECT_TRUE(await(repository.getTables(3)).isEmpty());
    EXPECT_EQ(server.lastRequest().queryValue("location_id"), QStringLiteral("3"));

    struct Case {
        const char* what;
        int status;
        QJsonObject body;
        QString failure;
    };
    // The prefix tells an unusable reply from one whose elements cannot be parsed. A message in
    // the body replaces the fixed text even under status 200, and one bad element fails the whole
    // list.
    const std::vector<Case> cases{
        {"no data", 200, {{"success", true}}, "Failed to load tables: Invalid table list response format or error status."},
        {"no data, a message", 200, {{"message", "No module"}}, "Failed to load tables: No module"},
        {"an element without id", 200, {{"data", QJsonArray{QJsonObject{{"name", "X"}}}}},
         "An unexpected error occurred fetching tables: Exception: Failed to parse table data from API response."},
        {"an element that is no map", 200, {{"data", QJsonArray{3}}},
         "An unexpected error occurred fetching tables: Exception: Failed to parse table data from API response."},
        {"server error", 500, {{"message", "Server Error"}}, "Failed to load tables: Server Error"},
        {"server error without text", 500, {}, "Failed to load tables: The request returned an invalid status code of 500."},
    };
    for (const Case& c : cases) {
        server.answer(c.status, c.body);
        EXPECT_EQ(failureOf(repository.getTables(1)), c.failure) << c.what;
    }
    // No answer is queued for this call, so it ends as a connection failure.
    EXPECT_EQ(failureOf(repository.getTables(std::nullopt)), QStringLiteral("Failed to load tables: Connection refused"));
}
