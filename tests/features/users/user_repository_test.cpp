// The users' offline-first writes, the download into the local table and the
// replay of queued operations, against the sandbox server.

#include "users_fixture.h"
#include "test_support/sandbox_client.h"

#include "core/logging/logging_service.h"
#include "core/sync/sync_errors.h"
#include "features/users/service/user_service.h"
#include "sandbox_server/fault_switches.h"

#include <QFile>

// Follows users along the offline-first path: a create, edit or delete changes the local row and
// the queue first, and a replay sends it to the sandbox server later. Most tests switch the
// connection off, act, replay, and then compare the local row, the queued operation and the
// server's own tables. Faults set on the server make a request fail or lose its answer, which
// shows when the replay tries again. Operations can also be handed to the handler directly: true
// means done, false means wait, and an exception means failed or refused.
TEST_F(UsersTest, ACreateWithoutASignedInBusinessIsRefusedAndWritesNothing)
{
    // The first of two ways to have no business: nobody is signed in. The exception is caught by
    // hand because its message is checked too.
    signedIn_ = false;
    try {
        awaitTask(users().createUser(newUser("nia.okafor", "nia@harbour-store.test")));
        FAIL() << "no error";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot create user: Business ID of current user is unknown."));
    }
    // The second way: a user is signed in but has no business id. The outcome must be the same,
    // with no row, no queued operation and no request for a sync.
    me_.businessId.reset();
    signedIn_ = true;
    EXPECT_THROW(awaitTask(users().createUser(newUser("nia.okafor", "nia@harbour-store.test"))), AppException);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(syncRequests_, 0);
}

// Follows one create from the form's data to the server. The row and the operation share the local
// id, which lets the replay find the row again and write the server id into it.
TEST_F(UsersTest, ACreateIsStoredAndQueuedWithItsSecretsSealed)
{
    setConnected(false);
    const User created = awaitTask(users().createUser(newUser("nia.okafor", "nia@harbour-store.test")));
    // The model uses -1 for a user without a server id, while the row leaves that column null.
    EXPECT_EQ(created.id, -1);
    ASSERT_GT(created.localId, 0);
    const QList<UserDbEntity> stored = rows();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].needsSync);
    EXPECT_EQ(stored[0].serverId, std::nullopt);
    EXPECT_EQ(stored[0].businessId, 1);
    // The role and access the form sent, for the list and the next edit.
    EXPECT_EQ(stored[0].roleId, 2);
    EXPECT_EQ(stored[0].accessAllLocations, true);
    // The locations are stored as JSON text. An empty list is a known answer, unlike null, which
    // would mean that the access is not known.
    EXPECT_EQ(stored[0].locationPermissions, QStringLiteral("[]"));
    const QList<QueuedOperation> ops = queued();
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops[0].operationType, QStringLiteral("createUser"));
    EXPECT_EQ(ops[0].localEntityId, created.localId);
    // No secret waits in the queue in the clear, and the ID-proof number is
    // not kept in the row at all.
    for (const char* secret : {"nia-secret-1", "P-123456", "GB00 1234"})
        EXPECT_FALSE(ops[0].payload->contains(QLatin1String(secret))) << secret;
    EXPECT_EQ(stored[0].idProofNumber, std::nullopt);
    const QJsonObject payload = QJsonDocument::fromJson(ops[0].payload->toUtf8()).object();
    EXPECT_EQ(payload.value("business_id"), 1);
    // The prefix marks a sealed value. The replay has to open it again before sending, which the
    // sign-in with the typed password below confirms.
    EXPECT_TRUE(payload.value("password").toString().startsWith(SecretProtector::kPrefix));
    EXPECT_EQ(syncRequests_, 1);

    // Replayed: the server has the user once, with the password typed.
    EXPECT_EQ(replayQueue(QStringLiteral("User")), 1);
    ASSERT_EQ(serverCount("username = 'nia.okafor'"), 1);
    const std::optional<UserDbEntity> synced = awaitTask(userDao().getUserByLocalId(created.localId));
    ASSERT_TRUE(synced && synced->serverId);
    EXPECT_TRUE(synced->isSynced);
    EXPECT_FALSE(synced->needsSync);
    // A registered user can sign in with it.
    rawSignIn("nia.okafor", "nia-secret-1");
    // The row has no ID-proof number, so the one the server now has can have come only from the
    // sealed payload in the queue.
    EXPECT_EQ(serverRow("SELECT json_extract(p.data, '$.idProofNumber') AS n FROM user_profiles p JOIN users u ON u.id = p.user_id "
                        "WHERE u.username = 'nia.okafor'")
                  ->value("n")
                  .toString(),
              QStringLiteral("P-123456"))
        << "the server has the number the form sent";
}

