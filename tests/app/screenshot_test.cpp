// Renders the signed-in main window at a laptop's 1366x768 with the customers
// list, the customer groups and the delete confirmation, in Arabic and
// Portuguese, light and dark, for a look by eye:
// MORQUENT_SCREENSHOT_DIR=/tmp/shots build/tests/app/test_app_startup --gtest_filter=*Screenshots*
#include "app_desktop.h"
#include "app_registrations.h"

#include "core/navigation/app_navigator.h"
#include "core/navigation/navigation_item.h"
#include "core/theme/locale_provider.h"
#include "core/theme/theme_provider.h"
#include "core/widgets/confirm_dialog.h"
#include "features/auth/service/secure_storage_service.h"
#include "core/secrets/secure_store_backend.h"
#include "features/auth/views/login_screen_desktop.h"
#include "features/home/views/home_screen_desktop.h"
#include "features/home/views/app_bar_actions_widget_desktop.h"
#include "features/schema/app_schema.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <gtest/gtest.h>

#include "test_support/sandbox_fixture.h"

namespace {

// Walks the root window from the sign-in page to the main window and saves a PNG at each stop.
// SetUp fills the sandbox's settings, starts it and then builds the window on its container;
// TearDown undoes this in reverse. The test shoots the refused offline sign-ins first, signs in
// online once, and then repeats the same tour of menus and screens for each theme and language.
// The helpers ask the navigator for the current page on every call, because signing in replaces
// it. Missing menus or delete buttons only skip their shots, while a missing page or navigation
// entry ends the test.
class AppScreenshots : public SandboxTest
{
protected:
    AppScreenshots()
    {
        setup_.connectivityService = true;
        setup_.config.insert(ConfigService::kAppName, QStringLiteral("Morquent POS"));
    }

    void SetUp() override
    {
        out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
        // The skip leaves SetUp here, before the sandbox starts and with root still null.
        // GoogleTest calls TearDown even then, so TearDown has to cope with a null root.
        if (out.isEmpty())
            GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the screens";
        QDir().mkpath(out);
        registerFeatures();
        QSettings().setValue(HomeScreenDesktop::kFirstSessionKey, false);
        // The schema has to be in setup_ before the base SetUp, which starts the sandbox from it.
        setup_.schema = app_schema::schema();
        SandboxTest::SetUp();
        root = std::make_unique<MyAppDesktop>(container());
        root->resize(1366, 768);
        root->show();
    }

    void configure(ProviderContainer& container) override
    {
        provideFeatureValues(container);
        // Credentials stay in memory, so a run neither reads nor changes the computer's own
        // keyring.
        container.overrideWith(secureStoreBackendProvider,
                               std::unique_ptr<SecureStoreBackend>(std::make_unique<MemorySecureStoreBackend>()));
    }

