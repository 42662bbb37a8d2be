/*
 * Reads and writes the locally stored users, matching rows by local id for changes made here and
 * by server id for data that was downloaded. The asynchronous methods wrap their work in a closure
 * and await it through run, or through transaction when a lookup and a write belong together. The
 * static functions take an open connection, so that several of them can share one transaction. The
 * local ids from unsentLocalIdsIn protect changes still to be sent: linkServerId consults them,
 * and replaceDownloadedIn takes such a set as `keep`.
 */
#include "features/users/database/user_dao.h"

#include "core/database/database_exception.h"
#include "core/logging/logger.h"
#include "core/sync/unsent_operations.h"

namespace {

QString nullableText(const std::optional<bool>& v)
{
    if (!v)
        return QStringLiteral("null");
    return *v ? QStringLiteral("true") : QStringLiteral("false");
}

QList<UserDbEntity> watchedRows(Connection& c, std::optional<bool> serviceStaff)
{
    // The comparisons build an SQL condition and do not compare anything here. Unset and false
    // both leave the user type open; only true narrows the rows to service staff.
    SqlExpr where = usersTable.col(&UserDbEntity::isDeletedLocally) == false;
    if (serviceStaff.value_or(false))
        where = where && usersTable.col(&UserDbEntity::userType) == QStringLiteral("service_staff");
    Query q(where);
    q.orderBy(usersTable.col(&UserDbEntity::firstName).asc());
    return usersTable.select(c, q);
}

} // namespace

QCoro::Task<std::optional<UserDbEntity>> UserDao::getTheUser()
{
    // Sorting by falling id puts the newest row first: with ids 3 and 7 the answer is row 7. The
    // whole table is read, not just one row, so that the count is known for the warning.
    const QList<UserDbEntity> rows = co_await db_.run([](Connection& c) {
        return usersTable.select(c, Query().orderBy(usersTable.col(&UserDbEntity::id).desc()));
    });
    if (rows.isEmpty()) {
        logger().info(QStringLiteral("[UserDao] getTheUser: no user stored."));
        co_return std::nullopt;
    }
    if (rows.size() > 1)
        logger().warning(QStringLiteral("[UserDao] getTheUser: %1 users stored; taking the newest row.").arg(rows.size()));
    co_return rows.first();
}

QCoro::Task<std::optional<UserDbEntity>> UserDao::getUserByServerId(qint64 serverId)
{
    logger().info(QStringLiteral("[UserDao] Getting user by Server ID: %1").arg(serverId));
    co_return co_await db_.run([serverId](Connection& c) {
        return usersTable.selectOne(c, Query(usersTable.col(&UserDbEntity::serverId) == serverId));
    });
}

QCoro::Task<std::optional<UserDbEntity>> UserDao::getUserByLocalId(qint64 localId)
{
    co_return co_await db_.run([localId](Connection& c) { return byLocalIdIn(c, localId); });
}

QCoro::Task<QList<UserDbEntity>> UserDao::getAllUsers(int limit, int offset, std::optional<qint64> locationId)
{
    logger().info(QStringLiteral("[UserDao] getAllUsers called. Search: 'null', ServiceStaff: null, Limit: %1, Offset: %2")
                      .arg(limit)
                      .arg(offset));
    auto work = [limit, offset, locationId](Connection& c) {
        Query q;
        // The location replaces the whole query, so this has to come before the ordering and the
        // limit are set.
        if (locationId)
            q = Query(usersTable.col(&UserDbEntity::locationId) == *locationId);
        q.orderBy(usersTable.col(&UserDbEntity::firstName).asc());
        // The offset counts only together with a limit: a limit of 0 with an offset of 50 still
        // returns every matching row.
        if (limit > 0)
            q.limit(limit, offset);
        return usersTable.select(c, q);
    };
    const QList<UserDbEntity> rows = co_await db_.run(work);
    logger().info(QStringLiteral("[UserDao] getAllUsers executed. Found %1 users matching criteria.").arg(rows.size()));
    co_return rows;
}

