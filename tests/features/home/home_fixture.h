#pragma once

#include "app_registrations.h"
#include "core/navigation/app_navigator.h"
#include "core/theme/app_fonts.h"
#include "features/auth/auth_fixture.h"
#include "core/session/auth_provider.h"
#include "features/home/views/home_screen_desktop.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"

#include <QJsonDocument>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QStackedWidget>

// A signed-in main window against the sandbox, inside a page stack as the
// root view has it.
class HomeTest : public authtest::AuthTest
{
protected:
    void SetUp() override
    {
        AuthTest::SetUp();
        AppFonts::load();
        startSandbox();
        // The program's pane, each entry opening a placeholder.
        registerPaneEntries(container());
        QSettings().setValue(HomeScreenDesktop::kFirstSessionKey, false);
        host_ = std::make_unique<QStackedWidget>();
        host_->resize(1400, 900);
        AppNavigator& navigator = container().read(appNavigatorProvider);
        navigator.setHost(host_.get());
        navigator.registerRoute(routes::kLogin, [](ProviderContainer&) {
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("loginPage"));
            return w;
        });
        navigator.registerRoute(routes::kHome, [this](ProviderContainer& c) {
            return new HomeScreenDesktop(c, timings_, nullptr);
        });
    }

    void TearDown() override
    {
        host_.reset();
        AuthTest::TearDown();
    }

    AuthNotifier& auth() { return container().read(authProvider); }

    void signIn(const QString& user, const QString& password)
    {
        authtest::sync(auth().login(user, password, false));
        ASSERT_TRUE(auth().state().isAuthenticated()) << auth().state().toString();
        // A sign-in computes the profile afresh.
        container().invalidate(userAuthProfileProvider);
    }

    // Keeps `json` as the signed-in user's own profile copy.
    void keepProfile(const char* json)
    {
        const User* user = auth().state().user();
        ASSERT_NE(user, nullptr);
        const auto profile = QJsonDocument::fromJson(QByteArray(json)).object();
        const auto stored = setting(user_auth_profile::kCacheKey);
        authtest::sync(settings().setValue(user_auth_profile::kCacheKey,
                                           UserAuthProfileRepository::withProfileFor(stored, user->id, profile)));
    }

    HomeScreenDesktop* openHome()
    {
        auto* page = container().read(appNavigatorProvider).replaceAll(routes::kHome);
        host_->show();
        auto* home = qobject_cast<HomeScreenDesktop*>(page);
        authtest::waitUntil([home] { return home->phase() == HomeScreenDesktop::Phase::Ready; });
        return home;
    }

    // Clicks an item of an open menu where it is drawn.
    static void clickMenuItem(QMenu* menu, QAction* action)
    {
        ASSERT_TRUE(authtest::waitUntil([&] { return menu->isVisible() && !menu->actionGeometry(action).isEmpty(); }));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }

    std::unique_ptr<QStackedWidget> host_;
    HomeScreenDesktop::Timings timings_;
};
