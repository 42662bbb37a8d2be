#pragma once

#include "core/entity/server_first_repository.h"
#include "features/roles/database/permission_dao.h"
#include "features/roles/database/role_dao.h"
#include "features/roles/service/role_service.h"

extern template class ServerFirstRepository<RoleEntity>; // compiled once, in role_sync_steps.cpp
extern template class EntitySyncHandler<RoleEntity>;     // the same

// The one way to the roles (see ServerFirstRepository) and to the role
// form's data: from the server while connected, its permission catalogue
// kept here; otherwise from that catalogue and the local rows.
class RoleRepository : public ServerFirstRepository<RoleEntity>
{
public:
    RoleRepository(RoleService& service, RoleDao& dao, PermissionDao& permissions, NetworkStatusSource& network)
        : ServerFirstRepository(service, dao, network), service_(service), permissions_(permissions)
    {
    }

    // The roles and then the permission catalogue the role form offers
    // offline (the initial sync and the list's refresh). A catalogue that
    // cannot be read is logged; the stored one stays.
    QCoro::Task<void> syncAndCacheRoles();
    // The stored roles by display name, downloaded first while connected.
    QCoro::Task<QList<Role>> getRoles() { return getAll(); }
    QCoro::Task<Role> createRole(QJsonObject data) { return create(std::move(data)); }
    QCoro::Task<Role> updateRole(qint64 id, QJsonObject data) { return update(id, std::move(data)); }
    QCoro::Task<void> deleteRole(qint64 id) { return remove(id); }
    // The stored roles' display names by server id and by negated local id:
    // a user made or edited here names a role not sent yet by the latter,
    // until its own replay gives it the server's. Read here only.
    QCoro::Task<QMap<qint64, QString>> storedRoleNames();

    // The form data of a new role (none) or of the role with that id.
    QCoro::Task<RoleFormData> getRoleFormData(std::optional<qint64> id);

private:
    QCoro::Task<void> cacheCatalogue(const QList<PermissionModel>& permissions);
    QCoro::Task<RoleFormData> offlineRoleFormData(std::optional<qint64> id);

    RoleService& service_;
    PermissionDao& permissions_;
};
