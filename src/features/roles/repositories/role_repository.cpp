/*
 * Supplies stored role names, the permission catalogue and the role form's data. The roles'
 * download and each form request the server answers pass their permissions to cacheCatalogue, and
 * offlineRoleFormData reads that catalogue back when there is no connection or the request fails.
 * The grants of an existing role are not read from its row: offline they come from the payloads of
 * its queued operations.
 */
#include "features/roles/repositories/role_repository.h"
#include "generated/failure_text.h"

#include <QJsonArray>

namespace {

// The permissions of a role's latest unsent create or update, which a role
// made or changed here carries; none when nothing of it is waiting.
std::optional<QStringList> queuedPermissionsIn(Connection& c, qint64 localId)
{
    // Each match overwrites the one before, so the last wins: payloads with ["a"] and then
    // ["a","b"] give ["a","b"]. This relies on operationsOfIn listing older operations first.
    std::optional<QStringList> latest;
    for (const QueuedOperation& op : QueuedOperationDao::operationsOfIn(c, QStringLiteral("Role"), localId)) {
        if (op.status == QueuedOperation::kStatusCompleted || op.operationType == QStringLiteral("deleteRole"))
            continue;
        // A payload that does not decode, or has no permissions array, leaves the earlier result
        // standing. An empty array does count: it gives an empty list, which means "no grants",
        // not "unknown".
        const std::optional<QJsonObject> payload = jsonfields::decodeJsonMap(op.payload);
        if (!payload || !payload->value(QStringLiteral("permissions")).isArray())
            continue;
        QStringList names;
        for (const QJsonValue& v : payload->value(QStringLiteral("permissions")).toArray())
            names.append(v.toString());
        latest = names;
    }
    return latest;
}

} // namespace

QCoro::Task<QMap<qint64, QString>> RoleRepository::storedRoleNames()
{
    const QList<RoleDbEntity> rows = co_await dao().all();
    QMap<qint64, QString> names;
    for (const RoleDbEntity& row : rows) {
        // A row with server id 12 and local id 3 is entered under 12 and -3, a row not sent yet
        // with local id 4 under -4 alone. The sign keeps the two kinds of id apart in one map.
        if (row.serverId)
            names.insert(*row.serverId, row.displayName);
        names.insert(-row.localId, row.displayName);
    }
    co_return names;
}

QCoro::Task<void> RoleRepository::cacheCatalogue(const QList<PermissionModel>& permissions)
{
    if (permissions.isEmpty())
        co_return; // an empty answer never wipes the catalogue kept here
    co_await permissions_.cachePermissions(permissions);
    logger().info(QStringLiteral("[RoleRepo] Cached %1 available permissions.").arg(permissions.size()));
}

QCoro::Task<void> RoleRepository::syncAndCacheRoles()
{
    // Outside the try on purpose of control flow: a failure here reaches the caller and the
    // catalogue is not asked for, while a failure below is only logged.
    co_await syncAndCache();
    QString failure;
    try {
        // The form data of a new role is requested just for its availablePermissions; the rest of
        // it is dropped.
        const RoleFormData form = co_await service_.getRoleFormData(std::nullopt);
        co_await cacheCatalogue(form.availablePermissions);
        co_return;
    } catch (const std::exception& e) {
        failure = entity_kit::failureText(e);
    }
    logger().warning(QStringLiteral("[RoleRepo] The permission catalogue could not be downloaded; the stored one stays. Error: ") + failure);
}

QCoro::Task<RoleFormData> RoleRepository::getRoleFormData(std::optional<qint64> id)
{
    if (!co_await connected()) {
        logger().info(QStringLiteral("[RoleRepo] Offline: building the role form data from the stored catalogue."));
        co_return co_await offlineRoleFormData(id);
    }
    QString failure;
    try {
        RoleFormData form = co_await service_.getRoleFormData(id);
        // Still inside the try, so a failure to store the catalogue also leads to the offline
        // data.
        co_await cacheCatalogue(form.availablePermissions);
        co_return form;
    } catch (const std::exception& e) {
        // C++ allows no co_await in a catch handler, so only the text is kept here and the
        // fallback runs after the block.
        failure = entity_kit::failureText(e);
    }
    logger().error(QStringLiteral("[RoleRepo] API call for form-data failed, trying offline. Error: ") + failure);
    co_return co_await offlineRoleFormData(id);
}

QCoro::Task<RoleFormData> RoleRepository::offlineRoleFormData(std::optional<qint64> id)
{
    const QList<PermissionDbEntity> catalogue = co_await permissions_.getAllPermissions();
    // With no catalogue stored there is nothing to offer, so the caller gets a failure to show
    // instead of an empty form.
    if (catalogue.isEmpty())
        throw l10n::failure([](const S& s) { return s.roleScreens_failure_offline(); });
    RoleFormData form;
    form.offline = true;
    for (const PermissionDbEntity& row : catalogue)
        form.availablePermissions.append(PermissionModel{int(row.id), row.name, row.guardName.value_or(QStringLiteral("web"))});
    // A new role has no row and no queue to look up; the catalogue is all it needs.
    if (!id)
        co_return form;
    struct Found {
        RoleDbEntity row;
        std::optional<QStringList> queued;
    };
    const qint64 roleId = *id;
    // The row comes first because the queue is searched by local id, which is taken from the row
    // and not from the id passed in. Both reads use the same connection within one run.
    auto work = [roleId](Connection& c) {
        Found f{rowIn(c, roleId), {}};
        f.queued = queuedPermissionsIn(c, f.row.localId);
        return f;
    };
    const Found found = co_await dao().database().run(work);
    form.role = entity_kit::toModel<RoleEntity>(found.row);
    // Grants are known here only while a change made here still waits to be sent.
    form.assignedKnown = found.queued.has_value();
    // An empty list here can mean "no grants" or "not known"; assignedKnown, set from the same
    // optional, tells the two apart.
    form.assignedPermissions = found.queued.value_or(QStringList{});
    co_return form;
}
