#pragma once

#include "core/database/app_database.h"
#include "features/users/database/users_table.h"

#include <QCoroTask>

#include <optional>

// The reads and writes of "users" that the sign-in needs. Stateless; database
// failures reach the caller.
class UserDao
{
public:
    explicit UserDao(AppDatabase& db) : db_(db) {}

    // The row with the highest local id (a warning when there are several).
    QCoro::Task<std::optional<UserDbEntity>> getTheUser();
    QCoro::Task<std::optional<UserDbEntity>> getUserByServerId(qint64 serverId);
    // Every stored user, by local id.
    QCoro::Task<QList<UserDbEntity>> getAllUsers();
    // Updates the row with the companion's server id, or inserts one, in one
    // transaction. Throws when the companion carries no server id.
    QCoro::Task<void> upsertUser(UsersTableCompanion user);
    // Rows deleted.
    QCoro::Task<int> clearUsers();

    // The same on an open connection, for callers inside a transaction.
    static int clearUsers(Connection& c);

private:
    AppDatabase& db_;
};