QueryStream<QList<UserDbEntity>> UserDao::watchAllUsers(std::optional<bool> serviceStaff)
{
    logger().info(QStringLiteral("[UserDao] watchingAllUsers. Search: 'null', ServiceStaff: ") + nullableText(serviceStaff));
    // The table name ties the stream to changes of "users". If watchedRows ever reads a second
    // table, that table's name belongs in this list too.
    return db_.stream<QList<UserDbEntity>>({usersTable.name()},
                                           [serviceStaff](Connection& c) { return watchedRows(c, serviceStaff); });
}

void UserDao::upsertUserIn(Connection& c, const UsersTableCompanion& user)
{
    // A companion field can be absent, or present and hold null. Both are refused, because the
    // lookup below has no key without a server id.
    if (!user.serverId.present() || !user.serverId.value())
        throw DataException(QStringLiteral("A user row needs a server id to be upserted."));
    const auto existing = usersTable.selectOne(c, Query(usersTable.col(&UserDbEntity::serverId) == *user.serverId.value()));
    if (!existing) {
        usersTable.insert(c, user, InsertMode::InsertOrReplace);
        return;
    }
    logger().debug(QStringLiteral("User exists (localId: %1). Updating...").arg(existing->id));
    // Updating the found row by its local id keeps that id, so whatever refers to the user locally
    // stays valid.
    usersTable.update(c, user, usersTable.col(&UserDbEntity::id) == existing->id);
}

QCoro::Task<void> UserDao::upsertUser(UsersTableCompanion user)
{
    // The id may still be missing here, since the check that throws runs later, inside the
    // transaction; the log line must not read an empty optional.
    const QString idText = user.serverId.present() && user.serverId.value()
                               ? QString::number(*user.serverId.value())
                               : QStringLiteral("null");
    logger().info(QStringLiteral("[UserDao] Upserting user (Server ID: %1)").arg(idText));
    // A named closure: GCC 12 destroys a lambda written inside co_await twice.
    auto work = [user](Connection& c) { upsertUserIn(c, user); };
    // The lookup and the insert or update form one transaction, so no other write can come between
    // them.
    co_await db_.transaction(work);
}

int UserDao::clearUsers(Connection& c)
{
    // This removes every row, including those with changes not yet sent, and leaves any such check
    // to the caller.
    const int count = usersTable.deleteAll(c);
    logger().info(QStringLiteral("[UserDao] Cleared %1 user entries.").arg(count));
    return count;
}

QCoro::Task<int> UserDao::clearUsers()
{
    co_return co_await db_.run([](Connection& c) { return clearUsers(c); });
}

QCoro::Task<int> UserDao::updateByLocalId(qint64 localId, UsersTableCompanion companion)
{
    auto work = [localId, companion](Connection& c) { return updateByLocalIdIn(c, localId, companion); };
    co_return co_await db_.run(work);
}

QCoro::Task<int> UserDao::linkServerId(qint64 localId, qint64 serverId)
{
    auto work = [localId, serverId](Connection& c) {
        // The unsent ids are gathered once, before a row is deleted, so the loop judges each copy
        // by the state at the start.
        const QSet<qint64> unsent = unsentLocalIdsIn(c);
        const auto id = usersTable.col(&UserDbEntity::id);
        // Suppose local user 5 is booked as server id 40 and a download has stored row 9 with that
        // id. Row 9 has the higher local id, so if it has nothing to send it is deleted, and row 5
        // can then take the id. The deletion must come first, as two rows may not hold the same
        // server id.
        for (const UserDbEntity& copy :
             usersTable.select(c, Query(usersTable.col(&UserDbEntity::serverId) == serverId && id > localId))) {
            // A copy with its own unsent change is left alone, since deleting it would lose that
            // change; the update below then fails on the id.
            if (unsent.contains(copy.id))
                continue;
            deleteByLocalIdIn(c, copy.id);
            logger().info(QStringLiteral("[UserDao] The downloaded copy (localId: %1) of user %2 is merged into local user %3.")
                              .arg(copy.id)
                              .arg(serverId)
                              .arg(localId));
        }
        // Only these three fields are set, so the update leaves the user's other columns as they
        // are.
        UsersTableCompanion mark;
        mark.serverId = std::optional<qint64>(serverId);
        mark.isSynced = true;
        mark.needsSync = false;
        return updateByLocalIdIn(c, localId, mark);
    };
    // If the update fails, the transaction also undoes the deletion of the copies.
    co_return co_await db_.transaction(work);
}

