#include "home_fixture.h"

#include "core/database/database_providers.h"
#include "core/database/queued_operation_dao.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/sync/sync_status.h"
#include "core/theme/locale_provider.h"
#include "core/widgets/info_bar.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/home/views/app_bar_actions_widget_desktop.h"
#include "features/home/views/calculator_dialog_desktop.h"
#include "generated/l10n/s.h"

#include <QLabel>
#include <QMenu>

TEST(AppBarTexts, UserNamesAndInitials)
{
    struct Case {
        std::optional<QString> first, last, username;
        QString name, initial;
    };
    const QList<Case> cases{
        {QStringLiteral("casey"), QStringLiteral("Lin"), QStringLiteral("cashier"), QStringLiteral("casey Lin"),
         QStringLiteral("C")},
        {std::nullopt, std::nullopt, QStringLiteral("zed"), QStringLiteral("zed"), QStringLiteral("Z")},
        {QString(), QStringLiteral("  "), QStringLiteral("amy"), QStringLiteral("amy"), QStringLiteral("A")},
        {std::nullopt, QStringLiteral("Lin"), std::nullopt, QStringLiteral("Lin"), QStringLiteral("U")},
        {std::nullopt, std::nullopt, std::nullopt, QString(), QStringLiteral("U")},
    };
    for (const Case& c : cases) {
        User u;
        u.firstName = c.first;
        u.lastName = c.last;
        u.username = c.username;
        EXPECT_EQ(userDisplayName(u), c.name);
        EXPECT_EQ(userInitial(u), c.initial);
    }
}

TEST(AppBarTexts, SyncResultMessages)
{
    struct Case {
        SyncStatus status;
        qint64 before, after;
        SyncMessage expected;
    };
    const QList<Case> cases{
        {SyncStatus::success, 3, 0, {"Sync complete", "3 items were sent to the server.", InfoBarSeverity::success}},
        {SyncStatus::success, 1, 0, {"Sync complete", "1 item was sent to the server.", InfoBarSeverity::success}},
        {SyncStatus::offline, 2, 1,
         {"Server not reachable", "1 item is kept and will be sent automatically when the connection is back.",
          InfoBarSeverity::warning}},
        {SyncStatus::offline, 2, 2,
         {"Server not reachable", "2 items are kept and will be sent automatically when the connection is back.",
          InfoBarSeverity::warning}},
        {SyncStatus::failed, 2, 1,
         {"Some items could not be sent", "1 sent, 1 still waiting. Open Pending Sync to see why.",
          InfoBarSeverity::error}},
        // More waiting afterwards than before (new work came in): nothing counts as sent.
        {SyncStatus::idle, 1, 4,
         {"Some items could not be sent", "0 sent, 4 still waiting. Open Pending Sync to see why.",
          InfoBarSeverity::error}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(syncResultMessage(c.status, c.before, c.after), c.expected) << c.expected.text.toStdString();
}

// The counts' sentences are the language's own, with its plural forms.
TEST(AppBarTexts, SyncResultMessagesSpeakTheLanguage)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("fr")));
    EXPECT_EQ(syncResultMessage(SyncStatus::success, 3, 0).text, QStringLiteral("3 éléments ont été envoyés au serveur."));
    EXPECT_EQ(syncResultMessage(SyncStatus::success, 1, 0).text, QStringLiteral("1 élément a été envoyé au serveur."));
    QLocale::setDefault(QLocale(QStringLiteral("ar")));
    EXPECT_EQ(syncResultMessage(SyncStatus::offline, 2, 2).text,
              QString::fromUtf8("عنصران محفوظان وسيُرسلان تلقائيًا عند عودة الاتصال."));
    EXPECT_TRUE(syncResultMessage(SyncStatus::failed, 5, 2).text.startsWith(QString::fromUtf8("أُرسل 3،")));
    QLocale::setDefault(before);
}

