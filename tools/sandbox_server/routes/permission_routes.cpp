// The signed-in user's permission profile.

#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/routes.h"

#include <QJsonArray>

namespace sandbox {

void registerPermissionRoutes(Routes& routes)
{
    routes.get("/permissions/current-permissions", Access::User, [](Call& call) {
        const ApiUser& me = call.me();
        SandboxDatabase& db = call.ctx.db();

        QJsonArray roles;
        QJsonArray permissions;
        if (const auto role = db.row("SELECT name FROM roles WHERE id = ? AND business_id = ?",
                                     {intOf(me.row.value(QStringLiteral("role_id"))), me.businessId})) {
            roles.append(role->value(QStringLiteral("name")));
            for (const QJsonValue& r : db.rows("SELECT p.name FROM role_has_permissions rp JOIN permissions p "
                                               "ON p.id = rp.permission_id WHERE rp.role_id = ? ORDER BY p.id",
                                               {intOf(me.row.value(QStringLiteral("role_id")))}))
                permissions.append(r.toObject().value(QStringLiteral("name")));
        }

        QJsonObject business = db.row("SELECT active_modules FROM business WHERE id = ?", {me.businessId})
                                   .value_or(QJsonObject{});
        decodeJsonColumn(business, "active_modules");

        const bool allLocations = intOf(me.row.value(QStringLiteral("access_all_locations"))) != 0;
        const QJsonArray locations = allLocations
            ? db.rows("SELECT id, name FROM business_locations WHERE business_id = ? AND deleted_at IS NULL ORDER BY id",
                      {me.businessId})
            : db.rows("SELECT l.id, l.name FROM user_locations ul JOIN business_locations l ON l.id = ul.location_id "
                      "WHERE ul.user_id = ? AND l.business_id = ? AND l.deleted_at IS NULL ORDER BY l.id",
                      {me.id, me.businessId});

        call.json(200, QJsonObject{
            {QStringLiteral("success"), true},
            {QStringLiteral("data"),
             QJsonObject{
                 {QStringLiteral("roles"), roles},
                 {QStringLiteral("permissions"), permissions},
                 {QStringLiteral("active_modules"), business.value(QStringLiteral("active_modules")).toArray()},
                 {QStringLiteral("isSuperadmin"), intOf(me.row.value(QStringLiteral("is_superadmin"))) != 0},
                 {QStringLiteral("permittedLocations"), locations},
             }},
        });
    });
}

} // namespace sandbox
