// Restaurant tables of the business, optionally of one location.

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"

#include <QJsonArray>

namespace sandbox {

// Sets up the res_tables schema and its sample rows, then registers the one route that reads them.
// Tables 1 to 4 belong to business 1 and table 5 to business 2, so an answer that leaks across
// businesses shows up at once.
void declareRestaurantTables(Resource& r)
{
    r.tables(R"SQL(
CREATE TABLE res_tables (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, location_id INTEGER NOT NULL,
  name TEXT NOT NULL, description TEXT, created_by INTEGER, deleted_at TEXT,
  created_at TEXT, updated_at TEXT);
)SQL");
    r.seed(R"SQL(
INSERT INTO res_tables (id, business_id, location_id, name, description, created_by, created_at, updated_at) VALUES
  (1, 1, 1, 'Table 1', 'By the window', 1, '2024-01-03T08:00:00.000000Z', '2024-01-03T08:00:00.000000Z'),
  (2, 1, 1, 'Table 2', NULL, 1, '2024-01-03T08:00:00.000000Z', '2024-01-03T08:00:00.000000Z'),
  (3, 1, 1, 'Terrace', 'Outside, four seats', 1, '2024-01-03T08:00:00.000000Z', '2024-01-03T08:00:00.000000Z'),
  (4, 1, 2, 'Counter', NULL, 1, '2024-01-03T08:00:00.000000Z', '2024-01-03T08:00:00.000000Z'),
  (5, 2, 3, 'Majlis', NULL, 4, '2024-02-03T08:00:00.000000Z', '2024-02-03T08:00:00.000000Z');
)SQL");
    r.get("/table", Access::User, [](Call& call) {
        // An absent location_id reads as 0, and zero or a negative number means no location
        // filter. For business 1, location_id=1 gives tables 1 to 3, while no location gives 1 to
        // 4.
        const long long locationId = call.intParam("location_id", 0);
        const std::string columns = "SELECT id, business_id, location_id, name, description, created_by, deleted_at, "
                                    "created_at, updated_at FROM res_tables WHERE business_id = ? AND deleted_at IS NULL";
        // The business condition stays in both queries, so business 1 asking for location 3 gets
        // an empty list, not table 5 of business 2.
        const QJsonArray rows = locationId > 0
            ? call.ctx.db().rows(columns + " AND location_id = ? ORDER BY id", {call.me().businessId, locationId})
            : call.ctx.db().rows(columns + " ORDER BY id", {call.me().businessId});
        QJsonArray tables;
        for (const QJsonValue& row : rows)
            tables.append(camelKeys(row.toObject()));
        call.json(200, QJsonObject{{QStringLiteral("data"), tables}});
    });
}

} // namespace sandbox
