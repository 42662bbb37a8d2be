#pragma once

#include "features/users/database/user_dao.h"
#include "features/users/database/users_table.h"
#include "features/users/models/user.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>

#include <optional>

// The stored users ("users") as the screens use them, and the rows that store them.
class UserRepository
{
public:
    explicit UserRepository(UserDao& dao) : dao_(dao) {}

    // Every stored user.
    QCoro::Task<QList<User>> getAllUsers();

    // A stored row: `id` the server's id (-1 without one), `localId` the row's.
    static User toModel(const UserDbEntity& row);
    // The row that stores a user, keyed by its server id; the local id is never written.
    static UsersTableCompanion toCompanion(const User& user, std::optional<bool> needsSync = std::nullopt,
                                           std::optional<QDateTime> refreshedTime = std::nullopt);

private:
    UserDao& dao_;
};
