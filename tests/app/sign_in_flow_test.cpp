// The whole sign-in path through the root window against the sandbox server:
// online sign-in, initial sync, main window; then offline sign-in with the
// credentials that worked, and an offline refusal of a wrong password.
#include "app_desktop.h"
#include "app_registrations.h"

#include "core/navigation/app_navigator.h"
#include "core/session/auth_provider.h"
#include "features/auth/service/secure_storage_service.h"
#include "features/auth/service/secure_store_backend.h"
#include "features/dashboard/views/desktop/home_screen_desktop.h"
#include "features/schema/app_schema.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "test_support/sandbox_fixture.h"

namespace {

class SignInFlowTest : public SandboxTest
{
protected:
    SignInFlowTest()
    {
        setup_.connectivityService = true;
        setup_.config.insert(ConfigService::kAppName, QStringLiteral("Morquent POS"));
    }

    void SetUp() override
    {
        registerFeatures();
        setup_.schema = app_schema::schema();
        SandboxTest::SetUp();
        provideFeatureValues(container());
        root = std::make_unique<MyAppDesktop>(container());
        root->resize(1280, 800);
        root->show();
    }

    void configure(ProviderContainer& container) override
    {
        container.overrideWith(secureStoreBackendProvider,
                               std::unique_ptr<SecureStoreBackend>(std::make_unique<MemorySecureStoreBackend>()));
    }

    void TearDown() override
    {
        root.reset();
        SandboxTest::TearDown();
    }

    QWidget* page() { return container().read(appNavigatorProvider).current(); }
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

    void signOut()
    {
        auto& auth = container().read(authProvider);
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

    std::unique_ptr<MyAppDesktop> root;
};

TEST_F(SignInFlowTest, OnlineThenOfflineSignInAndAnOfflineRefusal)
{
    signIn(QStringLiteral("admin"), QStringLiteral("admin-demo"));
    ASSERT_TRUE(waitUntil([&] { return onHome(); }, 20000)) << "sign-in, initial sync, then the main window";
    EXPECT_TRUE(container().read(authProvider).state().isAuthenticated());

    signOut();
    stopServer();
    setConnected(false);

    signIn(QStringLiteral("admin"), QStringLiteral("admin-demo"));
    ASSERT_TRUE(waitUntil([&] { return onHome(); }, 10000)) << "offline sign-in with the credentials that worked";

    signOut();
    signIn(QStringLiteral("admin"), QStringLiteral("wrong-password"));
    QTest::qWait(500);
    EXPECT_TRUE(onLogin()) << "a wrong password is refused offline";
    EXPECT_FALSE(container().read(authProvider).state().isAuthenticated());
}

} // namespace
