#pragma once

#include "core/database/app_database.h"
#include "features/roles/database/permissions_table.h"
#include "features/roles/models/role.h"

#include <QCoroTask>
#include <QList>

// "permissions_table": the catalogue the role form offers without the server.
class PermissionDao
{
public:
    explicit PermissionDao(AppDatabase& db) : db_(db) {}

    // Every permission, by name.
    QCoro::Task<QList<PermissionDbEntity>> getAllPermissions();
    // Replaces the whole catalogue in one transaction. Records without id are
    // left out; of records sharing a name or an id the later one stays.
    QCoro::Task<void> cachePermissions(QList<PermissionModel> permissions);

private:
    AppDatabase& db_;
};
