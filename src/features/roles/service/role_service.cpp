/*
 * Fetches the role form's data and turns the JSON answer into RoleFormData. getRoleFormData checks
 * the status and the envelope, then hands the inner object to readFormData. An edited role of the
 * wrong JSON type is an error, while the two permission lists are read leniently.
 */
#include "features/roles/service/role_service.h"

#include <QJsonArray>

namespace {

RoleFormData readFormData(const QJsonObject& data)
{
    RoleFormData form;
    const QJsonValue role = data.value(QStringLiteral("roleBeingEdited"));
    // An absent role is normal, as for a new one, and leaves form.role unset. A value that is
    // present but not an object throws.
    if (!jsonfields::isAbsent(role)) {
        if (!role.isObject())
            throw JsonReadError(QStringLiteral("roleBeingEdited"), QStringLiteral("expected a map, got %1").arg(jsonTypeName(role)));
        form.role = Role::fromJson(role.toObject());
    }
    // toArray() gives an empty array for a value that is missing or no array, so neither list can
    // fail the read by its absence.
    for (const QJsonValue& v : data.value(QStringLiteral("assignedPermissionsToRole")).toArray())
        form.assignedPermissions.append(jsonfields::textOrEmpty(v));
    // Entries that are not objects are skipped, so the catalogue can be shorter than the array
    // sent.
    for (const QJsonValue& v : data.value(QStringLiteral("allAvailablePermissions")).toArray())
        if (v.isObject())
            form.availablePermissions.append(PermissionModel::fromJson(v.toObject()));
    return form;
}

} // namespace

QCoro::Task<RoleFormData> RoleService::getRoleFormData(std::optional<qint64> id)
{
    try {
        logger().info(QStringLiteral("[RoleService] Fetching form data for role")
                      + (id ? QStringLiteral(" ID: %1").arg(*id) : QString()) + QStringLiteral("..."));
        QString path = QStringLiteral("/roles/form-data");
        // No id asks for "/roles/form-data", id 7 for "/roles/form-data/7".
        if (id)
            path += QStringLiteral("/%1").arg(*id);
        const ApiResponse r = co_await dio().get(path);
        logger().info(QStringLiteral("[RoleService] FormData Response Status: %1").arg(r.statusCode));
        const QJsonObject body = r.data.toObject();
        // All four conditions must hold before the data is read. "success" has to be the JSON
        // value true: 1 or the text "true" compares unequal and is refused.
        if (r.statusCode != 200 || !r.data.isObject() || body.value(QStringLiteral("success")) != QJsonValue(true)
            || !body.value(QStringLiteral("data")).isObject())
            throw handleError(r, QStringLiteral("Invalid form data response."));
        RoleFormData form = readFormData(body.value(QStringLiteral("data")).toObject());
        logger().info(QStringLiteral("[RoleService] Successfully fetched form data. All available permissions count: %1")
                          .arg(form.availablePermissions.size()));
        co_return form;
    } catch (const ApiError& e) {
        // The handlers also see what the try block itself throws, such as a JsonReadError from
        // readFormData. An exception thrown from one handler is not caught by the other, so an
        // error is converted once.
        throw handleDioError(e, QStringLiteral("Failed to load role form data"));
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error occurred fetching role form data."));
    }
}