TEST(AppBarTexts, EveryStatusHasLabelAndTooltip)
{
    const S& s = S::of(nullptr);
    EXPECT_EQ(getSyncLabel(SyncStatus::failed, s), QStringLiteral("Error"));
    EXPECT_EQ(getSyncTooltip(SyncStatus::offline, s), QStringLiteral("Offline. Cannot sync."));
    for (SyncStatus st : {SyncStatus::idle, SyncStatus::syncing, SyncStatus::success, SyncStatus::failed,
                          SyncStatus::offline}) {
        EXPECT_FALSE(getSyncLabel(st, s).isEmpty());
        EXPECT_FALSE(getSyncTooltip(st, s).isEmpty());
    }
}

// "Synced" only when nothing waits: while records wait the button names how
// many, and its tooltip when they are tried next.
TEST(AppBarTexts, WaitingRecordsAreNamedNotSynced)
{
    const S& s = S::of(nullptr);
    const QDateTime at(QDate(2026, 12, 30), QTime(11, 5));
    const QString time = QLocale(QStringLiteral("en")).toString(at.time(), QLocale::ShortFormat);
    struct Case {
        SyncStatus status;
        qint64 waiting;
        std::optional<QDateTime> next;
        QString label, tooltip;
    };
    const QList<Case> cases{
        {SyncStatus::idle, 1, at, "1 waiting", "1 change waiting to be sent. Next try at " + time + "."},
        {SyncStatus::idle, 3, std::nullopt, "3 waiting", "3 changes waiting to be sent."},
        {SyncStatus::failed, 2, at, "Error",
         "Last sync failed. Click to retry. 2 changes waiting to be sent. Next try at " + time + "."},
        // Offline no timer sends them: the connection's return does.
        {SyncStatus::offline, 1, at, "Offline", "Offline. Cannot sync. 1 change waiting to be sent."},
        {SyncStatus::idle, 0, at, "Sync", "Click to sync data now"},
        {SyncStatus::success, 0, std::nullopt, "Synced", "Data is up to date and synced"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(syncStatusName(c.status).toStdString() + " " + std::to_string(c.waiting));
        EXPECT_EQ(getSyncLabel(c.status, s, c.waiting), c.label);
        EXPECT_EQ(getSyncTooltip(c.status, s, c.waiting, c.next), c.tooltip);
    }
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("es")));
    EXPECT_EQ(getSyncLabel(SyncStatus::idle, S::of(nullptr), 2), QStringLiteral("2 pendientes"));
    QLocale::setDefault(before);
}

TEST(Calculator, WorksLikeAPocketCalculator)
{
    struct Case {
        QStringList keys;
        QString display;
    };
    const QList<Case> cases{
        {{"2", "+", "3", "×", "4", "="}, "20"},
        {{"1", "0", "÷", "4", "="}, "2.5"},
        {{"7", "÷", "0", "="}, "Error"},
        {{"7", "÷", "0", "=", "5"}, "5"},
        {{"1", ".", ".", "5", "+", "1", "="}, "2.5"},
        {{"9", "8", "⌫", "±", "="}, "-9"},
        {{"5", "-", "-", "2", "="}, "3"},
        {{"0", ".", "1", "+", "0", ".", "2", "="}, "0.3"},
        {{"4", "C"}, "0"},
    };
    for (const Case& c : cases) {
        CalculatorEngine engine;
        for (const QString& k : c.keys)
            engine.press(k);
        EXPECT_EQ(engine.display(), c.display) << c.keys.join(' ').toStdString();
    }
}

class AppBarTest : public HomeTest
{
};

