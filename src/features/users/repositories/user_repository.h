#pragma once

#include "core/providers/task_scope.h"
#include "core/session/user.h"
#include "features/users/database/user_dao.h"
#include "features/users/database/users_table.h"

#include <QCoroTask>
#include <QDateTime>
#include <QFuture>
#include <QJsonObject>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class SecretProtector;
class UserService;

// What the repository reads of the rest of the program when a call runs.
struct UserRepositoryContext {
    // Whether the machine reports a connection now.
    std::function<bool()> isOnline;
    // The signed-in user, none while nobody is signed in.
    std::function<std::optional<User>()> signedInUser;
    // Asks the sync service for a pass, without waiting.
    std::function<void()> startSync;
    // Seals the secrets of queued payloads; none keeps no secret (tests of reads).
    SecretProtector* protector = nullptr;
};

// The one way to the business's users: the local table "users", the server's
// list downloaded into it, and the offline-first writes (the row and its
// queued operation in one transaction, then a sync request).
class UserRepository
{
public:
    // The keys of a queued payload that are sealed, and masked in the log.
    static const QStringList kSecretKeys;

    explicit UserRepository(UserDao& dao) : dao_(dao) {}
    // With the server's list: `isOnline` tells whether the server can be asked now.
    UserRepository(UserDao& dao, UserService& service, std::function<bool()> isOnline);
    UserRepository(UserDao& dao, UserService& service, UserRepositoryContext context);
    ~UserRepository();

    // Every stored user not deleted here, by first name.
    QCoro::Task<QList<User>> getAllUsers();
    // The business's users for pickers: every page of the server's list while
    // the server can be reached (a later page that fails keeps the pages
    // before it), else, or when the first page fails, the stored users.
    QCoro::Task<QList<User>> getBusinessUsers();
    // At most perPage stored users (0 or less: all), of one location when
    // given; a short list starts a download behind it. Never fails.
    QCoro::Task<QList<User>> getUsers(std::optional<qint64> locationId = {}, int perPage = 100);
    // The stored users not deleted here (service staff only when asked), again after every change.
    QueryStream<QList<User>> watchUsers(std::optional<bool> serviceStaff = {});

    // Downloads every page and replaces the server copies in one transaction.
    // Rows with unsent changes, rows deleted here and the signed-in user's
    // row stay; local ids are kept; an empty answer changes nothing. One
    // download runs at a time: a call meanwhile waits for it. Throws when
    // the first page fails.
    QCoro::Task<void> syncAndCacheAllUsers();
    // The same, or nothing at once when the machine is offline.
    QCoro::Task<void> refreshFromServer();

    // A user made here from the form's payload (snake_case keys; "business_id"
    // added from the signed-in user). Throws "Cannot create user: Business ID
    // of current user is unknown." before any write without one.
    QCoro::Task<User> createUser(QJsonObject payload);
    // The row takes the payload's columns at once; a user the server has gets
    // an "updateUser", one not sent yet has the payload folded into its pending create.
    QCoro::Task<void> updateUser(User user, QJsonObject payload);
    // A user the server has is hidden and its deletion queued; one never sent
    // goes at once with its pending create.
    QCoro::Task<void> deleteUser(User user);

    // A stored row: `id` the server's id (-1 without one), `localId` the row's.
    static User toModel(const UserDbEntity& row);
    // The row that stores a user, keyed by its server id; the local id is never written.
    static UsersTableCompanion toCompanion(const User& user, std::optional<bool> needsSync = std::nullopt,
                                           std::optional<QDateTime> refreshedTime = std::nullopt);
    // The row of a form's payload: on create every listed column, on update
    // only those whose key the payload holds. The role, the contact and the
    // location access are kept as sent (a role or contact not sent yet as
    // its negated local id).
    static UsersTableCompanion companionFromPayload(const QJsonObject& payload, bool create);

private:
    QCoro::Task<QList<User>> fetchAllUsersFromApi();
    QCoro::Task<void> cacheUsers(QList<User> users);
    QCoro::Task<void> downloadOnce();
    QCoro::Task<QString> queuedText(QJsonObject payload);
    void requestSync();
    bool online() const;

    UserDao& dao_;
    UserService* service_ = nullptr;
    UserRepositoryContext context_;
    // The download running now, for a second call to wait on.
    std::optional<QFuture<void>> download_;
    // The downloads started behind an answer.
    TaskScope calls_;
};
