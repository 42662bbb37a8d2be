// What the users bring to the local database. Their rows go at a reset
// through the sign-in's own clearing (UserDao::clearUsers).

#include "core/database/schema_parts.h"
#include "features/users/database/users_table.h"

POS_SCHEMA(feature_users)
{
    parts.table(15, usersTable);
    // A customer user's contact and the users' location access, kept since.
    parts.addColumnsOnOpen(230, usersTable, kUserColumnsAddedLater);
}