TEST_F(AppBarTest, NarrowBarHidesTheDateAndTheSyncLabel)
{
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    HomeScreenDesktop* home = openHome();
    RightAppBarActions* actions = home->appBar()->actions();
    host_->resize(1600, 900);
    authtest::waitUntil([&] { return actions->isWide(); });
    EXPECT_NE(actions->part(QStringLiteral("date")), nullptr);
    host_->resize(1000, 900);
    ASSERT_TRUE(authtest::waitUntil([&] { return !actions->isWide(); }));
    EXPECT_EQ(actions->part(QStringLiteral("date")), nullptr);
    EXPECT_EQ(actions->part(QStringLiteral("sync"))->findChildren<QLabel*>().size(), 1); // the glyph alone
}

// The app bar names the business of the business profile, and follows it
// when the profile is fetched again (after the settings were saved).
TEST_F(AppBarTest, TheBusinessNameFollowsTheProfileFetchedAgain)
{
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    HomeScreenDesktop* home = openHome();
    ModernAppBar* bar = home->appBar();
    ASSERT_TRUE(authtest::waitUntil([&] { return bar->businessText() == QStringLiteral("MORNING HARBOUR STORE"); }))
        << bar->businessText().toStdString();
    server_->database().exec("UPDATE business SET name = 'Harbour Two' WHERE id = 1");
    container().refresh(businessDetailsProvider);
    EXPECT_TRUE(authtest::waitUntil([&] { return bar->businessText() == QStringLiteral("HARBOUR TWO"); }))
        << bar->businessText().toStdString();
}

// The dot before the business name says whether the server is in reach: it
// turns red as soon as the program goes offline, green again when it is back.
TEST_F(AppBarTest, TheDotBeforeTheBusinessNameFollowsTheConnection)
{
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    HomeScreenDesktop* home = openHome();
    ModernAppBar* bar = home->appBar();
    ASSERT_TRUE(authtest::waitUntil([&] { return bar->showsOnline(); }));
    setConnected(false);
    EXPECT_TRUE(authtest::waitUntil([&] { return !bar->showsOnline(); }));
    setConnected(true);
    EXPECT_TRUE(authtest::waitUntil([&] { return bar->showsOnline(); }));
}

TEST_F(AppBarTest, NoPointOfSaleButtonWithoutItsRights)
{
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    keepProfile(R"({"permissions":["sell.view"]})");
    setConnected(false);
    container().invalidate(userAuthProfileProvider);
    HomeScreenDesktop* home = openHome();
    QCoreApplication::processEvents();
    EXPECT_EQ(home->appBar()->actions()->part(QStringLiteral("pos")), nullptr);
}

TEST_F(AppBarTest, SyncButtonIsInertWhileOfflineOrSyncing)
{
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    HomeScreenDesktop* home = openHome();
    RightAppBarActions* actions = home->appBar()->actions();
    for (auto [status, inert] : {std::pair{SyncStatus::offline, true}, std::pair{SyncStatus::syncing, true},
                                 std::pair{SyncStatus::failed, false}, std::pair{SyncStatus::idle, false}}) {
        container().read(syncStatusProvider).set(status);
        QCoreApplication::processEvents();
        auto* sync = qobject_cast<AppBarButtonDesktop*>(actions->part(QStringLiteral("sync")));
        ASSERT_NE(sync, nullptr);
        EXPECT_EQ(sync->isInert(), inert) << syncStatusName(status).toStdString();
    }
}

TEST_F(AppBarTest, TheKeyboardSwitchIsTheOptionTheFormsRead)
{
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    HomeScreenDesktop* home = openHome();
    RightAppBarActions* actions = home->appBar()->actions();
    const auto keyboard = [&] { return qobject_cast<AppBarButtonDesktop*>(actions->part(QStringLiteral("keyboard"))); };
    ASSERT_NE(keyboard(), nullptr);
    const bool before = container().read(forceVirtualKeyboardProvider).state();
    keyboard()->click();
    // The forms ask this provider whether to open the keyboard: the switch
    // must change it at once, not a copy of the option read at start-up.
    ASSERT_TRUE(authtest::waitUntil([&] { return container().read(forceVirtualKeyboardProvider).state() != before; }));
    ASSERT_TRUE(authtest::waitUntil([&] { return keyboard() && keyboard()->property("forced").toBool() != before; }));
    keyboard()->click();
    ASSERT_TRUE(authtest::waitUntil([&] { return container().read(forceVirtualKeyboardProvider).state() == before; }));
}

