#include "auth_fixture.h"

#include "core/logging/logging_service.h"

namespace {

// A store that fails the operations it is told to.
class FailingBackend : public SecureStoreBackend
{
public:
    QSet<QString> failRead, failWrite, failRemove;
    MemorySecureStoreBackend inner;
    QStringList removed;

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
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
    void write(const QStringList& lines) override { text += lines.join('\n') + '\n'; }
    QString text;
};

Capture& capture()
{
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
    SecureStorageService storage(backend);
    authtest::sync(storage.setToken("tok"));
    authtest::sync(storage.setSavedPassword("hunter22"));
    backend->failRead = {SecureStorageService::kAccessTokenKey, SecureStorageService::kSavedPasswordKey};
    backend->failWrite = {SecureStorageService::kRefreshTokenKey, SecureStorageService::kOfflineLoginsKey};
    log.text.clear();

    EXPECT_EQ(authtest::sync(storage.getToken()), std::nullopt);
    EXPECT_EQ(authtest::sync(storage.getSavedPassword()), std::nullopt);
    authtest::sync(storage.setRefreshToken("r"));
    authtest::sync(storage.setOfflineLogins(QString("{}")));
    EXPECT_EQ(authtest::sync(storage.getRefreshToken()), std::nullopt);

    for (const char* line : {"Error reading token: keyring locked", "Error reading saved password: keyring locked",
                             "Error writing refresh token: keyring locked", "Error writing offline logins: keyring locked"})
        EXPECT_TRUE(log.text.contains(QLatin1String(line))) << line;
    // The secrets themselves never reach the log.
    EXPECT_FALSE(log.text.contains("hunter22"));
    EXPECT_FALSE(log.text.contains("tok\n"));
}

TEST(SecureStorage, NeverWrittenKeyReadsAsNoneWithoutLogLine)
{
    Capture& log = capture();
    log.text.clear();
    SecureStorageService storage(std::make_shared<MemorySecureStoreBackend>());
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
    backend->failRemove = {SecureStorageService::kAccessTokenKey};
    authtest::sync(storage.deleteTokens());
    EXPECT_EQ(authtest::sync(storage.getRefreshToken()), std::optional<QString>("r"));
    EXPECT_TRUE(log.text.contains("Error deleting tokens: keyring locked"));

    backend->failRemove.clear();
    authtest::sync(storage.deleteTokens());
    EXPECT_EQ(backend->removed, (QStringList{SecureStorageService::kAccessTokenKey, SecureStorageService::kRefreshTokenKey}));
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
