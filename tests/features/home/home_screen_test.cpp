#include "home_fixture.h"

#include "core/connectivity/connectivity_service.h"
#include "core/http/connectivity_probe.h"
#include "sandbox_server/fault_switches.h"
#include "test_support/await_task.h"

#include "core/l10n/interface_locale.h"
#include "features/home/views/welcome_overlay_widget_desktop.h"
#include "core/l10n/retranslate.h"
#include "generated/phrases.h"
#include "core/navigation/navigation_screens.h"
#include "core/navigation/pane_visit.h"
#include "core/navigation/pane_description.h"
#include "core/navigation/widgets/navigation_pane_view.h"
#include "core/navigation/widgets/sidebar_widgets.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_provider.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/offline_strip.h"
#include "core/widgets/table_prefs.h"
#include "features/home/views/app_bar_actions_widget_desktop.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>

namespace {
// The pane as the texts of pane_description.h pin it (a part registered since
// is left out: the navigation's tests check it against its registration).
QString paneOf(const HomeScreenDesktop* home, ProviderContainer& container)
{
    static const QString pinned = panes::kAdminOnline + QLatin1Char(' ') + panes::kAdminOffline + QLatin1Char(' ')
                                  + panes::kSandboxCashierOnline + QLatin1Char(' ') + panes::kCashierOffline
                                  + QStringLiteral(" user_list");
    return describePinned(home->paneEntries(), container.read(navigationScreensProvider).paneEntries(), pinned);
}

// Where the entry `key` is among the screens of the pane; -1 when it is not shown.
int screenIndex(const HomeScreenDesktop* home, const QString& key)
{
    const auto screens = home->selectableEntries();
    for (int i = 0; i < int(screens.size()); ++i)
        if (screens[i]->key == key)
            return i;
    return -1;
}
} // namespace

struct SignInCase {
    const char* user;
    const char* password;
    QString online;
    QString offline;
    bool canOpenPos;
};

class HomeSignIn : public HomeTest, public ::testing::WithParamInterface<SignInCase>
{
};