TEST_F(AppBarTest, SyncWithNothingQueuedReportsEverythingSynced)
{
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    HomeScreenDesktop* home = openHome();
    container().read(syncStatusProvider).set(SyncStatus::idle);
    QCoreApplication::processEvents();
    authtest::sync(runSyncNow(container(), QPointer<QWidget>(home)));
    EXPECT_EQ(container().read(syncStatusProvider).value(), SyncStatus::success);
    QStringList titles;
    for (InfoBar* bar : host_->findChildren<InfoBar*>())
        titles.append(bar->title());
    EXPECT_TRUE(titles.contains(QStringLiteral("Everything is synced"))) << titles.join('|').toStdString();
}

TEST_F(AppBarTest, SyncFailureIsReportedNotSwallowed)
{
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    HomeScreenDesktop* home = openHome();
    exec(QStringLiteral("DROP TABLE queued_operations_table"));
    authtest::sync(runSyncNow(container(), QPointer<QWidget>(home)));
    bool shown = false;
    for (InfoBar* bar : host_->findChildren<InfoBar*>())
        shown = shown || bar->severity() == InfoBarSeverity::error;
    EXPECT_TRUE(shown);
}

TEST_F(AppBarTest, UserMenuRefreshesPermissions)
{
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    HomeScreenDesktop* home = openHome();
    RightAppBarActions* actions = home->appBar()->actions();
    ASSERT_TRUE(authtest::waitUntil([&] { return actions->part(QStringLiteral("user")) != nullptr; }));
    QTest::mouseClick(actions->part(QStringLiteral("user")), Qt::LeftButton);
    // The menu deletes itself once an item is chosen.
    QPointer<QMenu> menu = actions->lastUserMenu();
    ASSERT_NE(menu, nullptr);
    QAction* refresh = menu->findChild<QAction*>(QStringLiteral("refreshPermissions"));
    ASSERT_NE(refresh, nullptr);
    const int before = int(server_->stats().requests().size());
    clickMenuItem(menu, refresh);
    ASSERT_TRUE(authtest::waitUntil([&] {
        for (std::size_t i = before; i < server_->stats().requests().size(); ++i)
            if (server_->stats().requests()[i].path.find("/permissions/current-permissions") != std::string::npos)
                return true;
        return false;
    }));
    if (menu)
        menu->close();
}

TEST_F(AppBarTest, LanguageMenuMarksTheLanguageInUse)
{
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    HomeScreenDesktop* home = openHome();
    const auto checked = [home] {
        QWidget* button = home->appBar()->actions()->part(QStringLiteral("language"));
        auto* menu = button ? button->findChild<QMenu*>(QStringLiteral("languageMenu")) : nullptr;
        QStringList codes;
        if (menu)
            for (QAction* a : menu->actions())
                if (a->isChecked())
                    codes << a->data().toString();
        return codes;
    };
    ASSERT_TRUE(authtest::waitUntil([&] { return checked() == QStringList{QStringLiteral("en")}; }))
        << checked().join(',').toStdString();
    QWidget* button = home->appBar()->actions()->part(QStringLiteral("language"));
    QMenu* menu = button->findChild<QMenu*>(QStringLiteral("languageMenu"));
    QTest::mouseClick(button, Qt::LeftButton);
    for (QAction* a : menu->actions())
        if (a->data().toString() == QStringLiteral("pt"))
            clickMenuItem(menu, a);
    EXPECT_TRUE(authtest::waitUntil([&] { return checked() == QStringList{QStringLiteral("pt")}; }))
        << checked().join(',').toStdString();
    authtest::sync(container().read(localeProvider).setLocale(QStringLiteral("en")));
}
