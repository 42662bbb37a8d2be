/*
 * Signs users in and out through the repository against a real sandbox server and checks what
 * remains in the settings table, the in-memory keyring and the data tables. An online sign-in
 * leaves an offline record, which later lets the same user in with the server gone. A user of
 * another business is refused while work is unsent; otherwise the old data is wiped as the
 * fixture's schema declares. The last tests follow the key that seals a user's cached answers from
 * sign-in to sign-out.
 */
#include "auth_fixture.h"

#include "core/database/queued_operation_dao.h"
#include "core/http/api_session.h"
#include "core/http/http_cache_dao.h"
#include "core/http/http_cache_store_provider.h"
#include "core/http/sealed_http_cache_store.h"
#include "core/secrets/secret_providers.h"
#include "core/http/offline_get_cache.h"
#include "core/secrets/secret_protector.h"
#include "features/auth/models/auth_response.h"
#include "features/auth/providers/auth_sign_in_gateway.h"
#include "features/auth/repositories/auth_repository.h"
#include "features/auth/service/offline_logins.h"

#include <QJsonDocument>

using authtest::AuthTest;

class AuthRepositoryTest : public AuthTest
{
protected:
    void SetUp() override
    {
        AuthTest::SetUp();
        startSandbox();
    }
    AuthRepository& repo() { return authRepository(container()); }

