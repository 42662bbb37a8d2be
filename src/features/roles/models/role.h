#pragma once

#include "core/entity/entity_fields.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class S;

// One right of the catalogue, such as "roles.view" or "location.4". Two
// permissions are the same permission when their names are.
struct PermissionModel {
    std::optional<int> id;
    std::optional<QString> name;
    std::optional<QString> guardName;

    // Every key may be missing or null; a number id is truncated. Throws JsonReadError on a wrong type.
    static PermissionModel fromJson(const QJsonObject& json);
    // "id", "name", "guardName", in this order.
    QJsonObject toJson() const;
    bool operator==(const PermissionModel& other) const { return name == other.name; }
};

size_t qHash(const PermissionModel& permission, size_t seed = 0);

// The role's fields: "roles_table" follows from this list (permissions and
// the server's dates are not kept here).
#define ROLE_FIELDS(BOTH, ROW, MODEL, LOCAL)                                                                           \
    MODEL(id, int)                                                                                                     \
    BOTH(name, "name", QString, QString)                                                                               \
    BOTH(displayName, "display_name", QString, QString)                                                                \
    BOTH(isDefault, "is_default", bool, bool)                                                                          \
    BOTH(isServiceStaff, "is_service_staff", bool, bool)                                                               \
    BOTH(businessId, "business_id", std::optional<qint64>, std::optional<int>)                                         \
    MODEL(permissions, std::optional<QList<PermissionModel>>)                                                          \
    MODEL(createdAt, std::optional<QDateTime>)                                                                         \
    MODEL(updatedAt, std::optional<QDateTime>)

// A named set of permissions of the business. `id` is the server's id, or,
// for a role made here and not sent yet, its local id negated.
struct Role {
    ENTITY_MODEL_MEMBERS(ROLE_FIELDS)

    // Strict: "id" a number (truncated), "name" and "displayName" texts,
    // "isDefault" and "isServiceStaff" true or false (not 1 or 0). Throws JsonReadError.
    static Role fromJson(const QJsonObject& json);
    // The nine keys in field order, nulls included.
    QJsonObject toJson() const;
    QString toString() const;

    // Every custom role; of the default ones only a cashier role ("Cashier#<n>").
    bool canModify() const;
    // "Default role", "Service staff" or "Custom role" in the language of `s`
    // (texts of the list, its search and its export).
    QString typeLabel(const S& s) const;

    bool operator==(const Role& other) const = default;
};

size_t qHash(const Role& role, size_t seed = 0);

// The name shown for a stored role name: the server keeps "Cashier#1" and shows "Cashier".
QString roleDisplayNameOf(const QString& name);

// The data the role form works on.
struct RoleFormData {
    std::optional<Role> role;
    QStringList assignedPermissions;
    // Whether `assignedPermissions` are the role's real grants. Built here
    // without the server, an existing role's grants are unknown: the form
    // opens it read-only so that a save never sends an empty list over them.
    bool assignedKnown = true;
    QList<PermissionModel> availablePermissions;

    // Built from the catalogue stored here rather than the server's answer.
    bool offline = false;

    bool operator==(const RoleFormData&) const = default;
};
