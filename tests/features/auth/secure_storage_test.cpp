/*
 * Runs the secure storage service over in-memory and deliberately failing stores, and checks what
 * it returns, what it logs and when it goes back to the store. FailingBackend throws for the keys
 * a test names and passes the rest to an in-memory store, so failures can be switched on and off
 * midway without losing data. Capture is one log output shared through capture(), so a test that
 * judges the log as a whole clears the text first. The last test uses the keychain backend itself
 * and runs only where no session bus address is set.
 */
#include "auth_fixture.h"

#include "core/logging/logging_service.h"

#include <QCoroTimer>

#include <chrono>

namespace {

// A store that fails the operations it is told to.
class FailingBackend : public SecureStoreBackend
{
public:
    QSet<QString> failRead, failWrite, failRemove;
    // Tests also write here directly, which puts a value in the store without the service knowing
    // of it and without meeting the failure sets.
    MemorySecureStoreBackend inner;
    // Keys in the order their deletes were let through; a refused delete throws before it is
    // recorded.
    QStringList removed;

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        // In a coroutine the exception is kept in the task and comes out where the caller awaits
        // it, as a failure of a real asynchronous store would.
        if (failRead.contains(key))
            throw AppException("keyring locked");
        co_return co_await inner.read(key);
    }
    QCoro::Task<void> write(QString key, QString value) override
    {
        if (failWrite.contains(key))
            throw AppException("keyring locked");
        co_await inner.write(key, value);
    }
    QCoro::Task<void> remove(QString key) override
    {
        if (failRemove.contains(key))
            throw AppException("keyring locked");
        removed.append(key);
        co_await inner.remove(key);
    }
};

class Capture : public LogOutput
{
public:
    // Every batch ends in a newline, so a test can look for text that stands at the end of a line.
    void write(const QStringList& lines) override { text += lines.join('\n') + '\n'; }
    QString text;
};

Capture& capture()
{
    // The static initialiser runs once, however many tests ask: logging is set up before the
    // output is added, and a second registration would record each line twice.
    static auto c = [] {
        authtest::ensureLogging();
        auto p = std::make_shared<Capture>();
        LoggingService::addOutputForTesting(p);
        return p;
    }();
    return *c;
}

} // namespace

TEST(SecureStorage, FailuresAreLoggedAndNeverThrown)
{
    Capture& log = capture();
    auto backend = std::make_shared<FailingBackend>();
    {
        // The token goes in through a separate service because a service answers from what it
        // wrote itself: the same object would return "tok" from memory and never meet the failing
        // read.
        SecureStorageService earlier(backend);
        authtest::sync(earlier.setToken("tok"));
        authtest::sync(earlier.setSavedPassword("hunter22"));
    }
    // A later start, which has read nothing yet.
    SecureStorageService storage(backend);
    backend->failRead = {SecureStorageService::kAccessTokenKey, SecureStorageService::kSavedPasswordKey};
    backend->failWrite = {SecureStorageService::kRefreshTokenKey, SecureStorageService::kOfflineLoginsKey};
    log.text.clear();

    EXPECT_EQ(authtest::sync(storage.getToken()), std::nullopt);
    EXPECT_EQ(authtest::sync(storage.getSavedPassword()), std::nullopt);
    authtest::sync(storage.setRefreshToken("r"));
    authtest::sync(storage.setOfflineLogins(QString("{}")));
    // Reading the refresh token is not set to fail, so none here means that the refused write left
    // nothing behind, in the store or in the service.
    EXPECT_EQ(authtest::sync(storage.getRefreshToken()), std::nullopt);

    for (const char* line : {"Error reading token: keyring locked", "Error reading saved password: keyring locked",
                             "Error writing refresh token: keyring locked", "Error writing offline logins: keyring locked"})
        EXPECT_TRUE(log.text.contains(QLatin1String(line))) << line;
    // The secrets themselves never reach the log.
    EXPECT_FALSE(log.text.contains("hunter22"));
    // The newline matters: a bare "tok" is also found in "Error reading token", which is a line
    // the log must contain.
    EXPECT_FALSE(log.text.contains("tok\n"));
}

TEST(SecureStorage, NeverWrittenKeyReadsAsNoneWithoutLogLine)
{
    Capture& log = capture();
    log.text.clear();
    SecureStorageService storage(std::make_shared<MemorySecureStoreBackend>());
    // A failed read gives none as well; the empty log is what tells an absent entry from a
    // failure.
    EXPECT_EQ(authtest::sync(storage.getOfflineLogins()), std::nullopt);
    EXPECT_TRUE(log.text.isEmpty()) << log.text;
}

TEST(SecureStorage, DeleteTokensStopsAtAFailedAccessTokenDelete)
{
    Capture& log = capture();
    auto backend = std::make_shared<FailingBackend>();
    SecureStorageService storage(backend);
    authtest::sync(storage.setToken("a"));
    authtest::sync(storage.setRefreshToken("r"));
    // The access token is deleted first, and its failure ends deleteTokens before the refresh
    // token is touched, so "r" is still there afterwards.
    backend->failRemove = {SecureStorageService::kAccessTokenKey};
    authtest::sync(storage.deleteTokens());
    EXPECT_EQ(authtest::sync(storage.getRefreshToken()), std::optional<QString>("r"));
    EXPECT_TRUE(log.text.contains("Error deleting tokens: keyring locked"));

    backend->failRemove.clear();
    authtest::sync(storage.deleteTokens());
    // The exact list shows the order and that the first attempt got no delete through: two keys,
    // not three or four.
    EXPECT_EQ(backend->removed, (QStringList{SecureStorageService::kAccessTokenKey, SecureStorageService::kRefreshTokenKey}));
    EXPECT_EQ(authtest::sync(storage.getToken()), std::nullopt);
}