    User login(const QString& user, const QString& password, bool remember = false, bool offline = false)
    {
        return authtest::sync(repo().signIn(user, password, remember, offline));
    }
    // Returns the text of the exception, or a marker no message equals, so that an unexpected
    // success shows up in the failed comparison.
    QString failure(const QString& user, const QString& password, bool offline = false)
    {
        try {
            login(user, password, false, offline);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("<signed in>");
    }
    void queue(const QString& status)
    {
        authtest::sync(db().queuedOperationDao().addOperation(
            QueuedOperationsTableCompanion::insert("createSell", "Sell", 1, {}, {}, status)));
    }
    // Either trace counts as signed in, so expecting false demands that both the token and the
    // flag are gone.
    bool signedInState()
    {
        return secret(SecureStorageService::kAccessTokenKey) || setting(AuthRepository::kIsLoggedInKey);
    }
    QJsonObject offlineRecords()
    {
        return QJsonDocument::fromJson(secret(SecureStorageService::kOfflineLoginsKey).value_or("{}").toUtf8()).object();
    }
};

TEST_F(AuthRepositoryTest, FirstOnlineSignInStoresEverything)
{
    const User user = login("cashier", "cashier-demo", true);
    EXPECT_EQ(user.id, 2);
    EXPECT_EQ(setting("auth_is_logged_in"), std::optional<QString>("true"));
    EXPECT_EQ(setting("auth_current_user_id"), std::optional<QString>("2"));
    EXPECT_EQ(setting("local_data_business_id"), std::optional<QString>("1"));
    EXPECT_EQ(setting("auth_remember_me"), std::optional<QString>("true"));
    EXPECT_EQ(setting("auth_saved_username"), std::optional<QString>("cashier"));
    const QDateTime expires = QDateTime::fromString(*setting("auth_access_token_expires_at_iso"), Qt::ISODateWithMs);
    // The stored expiry lies a minute before the full hour: 3600 - 60 gives 3540 seconds, with 5
    // either way for the time the sign-in takes.
    EXPECT_NEAR(QDateTime::currentDateTime().secsTo(expires), 3600 - 60, 5);
    EXPECT_TRUE(secret(SecureStorageService::kAccessTokenKey).has_value());
    EXPECT_TRUE(secret(SecureStorageService::kRefreshTokenKey).has_value());
    EXPECT_EQ(secret(SecureStorageService::kSavedPasswordKey), std::optional<QString>("cashier-demo"));
    EXPECT_TRUE(offlineRecords().contains("cashier"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM users WHERE server_id = 2"), 1);
    // Nothing secret in the settings table.
    EXPECT_EQ(count("SELECT COUNT(*) FROM app_settings WHERE value LIKE '%cashier-demo%'"), 0);

    const QVariantMap saved = authtest::sync(repo().getSavedCredentials());
    EXPECT_EQ(saved.value("rememberMe"), true);
    EXPECT_EQ(saved.value("password").toString(), "cashier-demo");

    // The same user signs in again without the box: the saved name and password of the first time
    // must go, and the users row is updated, not added twice.
    login("cashier", "cashier-demo", false);
    EXPECT_EQ(setting("auth_remember_me"), std::optional<QString>("false"));
    EXPECT_FALSE(setting("auth_saved_username").has_value());
    EXPECT_FALSE(secret(SecureStorageService::kSavedPasswordKey).has_value());
    EXPECT_EQ(authtest::sync(repo().getSavedCredentials()), (QVariantMap{{"rememberMe", false}}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM users"), 1);
}

TEST_F(AuthRepositoryTest, ServerGoneFallsBackToTheOfflineRecord)
{
    login("cashier", "cashier-demo");
    authtest::sync(repo().logout());
    // The connectivity still says connected and login() does not ask for offline, so the fallback
    // comes from the failed request itself. The sign-out took the access token away, which means
    // the one found below was put back by the offline sign-in.
    server_->stop();

    const User user = login("cashier", "cashier-demo");
    EXPECT_EQ(user.id, 2);
    EXPECT_EQ(setting("auth_is_logged_in"), std::optional<QString>("true"));
    EXPECT_TRUE(secret(SecureStorageService::kAccessTokenKey).has_value());

    EXPECT_EQ(failure("cashier", "wrong-password", true), OfflineLogins::kWrongPasswordMessage);
    EXPECT_FALSE(signedInState());
    EXPECT_EQ(failure("admin", "admin-demo", true), OfflineLogins::kUnknownUserMessage);
}

TEST_F(AuthRepositoryTest, PasswordRefusedOnlineForgetsTheOfflineRecord)
{
    login("cashier", "cashier-demo");
    // A refusal by the server outweighs the offline record: the record is dropped, so once the
    // server is gone even the right password finds no user to check against.
    EXPECT_EQ(failure("cashier", "old-password"), "Failed to login: The user credentials were incorrect.");
    EXPECT_FALSE(signedInState());
    EXPECT_FALSE(offlineRecords().contains("cashier"));
    server_->stop();
    EXPECT_EQ(failure("cashier", "cashier-demo"), OfflineLogins::kUnknownUserMessage);
}

TEST_F(AuthRepositoryTest, AnotherBusinessIsRefusedWhileChangesAreUnsent)
{
    // The refused sign-in also ends the cashier's session, so each round signs in again. The
    // completed row alone would not block; both rows must survive the refusal, hence the count of
    // 2.
    for (const QString status : {"failed", "processing", "pending"}) {
        login("cashier", "cashier-demo");
        exec("DELETE FROM queued_operations_table");
        queue(status);
        queue("completed");
        EXPECT_EQ(failure("otheradmin", "other-demo"), AuthRepository::businessChangeMessage(1)) << status;
        EXPECT_FALSE(signedInState());
        EXPECT_EQ(setting("local_data_business_id"), std::optional<QString>("1"));
        EXPECT_EQ(count("SELECT COUNT(*) FROM users WHERE server_id = 2"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM queued_operations_table"), 2);
    }
}

// What the schema declares for the reset goes, as its conditions say; the
// users, the read cache and the business settings go with it.
TEST_F(AuthRepositoryTest, AnotherBusinessWipesTheOldDataTheSchemaNames)
{
    login("cashier", "cashier-demo");
    login("admin", "admin-demo");
    ASSERT_EQ(offlineRecords().size(), 2);
    exec("INSERT INTO products_table (name) VALUES ('Tea')");
    exec("INSERT INTO variations (name) VALUES ('Tea 1')");
    // The schema clears units_table on the condition needs_sync = 0, so of these two rows 'made
    // here' stays and 'from server' goes.
    exec("INSERT INTO units_table (name, needs_sync) VALUES ('made here', 1), ('from server', 0)");
    exec("INSERT INTO http_cache (key, body, saved_at) VALUES ('k', 'b', 1)");
    queue("completed");
    // The first five keys are to go and the last three to stay. In lastXfull_keep an X stands
    // where last_full_ has an underscore, which SQL LIKE takes for any character, so a pattern
    // without an escape would delete it too.
    for (const char* key : {"lastOpenRegisterId", "last_full_product_sync_timestamp_v1", "recent_sells_cached_until",
                            "cachedPaymentMethods", "lastRegisterStatus", "app_locale", "printer_configuration_v2",
                            "lastXfull_keep"})
        authtest::sync(settings().setValue(QLatin1String(key), "x"));

    const User other = login("otheradmin", "other-demo");
    EXPECT_EQ(other.businessId, std::optional<qint64>(2));
    EXPECT_EQ(setting("local_data_business_id"), std::optional<QString>("2"));
    // Only the new user's offline record is left.
    EXPECT_EQ(offlineRecords().keys(), QStringList{"otheradmin"});

    EXPECT_EQ(count("SELECT COUNT(*) FROM products_table"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM variations"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM units_table WHERE name = 'made here'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM units_table"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM http_cache"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM queued_operations_table"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM users"), 1);
    for (const char* gone : {"lastOpenRegisterId", "last_full_product_sync_timestamp_v1", "recent_sells_cached_until",
                             "cachedPaymentMethods", "lastRegisterStatus"})
        EXPECT_FALSE(setting(QLatin1String(gone)).has_value()) << gone;
    for (const char* kept : {"app_locale", "printer_configuration_v2", "lastXfull_keep", "auth_current_user_id",
                             "auth_remember_me"})
        EXPECT_TRUE(setting(QLatin1String(kept)).has_value()) << kept;
}

TEST_F(AuthRepositoryTest, SameBusinessClearsNothing)
{
    login("cashier", "cashier-demo");
    exec("INSERT INTO products_table (name) VALUES ('Tea')");
    login("admin", "admin-demo");
    EXPECT_EQ(count("SELECT COUNT(*) FROM products_table"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM users"), 2);
}

TEST_F(AuthRepositoryTest, AFailingTableStepRollsTheWholeWipeBackAndSignInGoesOn)
{
    login("cashier", "cashier-demo");
    exec("INSERT INTO products_table (name) VALUES ('Tea')");
    exec("INSERT INTO units_table (name, needs_sync) VALUES ('from server', 0)");
    // A trigger that makes one table step fail in the middle of the wipe.
    exec("CREATE TRIGGER refuse BEFORE DELETE ON units_table BEGIN SELECT RAISE(ABORT, 'locked for test'); END");
    const User other = login("otheradmin", "other-demo");
    EXPECT_EQ(other.id, 4);
    // The schema clears products_table in the BeforeSales phase and units_table in AfterSales, so
    // by the time the trigger aborts, this row was already deleted. Finding it again shows a
    // rollback, not just a wipe that stopped early. The stored business still changes to 2.
    EXPECT_EQ(count("SELECT COUNT(*) FROM products_table"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM users WHERE server_id = 2"), 1);
    EXPECT_EQ(setting("local_data_business_id"), std::optional<QString>("2"));
}

TEST_F(AuthRepositoryTest, LoggedInAndCachedUser)
{
    EXPECT_EQ(authtest::sync(repo().getLoggedInUser()), std::nullopt);
    login("cashier", "cashier-demo");
    EXPECT_EQ(authtest::sync(repo().getLoggedInUser())->id, 2);
    // With the server gone the answer comes from the users table; a localId above 0 shows that it
    // was read from a row.
    server_->stop();
    const auto cached = authtest::sync(repo().getLoggedInUser());
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->id, 2);
    EXPECT_GT(cached->localId, 0);

    // The table holds every user of the business: the newest row is anyone's,
    // so a stored id that matches no row gives nobody.
    exec("INSERT INTO users (server_id, first_name) VALUES (50, 'Newest')");
    EXPECT_EQ(authtest::sync(repo().getCachedUserDetails())->id, 2) << "read by id, not as the newest row";
    authtest::sync(settings().setValue("auth_current_user_id", "99"));
    EXPECT_EQ(authtest::sync(repo().getCachedUserDetails()), std::nullopt);
    // A file from before the id was stored counts only when it holds one user.
    authtest::sync(settings().deleteValue("auth_current_user_id"));
    // With no stored id and two rows, nobody can be picked. Deleting row 50 leaves a single user,
    // and that one is then taken.
    EXPECT_EQ(authtest::sync(repo().getCachedUserDetails()), std::nullopt);
    exec("DELETE FROM users WHERE server_id = 50");
    EXPECT_EQ(authtest::sync(repo().getCachedUserDetails())->id, 2);

    // The flag without a token is no session: the read gives nobody and clears the flag on the
    // way.
    authtest::sync(storage().deleteTokens());
    EXPECT_EQ(authtest::sync(repo().getLoggedInUser()), std::nullopt);
    EXPECT_FALSE(setting("auth_is_logged_in").has_value());
}

// Two users of the program on one account of the computer: once the first
// signed out, the keyring holds no token of theirs in clear and the database
// no copy that the second user's key (or the computer's) opens; the next
// sign-in opens that user's key with the password again.
TEST_F(AuthRepositoryTest, WhatAUserKeepsOpensOnlyWithTheirPassword)
{
    ApiSession& session = container().read(apiSessionProvider);
    const User admin = login("admin", "admin-demo");
    const std::optional<QString> access = secret(SecureStorageService::kAccessTokenKey);
    const std::optional<QString> refresh = secret(SecureStorageService::kRefreshTokenKey);
    ASSERT_TRUE(access && refresh);
    ASSERT_TRUE(session.dataKey());
    const QByteArray adminKey = *session.dataKey();
    // The store as the program builds it (the fixture's keeps rows in memory).
    SealedHttpCacheStore cache(std::make_unique<HttpCacheDao>(db()), container().read(userCacheProtectorProvider),
                               &container().read(secretProtectorProvider));
    // The key carries the admin's id, and the cashier later looks up this very key. That way a
    // miss shows that the sealing hides the row, and not merely that the cashier's own keys are
    // named differently.
    const QString payroll = OfflineGetCache::scopedKey(QString::number(admin.id), "/desktopapi/api/payrolls?");
    authtest::sync(cache.put({payroll, R"({"data":[{"gross_amount":98765.43}]})", "2026-01-01T10:00:00.000"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM http_cache WHERE body LIKE '%98765%'"), 0);
    authtest::sync(repo().logout());

    EXPECT_FALSE(session.dataKey());
    // Goes through the whole keyring, whatever the entry is called, and searches inside each
    // value, so a token or key tucked into a longer text is found as well.
    for (const QString& entry : secrets_->entries().keys()) {
        const QString value = secrets_->entries().value(entry);
        EXPECT_FALSE(value.contains(*access)) << "the access token in " << entry;
        EXPECT_FALSE(value.contains(*refresh)) << "the refresh token in " << entry;
        EXPECT_FALSE(value.contains(QString::fromLatin1(adminKey.toBase64()))) << "the admin's key in " << entry;
    }
    EXPECT_FALSE(secret(SecureStorageService::kKeptDataKeyKey));

    login("cashier", "cashier-demo");
    ASSERT_TRUE(session.dataKey());
    EXPECT_NE(*session.dataKey(), adminKey);
    EXPECT_EQ(authtest::sync(cache.find(payroll)), std::nullopt);
    // The sealed row outlives the sign-out, and the lookup above did not delete it. It is read
    // past the cache here so that each key can be tried on the stored text directly.
    const QString body = db().runBlocking([](Connection& c) { return c.scalar("SELECT body FROM http_cache")->toString(); });
    EXPECT_THROW(SecretProtector::openWith(*session.dataKey(), body), SecretUnreadableError);
    // A missing computer key decodes to an empty array, which fails the length check and skips
    // this part; openWith is tried just with a key of the right length.
    const QByteArray computerKey = QByteArray::fromBase64(secret(SecretProtector::kKeyName).value_or(QString()).toLatin1());
    if (computerKey.size() == SecretProtector::kKeyLength) {
        EXPECT_THROW(SecretProtector::openWith(computerKey, body), SecretUnreadableError);
    }
    authtest::sync(repo().logout());

    // Offline too, the admin's password opens the admin's copies again.
    server_->stop();
    // The server is stopped, so the key cannot have come from it: the password opened the copy
    // kept on this computer. It has to equal the first key, or the row sealed before would stay
    // unreadable.
    login("admin", "admin-demo");
    ASSERT_TRUE(session.dataKey());
    EXPECT_EQ(*session.dataKey(), adminKey);
    const std::optional<HttpCacheRow> back = authtest::sync(cache.find(payroll));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->body.contains("98765.43"));
}

// "Keep me signed in" keeps the user's key for the next start of the
// program, and signing out takes it away, with the saved password.
TEST_F(AuthRepositoryTest, KeepMeSignedInKeepsTheKeyUntilSignOut)
{
    ApiSession& session = container().read(apiSessionProvider);
    login("admin", "admin-demo", true);
    ASSERT_TRUE(session.dataKey());
    const QByteArray key = *session.dataKey();
    EXPECT_TRUE(secret(SecureStorageService::kKeptDataKeyKey));

    // Clears the key in memory alone and leaves the keyring entry. Reading the signed-in user then
    // has to bring the key back from that entry, without a password being typed.
    session.setDataKey(std::nullopt); // as at the next start
    ASSERT_TRUE(authtest::sync(repo().getLoggedInUser()));
    ASSERT_TRUE(session.dataKey());
    EXPECT_EQ(*session.dataKey(), key);

    authtest::sync(repo().logout());
    EXPECT_FALSE(session.dataKey());
    EXPECT_FALSE(secret(SecureStorageService::kKeptDataKeyKey));
    EXPECT_FALSE(secret(SecureStorageService::kSavedPasswordKey));
    // Signing out removes the password and the kept key but not the user name, which can still be
    // offered at the next sign-in.
    EXPECT_EQ(setting(AuthRepository::kSavedUsernameKey), std::optional<QString>("admin")) << "the name stays";

    // Without the box, nothing is kept.
    login("admin", "admin-demo", false);
    EXPECT_FALSE(secret(SecureStorageService::kKeptDataKeyKey));
}