    void TearDown() override
    {
        // The window was built on the container, so it goes before the base class tears that down.
        root.reset();
        SandboxTest::TearDown();
        // Default locale and layout direction belong to the whole process; without the reset, a
        // run ending in Arabic would leave later tests right-to-left.
        QLocale::setDefault(QLocale(QStringLiteral("en")));
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    QWidget* page() { return container().read(appNavigatorProvider).current(); }
    // Null while any other page is on show, so select() and the tour below may run only once the
    // main window is up.
    HomeScreenDesktop* home() { return qobject_cast<HomeScreenDesktop*>(page()); }
    // The condition is never true, so this waits out the full time.
    void settle(int ms = 400) { waitUntil([] { return false; }, ms); }
    void shoot(QWidget* w, const QString& name) { w->grab().save(QDir(out).filePath(name + QStringLiteral(".png"))); }
    bool select(const QString& key)
    {
        const auto entries = home()->selectableEntries();
        for (int i = 0; i < int(entries.size()); ++i)
            if (entries[i]->key == key) {
                home()->selectIndex(i);
                return true;
            }
        return false;
    }

    QString out;
    std::unique_ptr<MyAppDesktop> root;
};

// MORQUENT_SCREENSHOT_LANGS=es,fr picks the languages of the main-window shots.
QStringList screenshotLanguages()
{
    // Empty parts are dropped: "es,,fr" gives es and fr. A lone "," counts as chosen but gives no
    // language, so no main-window shots are taken.
    const QString chosen = qEnvironmentVariable("MORQUENT_SCREENSHOT_LANGS");
    if (!chosen.isEmpty())
        return chosen.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return {QStringLiteral("ar"), QStringLiteral("pt"), QStringLiteral("en")};
}

TEST_F(AppScreenshots, Screenshots)
{
    ASSERT_TRUE(waitUntil([&] { return page() && page()->objectName() == QLatin1String("loginScreen"); }, 10000));
    // The long offline refusal, in both languages.
    setConnected(false);
    for (const char* lang : {"ar", "pt"}) {
        awaitTask(container().read(localeProvider).setLocale(QString::fromLatin1(lang)));
        auto* login = qobject_cast<LoginScreenDesktop*>(page());
        ASSERT_NE(login, nullptr);
        login->usernameField()->setText(QStringLiteral("stranger"));
        login->passwordField()->setText(QStringLiteral("whatever-1"));
        login->submit();
        ASSERT_TRUE(waitUntil([&] { return !login->errorBar()->isHidden(); }, 10000));
        settle(300);
        shoot(root.get(), QStringLiteral("login_refused_") + QString::fromLatin1(lang));
    }
    awaitTask(container().read(localeProvider).setLocale(QStringLiteral("en")));
    setConnected(true);
    page()->findChild<QLineEdit*>(QStringLiteral("usernameField"))->setText(QStringLiteral("admin"));
    page()->findChild<QLineEdit*>(QStringLiteral("passwordField"))->setText(QStringLiteral("admin-demo"));
    shoot(root.get(), QStringLiteral("app_login_en"));
    qobject_cast<LoginScreenDesktop*>(page())->submit();
    // home() stays null until the main window replaces the sign-in page, hence the test before
    // phase().
    ASSERT_TRUE(waitUntil([&] { return home() && home()->phase() == HomeScreenDesktop::Phase::Ready; }, 30000));

    for (const bool dark : {false, true}) {
        awaitTask(container().read(themeProvider).changeTheme(dark ? ThemeMode::Dark : ThemeMode::Light));
        for (const QString& lang : screenshotLanguages()) {
            awaitTask(container().read(localeProvider).setLocale(lang));
            // The first default pass gives "ar_light", hence user_menu_ar_light.png; two themes
            // and three languages make six passes.
            const QString suffix = QStringLiteral("%1_%2").arg(lang, dark ? "dark" : "light");
            RightAppBarActions* actions = home()->appBar()->actions();
            actions->showUserMenuFlyout();
            if (QMenu* menu = actions->lastUserMenu()) {
                settle(200);
                shoot(menu, QStringLiteral("user_menu_") + suffix);
                menu->close();
            }
            QWidget* language = actions->part(QStringLiteral("language"));
            if (auto* menu = language ? language->findChild<QMenu*>(QStringLiteral("languageMenu")) : nullptr) {
                // popup() returns at once, unlike exec(), so the test can go on to shoot the open
                // menu.
                menu->popup(QPoint(0, 0));
                settle(200);
                shoot(menu, QStringLiteral("language_menu_") + suffix);
                menu->close();
            }
            ASSERT_TRUE(select(QStringLiteral("customers_list")));
            settle(800);
            shoot(root.get(), QStringLiteral("customers_") + suffix);
            if (qEnvironmentVariableIsSet("DEBUG_SIZES"))
                for (QWidget* w = home()->currentBody(); w && w != root.get(); w = w->parentWidget())
                    qInfo() << w->metaObject()->className() << w->objectName() << w->size() << w->minimumSizeHint() << w->minimumSize() << w->sizePolicy();
            ASSERT_TRUE(select(QStringLiteral("customer_groups")));
            settle(800);
            shoot(root.get(), QStringLiteral("customer_groups_") + suffix);
            QPushButton* del = nullptr;
            // There is no break, so the last visible match wins.
            for (QPushButton* b : home()->currentBody()->findChildren<QPushButton*>())
                if (b->isVisible() && b->objectName() == QLatin1String("deleteGroup"))
                    del = b;
            // Fallback by caption, where the first match wins. The comparison is case-sensitive:
            // "Delete" matches, "Eliminar" does not, so in many languages only the object name
            // finds the button.
            if (!del)
                for (QPushButton* b : home()->currentBody()->findChildren<QPushButton*>())
                    if (b->isVisible() && b->icon().cacheKey() != 0 && !del && b->text().contains("Del"))
                        del = b;
            if (del) {
                del->click();
                ConfirmDialog* dialog = nullptr;
                // The assignment inside the condition hands the dialog out of the lambda once it
                // exists.
                waitUntil([&] { return (dialog = root->findChild<ConfirmDialog*>()) && dialog->isVisible(); }, 3000);
                if (dialog) {
                    settle(200);
                    shoot(dialog, QStringLiteral("delete_dialog_") + suffix);
                    // Rejecting keeps the group, so later passes still have one to delete.
                    dialog->reject();
                    settle(200);
                }
            }
        }
    }
}

} // namespace
