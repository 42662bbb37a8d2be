// The whole sign-in path through the root window against the sandbox server:
// online sign-in, initial sync, main window; then offline sign-in with the
// credentials that worked, and an offline refusal of a wrong password.
#include "app_desktop.h"
#include "app_registrations.h"

#include "core/database/database_providers.h"
#include "core/navigation/app_navigator.h"
#include "core/providers/provider_container.h"
#include "core/services/config_service.h"
#include "core/services/connectivity_service.h"
#include "core/services/http_cache_store_provider.h"
#include "core/services/network_status_source.h"
#include "features/auth/providers/auth_provider.h"
#include "features/auth/service/secure_storage_service.h"
#include "features/auth/service/secure_store_backend.h"
#include "features/dashboard/views/desktop/home_screen_desktop.h"
#include "features/schema/app_schema.h"
#include "sandbox_server/sandbox_server.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "test_support/wait.h"

namespace {

const QString kSecret = QStringLiteral("sign-in-flow-secret-0123456789abcdefghij");

class FixedConfig : public ConfigService
{
public:
    void set(ConfigMap map) { setState(std::move(map)); }
};

class SignInFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerFeatures();
        sandbox::SandboxOptions options;
        options.dataDir = dir.filePath(QStringLiteral("sandbox")).toStdString();
        options.clientSecret = kSecret.toStdString();
        server = std::make_unique<sandbox::SandboxServer>(options);
        server->start();

        container.overrideWith(secureStoreBackendProvider,
                               std::unique_ptr<SecureStoreBackend>(std::make_unique<MemorySecureStoreBackend>()));
        container.overrideWithBuild<AppDatabase>(localDatabaseProvider, [this](Ref&) {
            return std::make_unique<AppDatabase>(
                DatabaseOptions{dir.filePath(QStringLiteral("pos.sqlite")), app_schema::schema()});
        });
        auto config = std::make_unique<FixedConfig>();
        config->set({{ConfigService::kBaseUrl, QString::fromStdString(server->baseUrl())},
                     {ConfigService::kClientId, QStringLiteral("1")},
                     {ConfigService::kClientSecret, kSecret},
                     {ConfigService::kAppName, QStringLiteral("Morquent POS")}});
        container.overrideWith(configServiceProvider, std::unique_ptr<ConfigService>(std::move(config)));
        container.overrideWith(connectivityInstanceProvider,
                               std::unique_ptr<NetworkStatusSource>(std::make_unique<ManualNetworkStatusSource>(
                                   QList<ConnectivityResult>{ConnectivityResult::ethernet})));
        container.read(connectivityServiceProvider);
        root = std::make_unique<MyAppDesktop>(container);
        root->resize(1280, 800);
        root->show();
    }
    void TearDown() override
    {
        root.reset();
        if (server)
            server->stop();
    }

    QWidget* page() { return container.read(appNavigatorProvider).current(); }
    bool onLogin() { return page() && page()->objectName() == QLatin1String("loginScreen"); }
    bool onHome() { return qobject_cast<HomeScreenDesktop*>(page()) != nullptr; }

    void signIn(const QString& user, const QString& password)
    {
        ASSERT_TRUE(waitUntil([&] { return onLogin(); }, 10000));
        auto* name = page()->findChild<QLineEdit*>(QStringLiteral("usernameField"));
        auto* secret = page()->findChild<QLineEdit*>(QStringLiteral("passwordField"));
        ASSERT_TRUE(name && secret);
        name->setText(user);
        secret->setText(password);
        QPushButton* button = nullptr;
        // The button is enabled once the screen's own start-up check is done.
        ASSERT_TRUE(waitUntil([&] {
            for (QPushButton* b : page()->findChildren<QPushButton*>())
                if (b->isVisible() && b->isEnabled() && b->text().contains(QStringLiteral("Sign in"), Qt::CaseInsensitive))
                    button = b;
            return button != nullptr;
        }, 10000));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void setOnline(bool online)
    {
        container.read(connectivityStateProvider)
            .set(ConnectivityState::data(online ? ConnectivityResult::ethernet : ConnectivityResult::none));
    }

    void signOut()
    {
        auto& auth = container.read(authProvider);
        bool done = false;
        // The closure outlives the coroutine that reads its captures.
        auto work = [&]() -> QCoro::Task<void> {
            co_await auth.logout();
            done = true;
        };
        auto task = work();
        ASSERT_TRUE(waitUntil([&] { return done; }, 10000));
        ASSERT_TRUE(waitUntil([&] { return onLogin(); }, 10000));
    }

    QTemporaryDir dir;
    std::unique_ptr<sandbox::SandboxServer> server;
    ProviderContainer container;
    std::unique_ptr<MyAppDesktop> root;
};

TEST_F(SignInFlowTest, OnlineThenOfflineSignInAndAnOfflineRefusal)
{
    signIn(QStringLiteral("admin"), QStringLiteral("admin-demo"));
    ASSERT_TRUE(waitUntil([&] { return onHome(); }, 20000)) << "sign-in, initial sync, then the main window";
    EXPECT_TRUE(container.read(authProvider).state().isAuthenticated());

    signOut();
    server->stop();
    server.reset();
    setOnline(false);

    signIn(QStringLiteral("admin"), QStringLiteral("admin-demo"));
    ASSERT_TRUE(waitUntil([&] { return onHome(); }, 10000)) << "offline sign-in with the credentials that worked";

    signOut();
    signIn(QStringLiteral("admin"), QStringLiteral("wrong-password"));
    QTest::qWait(500);
    EXPECT_TRUE(onLogin()) << "a wrong password is refused offline";
    EXPECT_FALSE(container.read(authProvider).state().isAuthenticated());
}

} // namespace
