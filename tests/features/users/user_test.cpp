/*
 * Checks a user on its way from the server's JSON to the local table and back, with no server
 * involved. User::fromJson makes the model, UserRepository::toCompanion turns it into what the DAO
 * writes, and toModel turns a stored row back into a model. The DAO test waits for each coroutine
 * before the next step, since the steps build on rows left by earlier ones. The last test covers
 * equality and hash.
 */
#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/database/schema.h"
#include "core/logging/logging_service.h"
#include "features/users/database/user_dao.h"
#include "core/session/user.h"
#include "features/users/repositories/user_repository.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(UserJson, ReadsDefaultsAndRefusesWrongKinds)
{
    const User minimal = User::fromJson(QJsonObject{{"id", 12}});
    EXPECT_EQ(minimal.id, 12);
    EXPECT_TRUE(minimal.allowLogin);
    EXPECT_TRUE(minimal.accessAllLocations);
    EXPECT_FALSE(minimal.selectedContacts);
    EXPECT_EQ(minimal.localId, -1);
    EXPECT_EQ(minimal.businessId, std::nullopt);

    // Whole doubles are taken as integers (4.0 gives 4), 12.75 is cut to 12, and a null allowLogin
    // falls back to true like an absent one. The null surname and the empty lastName add no stray
    // space to the full name.
    const User full = User::fromJson(QJsonObject{{"id", 4.0}, {"allowLogin", QJsonValue()}, {"businessId", 2},
                                                 {"commissionPercent", 12.75}, {"locationPermissions", QJsonArray{3, 4.0}},
                                                 {"surname", QJsonValue()}, {"firstName", "Ann"}, {"lastName", ""}});
    EXPECT_TRUE(full.allowLogin);
    EXPECT_EQ(full.commissionPercent, std::optional<qint64>(12));
    EXPECT_EQ(full.locationPermissions, (QList<qint64>{3, 4}));
    EXPECT_EQ(full.fullName(), "Ann");
    EXPECT_EQ(User::fromJson(full.toJson()).toJson(), full.toJson());

    for (const QJsonObject& bad : {QJsonObject{{"id", "12"}}, QJsonObject{}, QJsonObject{{"id", 1}, {"allowLogin", 1}},
                                   QJsonObject{{"id", 1}, {"firstName", 5}},
                                   QJsonObject{{"id", 1}, {"locationPermissions", QJsonArray{"x"}}}})
        EXPECT_THROW(User::fromJson(bad), UserFormatError);
}

TEST(UserDao, UpsertKeepsOneRowPerServerIdAndNewestWins)
{
    static QTemporaryDir logs;
    if (!LoggingService::initialized())
        LoggingService::init(logs.path());
    // Declared before db, so it is destroyed after it and the folder is removed once the database
    // object is gone.
    QTemporaryDir dir;
    auto schema = std::make_shared<Schema>(1);
    schema->table(usersTable);
    AppDatabase db(DatabaseOptions{dir.filePath("u.sqlite"), schema});
    UserDao dao(db);

    EXPECT_EQ(QCoro::waitFor(dao.getTheUser()), std::nullopt);
    User u = User::fromJson(QJsonObject{{"id", 7}, {"firstName", "Casey"}, {"createdAt", "2024-03-01T10:15:00.000Z"}});
    const UsersTableCompanion first = UserRepository::toCompanion(u);
    QCoro::waitFor(dao.upsertUser(first));
    const qint64 localId = QCoro::waitFor(dao.getUserByServerId(7))->id;
    u.firstName = QStringLiteral("Casey B");
    const UsersTableCompanion second = UserRepository::toCompanion(u);
    QCoro::waitFor(dao.upsertUser(second));
    const auto row = QCoro::waitFor(dao.getUserByServerId(7));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->id, localId);
    EXPECT_EQ(row->firstName, std::optional<QString>("Casey B"));
    EXPECT_EQ(row->status, "active");
    EXPECT_EQ(row->commissionPercent, std::optional<qint64>(0));
    // A time given in UTC reads back as local time with no zone suffix, so at two hours ahead of
    // UTC 10:15 becomes 12:15. The expected text is computed so that the test holds in any zone.
    EXPECT_EQ(UserRepository::toModel(*row).createdAt,
              QDateTime::fromString("2024-03-01T10:15:00.000Z", Qt::ISODateWithMs).toLocalTime().toString("yyyy-MM-ddTHH:mm:ss.zzz"));

    User other = User::fromJson(QJsonObject{{"id", 9}});
    const UsersTableCompanion third = UserRepository::toCompanion(other);
    QCoro::waitFor(dao.upsertUser(third));
    // A new server id adds a row. The user handed out is the one stored last, and the earlier row
    // stays, as the count of 2 shows.
    EXPECT_EQ(QCoro::waitFor(dao.getTheUser())->serverId, std::optional<qint64>(9));
    EXPECT_EQ(QCoro::waitFor(dao.clearUsers()), 2);
}

TEST(UserIdentityTest, UnsentUsersAreToldApartByTheirLocalRow)
{
    const auto user = [](qint64 id, qint64 localId) {
        User u;
        u.id = id;
        u.localId = localId;
        return u;
    };
    const struct {
        User a, b;
        bool same;
    } cases[] = {
        {user(-1, 4), user(-1, 5), false}, // two users not sent yet
        {user(-1, 4), user(-1, 4), true},
        {user(7, 4), user(7, 9), true},    // the server's id decides once there is one
        {user(7, 4), user(-1, 4), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.same) << c.a.id << "/" << c.a.localId << " vs " << c.b.id << "/" << c.b.localId;
        // Users that compare equal must share a hash or a QHash would miss them; unequal ones may
        // collide, so nothing is checked for those.
        if (c.same) {
            EXPECT_EQ(qHash(c.a), qHash(c.b));
        }
    }
}

