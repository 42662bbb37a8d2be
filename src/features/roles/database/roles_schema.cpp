// What the roles bring to the local database: the permission catalogue and
// the roles.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"
#include "features/roles/database/permissions_table.h"
#include "features/roles/database/roles_table.h"

ENTITY_TABLE(rolesTable, RoleDbEntity, RolesTableCompanion, "roles_table", ROLE_FIELDS)

const Table<PermissionDbEntity, PermissionsTableCompanion> permissionsTable{
    QStringLiteral("permissions_table"),
    {
        column("id", "id", &PermissionDbEntity::id, &PermissionsTableCompanion::id, kUnique),
        column("name", "name", &PermissionDbEntity::name, &PermissionsTableCompanion::name, kPrimaryKey),
        column("guard_name", "guardName", &PermissionDbEntity::guardName, &PermissionsTableCompanion::guardName),
    }};

POS_SCHEMA(feature_roles)
{
    parts.table(5, permissionsTable);
    parts.table(22, rolesTable);
    // Files written at this version before the tables were registered lack
    // them; the commission agents share the hook.
    parts.onOpen({270, 1}, QStringLiteral("role and agent tables"),
                 [](Connection& c) { c.executeScript(permissionsTable.createSql()); });
    parts.onOpen({270, 3}, QStringLiteral("role and agent tables"),
                 [](Connection& c) { c.executeScript(rolesTable.createSql()); });
    parts.clearOnReset(ResetPhase::AfterSales, 100, rolesTable.name());
}