// Signed in to the sandbox, each user sees exactly what they may reach; offline
// the online-only entries go, and they come back with the connection.
TEST_P(HomeSignIn, PaneFollowsRightsAndConnectivity)
{
    const SignInCase& c = GetParam();
    signIn(QString::fromLatin1(c.user), QString::fromLatin1(c.password));
    HomeScreenDesktop* home = openHome();
    ASSERT_EQ(home->phase(), HomeScreenDesktop::Phase::Ready);
    EXPECT_EQ(paneOf(home, container()).toStdString(), c.online.toStdString());
    EXPECT_EQ(home->appBar()->actions()->part(QStringLiteral("pos")) != nullptr, c.canOpenPos);

    setConnected(false);
    ASSERT_TRUE(authtest::waitUntil([&] { return paneOf(home, container()) == c.offline; })) << paneOf(home, container()).toStdString();
    setConnected(true);
    ASSERT_TRUE(authtest::waitUntil([&] { return paneOf(home, container()) == c.online; })) << paneOf(home, container()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(SandboxUsers, HomeSignIn,
                         ::testing::Values(SignInCase{"admin", "admin-demo", panes::kAdminOnline,
                                                      panes::kAdminOffline, true},
                                           SignInCase{"cashier", "cashier-demo", panes::kSandboxCashierOnline,
                                                      panes::kCashierOffline, true}),
                         [](const ::testing::TestParamInfo<SignInCase>& info) {
                             return std::string(info.param.user);
                         });

// Two people on one till, both signed in online once: each offline sign-in
// brings that person's own rights and pane, never the last online user's,
// and the profile is fetched again by itself once the server is back.
TEST_F(HomeTest, OfflineSignInsInTurnKeepEachUsersRights)
{
    const auto roles = [this] {
        const auto& state = container().read(userAuthProfileProvider).state();
        return state.isData() ? user_auth_profile::texts(state.value(), user_auth_profile::kRoles) : QStringList();
    };
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    ASSERT_TRUE(authtest::waitUntil([&] { return !roles().isEmpty(); }));
    const QStringList cashierRoles = roles();
    authtest::sync(auth().logout());
    signIn(QStringLiteral("admin"), QStringLiteral("admin-demo"));
    ASSERT_TRUE(authtest::waitUntil([&] { return roles().contains(QStringLiteral("Admin")); }));
    ASSERT_FALSE(cashierRoles.contains(QStringLiteral("Admin")));
    authtest::sync(auth().logout());

    setConnected(false);
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    HomeScreenDesktop* home = openHome();
    EXPECT_EQ(roles(), cashierRoles);
    EXPECT_EQ(paneOf(home, container()).toStdString(), panes::kCashierOffline.toStdString());
    authtest::sync(auth().logout());

    signIn(QStringLiteral("admin"), QStringLiteral("admin-demo"));
    home = openHome();
    EXPECT_TRUE(roles().contains(QStringLiteral("Admin")));
    EXPECT_EQ(paneOf(home, container()).toStdString(), panes::kAdminOffline.toStdString());
    authtest::sync(auth().logout());

    // Signed in offline with a kept copy that is out of date: once the server
    // is back the profile comes from it without "Refresh Permissions".
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    keepProfile(R"({"roles": ["Stale"], "permissions": ["user.view"]})");
    container().invalidate(userAuthProfileProvider);
    home = openHome();
    ASSERT_TRUE(authtest::waitUntil([&] { return roles() == QStringList{QStringLiteral("Stale")}; }));
    setConnected(true);
    ASSERT_TRUE(authtest::waitUntil([&] { return roles() == cashierRoles; })) << roles().join(',').toStdString();
    ASSERT_TRUE(authtest::waitUntil([&] { return paneOf(home, container()) == panes::kSandboxCashierOnline; })) << paneOf(home, container()).toStdString();
}

TEST_F(HomeTest, RefreshingPermissionsKeepsTheOpenScreenAndItsInput)
{
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    HomeScreenDesktop* home = openHome();
    const int customers = screenIndex(home, QStringLiteral("customers_list"));
    ASSERT_GE(customers, 0);
    home->selectIndex(customers);
    QWidget* body = home->currentBody();
    ASSERT_NE(body, nullptr);
    auto* typed = new QLineEdit(body);
    typed->setText(QStringLiteral("half-typed note"));
    QPointer<QLineEdit> guard(typed);

    // The profile is fetched again and the pane rebuilt; the screen stays as it was.
    container().invalidate(userAuthProfileProvider);
    authtest::waitUntil([&] { return container().read(userAuthProfileProvider).state().isData(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(home->phase(), HomeScreenDesktop::Phase::Ready);
    EXPECT_EQ(home->currentBody(), body);
    ASSERT_TRUE(guard);
    EXPECT_EQ(guard->text(), QStringLiteral("half-typed note"));
    EXPECT_EQ(home->selectedKey(), QStringLiteral("customers_list"));

    // Going offline moves entries around; the open screen still stays.
    setConnected(false);
    authtest::waitUntil([&] { return paneOf(home, container()) == panes::kCashierOffline; });
    EXPECT_EQ(home->currentBody(), body);
    EXPECT_EQ(home->selectedKey(), QStringLiteral("customers_list"));
}

// The barcode settings need the server, yet their page stays in the pane
// offline: it says so in place of the list, and going offline does not
// take the open page away.
TEST_F(HomeTest, TheBarcodeSettingsStayOpenWhileOffline)
{
    signIn(QStringLiteral("admin"), QStringLiteral("admin-demo"));
    HomeScreenDesktop* home = openHome();
    const int barcodes = screenIndex(home, QStringLiteral("barcode_settings_main"));
    ASSERT_GE(barcodes, 0);
    home->selectIndex(barcodes);
    QPointer<QWidget> body = home->currentBody();
    ASSERT_NE(body, nullptr);

    setConnected(false);
    ASSERT_TRUE(authtest::waitUntil([&] { return paneOf(home, container()) == panes::kAdminOffline; })) << paneOf(home, container()).toStdString();
    QCoreApplication::processEvents();
    ASSERT_TRUE(body);
    EXPECT_EQ(home->currentBody(), body.data());
    EXPECT_EQ(home->selectedKey(), QStringLiteral("barcode_settings_main"));

    setConnected(true);
    ASSERT_TRUE(authtest::waitUntil([&] { return paneOf(home, container()) == panes::kAdminOnline; })) << paneOf(home, container()).toStdString();
    EXPECT_EQ(home->currentBody(), body.data());
}

// An online-only screen open while the server fails three times in a row:
// the client turns offline and the entry hides, yet the screen stays open
// where it was; when the server answers again its entry comes back, selected,
// with the same screen.
class HomeWithConnectivityTest : public HomeTest
{
protected:
    HomeWithConnectivityTest() { setup_.connectivityService = true; }
};

TEST_F(HomeWithConnectivityTest, AnOnlineOnlyScreenStaysOpenWhileFailuresTurnTheClientOffline)
{
    signIn(QStringLiteral("admin"), QStringLiteral("admin-demo"));
    HomeScreenDesktop* home = openHome();
    // The service was made before the server ran: made again for its address.
    container().invalidate(connectivityServiceProvider);
    authtest::waitUntil([&] { return !connectivity().probing(); });
    awaitTask(connectivity().probe());
    ASSERT_TRUE(authtest::waitUntil([&] { return container().read(isConnectedProvider).value(); }));
    ASSERT_TRUE(authtest::waitUntil([&] { return paneOf(home, container()) == panes::kAdminOnline; })) << paneOf(home, container()).toStdString();
    const int followUps = screenIndex(home, QStringLiteral("crm_followups"));
    ASSERT_GE(followUps, 0);
    home->selectIndex(followUps);
    QPointer<QWidget> body = home->currentBody();
    ASSERT_NE(body, nullptr);

    server().addFault(sandbox::FaultRule::fail(503, -1, "/crm/follow-ups"));
    for (int i = 0; i < 3; ++i) {
        try {
            awaitTask(client().get(QStringLiteral("/crm/follow-ups")));
        } catch (const std::exception&) {
            // each one a server failure
        }
    }
    ASSERT_TRUE(authtest::waitUntil([&] { return !container().read(isConnectedProvider).value(); }));
    ASSERT_TRUE(authtest::waitUntil([&] { return screenIndex(home, QStringLiteral("crm_followups")) < 0; }))
        << paneOf(home, container()).toStdString();
    QCoreApplication::processEvents();
    ASSERT_TRUE(body) << "the open screen is not closed";
    EXPECT_EQ(home->currentBody(), body.data());
    EXPECT_TRUE(body->isVisible());
    EXPECT_EQ(home->selectedKey(), QStringLiteral("crm_followups"));
    EXPECT_NE(home->selectedKey(), QStringLiteral("home_dashboard")) << "the user is not moved";

    server().faults().clear();
    authtest::waitUntil([&] { return !connectivity().probing(); });
    awaitTask(connectivity().probe());
    ASSERT_TRUE(authtest::waitUntil([&] { return paneOf(home, container()) == panes::kAdminOnline; }, 15000)) << paneOf(home, container()).toStdString();
    EXPECT_EQ(home->selectedIndex(), screenIndex(home, QStringLiteral("crm_followups")));
    ASSERT_TRUE(body);
    EXPECT_EQ(home->currentBody(), body.data());
    EXPECT_TRUE(body->isEnabled());

    // Choosing another screen while offline lets the held one go.
    server().addFault(sandbox::FaultRule::fail(503, 3, "/crm/follow-ups"));
    for (int i = 0; i < 3; ++i) {
        try {
            awaitTask(client().get(QStringLiteral("/crm/follow-ups")));
        } catch (const std::exception&) {
        }
    }
    ASSERT_TRUE(authtest::waitUntil([&] { return screenIndex(home, QStringLiteral("crm_followups")) < 0; }));
    home->selectIndex(screenIndex(home, QStringLiteral("customers_list")));
    EXPECT_EQ(home->selectedKey(), QStringLiteral("customers_list"));
    authtest::waitUntil([&] { return !connectivity().probing(); });
    awaitTask(connectivity().probe());
    ASSERT_TRUE(authtest::waitUntil([&] { return paneOf(home, container()) == panes::kAdminOnline; }, 15000));
    EXPECT_EQ(home->selectedKey(), QStringLiteral("customers_list"));
}

// The first page's read goes out beside the user's rights when the rights
// kept from the user's last session show that page first; the page itself is
// built only from the rights the server sends, and a read they do not allow
// goes unused.
TEST_F(HomeTest, TheFirstPageIsReadAheadWhereTheKeptRightsShowIt)
{
    struct Case {
        const char* user;
        const char* password;
        const char* kept; // nullptr: nothing kept for the user
        bool readAhead;
        bool shown; // the server's rights open the dashboard first
    } cases[] = {
        {"admin", "admin-demo", R"({"roles": ["Admin"], "permissions": []})", true, true},
        {"admin", "admin-demo", nullptr, false, true},
        // Kept rights that the server no longer gives.
        {"cashier", "cashier-demo", R"({"roles": ["Admin"], "permissions": []})", true, false},
        {"cashier", "cashier-demo", R"({"roles": [], "permissions": ["sell.create"]})", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + (c.kept ? c.kept : " nothing kept"));
        signIn(QString::fromLatin1(c.user), QString::fromLatin1(c.password));
        if (c.kept)
            keepProfile(c.kept);
        else
            authtest::sync(settings().deleteValue(user_auth_profile::kCacheKey));
        container().invalidate(userAuthProfileProvider);
        bool started = false;
        bool rightsPending = false;
        auto released = std::make_shared<bool>(false);
        container().read(navigationScreensProvider)
            .registerReadAhead(QStringLiteral("home_dashboard"), [&, released](ProviderContainer& c) {
                started = true;
                rightsPending = c.read(userAuthProfileProvider).state().isLoading();
                return std::shared_ptr<void>(new int(0), [released](int* p) {
                    *released = true;
                    delete p;
                });
            });
        // The rights come late: the kept ones are read meanwhile.
        server().addFault(sandbox::FaultRule::delay(400, "/permissions/current-permissions", 1));
        HomeScreenDesktop* home = openHome();
        ASSERT_EQ(home->phase(), HomeScreenDesktop::Phase::Ready);
        EXPECT_EQ(started, c.readAhead);
        EXPECT_EQ(rightsPending, c.readAhead) << "asked for before the rights answered";
        EXPECT_EQ(*released, c.readAhead) << "held no longer than the page's build";
        EXPECT_EQ(home->selectedKey() == QLatin1String("home_dashboard"), c.shown) << home->selectedKey().toStdString();
        server().faults().clear();
        authtest::sync(auth().logout());
    }
}

// A saved session's window asks for its first page while it is being made,
// by the rights read at the program's start, when they are the user's own.
TEST_F(HomeTest, RightsReadAtTheStartAskForTheFirstPageWhileTheWindowIsMade)
{
    struct Case {
        const char* atStart; // who was signed in when the program started
        const char* password;
        bool atOnce;
    } cases[] = {{"admin", "admin-demo", true}, {"cashier", "cashier-demo", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atStart);
        signIn(QString::fromLatin1(c.atStart), QString::fromLatin1(c.password));
        keepProfile(R"({"roles": ["Admin"], "permissions": []})");
        container().invalidate(keptRightsAtStartProvider);
        ASSERT_TRUE(authtest::waitUntil([&] { return container().read(keptRightsAtStartProvider).isRead(); }));
        if (QLatin1String(c.atStart) != QLatin1String("admin")) {
            // Someone else signs in after the start.
            authtest::sync(auth().logout());
            signIn(QStringLiteral("admin"), QStringLiteral("admin-demo"));
        }
        container().invalidate(userAuthProfileProvider);
        bool started = false;
        container().read(navigationScreensProvider)
            .registerReadAhead(QStringLiteral("home_dashboard"), [&](ProviderContainer&) {
                started = true;
                return std::make_shared<int>(0);
            });
        server().addFault(sandbox::FaultRule::delay(400, "/permissions/current-permissions", 1));
        auto* home = qobject_cast<HomeScreenDesktop*>(container().read(appNavigatorProvider).replaceAll(routes::kHome));
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(started, c.atOnce) << "asked for while the window was made";
        host_->show();
        ASSERT_TRUE(authtest::waitUntil([&] { return home->phase() == HomeScreenDesktop::Phase::Ready; }));
        EXPECT_EQ(home->selectedKey(), QStringLiteral("home_dashboard"));
        server().faults().clear();
        authtest::sync(auth().logout());
    }
}

TEST_F(HomeTest, WithdrawnEntryFallsBackToThePosition)
{
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    HomeScreenDesktop* home = openHome();
    const int last = int(home->selectableEntries().size()) - 1;
    home->selectIndex(last); // the cashier's to-dos, the last selectable entry
    EXPECT_EQ(home->selectedKey(), QStringLiteral("ess_todos"));
    // A profile that no longer has the rights for it: back to the first entry.
    exec(QStringLiteral("SELECT 1"));
    keepProfile(R"({"permissions":["user.view"]})");
    setConnected(false);
    container().invalidate(userAuthProfileProvider);
    ASSERT_TRUE(authtest::waitUntil([&] { return paneOf(home, container()) == QStringLiteral("queued_ops user_list"); }));
    EXPECT_EQ(home->selectedIndex(), 0);
    EXPECT_EQ(home->selectedKey(), QStringLiteral("queued_ops"));
}

TEST_F(HomeTest, SearchChoosesScreensAndRunsActions)
{
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    HomeScreenDesktop* home = openHome();
    SidebarSearchBox* search = home->pane()->searchBox();
    // Only spaces: every entry is suggested.
    EXPECT_EQ(SidebarSearchBox::suggestions(search->entries(), QStringLiteral("   ")), search->entries());
    const auto found = SidebarSearchBox::suggestions(search->entries(), QStringLiteral("LIST pos"));
    ASSERT_EQ(found.size(), 1);
    search->choose(found[0].first);
    EXPECT_EQ(home->selectedKey(), QStringLiteral("list_pos"));
    EXPECT_EQ(home->appBar()->titleText(), QStringLiteral("List POS"));

    // An action (POS) opens the point of sale over the window and keeps the selection.
    const int before = home->selectedIndex();
    const auto pos = SidebarSearchBox::suggestions(search->entries(), QStringLiteral("add draft"));
    ASSERT_EQ(pos.size(), 1);
    ASSERT_LT(pos[0].first, 0);
    search->choose(pos[0].first);
    EXPECT_EQ(home->selectedIndex(), before);
    EXPECT_EQ(container().read(appNavigatorProvider).depth(), 2);
    EXPECT_EQ(container().read(appNavigatorProvider).current()->objectName(), QStringLiteral("posPlaceholderPage"));
}

TEST_F(HomeTest, SidebarStateIsRemembered)
{
    TablePrefs::resetForTesting(true);
    TablePrefs::setSidebarOpen(true);
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    HomeScreenDesktop* home = openHome();
    EXPECT_TRUE(home->pane()->userCard()->isVisibleTo(home));
    home->toggleSidebar();
    EXPECT_FALSE(home->sidebarOpen());
    EXPECT_FALSE(TablePrefs::sidebarOpen());
    EXPECT_FALSE(home->pane()->userCard()->isVisibleTo(home)); // no user card in the compact pane
    EXPECT_EQ(home->pane()->width(), NavigationPaneView::kCompactWidth);
    // A new window (as after a restart) opens compact.
    HomeScreenDesktop* again = openHome();
    EXPECT_FALSE(again->sidebarOpen());
    again->toggleSidebar();
}

TEST_F(HomeTest, UserCardShowsTheSignedInUser)
{
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    HomeScreenDesktop* home = openHome();
    SidebarUserCard* card = home->pane()->userCard();
    EXPECT_TRUE(card->signedIn());
    EXPECT_EQ(card->displayName(), QStringLiteral("Casey Lin"));
    EXPECT_EQ(card->subtitle(), QStringLiteral("Cashier"));
}

// A change of language reaches every pane screen: one that relabels itself
// stays (with what was typed in it), one that cannot is built again in the
// new language; the sidebar's search and the administrator's role read in it.
TEST_F(HomeTest, LanguageChangeReachesEveryScreen)
{
    struct DefaultLocale {
        ~DefaultLocale() { QLocale::setDefault(QLocale(QLocale::English)); }
    } restore;
    // A screen that only labels itself when it is built.
    container().read(navigationScreensProvider).registerScreen(QStringLiteral("customers_list"), [](ProviderContainer&) {
        auto* w = new QLabel(l10n::tr(nullptr, QStringLiteral("Customers")));
        w->setObjectName(QStringLiteral("fixedLanguageScreen"));
        return w;
    });
    // A screen that relabels itself.
    container().read(navigationScreensProvider).registerScreen(QStringLiteral("customer_groups"), [](ProviderContainer&) {
        auto* w = new QLabel(l10n::tr(nullptr, QStringLiteral("Customers")));
        w->setObjectName(QStringLiteral("followingScreen"));
        l10n::onLanguageChange(w, [w] { w->setText(l10n::tr(w, QStringLiteral("Customers"))); });
        return w;
    });
    signIn(QStringLiteral("admin"), QStringLiteral("admin-demo"));
    HomeScreenDesktop* home = openHome();
    EXPECT_EQ(home->pane()->userCard()->subtitle(), QStringLiteral("Admin"));
    const auto keyAt = [&](const QString& key) {
        const auto screens = home->selectableEntries();
        for (int i = 0; i < int(screens.size()); ++i)
            if (screens[i]->key == key)
                return i;
        return -1;
    };
    const int placeholder = keyAt(QStringLiteral("home_dashboard"));
    const int following = keyAt(QStringLiteral("customer_groups"));
    const int fixed = keyAt(QStringLiteral("customers_list"));
    ASSERT_GE(placeholder, 0);
    ASSERT_GE(following, 0);
    ASSERT_GE(fixed, 0);
    // Each pane page holds its screen.
    const auto screenOnPage = [&](const char* name) -> QWidget* {
        QWidget* page = home->currentBody();
        return page ? page->findChild<QWidget*>(QLatin1String(name)) : nullptr;
    };
    // An entry without a screen of its own shows the placeholder, whose title
    // was given in the language of its day: it is built again like any other.
    home->selectIndex(placeholder);
    QPointer<QWidget> oldPlaceholder = screenOnPage("PlaceholderScreen");
    ASSERT_TRUE(oldPlaceholder);
    EXPECT_EQ(oldPlaceholder->findChild<QLabel*>(QStringLiteral("placeholderTitle"))->text(), QStringLiteral("Dashboard"));
    home->selectIndex(following);
    QPointer<QWidget> followedPage = home->currentBody();
    QPointer<QWidget> followed = screenOnPage("followingScreen");
    ASSERT_TRUE(followed);
    home->selectIndex(fixed);
    QPointer<QWidget> built = screenOnPage("fixedLanguageScreen");
    ASSERT_TRUE(built);

    const QLocale arabic = l10n::interfaceLocale(u"ar");
    QLocale::setDefault(arabic);
    host_->setLocale(arabic);
    l10n::broadcastLanguageChange();
    QCoreApplication::processEvents();

    auto* open = qobject_cast<QLabel*>(screenOnPage("fixedLanguageScreen"));
    ASSERT_NE(open, nullptr);
    EXPECT_NE(open, built.data()) << "the open screen is built again";
    EXPECT_EQ(open->text(), QStringLiteral("العملاء"));
    EXPECT_EQ(home->selectedKey(), QStringLiteral("customers_list"));
    EXPECT_TRUE(authtest::waitUntil([&] { return !built; })) << "the old one goes";
    home->selectIndex(following);
    EXPECT_EQ(home->currentBody(), followedPage.data()) << "a screen that relabels itself stays";
    ASSERT_TRUE(followed);
    EXPECT_EQ(screenOnPage("followingScreen"), followed.data());
    EXPECT_EQ(qobject_cast<QLabel*>(followed.data())->text(), QStringLiteral("العملاء"));
    home->selectIndex(placeholder);
    QWidget* placeholderNow = screenOnPage("PlaceholderScreen");
    ASSERT_NE(placeholderNow, nullptr);
    EXPECT_NE(placeholderNow, oldPlaceholder.data());
    EXPECT_EQ(placeholderNow->findChild<QLabel*>(QStringLiteral("placeholderTitle"))->text(), QStringLiteral("لوحة التحكم"));
    EXPECT_EQ(placeholderNow->findChild<QLabel*>(QStringLiteral("soonBadge"))->text(), QStringLiteral("قريبًا"));
    EXPECT_EQ(home->pane()->userCard()->subtitle(), QStringLiteral("المسؤول"));
    EXPECT_EQ(home->pane()->searchBox()->findChild<QLineEdit*>()->placeholderText(), QStringLiteral("ابحث في القائمة..."));
}

// A screen the user leaves stays, with what was typed in it, but is told to
// let go of what it read; coming back tells it to read again. Leaving and
// coming straight back before the window has drawn lets go of nothing.
TEST_F(HomeTest, ALeftScreenStaysAndIsToldToLetGoOfWhatItRead)
{
    // Counted past the test's end: the window may still switch as it closes.
    auto visits = std::make_shared<std::pair<int, int>>(0, 0);
    int& left = visits->first;
    int& back = visits->second;
    container().read(navigationScreensProvider).registerScreen(QStringLiteral("customer_groups"), [visits](ProviderContainer&) {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("readingScreen"));
        auto* typed = new QLineEdit(w);
        typed->setObjectName(QStringLiteral("typed"));
        pane_visit::follow(typed, [visits] { ++visits->first; }, [visits] { ++visits->second; });
        return w;
    });
    signIn(QStringLiteral("admin"), QStringLiteral("admin-demo"));
    HomeScreenDesktop* home = openHome();
    const int reading = screenIndex(home, QStringLiteral("customer_groups"));
    const int other = screenIndex(home, QStringLiteral("home_dashboard"));
    ASSERT_GE(reading, 0);
    ASSERT_GE(other, 0);
    home->selectIndex(reading);
    QPointer<QWidget> page = home->currentBody();
    ASSERT_TRUE(page);
    QPointer<QLineEdit> typed = page->findChild<QLineEdit*>(QStringLiteral("typed"));
    ASSERT_TRUE(typed);
    typed->setText(QStringLiteral("half-typed"));
    QCoreApplication::processEvents();
    EXPECT_EQ(left, 0);
    EXPECT_EQ(back, 0) << "a screen built anew has nothing to read again";

    home->selectIndex(other);
    ASSERT_TRUE(authtest::waitUntil([&] { return left == 1; }));
    EXPECT_TRUE(pane_visit::isLeft(typed));
    home->selectIndex(reading);
    EXPECT_EQ(back, 1);
    EXPECT_FALSE(pane_visit::isLeft(typed));
    EXPECT_EQ(home->currentBody(), page.data());
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->text(), QStringLiteral("half-typed"));

    home->selectIndex(other);
    home->selectIndex(reading);
    QCoreApplication::processEvents();
    EXPECT_EQ(left, 1);
    EXPECT_EQ(back, 1);
}

// A long session keeps the screens left last, not every one it opened: the
// one left longest ago goes, and opening it again builds it anew.
TEST_F(HomeTest, OnlyTheScreensLeftLastStayBuilt)
{
    signIn(QStringLiteral("admin"), QStringLiteral("admin-demo"));
    HomeScreenDesktop* home = openHome();
    std::vector<std::pair<int, QPointer<QWidget>>> opened;
    const int count = int(home->selectableEntries().size());
    for (int i = 0; i < count && int(opened.size()) < HomeScreenDesktop::kKeptScreens + 1; ++i) {
        home->selectIndex(i);
        if (QWidget* body = home->currentBody())
            opened.emplace_back(i, body);
    }
    ASSERT_EQ(int(opened.size()), HomeScreenDesktop::kKeptScreens + 1);
    EXPECT_TRUE(authtest::waitUntil([&] { return !opened.front().second; })) << "the one left longest ago goes";
    for (size_t i = 1; i < opened.size(); ++i)
        EXPECT_TRUE(opened[i].second) << "screen " << opened[i].first << " stays";

    home->selectIndex(opened.front().first);
    ASSERT_NE(home->currentBody(), nullptr);
    EXPECT_TRUE(authtest::waitUntil([&] { return !opened[1].second; }));
    for (size_t i = 2; i < opened.size(); ++i)
        EXPECT_TRUE(opened[i].second) << "screen " << opened[i].first << " stays";
}

TEST_F(HomeTest, SignOutHandsBackToSignInOnce)
{
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    openHome();
    authtest::sync(auth().logout());
    ASSERT_TRUE(authtest::waitUntil([&] {
        QWidget* current = container().read(appNavigatorProvider).current();
        return current && current->objectName() == QStringLiteral("loginPage");
    }));
    EXPECT_EQ(container().read(appNavigatorProvider).depth(), 1);
}

TEST_F(HomeTest, ConnectivityChangesAreAnnouncedNotTheOpening)
{
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    HomeScreenDesktop* home = openHome();
    const auto notices = [&] {
        QStringList titles;
        for (InfoBar* bar : host_->findChildren<InfoBar*>(QStringLiteral("connectionNotice")))
            titles.append(bar->title());
        return titles;
    };
    EXPECT_TRUE(notices().isEmpty());
    setConnected(false);
    ASSERT_TRUE(authtest::waitUntil([&] { return notices().contains(QStringLiteral("You are offline")); }));
    EXPECT_FALSE(home->offlineStrip()->isConnected());
    // It comes unasked, while the user may be reaching for the page: it
    // keeps off the top of the page, where every list has its Add button,
    // so that it never takes the click meant for that button.
    InfoBar* offline = host_->findChild<InfoBar*>(QStringLiteral("connectionNotice"));
    QWidget* page = home->currentBody();
    ASSERT_NE(page, nullptr);
    const QRect pageTop(page->mapTo(offline->parentWidget(), QPoint(0, 0)), QSize(page->width(), 160));
    EXPECT_FALSE(offline->geometry().intersects(pageTop)) << "notice at y " << offline->geometry().y();
    setConnected(true);
    ASSERT_TRUE(authtest::waitUntil([&] { return notices().contains(QStringLiteral("Back online")); }));
    EXPECT_EQ(notices().size(), 2);
}

TEST_F(HomeTest, WelcomeOverlayShowsOnceForItsTime)
{
    QSettings().remove(HomeScreenDesktop::kFirstSessionKey);
    timings_.welcomeMs = 300;
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    // Read as the screen is made: on a slow machine its time can run out
    // while the rest of the home screen is still loading.
    auto* home = qobject_cast<HomeScreenDesktop*>(container().read(appNavigatorProvider).replaceAll(routes::kHome));
    host_->show();
    EXPECT_TRUE(home->welcomeVisible());
    EXPECT_FALSE(QSettings().value(HomeScreenDesktop::kFirstSessionKey).toBool());
    EXPECT_TRUE(authtest::waitUntil([&] { return !home->welcomeVisible(); }, 10000));
    EXPECT_FALSE(openHome()->welcomeVisible());
}

TEST_F(HomeTest, NoProfileYetIsALoadingWindowAndDatabaseFailureAnErrorView)
{
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    HomeScreenDesktop* home = openHome();
    // The profile cannot be read at all (its store fails): the error view with the failure.
    container().overrideWithBuild(userAuthProfileProvider, [](Ref& ref) {
        auto n = std::make_unique<UserAuthProfileNotifier>(ref.watch(userAuthProfileRepositoryProvider));
        n->setError(QStringLiteral("database is locked"));
        return n;
    });
    container().invalidate(userAuthProfileProvider);
    ASSERT_TRUE(authtest::waitUntil([&] { return home->phase() == HomeScreenDesktop::Phase::Failed; }));
    EXPECT_EQ(home->errorText(), QStringLiteral("database is locked"));
}

// The user card names the role as the business named it, not as the server
// stores it ("Stock Clerk#1").
TEST(HomeScreenRoleLabel, TheBusinessNumberIsNotShown)
{
    QWidget place;
    const std::pair<const char*, const char*> cases[] = {{"Stock Clerk#1", "Stock Clerk"}, {"Admin#1", "Admin"},
                                                         {"Admin", "Admin"},               {"Shift #2 lead", "Shift #2 lead"},
                                                         {"#12", "#12"},                   {"", ""}};
    for (const auto& [stored, shown] : cases)
        EXPECT_EQ(HomeScreenDesktop::roleLabel(&place, QString::fromUtf8(stored)), QString::fromUtf8(shown)) << stored;
}

// The first-run welcome: its title wraps onto as many lines as it needs, in
// English and in Arabic, instead of being cut after its first line.
TEST(WelcomeOverlay, TheTitleIsShownWhole)
{
    for (const char* lang : {"en", "ar"}) {
        SCOPED_TRACE(lang);
        QWidget host;
        const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
        host.setLocale(locale);
        host.setLayoutDirection(locale.textDirection());
        host.resize(1366, 768);
        auto* overlay = buildProfessionalWelcomeOverlayDesktop(&host);
        host.show();
        QCoreApplication::processEvents();
        auto* title = overlay->findChild<QLabel*>(QStringLiteral("welcomeTitle"));
        ASSERT_NE(title, nullptr);
        ASSERT_FALSE(title->text().isEmpty());
        EXPECT_GE(title->height(), title->heightForWidth(title->width())) << title->text().toStdString();
        EXPECT_TRUE(overlay->rect().contains(QRect(title->mapTo(overlay, QPoint(0, 0)), title->size())));
    }
}
