#pragma once

#include "features/roles/database/role_entity.h"

extern template class EntityDao<RoleEntity>; // compiled once, in role_sync_steps.cpp

// "roles_table": the kit's reads and writes, and the lookups the users' screens and replay use.
class RoleDao : public EntityDao<RoleEntity>
{
public:
    using EntityDao::EntityDao;

    // Not deleted here, by display name.
    QCoro::Task<QList<RoleDbEntity>> getAllRoles() { return all(); }
    QCoro::Task<std::optional<RoleDbEntity>> getRoleByLocalId(qint64 localId) { return byLocalId(localId); }
    // An id as the Role model carries it: below 1 the negated local id, else
    // the server id. Throws AppException when no row has it.
    QCoro::Task<RoleDbEntity> getRoleByServerIdOrLocalId(qint64 id);
    // Every row (signing in to another business).
    QCoro::Task<void> clearAllRoles();
};
