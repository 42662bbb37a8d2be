#pragma once

#include "core/database/app_database.h"
#include "features/users/database/users_table.h"

#include <QCoroTask>
#include <QSet>

#include <optional>

// The reads and writes of "users". Stateless; database failures reach the
// caller. The ...In functions run on a connection already on the worker,
// inside the caller's transaction.
class UserDao
{
public:
    explicit UserDao(AppDatabase& db) : db_(db) {}

    AppDatabase& database() const { return db_; }

    // The row with the highest local id (a warning when there are several).
    // Only for a file that never stored which user signed in.
    QCoro::Task<std::optional<UserDbEntity>> getTheUser();
    QCoro::Task<std::optional<UserDbEntity>> getUserByServerId(qint64 serverId);
    QCoro::Task<std::optional<UserDbEntity>> getUserByLocalId(qint64 localId);
    // By first name; of one location when given; `limit` rows after `offset`
    // when limit is above 0, else all. Rows deleted here are included.
    QCoro::Task<QList<UserDbEntity>> getAllUsers(int limit = 0, int offset = 0, std::optional<qint64> locationId = {});
    // Not deleted here (only service staff when serviceStaff is true), by
    // first name, again after every change of "users".
    QueryStream<QList<UserDbEntity>> watchAllUsers(std::optional<bool> serviceStaff = {});
    // Updates the row with the companion's server id, or inserts one, in one
    // transaction. Throws when the companion carries no server id.
    QCoro::Task<void> upsertUser(UsersTableCompanion user);
    // Rows deleted.
    QCoro::Task<int> clearUsers();
    QCoro::Task<int> updateByLocalId(qint64 localId, UsersTableCompanion companion);
    // The server booked the user made here as `serverId`: the row gets the id,
    // nothing left to send, in one transaction. When the answer to its create
    // was lost, a download may have stored the server's copy meanwhile as a
    // row of its own: that plain copy (stored later, nothing of its own to
    // send) goes, so the user is stored once. Any other row holding the id
    // makes it fail. Answers the rows changed.
    QCoro::Task<int> linkServerId(qint64 localId, qint64 serverId);
    QCoro::Task<int> deleteByLocalId(qint64 localId);

    static int clearUsers(Connection& c);
    static std::optional<UserDbEntity> byLocalIdIn(Connection& c, qint64 localId);
    // A row made here; answers the stored row with its new id and defaults.
    static UserDbEntity insertLocalIn(Connection& c, const UsersTableCompanion& companion);
    static int updateByLocalIdIn(Connection& c, qint64 localId, const UsersTableCompanion& companion);
    static int deleteByLocalIdIn(Connection& c, qint64 localId);
    static void upsertUserIn(Connection& c, const UsersTableCompanion& user);

    // The server's whole list written over the stored copy, in the caller's
    // transaction: each downloaded user updates the row of its server id
    // (keeping its local id) or is inserted; synced rows the list no longer
    // holds go. Rows in `keep` (a change made here still to be sent, a
    // deletion made here) and the row of `signedInServerId` are never
    // removed, and rows in `keep` are not overwritten. Answers the rows written.
    static int replaceDownloadedIn(Connection& c, const QList<UsersTableCompanion>& downloaded, const QSet<qint64>& keep,
                                   std::optional<qint64> signedInServerId);
    // The local ids whose changes are not sent yet: needs_sync or deleted
    // here, or with an operation of "User" still queued.
    static QSet<qint64> unsentLocalIdsIn(Connection& c);

private:
    AppDatabase& db_;
};
