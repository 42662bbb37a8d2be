#pragma once

#include "core/entity/entity_table.h"
#include "features/roles/models/role.h"

// One role of the business: downloaded, or made or changed here and not yet sent.
ENTITY_ROW_TYPES(RoleDbEntity, RolesTableCompanion, ROLE_FIELDS,
                 // A role made here: needs sync, no server id yet.
                 static RolesTableCompanion insert(QString name, QString displayName, bool isDefault, bool isServiceStaff) {
                     RolesTableCompanion c;
                     c.name = std::move(name);
                     c.displayName = std::move(displayName);
                     c.isDefault = isDefault;
                     c.isServiceStaff = isServiceStaff;
                     return c;
                 })

ENTITY_TABLE_DECLARATION(rolesTable, RoleDbEntity, RolesTableCompanion)
