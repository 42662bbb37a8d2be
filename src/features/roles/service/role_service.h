#pragma once

#include "features/roles/database/role_entity.h"

extern template class EntityService<RoleEntity>; // compiled once, in role_sync_steps.cpp

// "/roles" on the server: the list, the writes and the role form's data.
// Every failure is an AppException with the message a screen or the queue
// shows; a role the server does not have (404) is a NotFoundException.
class RoleService : public EntityService<RoleEntity>
{
public:
    using EntityService::EntityService;

    QCoro::Task<QList<Role>> listRoles() { return list(); }
    QCoro::Task<Role> createRole(QJsonObject data) { return create(std::move(data)); }
    QCoro::Task<Role> updateRole(qint64 id, QJsonObject data) { return update(id, std::move(data)); }
    QCoro::Task<void> deleteRole(qint64 id) { return remove(id); }
    // GET "/roles/form-data" (a new role) or "/roles/form-data/<id>".
    QCoro::Task<RoleFormData> getRoleFormData(std::optional<qint64> id);
};
