// Restaurant tables of the business, optionally of one location.

#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/routes.h"

#include <QJsonArray>

namespace sandbox {

// Registers the single route that lists the restaurant tables of the signed-in user's business:
// rows not deleted, in id order, given the client's camelCase keys and answered under "data".
void registerTableRoutes(Routes& routes)
{
    routes.get("/table", Access::User, [](Call& call) {
        const long long locationId = call.intParam("location_id", 0);
        const std::string columns = "SELECT id, business_id, location_id, name, description, created_by, deleted_at, "
                                    "created_at, updated_at FROM res_tables WHERE business_id = ? AND deleted_at IS NULL";
        // Without a location_id, or with 0 or less, the list spans the business's locations; the
        // extra placeholder and its bound value must be added together, after the business id.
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
