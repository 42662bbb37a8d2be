#pragma once

#include "features/users/database/user_dao.h"
#include "features/users/database/users_table.h"
#include "core/session/user.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>

#include <functional>
#include <optional>

class UserService;

// The stored users ("users") as the screens use them, and the rows that store them.
class UserRepository
{
public:
    explicit UserRepository(UserDao& dao) : dao_(dao) {}
    // With the server's list: `isOnline` tells whether the server can be asked now.
    UserRepository(UserDao& dao, UserService& service, std::function<bool()> isOnline)
        : dao_(dao), service_(&service), isOnline_(std::move(isOnline))
    {
    }

    // Every stored user.
    QCoro::Task<QList<User>> getAllUsers();
    // The business's users for pickers: every page of the server's list while
    // the server can be reached (a later page that fails keeps the pages
    // before it), else, or when the first page fails, the stored users.
    QCoro::Task<QList<User>> getBusinessUsers();

    // A stored row: `id` the server's id (-1 without one), `localId` the row's.
    static User toModel(const UserDbEntity& row);
    // The row that stores a user, keyed by its server id; the local id is never written.
    static UsersTableCompanion toCompanion(const User& user, std::optional<bool> needsSync = std::nullopt,
                                           std::optional<QDateTime> refreshedTime = std::nullopt);

private:
    UserDao& dao_;
    UserService* service_ = nullptr;
    std::function<bool()> isOnline_;
};
