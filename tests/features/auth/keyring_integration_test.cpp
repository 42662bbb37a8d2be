// Runs against the real Secret Service when started by run_with_keyring.sh
// (a private session bus with an unlocked gnome-keyring); skips otherwise.
#include "auth_fixture.h"

#include <QUuid>

TEST(KeyringIntegration, SecretsRoundTripThroughTheOsKeyring)
{
    authtest::ensureLogging();
    if (qEnvironmentVariable("MORQUENT_KEYRING_TEST") != QLatin1String("1"))
        GTEST_SKIP() << "not started under a keyring session (see run_with_keyring.sh)";
    auto backend = std::make_shared<KeychainSecureStoreBackend>(QStringLiteral("morquent_pos_keyring_test"));
    SecureStorageService storage(backend);
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    authtest::sync(storage.setToken(token));
    if (!backend->keyringAvailable())
        GTEST_SKIP() << "no Secret Service could be reached";
    EXPECT_EQ(authtest::sync(storage.getToken()), std::optional<QString>(token));

    // A second backend object (as after a restart) reads the same entry.
    SecureStorageService again(std::make_shared<KeychainSecureStoreBackend>(QStringLiteral("morquent_pos_keyring_test")));
    EXPECT_EQ(authtest::sync(again.getToken()), std::optional<QString>(token));

    authtest::sync(storage.deleteTokens());
    EXPECT_EQ(authtest::sync(storage.getToken()), std::nullopt);
    // The keyring no longer holds them: the start after this one reads none.
    // (A running one keeps the tokens it read for its session.)
    SecureStorageService later(std::make_shared<KeychainSecureStoreBackend>(QStringLiteral("morquent_pos_keyring_test")));
    EXPECT_EQ(authtest::sync(later.getToken()), std::nullopt);
    EXPECT_EQ(authtest::sync(later.getRefreshToken()), std::nullopt);
    EXPECT_TRUE(backend->keyringAvailable());
}