// An ID-proof number is not kept on this computer: a download keeps none, and
// one a file stored before is gone once the file is opened again.
TEST_F(UsersTest, IdProofNumbersAreNotKeptInTheLocalStore)
{
    // The server must hold a number for user 6 first. Without it, an empty local column would
    // prove nothing about the download.
    server_->database().exec("INSERT OR REPLACE INTO user_profiles (user_id, data) VALUES (6, '{\"idProofNumber\": \"P-777\"}')");
    awaitTask(users().syncAndCacheAllUsers());
    ASSERT_TRUE(rowOfServer(6));
    EXPECT_EQ(rowOfServer(6)->idProofNumber, std::nullopt);

    // Writes the column directly, past the repository, to get a row such as an earlier file could
    // hold. Reopening must clear the number and keep the row, as the read by server id below needs
    // it.
    awaitTask(db().run([](Connection& c) { c.execute(QStringLiteral("UPDATE users SET id_proof_number = 'P-OLD'")); }));
    restartClient();
    EXPECT_EQ(rowOfServer(6)->idProofNumber, std::nullopt);
}

// Until a create is sent, later changes are folded into it. An edit merges its keys into the
// queued payload, so last_name is new while first_name stays "Nia", and a delete removes the row
// together with its operation.
TEST_F(UsersTest, AnEditOfAnUnsentUserRewritesItsCreateAndADeleteCancelsIt)
{
    setConnected(false);
    const User created = awaitTask(users().createUser(newUser("nia.okafor", "nia@harbour-store.test")));
    awaitTask(users().updateUser(created, QJsonObject{{"last_name", "Okafor-Reed"}, {"password", "newer-secret-2"}}));
    QList<QueuedOperation> ops = queued();
    ASSERT_EQ(ops.size(), 1) << "no update of a user the server does not have";
    const QJsonObject folded = QJsonDocument::fromJson(ops[0].payload->toUtf8()).object();
    EXPECT_EQ(folded.value("last_name"), "Okafor-Reed");
    EXPECT_EQ(folded.value("first_name"), "Nia");
    // A password that arrives by way of an edit has to be sealed in the merged payload too.
    EXPECT_FALSE(ops[0].payload->contains("newer-secret-2"));
    EXPECT_EQ(rows().at(0).lastName, QStringLiteral("Okafor-Reed"));

    const User second = awaitTask(users().createUser(newUser("sam.ito", "sam@harbour-store.test")));
    awaitTask(users().deleteUser(second));
    EXPECT_EQ(rows().size(), 1);
    EXPECT_EQ(queued().size(), 1) << "the cancelled create went with its row";
    // One operation is left to run, the create of the first user. The sign-in at the end uses the
    // password from the edit, which shows that the merged payload is what was sent.
    EXPECT_EQ(replayQueue(QStringLiteral("User")), 1);
    EXPECT_EQ(serverCount("username = 'sam.ito'"), 0) << "no user is created after being deleted here";
    EXPECT_EQ(serverCount("last_name = 'Okafor-Reed'"), 1);
    rawSignIn("nia.okafor", "newer-secret-2");
}

