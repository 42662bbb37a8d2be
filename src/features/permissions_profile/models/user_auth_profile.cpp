/*
 * Builds the empty profile and answers permission questions from the JSON object, with grants()
 * relying on allows() and allows() on texts().
 */
#include "features/permissions_profile/models/user_auth_profile.h"

#include <QJsonArray>

UserAuthProfile user_auth_profile::empty()
{
    return UserAuthProfile{{kRoles, QJsonArray()}, {kPermissions, QJsonArray()}, {kActiveModules, QJsonArray()}};
}

QStringList user_auth_profile::texts(const UserAuthProfile& profile, const QString& key)
{
    QStringList out;
    const QJsonValue value = profile.value(key);
    if (!value.isArray())
        return out;
    for (const QJsonValue& element : value.toArray()) {
        if (element.isString())
            out.append(element.toString());
    }
    return out;
}

bool user_auth_profile::allows(const UserAuthProfile& profile, const QString& permission)
{
    // Tested before the role, so an empty name is refused even to an "Admin".
    if (permission.isEmpty())
        return false;
    // Both comparisons are exact and case-sensitive: a role "admin" does not count.
    return texts(profile, kRoles).contains(QStringLiteral("Admin")) || texts(profile, kPermissions).contains(permission);
}

bool user_auth_profile::grants(const UserAuthProfile* profile, const QString& permission)
{
    return profile && allows(*profile, permission);
}
