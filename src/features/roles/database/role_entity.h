#pragma once

#include "core/entity/entity_kit.h"
#include "core/json/json_readers.h"
#include "features/roles/database/roles_table.h"
#include "generated/l10n/s.h"

// Roles on the entity kit, server first: "/roles", queued as "Role", listed by display name.
struct RoleEntity {
    ENTITY_DESCRIPTOR(Role, RoleDbEntity, RolesTableCompanion, rolesTable)
    static EntityNames names()
    {
        return {QStringLiteral("Role"), QStringLiteral("role"), QStringLiteral("roles"), QStringLiteral("/roles")};
    }
    static constexpr auto orderBy = &RoleDbEntity::displayName;
    // A role's name is unique within its business: a create whose answer was
    // lost is found by it before it is posted again.
    static inline const QString referenceKey = QStringLiteral("name");
    // A default role of the same name ("Cashier#1" for "Cashier") was never
    // made here: adopting it would turn the default role into this one.
    static bool isBooked(const Role& role, const QString& name)
    {
        if (role.isDefault)
            return false;
        return role.name.compare(name, Qt::CaseInsensitive) == 0
               || role.displayName.compare(name, Qt::CaseInsensitive) == 0;
    }

    // The form sends "name" (a text), "is_service_staff" (true or false) and
    // "permissions"; the row keeps the first two, and the name as shown.
    static Companion fromForm(const QJsonObject& data)
    {
        const QJsonValue name = data.value(QStringLiteral("name"));
        if (!name.isString())
            throw AppException(QStringLiteral("Invalid value for \"name\": a text is expected."));
        const QJsonValue staff = data.value(QStringLiteral("is_service_staff"));
        if (!staff.isBool())
            throw AppException(QStringLiteral("Invalid value for \"is_service_staff\": true or false is expected."));
        Companion c;
        c.name = name.toString();
        c.displayName = roleDisplayNameOf(name.toString());
        c.isServiceStaff = staff.toBool();
        return c;
    }
    // A role made here is never a default one.
    static void completeCreate(Companion& c) { c.isDefault = false; }

    ENTITY_MAPPING(ROLE_FIELDS)
    // Not sent yet: the negated local id. The table keeps no permissions.
    static void mapMore(const Row& row, Model& m)
    {
        m.id = row.serverId ? int(*row.serverId) : -int(row.localId);
        m.permissions = QList<PermissionModel>{};
    }

    // The server's words for a role it does not have, a default role and one still given to users.
    static std::optional<QString> refusalText(const char* operation, int status, qint64 id, const ApiError& e)
    {
        if (status == 404)
            return S::of(nullptr).roles_failure_notFound(QString::number(id));
        if (qstrcmp(operation, "delete") != 0)
            return std::nullopt;
        if (status == 403)
            return service_answers::answerMessage(e).value_or(QStringLiteral("Cannot delete default role."));
        if (status == 409)
            return service_answers::answerMessage(e).value_or(QStringLiteral("Role is in use."));
        return std::nullopt;
    }
};
