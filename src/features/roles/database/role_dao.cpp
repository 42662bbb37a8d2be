/*
 * Reads and replaces rows of the role and permission tables by handing small closures to the
 * database object, which calls them with the connection. Reads and the plain clear go through run,
 * while replacing the catalogue goes through transaction, because it is a delete followed by an
 * insert.
 */
#include "features/roles/database/role_dao.h"

#include "core/entity/server_first_repository.h"
#include "features/roles/database/permission_dao.h"

QCoro::Task<RoleDbEntity> RoleDao::getRoleByServerIdOrLocalId(qint64 id)
{
    auto work = [id](Connection& c) { return ServerFirstRepository<RoleEntity>::rowIn(c, id); };
    co_return co_await database().run(work);
}

QCoro::Task<void> RoleDao::clearAllRoles()
{
    auto work = [](Connection& c) { return rolesTable.deleteAll(c); };
    co_await database().run(work);
}

QCoro::Task<QList<PermissionDbEntity>> PermissionDao::getAllPermissions()
{
    auto work = [](Connection& c) {
        Query q;
        q.orderBy(permissionsTable.col(&PermissionDbEntity::name).asc());
        return permissionsTable.select(c, q);
    };
    co_return co_await db_.run(work);
}

QCoro::Task<void> PermissionDao::cachePermissions(QList<PermissionModel> permissions)
{
    QList<PermissionsTableCompanion> rows;
    for (const PermissionModel& p : permissions) {
        if (!p.id)
            continue;
        PermissionsTableCompanion c;
        c.id = qint64(*p.id);
        // The name is the table's primary key, so records without one share the empty text and end
        // as one row, the last of them.
        c.name = p.name.value_or(QString());
        c.guardName = p.guardName;
        rows.append(c);
    }
    auto work = [](Connection& c, const QList<PermissionsTableCompanion>& list) {
        // Without this delete, permissions missing from the new list would stay. An empty list
        // therefore leaves the catalogue empty.
        permissionsTable.deleteAll(c);
        if (!list.isEmpty())
            permissionsTable.insertAll(c, list, InsertMode::InsertOrReplace);
    };
    co_await db_.transaction(work, rows);
}
