/*
 * Converts roles and their permissions to and from JSON and derives the texts and rights that
 * follow from a role's fields. Reading stops at the first value of a wrong type by throwing, so a
 * caller gets a whole role or none. Writing uses the same keys as reading, and Role hands each
 * permission to PermissionModel in both directions.
 */
#include "features/roles/models/role.h"

#include "core/json/json_fields.h"
#include "core/json/json_readers.h"

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include "generated/l10n/s.h"

namespace {

// A missing key yields an undefined value, which is not a bool either, so it throws as well.
// Calling toBool alone would turn a missing key, a 1 or a "true" silently into false.
bool strictBool(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isBool())
        throw JsonReadError(key, QStringLiteral("expected true or false, got %1").arg(jsonTypeName(v)));
    return v.toBool();
}

} // namespace

PermissionModel PermissionModel::fromJson(const QJsonObject& json)
{
    PermissionModel p;
    p.id = jsonfields::optionalInt(json, QStringLiteral("id"));
    p.name = jsonfields::optionalString(json, QStringLiteral("name"));
    p.guardName = jsonfields::optionalString(json, QStringLiteral("guardName"));
    return p;
}

QJsonObject PermissionModel::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), jsonfields::orNull(id));
    o.insert(QStringLiteral("name"), jsonfields::orNull(name));
    o.insert(QStringLiteral("guardName"), jsonfields::orNull(guardName));
    return o;
}

// Hashes the name alone because equality compares the name alone; adding the id would let equal
// permissions land in different buckets. A null name and an empty one hash alike yet stay unequal,
// which a hash may do.
size_t qHash(const PermissionModel& permission, size_t seed)
{
    return ::qHash(permission.name.value_or(QString()), seed);
}

Role Role::fromJson(const QJsonObject& json)
{
    Role r;
    r.id = jsonfields::requiredInt(json, QStringLiteral("id"));
    r.name = jsonfields::requiredString(json, QStringLiteral("name"));
    r.displayName = jsonfields::requiredString(json, QStringLiteral("displayName"));
    r.isDefault = strictBool(json, QStringLiteral("isDefault"));
    r.isServiceStaff = strictBool(json, QStringLiteral("isServiceStaff"));
    r.businessId = jsonfields::optionalInt(json, QStringLiteral("businessId"));
    const QJsonValue permissions = json.value(QStringLiteral("permissions"));
    // An absent list leaves the permissions unset, while an empty array gives an empty list.
    // toJson keeps the two apart as null and [].
    if (!jsonfields::isAbsent(permissions)) {
        if (!permissions.isArray())
            throw JsonReadError(QStringLiteral("permissions"), QStringLiteral("expected a list, got %1").arg(jsonTypeName(permissions)));
        QList<PermissionModel> list;
        for (const QJsonValue& e : permissions.toArray()) {
            // One entry that is not an object rejects the whole role; it is not skipped.
            if (!e.isObject())
                throw JsonReadError(QStringLiteral("permissions"), QStringLiteral("expected a map, got %1").arg(jsonTypeName(e)));
            list.append(PermissionModel::fromJson(e.toObject()));
        }
        r.permissions = std::move(list);
    }
    r.createdAt = jsonfields::optionalDate(json, QStringLiteral("createdAt"));
    r.updatedAt = jsonfields::optionalDate(json, QStringLiteral("updatedAt"));
    return r;
}

QJsonObject Role::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("displayName"), displayName);
    o.insert(QStringLiteral("isDefault"), isDefault);
    o.insert(QStringLiteral("isServiceStaff"), isServiceStaff);
    o.insert(QStringLiteral("businessId"), jsonfields::orNull(businessId));
    if (permissions) {
        QJsonArray list;
        for (const PermissionModel& p : *permissions)
            list.append(p.toJson());
        o.insert(QStringLiteral("permissions"), list);
    } else {
        o.insert(QStringLiteral("permissions"), QJsonValue());
    }
    o.insert(QStringLiteral("createdAt"), jsonfields::orNull(createdAt));
    o.insert(QStringLiteral("updatedAt"), jsonfields::orNull(updatedAt));
    return o;
}

QString Role::toString() const
{
    QStringList names;
    if (permissions)
        for (const PermissionModel& p : *permissions)
            names.append(p.name.value_or(QString()));
    // The id fills %1 first, then a single arg call fills %2 to %9 together. Chained calls would
    // replace a marker inside a value, such as a role named "Team %3".
    return QStringLiteral("Role(id: %1, name: %2, displayName: %3, isDefault: %4, isServiceStaff: %5, businessId: %6, "
                          "permissions: %7, createdAt: %8, updatedAt: %9)")
        .arg(id)
        .arg(name, displayName, jsonfields::text(isDefault), jsonfields::text(isServiceStaff), jsonfields::text(businessId),
             permissions ? QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']') : QStringLiteral("null"),
             jsonfields::text(createdAt), jsonfields::text(updatedAt));
}

// The "#" is part of the test: a default role named "cashier#2" or "Cashier#2" passes, a default
// one named plain "Cashier" does not.
bool Role::canModify() const
{
    return !isDefault || name.toLower().startsWith(QStringLiteral("cashier#"));
}

// The order decides: a default role that is also service staff is labelled as default.
QString Role::typeLabel(const S& s) const
{
    if (isDefault)
        return s.phrase_defaultRole();
    if (isServiceStaff)
        return s.phrase_serviceStaff();
    return s.phrase_customRole();
}

// Leaves out the business, the permissions and the dates, which equality does compare. Equal roles
// still hash alike; roles differing only in those fields merely collide.
size_t qHash(const Role& role, size_t seed)
{
    return qHashMulti(seed, role.id, role.name, role.displayName, role.isDefault, role.isServiceStaff);
}

QString roleDisplayNameOf(const QString& name)
{
    // Only digits after a "#" at the very end are cut: "Cashier#12" becomes "Cashier", "Team#2
    // North" stays. A name such as "#12" would become empty, so it is returned whole.
    static const QRegularExpression suffix(QStringLiteral("#\\d+$"));
    QString shown = name;
    shown.remove(suffix);
    return shown.isEmpty() ? name : shown;
}