// Each request reads the access token: the keyring is asked once a session,
// then what was read or written stands until it is replaced or deleted; a
// write the keyring refused or a read that failed keeps nothing.
TEST(SecureStorage, TokensAreReadFromTheKeyringOnceASession)
{
    struct Counting : FailingBackend {
        int reads = 0;
        QCoro::Task<std::optional<QString>> read(QString key) override
        {
            // Counted before the failure check, so a refused read counts too.
            ++reads;
            co_return co_await FailingBackend::read(key);
        }
    };
    auto backend = std::make_shared<Counting>();
    authtest::sync(backend->inner.write(SecureStorageService::kAccessTokenKey, "kept"));
    SecureStorageService storage(backend);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(authtest::sync(storage.getToken()), std::optional<QString>("kept"));
    EXPECT_EQ(backend->reads, 1);

    authtest::sync(storage.setToken("renewed"));
    EXPECT_EQ(authtest::sync(storage.getToken()), std::optional<QString>("renewed"));
    EXPECT_EQ(backend->reads, 1);

    // The refused write makes the service drop "renewed" from memory. The store still holds it,
    // since the throw came before the inner write, so the next read fetches it and the count goes
    // from 1 to 2.
    backend->failWrite = {SecureStorageService::kAccessTokenKey};
    authtest::sync(storage.setToken("refused"));
    EXPECT_EQ(authtest::sync(storage.getToken()), std::optional<QString>("renewed")) << "the keyring's, read again";
    EXPECT_EQ(backend->reads, 2);
    backend->failWrite.clear();

    authtest::sync(storage.deleteTokens());
    EXPECT_EQ(authtest::sync(storage.getToken()), std::nullopt);
    // An absent token is not remembered, so these two calls both ask the store and the count goes
    // from 2 to 4.
    EXPECT_EQ(authtest::sync(storage.getToken()), std::nullopt);
    EXPECT_EQ(backend->reads, 4) << "no token: asked each time";

    backend->failRead = {SecureStorageService::kRefreshTokenKey};
    authtest::sync(backend->inner.write(SecureStorageService::kRefreshTokenKey, "r"));
    EXPECT_EQ(authtest::sync(storage.getRefreshToken()), std::nullopt);
    backend->failRead.clear();
    // Had the failed read been remembered as "no token", this would still be none.
    EXPECT_EQ(authtest::sync(storage.getRefreshToken()), std::optional<QString>("r"));
}

// A read the keyring answers after the tokens were deleted neither keeps nor
// hands out the deleted token: the delete stands.
TEST(SecureStorage, AReadAnsweredAcrossADeleteKeepsNothing)
{
    struct Held : MemorySecureStoreBackend {
        QCoro::Task<std::optional<QString>> read(QString key) override
        {
            // The value is fetched before the wait, so this read carries "old" even when the entry
            // is deleted while it is held.
            const std::optional<QString> value = co_await MemorySecureStoreBackend::read(key);
            while (!released)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            co_return value;
        }
        bool released = false;
    };
    auto backend = std::make_shared<Held>();
    authtest::sync(backend->write(SecureStorageService::kAccessTokenKey, "old"));
    SecureStorageService storage(backend);
    // A QCoro task starts running when called, so the read is already under way when the delete
    // comes. Releasing it only after the delete fixes the order being tested.
    auto reading = storage.getToken();
    authtest::sync(storage.deleteTokens());
    backend->released = true;
    EXPECT_EQ(authtest::sync(std::move(reading)), std::nullopt);
    EXPECT_EQ(authtest::sync(storage.getToken()), std::nullopt);
}

TEST(SecureStorage, OfflineLoginsNoneDeletesTheEntry)
{
    SecureStorageService storage(std::make_shared<MemorySecureStoreBackend>());
    authtest::sync(storage.setOfflineLogins(QString("{\"a\":{}}")));
    authtest::sync(storage.setOfflineLogins(std::nullopt));
    EXPECT_EQ(authtest::sync(storage.getOfflineLogins()), std::nullopt);
}

// The keyring backend without any session bus: it must fall back to memory,
// warn, and still hand back what was written during the session.
TEST(KeychainBackend, WithoutKeyringSecretsStayInMemory)
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "a session bus is present; covered by the keyring test";
    Capture& log = capture();
    log.text.clear();
    KeychainSecureStoreBackend backend(QStringLiteral("morquent_pos_test_nobus"));
    authtest::sync(backend.write("k", "v"));
    EXPECT_FALSE(backend.keyringAvailable());
    EXPECT_EQ(authtest::sync(backend.read("k")), std::optional<QString>("v"));
    authtest::sync(backend.remove("k"));
    EXPECT_EQ(authtest::sync(backend.read("k")), std::nullopt);
    EXPECT_TRUE(log.text.contains("No keyring available")) << log.text;
}