// A download brings the local table in line with the server's list, with exceptions: rows with
// unsent changes, rows deleted here, users not sent yet and the signed-in user stay. Rows are
// matched by server id, and their local ids stay the same because queued operations refer to them.
TEST_F(UsersTest, ADownloadReplacesOnlyServerCopiesAndKeepsLocalIdsAndTheSignedInUser)
{
    // Signed in as user 3 here; the calls go with the administrator's token.
    me_.id = 3;
    awaitTask(users().syncAndCacheAllUsers());
    // Kept from the first download, as the local ids are compared after the second one.
    const std::optional<UserDbEntity> cashier = rowOfServer(2);
    const std::optional<UserDbEntity> priya = rowOfServer(5);
    ASSERT_TRUE(cashier && priya && rowOfServer(3));
    EXPECT_FALSE(rowOfServer(4)) << "another business's user";
    // The location access is kept as the server lists it.
    EXPECT_EQ(rowOfServer(6)->accessAllLocations, false);
    EXPECT_EQ(rowOfServer(6)->locationPermissions, QStringLiteral("[1,2]"));
    EXPECT_EQ(rowOfServer(1)->accessAllLocations, true);

    // Offline, the three changes below stay in the queue, so the next download meets them unsent.
    setConnected(false);
    // Here: an edit of Priya, a deletion of the cashier, a user not sent yet.
    awaitTask(users().updateUser(UserRepository::toModel(*priya), QJsonObject{{"last_name", "Shah-Local"}}));
    awaitTask(users().deleteUser(UserRepository::toModel(*cashier)));
    const User unsent = awaitTask(users().createUser(newUser("nia.okafor", "nia@harbour-store.test")));
    // On the server: Tom goes, and the signed-in user is no longer listed.
    server_->database().exec("UPDATE users SET deleted_at = '2024-03-01' WHERE id IN (6, 3)");

    // The connection is back but the queue is not replayed, so the server still has the old data
    // for Priya and the cashier. A plain overwrite would lose both changes.
    setConnected(true);
    awaitTask(users().syncAndCacheAllUsers());
    EXPECT_FALSE(rowOfServer(6));
    ASSERT_TRUE(rowOfServer(3)) << "the signed-in user's row is what offline sign-in reads";
    EXPECT_EQ(rowOfServer(5)->id, priya->id) << "local ids are kept";
    EXPECT_EQ(rowOfServer(5)->lastName, QStringLiteral("Shah-Local")) << "an unsent edit stays";
    EXPECT_TRUE(rowOfServer(2)->isDeletedLocally) << "a row deleted here stays deleted";
    EXPECT_TRUE(awaitTask(userDao().getUserByLocalId(unsent.localId)).has_value());
    const int stored = rows().size();

    // A failed first page changes nothing.
    server().faults().add(sandbox::FaultRule::fail(500, 1, "/user"));
    EXPECT_THROW(awaitTask(users().syncAndCacheAllUsers()), AppException);
    // A failed request must not be read as an empty list, which would remove the rows of users the
    // server still has.
    EXPECT_EQ(rows().size(), stored);
}

