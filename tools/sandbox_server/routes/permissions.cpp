// The signed-in user's permission profile, and the tables of permissions and
// roles it is read from (roles.cpp serves the roles themselves).

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"

#include <QJsonArray>

namespace sandbox {

void declarePermissions(Resource& r)
{
    r.tables(R"SQL(
CREATE TABLE permissions (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);
CREATE TABLE roles (
  id INTEGER PRIMARY KEY, business_id INTEGER NOT NULL, name TEXT NOT NULL,
  is_default INTEGER NOT NULL DEFAULT 0, created_at TEXT, updated_at TEXT);
CREATE TABLE role_has_permissions (
  role_id INTEGER NOT NULL, permission_id INTEGER NOT NULL, PRIMARY KEY (role_id, permission_id));
)SQL");
    r.seed(R"SQL(
INSERT INTO permissions (id, name) VALUES
  (1, 'user.view'), (2, 'user.create'), (3, 'user.update'), (4, 'user.delete'),
  (5, 'roles.view'), (6, 'roles.create'), (7, 'roles.update'), (8, 'roles.delete'),
  (9, 'product.view'), (10, 'product.create'), (11, 'product.update'), (12, 'product.delete'),
  (13, 'purchase.view'), (14, 'purchase.create'), (15, 'purchase.update'), (16, 'purchase.delete'),
  (17, 'sell.view'), (18, 'sell.create'), (19, 'sell.update'), (20, 'sell.delete'),
  (21, 'customer.view'), (22, 'customer.create'), (23, 'customer.update'), (24, 'customer.delete'),
  (25, 'supplier.view'), (26, 'supplier.create'), (27, 'brand.view'), (28, 'brand.create'),
  (29, 'unit.view'), (30, 'unit.create'), (31, 'category.view'), (32, 'category.create'),
  (33, 'tax_rate.view'), (34, 'tax_rate.create'), (35, 'expense.access'), (36, 'expense.add'),
  (37, 'business_settings.access'), (38, 'barcode_settings.access'), (39, 'invoice_settings.access'),
  (40, 'direct_sell.access'), (41, 'view_cash_register'), (42, 'close_cash_register');

INSERT INTO roles (id, business_id, name, is_default, created_at, updated_at) VALUES
  (1, 1, 'Admin', 1, '2024-01-01T08:00:00.000000Z', '2024-01-01T08:00:00.000000Z'),
  (2, 1, 'Cashier', 0, '2024-01-01T08:00:00.000000Z', '2024-01-01T08:00:00.000000Z'),
  (3, 2, 'Admin', 1, '2024-02-01T08:00:00.000000Z', '2024-02-01T08:00:00.000000Z');
INSERT INTO role_has_permissions (role_id, permission_id) SELECT 1, id FROM permissions;
INSERT INTO role_has_permissions (role_id, permission_id) SELECT 3, id FROM permissions;
INSERT INTO role_has_permissions (role_id, permission_id) VALUES (2, 9), (2, 17), (2, 18), (2, 21), (2, 22), (2, 41);
)SQL");
    r.get("/permissions/current-permissions", Access::User, [](Call& call) {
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
