#pragma once

#include <QJsonObject>
#include <QStringList>

// The signed-in user's permission profile: the "data" object of the server's
// current-permissions answer as received ("roles", "permissions",
// "active_modules", "isSuperadmin", "permittedLocations", and anything else
// the server adds, carried along untouched).
using UserAuthProfile = QJsonObject;

namespace user_auth_profile {
inline const QString kRoles = QStringLiteral("roles");
inline const QString kPermissions = QStringLiteral("permissions");
inline const QString kActiveModules = QStringLiteral("active_modules");
inline const QString kIsSuperadmin = QStringLiteral("isSuperadmin");
inline const QString kPermittedLocations = QStringLiteral("permittedLocations");
// The app setting that keeps the last profile received from the server.
inline const QString kCacheKey = QStringLiteral("cachedCurrentUserAuthProfile");

// {"roles": [], "permissions": [], "active_modules": []}.
UserAuthProfile empty();
// The texts of an array under `key`; nothing for an absent, null or non-array
// value, and non-text elements are skipped.
QStringList texts(const UserAuthProfile& profile, const QString& key);
// Whether the profile grants `permission`: an "Admin" role grants every one.
bool allows(const UserAuthProfile& profile, const QString& permission);
// The same for a profile that may not be there: nothing is granted while it
// loads or after it failed.
bool grants(const UserAuthProfile* profile, const QString& permission);
} // namespace user_auth_profile