// The identity document, the bank details and the password of a user reach
// neither the queue (sealed) nor the log (masked), also where the server's
// answer repeats them.
TEST_F(UsersTest, NoSecretOfAUserIsWrittenToTheLog)
{
    setConnected(false);
    const User created = awaitTask(users().createUser(newUser("nia.okafor", "nia@harbour-store.test")));
    EXPECT_EQ(replayQueue(QStringLiteral("User")), 1);
    const std::optional<UserDbEntity> row = awaitTask(userDao().getUserByLocalId(created.localId));
    ASSERT_TRUE(row && row->serverId);
    // A second pass for a user the server already knows. It goes out as an update, so the log is
    // checked for both kinds of request and not just for the registration.
    awaitTask(users().updateUser(UserRepository::toModel(*row),
                                 QJsonObject{{"id_proof_number", "P-654321"}, {"password", "nia-secret-2"},
                                             {"password_confirmation", "nia-secret-2"}}));
    EXPECT_EQ(replayQueue(QStringLiteral("User")), 1);
    ASSERT_FALSE(LoggingService::logFilePath().isEmpty());
    QFile file(LoggingService::logFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    // Guards the loop below: if the registration's answer had not been logged at all, finding no
    // secrets in the log would prove nothing.
    ASSERT_TRUE(log.contains(QStringLiteral("Register User Response Data")));
    for (const char* secret : {"P-123456", "P-654321", "GB00 1234", "nia-secret-1", "nia-secret-2"})
        EXPECT_FALSE(log.contains(QLatin1String(secret))) << secret;
}

// A deleted user's username is free again, as the list no longer has it; a
// username still in use is refused by name, not by a failed write.
TEST_F(UsersTest, TheUsernameOfADeletedUserCanBeRegisteredAgain)
{
    // Calls the service directly, without the repository or the queue, because the rule under test
    // is the server's.
    UserService& service = container().read(userServiceProvider);
    awaitTask(service.deleteUser(6));
    const User again = awaitTask(service.registerUser(newUser("tom.becker", "tom.again@harbour-store.test")));
    // The username is free again, but the deleted user is not revived: the new user gets an id of
    // its own.
    EXPECT_NE(again.id, 6);
    EXPECT_EQ(serverCount("username = 'tom.becker' AND deleted_at IS NULL"), 1);
    EXPECT_EQ(serverCount("id = 6 AND deleted_at IS NOT NULL"), 1) << "the deleted user keeps its row";
    try {
        // Letter case does not make a username different, so "TOM.becker" collides with
        // "tom.becker".
        awaitTask(service.registerUser(newUser("TOM.becker", "tom.third@harbour-store.test")));
        ADD_FAILURE() << "a username in use was taken again";
    } catch (const UserServiceError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Failed to register user: username: The username has already been taken."));
    }
    // An edit to the name of a deleted user frees it the same way.
    awaitTask(service.deleteUser(again.id));
    const User priya = awaitTask(service.updateUser(5, QJsonObject{{"username", "tom.becker"}}));
    EXPECT_EQ(priya.username, QStringLiteral("tom.becker"));
}

TEST_F(UsersTest, TwoDownloadsStartedTogetherAskTheServerOnce)
{
    // Both downloads are started before either is awaited. Awaiting the first at once would make
    // them run one after the other and would not test the sharing.
    QCoro::Task<void> a = users().syncAndCacheAllUsers();
    QCoro::Task<void> b = users().syncAndCacheAllUsers();
    awaitTask(std::move(a));
    awaitTask(std::move(b));
    EXPECT_EQ(requests("/user", "GET"), 1);
}

// The first download runs while the create is still waiting, so the server's list lacks the user
// and the row must survive. The second runs after the replay has linked the row, and must match it
// by server id instead of adding another.
TEST_F(UsersTest, AUserCreatedOfflineThenDownloadedThenReplayedIsOneRow)
{
    setConnected(false);
    const User created = awaitTask(users().createUser(newUser("nia.okafor", "nia@harbour-store.test")));
    setConnected(true);
    awaitTask(users().syncAndCacheAllUsers());
    EXPECT_EQ(replayQueue(QStringLiteral("User")), 1);
    awaitTask(users().syncAndCacheAllUsers());
    int nia = 0;
    for (const UserDbEntity& r : rows())
        nia += r.username == QStringLiteral("nia.okafor");
    EXPECT_EQ(nia, 1);
    EXPECT_TRUE(awaitTask(userDao().getUserByLocalId(created.localId)).has_value()) << "the row made here became the server's";
}

// ---- The replay ----

TEST_F(UsersTest, ALocalRoleIsSentAsItsServerIdOrWaits)
{
    // A role with local id 7 and no server id. The payload below names it as -7, the negated local
    // id.
    storeRole(7, std::nullopt);
    setConnected(false);
    QJsonObject payload = newUser("nia.okafor", "nia@harbour-store.test");
    payload.insert("role_id", -7);
    const User created = awaitTask(users().createUser(payload));
    // False leaves the operation for later. The count below shows that nothing was posted, since
    // the server could do nothing with a role it does not know.
    EXPECT_FALSE(handleQueued(queued().at(0))) << "the role has no server id yet";
    EXPECT_EQ(requests("/user-registration"), 0);
    EXPECT_EQ(awaitTask(userDao().getUserByLocalId(created.localId))->roleId, -7) << "the row names it as the form did";

    // Gives the role its server id, as a sync of the roles would. The next replay resolves -7 to
    // local role 7 and sends 2.
    awaitTask(db().run([](Connection& c) {
        RolesTableCompanion synced;
        synced.serverId = std::optional<qint64>(2);
        rolesTable.update(c, synced, rolesTable.col(&RoleDbEntity::localId) == 7);
    }));
    EXPECT_EQ(replayQueue(QStringLiteral("User")), 1);
    EXPECT_EQ(serverRow("SELECT role_id FROM users WHERE username = 'nia.okafor'")->value("role_id").toInteger(), 2);
    EXPECT_TRUE(queued().at(0).payload->contains("\"role_id\":-7")) << "the queue keeps the local reference";
    EXPECT_EQ(awaitTask(userDao().getUserByLocalId(created.localId))->roleId, 2) << "the row takes the server's";

    // A role that is not stored at all keeps its user waiting.
    QJsonObject other = newUser("sam.ito", "sam@harbour-store.test");
    other.insert("role_id", -99);
    awaitTask(users().createUser(other));
    // The finished create is still listed at position 0, so the second one is at position 1. An
    // unknown local role makes the handler wait and does not make it throw.
    EXPECT_FALSE(handleQueued(queued().at(1)));
}

// The same rule as for roles, with the contact found through a lookup that the test fills itself.
// Contact 5 is first known without a server id, so the create waits; once the lookup gives 31,
// that number goes into the request and into the row.
TEST_F(UsersTest, ALocalContactIsSentAsItsServerIdOrWaits)
{
    setConnected(false);
    QJsonObject payload = newUser("nia.okafor", "nia@harbour-store.test");
    payload.insert("user_type", "user_customer");
    payload.insert("crm_contact_id", -5);
    const User created = awaitTask(users().createUser(payload));
    localContacts_.insert(5, UserContactLookup{true, std::nullopt});
    EXPECT_FALSE(handleQueued(queued().at(0)));
    EXPECT_EQ(awaitTask(userDao().getUserByLocalId(created.localId))->crmContactId, -5);
    localContacts_.insert(5, UserContactLookup{true, 31});
    EXPECT_EQ(replayQueue(QStringLiteral("User")), 1);
    // Reads the body the server received, because the queued payload may still name the local
    // reference.
    EXPECT_TRUE(QString::fromStdString(lastRecord("/user-registration")->body).contains("\"crm_contact_id\":31"));
    EXPECT_EQ(awaitTask(userDao().getUserByLocalId(created.localId))->crmContactId, 31);
}

TEST_F(UsersTest, ACreateWhoseAnswerWasLostIsAdoptedNotPostedTwice)
{
    setConnected(false);
    const User created = awaitTask(users().createUser(newUser("nia.okafor", "nia@harbour-store.test")));
    // The server carries out the registration and then drops the answer, so the client cannot tell
    // whether the user exists.
    server().faults().add(sandbox::FaultRule::dropAfterRead(1, "/user-registration"));
    EXPECT_THROW(replayQueue(QStringLiteral("User")), TransientSyncError) << "a lost answer waits, uncounted";
    ASSERT_EQ(serverCount("username = 'nia.okafor'"), 1);
    // The second run finds the user on the server and links the row to it. The count of posts
    // stays at one over both runs.
    EXPECT_EQ(replayQueue(QStringLiteral("User")), 1);
    EXPECT_EQ(requests("/user-registration", "POST"), 1);
    EXPECT_EQ(serverCount("username = 'nia.okafor'"), 1);
    const qint64 serverId = serverRow("SELECT id FROM users WHERE username = 'nia.okafor'")->value("id").toInteger();
    EXPECT_EQ(awaitTask(userDao().getUserByLocalId(created.localId))->serverId, serverId);
}

// A download stores the booked user as a row of its own before the replay
// finds it: the replay links the row made here and drops
// the copy, instead of failing on the copy's server id for ever.
TEST_F(UsersTest, ACreateWhoseAnswerWasLostAndThenDownloadedIsStoredOnce)
{
    setConnected(false);
    const User created = awaitTask(users().createUser(newUser("nia.okafor", "nia@harbour-store.test")));
    setConnected(true);
    server().faults().add(sandbox::FaultRule::dropAfterRead(1, "/user-registration"));
    EXPECT_THROW(replayQueue(QStringLiteral("User")), TransientSyncError);
    ASSERT_EQ(serverCount("username = 'nia.okafor'"), 1);
    awaitTask(users().syncAndCacheAllUsers());
    // Reads the rows anew at each call, as the number of copies is checked before and after the
    // replay.
    const auto nias = [this] {
        QList<UserDbEntity> found;
        for (const UserDbEntity& r : rows())
            if (r.username == QStringLiteral("nia.okafor"))
                found.append(r);
        return found;
    };
    ASSERT_EQ(nias().size(), 2) << "the download stored the server's copy beside the row made here";

    EXPECT_EQ(replayQueue(QStringLiteral("User")), 1);
    EXPECT_EQ(requests("/user-registration", "POST"), 1);
    EXPECT_EQ(serverCount("username = 'nia.okafor'"), 1);
    const qint64 serverId = serverRow("SELECT id FROM users WHERE username = 'nia.okafor'")->value("id").toInteger();
    ASSERT_EQ(nias().size(), 1) << "stored once";
    // Of the two rows the one made here must survive, because its local id is what the queued
    // operation and the created model refer to.
    EXPECT_EQ(nias().first().id, created.localId) << "the row made here keeps its local id";
    EXPECT_EQ(nias().first().serverId, serverId);
    // One more download must now match the linked row by its server id and bring no copy back.
    awaitTask(users().syncAndCacheAllUsers());
    EXPECT_EQ(nias().size(), 1);
}

TEST_F(UsersTest, ACreateWhoseRowIsGoneStoresTheServersUser)
{
    setConnected(false);
    const User created = awaitTask(users().createUser(newUser("nia.okafor", "nia@harbour-store.test")));
    // Removes the row alone and leaves the operation queued, unlike deleteUser, which cancels an
    // unsent create. The replay then has no row to link and stores the server's user as a new one.
    awaitTask(userDao().deleteByLocalId(created.localId));
    EXPECT_EQ(replayQueue(QStringLiteral("User")), 1);
    const qint64 serverId = serverRow("SELECT id FROM users WHERE username = 'nia.okafor'")->value("id").toInteger();
    ASSERT_TRUE(rowOfServer(serverId));
    EXPECT_EQ(rowOfServer(serverId)->username, QStringLiteral("nia.okafor"));
}

// An update and a delete each fail once and then succeed. The lost connection and the 503 both
// come out as TransientSyncError, and the operation stays in the queue for the next run.
TEST_F(UsersTest, UpdatesAndDeletesReachTheServerAndALostConnectionStaysTransient)
{
    awaitTask(users().syncAndCacheAllUsers());
    const User tom = UserRepository::toModel(*rowOfServer(6));
    awaitTask(users().updateUser(tom, QJsonObject{{"last_name", "Becker-Hall"}, {"status", "inactive"}}));
    EXPECT_EQ(rowOfServer(6)->status, QStringLiteral("inactive")) << "the row takes the change at once";

    server().faults().add(sandbox::FaultRule::drop(1, "/users/6"));
    EXPECT_THROW(replayQueue(QStringLiteral("User")), TransientSyncError);
    EXPECT_EQ(replayQueue(QStringLiteral("User")), 1);
    EXPECT_EQ(serverRow("SELECT last_name FROM users WHERE id = 6")->value("last_name").toString(), QStringLiteral("Becker-Hall"));
    // The mark is cleared once the server has accepted the edit, so a later download may overwrite
    // the row again.
    EXPECT_FALSE(rowOfServer(6)->needsSync);
    // The server kept Tom's two locations: the edit sent no access.
    EXPECT_EQ(server_->database().rows("SELECT location_id FROM user_locations WHERE user_id = 6").size(), 2);
    EXPECT_EQ(serverRow("SELECT access_all_locations FROM users WHERE id = 6")->value("access_all_locations").toInteger(), 0);

    awaitTask(users().deleteUser(UserRepository::toModel(*rowOfServer(6))));
    server().faults().add(sandbox::FaultRule::fail(503, 1, "/users/6"));
    EXPECT_THROW(replayQueue(QStringLiteral("User")), TransientSyncError);
    EXPECT_EQ(replayQueue(QStringLiteral("User")), 1);
    // The local row goes for good after the server has confirmed the delete; until then a deleted
    // row is merely marked.
    EXPECT_FALSE(rowOfServer(6));
    EXPECT_EQ(serverCount("id = 6 AND deleted_at IS NULL"), 0);
}

TEST_F(UsersTest, TheHandlerRefusesWhatItCannotRead)
{
    // Builds an operation by hand, past the repository, so that payloads and server ids can be
    // missing or unreadable. Local id 1234 stands for a user without a row here.
    const auto op = [](const QString& type, std::optional<QString> payload, std::optional<QString> serverId) {
        QueuedOperation o;
        o.id = 99;
        o.entityType = QStringLiteral("User");
        o.operationType = type;
        o.localEntityId = 1234;
        o.payload = std::move(payload);
        o.serverEntityId = std::move(serverId);
        return o;
    };
    // Operations and the exact message of their refusal. The operation's name is matched by letter
    // case, so "createuser" is unknown, and a server id that is not a number is refused for an
    // update and a delete alike.
    const struct {
        QueuedOperation operation;
        QString message;
    } refusals[] = {
        {op("createuser", "{}", {}), "Unsupported User operation: createuser"},
        {op("createUser", {}, {}), "Payload missing for createUser"},
        {op("updateUser", {}, {}), "Payload missing for updateUser"},
        {op("updateUser", "{}", QStringLiteral("six")), "The queued user's server id \"six\" is not a number."},
        {op("deleteUser", {}, QStringLiteral("six")), "The queued user's server id \"six\" is not a number."},
    };
    for (const auto& r : refusals) {
        try {
            handleQueued(r.operation);
            ADD_FAILURE() << "accepted " << r.operation.operationType.toStdString();
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), r.message);
        }
    }
    // A missing server id is no refusal, unlike an unreadable one. An update waits for the create
    // to supply it, while a delete is finished at once because the server has nothing to remove.
    EXPECT_FALSE(handleQueued(op("updateUser", "{}", {}))) << "no server id yet: later";
    EXPECT_TRUE(handleQueued(op("deleteUser", {}, {}))) << "a user the server never had goes here only";
    EXPECT_EQ(requests("/users"), 0);
}