QCoro::Task<int> UserDao::deleteByLocalId(qint64 localId)
{
    co_return co_await db_.run([localId](Connection& c) { return deleteByLocalIdIn(c, localId); });
}

std::optional<UserDbEntity> UserDao::byLocalIdIn(Connection& c, qint64 localId)
{
    return usersTable.selectOne(c, Query(usersTable.col(&UserDbEntity::id) == localId));
}

UserDbEntity UserDao::insertLocalIn(Connection& c, const UsersTableCompanion& companion)
{
    // The companion is checked before anything is written. The row is then read back on the same
    // connection, and the dereference relies on the new id being found there.
    usersTable.validateInsert(companion);
    const qint64 localId = usersTable.insert(c, companion);
    return *byLocalIdIn(c, localId);
}

int UserDao::updateByLocalIdIn(Connection& c, qint64 localId, const UsersTableCompanion& companion)
{
    // The count is 0 when no row has this local id, which is not treated as an error.
    return usersTable.update(c, companion, usersTable.col(&UserDbEntity::id) == localId);
}

int UserDao::deleteByLocalIdIn(Connection& c, qint64 localId)
{
    return usersTable.deleteWhere(c, usersTable.col(&UserDbEntity::id) == localId);
}

QSet<qint64> UserDao::unsentLocalIdsIn(Connection& c)
{
    // Two sources are joined: ids with a queued operation and rows flagged in the table. A row
    // found in only one of them is still protected, and one found in both appears once.
    QSet<qint64> keep = UnsentOperations::read(c).idsOf(QStringLiteral("User"));
    const QList<UserDbEntity> changed = usersTable.select(
        c, Query(usersTable.col(&UserDbEntity::needsSync) == true || usersTable.col(&UserDbEntity::isDeletedLocally) == true));
    for (const UserDbEntity& row : changed)
        keep.insert(row.id);
    return keep;
}

int UserDao::replaceDownloadedIn(Connection& c, const QList<UsersTableCompanion>& downloaded, const QSet<qint64>& keep,
                                 std::optional<qint64> signedInServerId)
{
    // The stored rows are indexed by server id. A row made here that has no server id yet stays
    // out of the index, so nothing below can change or delete it.
    QHash<qint64, UserDbEntity> stored;
    for (const UserDbEntity& row : usersTable.select(c))
        if (row.serverId)
            stored.insert(*row.serverId, row);
    QSet<qint64> listed;
    int written = 0;
    // Say the stored server ids are 1 to 4, the download holds 1, 2 and 5, `keep` holds the local
    // id of user 2, and user 3 is signed in. User 1 is updated, 5 is inserted, 2 and 3 stay as
    // they are, and 4 is deleted. The answer is 2.
    for (const UsersTableCompanion& comp : downloaded) {
        // An entry without a server id cannot be matched to a row, so it is passed over and not
        // counted.
        if (!comp.serverId.present() || !comp.serverId.value())
            continue;
        const qint64 serverId = *comp.serverId.value();
        // The id is noted even when the row is then left unwritten, because the second loop asks
        // only whether the server still lists the user.
        listed.insert(serverId);
        const auto it = stored.constFind(serverId);
        if (it == stored.cend()) {
            usersTable.validateInsert(comp);
            usersTable.insert(c, comp);
            ++written;
        } else if (!keep.contains(it->id)) {
            usersTable.update(c, comp, usersTable.col(&UserDbEntity::id) == it->id);
            ++written;
        }
    }
    // An empty download lists nobody, so every indexed row goes unless `keep` or the signed-in
    // user protects it. Each row here has a server id, so an unset signedInServerId matches none
    // of them. Deletions do not add to the returned count.
    for (const UserDbEntity& row : std::as_const(stored)) {
        if (listed.contains(*row.serverId) || keep.contains(row.id) || row.serverId == signedInServerId)
            continue;
        deleteByLocalIdIn(c, row.id);
    }
    return written;
}
