#include "features/users/database/user_dao.h"

#include "core/database/database_exception.h"
#include "core/logging/logger.h"

QCoro::Task<std::optional<UserDbEntity>> UserDao::getTheUser()
{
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

QCoro::Task<QList<UserDbEntity>> UserDao::getAllUsers()
{
    co_return co_await db_.run([](Connection& c) { return usersTable.select(c, Query().orderBy(usersTable.col(&UserDbEntity::id).asc())); });
}

QCoro::Task<void> UserDao::upsertUser(UsersTableCompanion user)
{
    const QString idText = user.serverId.present() && user.serverId.value()
                               ? QString::number(*user.serverId.value())
                               : QStringLiteral("null");
    logger().info(QStringLiteral("[UserDao] Upserting user (Server ID: %1)").arg(idText));
    // A named closure: GCC 12 destroys a lambda written inside co_await twice.
    auto work = [user](Connection& c) {
        if (!user.serverId.present() || !user.serverId.value())
            throw DataException(QStringLiteral("A user row needs a server id to be upserted."));
        const auto existing =
            usersTable.selectOne(c, Query(usersTable.col(&UserDbEntity::serverId) == *user.serverId.value()));
        if (!existing) {
            usersTable.insert(c, user, InsertMode::InsertOrReplace);
            return;
        }
        logger().debug(QStringLiteral("User exists (localId: %1). Updating...").arg(existing->id));
        usersTable.update(c, user, usersTable.col(&UserDbEntity::id) == existing->id);
    };
    co_await db_.transaction(work);
}

int UserDao::clearUsers(Connection& c)
{
    const int count = usersTable.deleteAll(c);
    logger().info(QStringLiteral("[UserDao] Cleared %1 user entries.").arg(count));
    return count;
}

QCoro::Task<int> UserDao::clearUsers()
{
    co_return co_await db_.run([](Connection& c) { return clearUsers(c); });
}
