// The whole sign-in path through the root window against the sandbox server:
// online sign-in, initial sync, main window; then offline sign-in with the
// credentials that worked, and an offline refusal of a wrong password.
#include "app_desktop.h"
#include "app_registrations.h"

#include "core/navigation/app_navigator.h"
#include "core/database/database_providers.h"
#include "core/http/token_refresher.h"
#include "core/session/auth_provider.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/dashboard/providers/dashboard_providers.h"
#include "features/brands/providers/brand_providers.h"
#include "features/brands/repositories/brand_repository.h"
#include "features/warranties/repositories/warranty_repository.h"
#include "features/categories/providers/category_providers.h"
#include "features/products/providers/product_list_provider.h"
#include "features/units/providers/unit_providers.h"
#include "features/units/repositories/unit_repository.h"
#include "features/warranties/providers/warranty_providers.h"
#include "features/auth/service/secure_storage_service.h"
#include "core/secrets/secure_store_backend.h"
#include "features/auth/views/login_screen_desktop.h"
#include "features/home/views/home_screen_desktop.h"
#include "features/schema/app_schema.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <gtest/gtest.h>

#include "test_support/sandbox_fixture.h"
#include "core/database/core_dao_providers.h"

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
        startApp();
    }

    void configure(ProviderContainer& container) override
    {
        // One keyring for every container, as the computer's keyring outlives a restart.
        container.overrideWith(secureStoreBackendProvider,
                               std::unique_ptr<SecureStoreBackend>(std::make_unique<SharedSecureStore>(keyring)));
    }

    // The keyring of this computer, kept across restarts of the client.
    class SharedSecureStore : public SecureStoreBackend
    {
    public:
        explicit SharedSecureStore(std::shared_ptr<MemorySecureStoreBackend> store) : store_(std::move(store)) {}
        QCoro::Task<std::optional<QString>> read(QString key) override { return store_->read(std::move(key)); }
        QCoro::Task<void> write(QString key, QString value) override { return store_->write(std::move(key), std::move(value)); }
        QCoro::Task<void> remove(QString key) override { return store_->remove(std::move(key)); }

    private:
        std::shared_ptr<MemorySecureStoreBackend> store_;
    };

    // Quits the client and starts it again over the same files and keyring.
    void restartApp()
    {
        root.reset();
        restartClient();
        visited.clear();
        startApp();
    }
    // As the program starts: the root view inside a first window that is not
    // shown yet, which the root view shows once its first page is ready.
    void restartInFirstWindow()
    {
        root.reset();
        firstWindow.reset();
        restartClient();
        visited.clear();
        firstWindow = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(firstWindow.get());
        layout->setContentsMargins(0, 0, 0, 0);
        firstWindow->resize(1280, 800);
        startApp(firstWindow.get());
        layout->addWidget(root.get());
    }
    void startApp(QWidget* window = nullptr)
    {
        provideFeatureValues(container());
        root = std::make_unique<MyAppDesktop>(container(), window);
        QObject::connect(&container().read(appNavigatorProvider), &AppNavigator::currentChanged, root.get(),
                         [this](QWidget* page) {
                             if (page)
                                 visited << page->objectName();
                         });
        if (window)
            return;
        root->resize(1280, 800);
        root->show();
    }
    int localCustomers() { return awaitTask(container().read(customerDaoProvider).countSyncedContacts()); }

    void TearDown() override
    {
        root.reset();
        firstWindow.reset();
        SandboxTest::TearDown();
    }

    QWidget* page() { return container().read(appNavigatorProvider).current(); }
    bool onLogin() { return page() && page()->objectName() == QLatin1String("loginScreen"); }
    bool onHome() { return qobject_cast<HomeScreenDesktop*>(page()) != nullptr; }

    void signIn(const QString& user, const QString& password, bool keepSignedIn = false)
    {
        ASSERT_TRUE(waitUntil([&] { return onLogin(); }, 10000));
        // The card's password and options come right after its first frame.
        QLineEdit* name = nullptr;
        QLineEdit* secret = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            name = page()->findChild<QLineEdit*>(QStringLiteral("usernameField"));
            secret = page()->findChild<QLineEdit*>(QStringLiteral("passwordField"));
            return name && secret;
        }, 10000));
        for (auto [field, text] : {std::pair{name, user}, std::pair{secret, password}}) {
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClicks(field, text);
        }
        auto* keep = page()->findChild<QCheckBox*>(QStringLiteral("rememberMe"));
        ASSERT_TRUE(keep);
        keep->setChecked(keepSignedIn);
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

    std::shared_ptr<MemorySecureStoreBackend> keyring = std::make_shared<MemorySecureStoreBackend>();
    std::unique_ptr<QWidget> firstWindow;
    std::unique_ptr<MyAppDesktop> root;
    QStringList visited; // the object names of the pages shown, in order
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
    ASSERT_TRUE(waitUntil([&] { return onHome(); }, 30000)) << "offline sign-in with the credentials that worked";

    signOut();
    signIn(QStringLiteral("admin"), QStringLiteral("wrong-password"));
    ASSERT_TRUE(waitUntil([&] {
        auto* bar = page() ? page()->findChild<QWidget*>(QStringLiteral("loginErrorBar")) : nullptr;
        return bar && bar->isVisible() && !container().read(authProvider).state().isLoading();
    }, 10000)) << "the refusal is shown";
    EXPECT_TRUE(onLogin()) << "a wrong password is refused offline";
    EXPECT_FALSE(container().read(authProvider).state().isAuthenticated());
}

TEST_F(SignInFlowTest, AStartAfterTheServerEndedTheSessionEndsOnTheSignInScreen)
{
    signIn(QStringLiteral("admin"), QStringLiteral("admin-demo"), true);
    ASSERT_TRUE(waitUntil([&] { return onHome(); }, 20000));

    // Overnight the server revoked the session: both tokens are long past.
    root.reset();
    server().advanceClock(400LL * 24 * 3600);
    restartApp();

    auto& auth = container().read(authProvider);
    ASSERT_TRUE(waitUntil([&] { return auth.state().isUnauthenticated() && onLogin() && !visited.isEmpty(); }, 15000))
        << "the start-up check ends signed out";
    EXPECT_TRUE(waitUntil([&] { return !container().read(tokenRefresherProvider).signOutPending(); }, 10000));
    runDueEvents(); // a navigation the sign-out queued has happened by now
    EXPECT_TRUE(onLogin());
    EXPECT_FALSE(visited.contains(QStringLiteral("syncScreen"))) << visited.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(awaitTask(session().tokens().getToken()).has_value());
    const auto refused = lastRecord("/oauth/token");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400) << "the renewal was tried and refused";

    // The sign-in screen works as usual afterwards.
    signIn(QStringLiteral("admin"), QStringLiteral("admin-demo"));
    EXPECT_TRUE(waitUntil([&] { return onHome(); }, 20000));
}

// "Keep me signed in" decides whether the next start resumes the session or
// opens the sign-in screen; the box's state at the last sign-in counts.
TEST_F(SignInFlowTest, ARestartResumesTheSessionOnlyWhenKeepMeSignedInWasTicked)
{
    const struct {
        bool keep;
        bool resumed;
    } cases[] = {{false, false}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keep ? "kept" : "not kept");
        if (!onLogin())
            signOut();
        signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"), c.keep);
        ASSERT_TRUE(waitUntil([&] { return onHome(); }, 20000));

        restartApp();
        auto& auth = container().read(authProvider);
        ASSERT_TRUE(waitUntil([&] { return !auth.state().isInitial() && !auth.state().isLoading() && page(); }, 15000));
        if (c.resumed) {
            ASSERT_TRUE(auth.state().isAuthenticated()) << auth.state().toString().toStdString();
            EXPECT_EQ(auth.state().user()->id, 2);
            EXPECT_TRUE(waitUntil([&] { return onHome(); }, 20000));
        } else {
            EXPECT_EQ(auth.state(), AuthState::unauthenticated()) << "the sign-in screen, without a message";
            runDueEvents(); // a navigation the start-up queued has happened by now
            EXPECT_TRUE(onLogin());
            EXPECT_FALSE(visited.contains(QStringLiteral("syncScreen"))) << visited.join(QLatin1Char(' ')).toStdString();
            EXPECT_FALSE(awaitTask(session().tokens().getToken()).has_value()) << "the old session's tokens are gone";
        }
    }
}

// Started as the program starts, in a first window that shows once its first
// page is ready: a kept session's first frame is the main window and no frame
// holds the sign-in card; without one, the first frame is the card.
TEST_F(SignInFlowTest, AKeptSessionsFramesHoldNoSignInCard)
{
    struct Frames : QObject {
        QWidget* window = nullptr;
        std::function<QWidget*()> page;
        QString firstPage; // the class of the page on show when the window first showed
        bool firstWaited = false;
        bool cardPainted = false;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && watched == window && firstPage.isEmpty() && page())
            {
                firstPage = QString::fromLatin1(page()->metaObject()->className());
                // On a slow machine the window shows the check's loading view at the latest.
                auto* login = qobject_cast<LoginScreenDesktop*>(page());
                firstWaited = login && login->showsLoadingView();
            }
            if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("usernameField"))
                cardPainted = true;
            return false;
        }
    };
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        if (!onLogin())
            signOut();
        signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"), keep);
        ASSERT_TRUE(waitUntil([&] { return onHome(); }, 20000));

        Frames frames;
        frames.page = [this] { return page(); };
        qApp->installEventFilter(&frames);
        restartInFirstWindow();
        frames.window = firstWindow.get();
        EXPECT_FALSE(firstWindow->isVisible()) << "shown before its first page was ready";
        ASSERT_TRUE(waitUntil([&] { return firstWindow->isVisible() && !frames.firstPage.isEmpty(); }, 20000));
        if (keep) {
            EXPECT_TRUE(waitUntil([&] { return onHome(); }, 20000));
            runDueEvents();
            EXPECT_TRUE(frames.firstPage == QStringLiteral("HomeScreenDesktop") || frames.firstWaited)
                << "the window showed on " << frames.firstPage.toStdString();
            EXPECT_FALSE(frames.cardPainted) << "a frame held the sign-in card";
        } else {
            EXPECT_EQ(frames.firstPage, QStringLiteral("LoginScreenDesktop"));
            EXPECT_TRUE(waitUntil([&] { return frames.cardPainted; }, 20000)) << "the card was never painted";
        }
        qApp->removeEventFilter(&frames);
    }
}

// scripts/run names the account to sign in with MORQUENT_SIGN_IN_USER: that
// account is signed in, also when the last run kept another one's session.
TEST_F(SignInFlowTest, ANamedAccountWinsOverTheSessionOfTheLastRun)
{
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"), true);
    ASSERT_TRUE(waitUntil([&] { return onHome(); }, 20000));

    // What scripts/run exports, for this start only.
    struct NamedAccount {
        NamedAccount()
        {
            qputenv("MORQUENT_SIGN_IN_USER", "admin");
            qputenv("MORQUENT_SIGN_IN_PASSWORD", "admin-demo");
        }
        ~NamedAccount()
        {
            qunsetenv("MORQUENT_SIGN_IN_USER");
            qunsetenv("MORQUENT_SIGN_IN_PASSWORD");
        }
    } named;
    restartApp();
    auto& auth = container().read(authProvider);
    ASSERT_TRUE(waitUntil([&] { return auth.state().isAuthenticated() && onHome(); }, 30000)) << auth.state().toString().toStdString();
    EXPECT_EQ(auth.state().user()->id, 1) << "the administrator, not the cashier of the last run";
    EXPECT_EQ(auth.state().user()->username, QStringLiteral("admin"));
}

TEST_F(SignInFlowTest, AnOfflineSignInKeepsTheCustomersAndDownloadsNothing)
{
    signIn(QStringLiteral("admin"), QStringLiteral("admin-demo"));
    ASSERT_TRUE(waitUntil([&] { return onHome(); }, 20000));
    const int customers = localCustomers();
    ASSERT_GT(customers, 0);
    signOut();

    // The server is stopped while the network adapter stays up: the sign-in
    // falls back to the offline one.
    stopServer();
    visited.clear();
    signIn(QStringLiteral("admin"), QStringLiteral("admin-demo"));
    ASSERT_TRUE(waitUntil([&] { return onHome(); }, 15000));
    EXPECT_FALSE(visited.contains(QStringLiteral("syncScreen"))) << "no initial sync for an offline session";
    EXPECT_EQ(localCustomers(), customers);
}

TEST_F(SignInFlowTest, AFailedCustomerDownloadKeepsTheCustomersAndShowsTheSyncAsFailed)
{
    signIn(QStringLiteral("admin"), QStringLiteral("admin-demo"));
    ASSERT_TRUE(waitUntil([&] { return onHome(); }, 20000));
    const int customers = localCustomers();
    ASSERT_GT(customers, 0);
    signOut();

    // A full download this time (another identity on record), and the contacts
    // cannot be fetched.
    awaitTask(container().read(appSettingsDaoProvider).deleteValue(QStringLiteral("sync_identity_v1")));
    server().addFault(sandbox::FaultRule::fail(500, -1, "/contacts"));
    container().read(customerRepositoryProvider).setDownloadPauses(std::chrono::milliseconds(10), std::chrono::milliseconds(0));
    visited.clear();
    signIn(QStringLiteral("admin"), QStringLiteral("admin-demo"));
    QPushButton* goOn = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        goOn = page() ? page()->findChild<QPushButton*>(QStringLiteral("continueAnywayButton")) : nullptr;
        return goOn && goOn->isVisible();
    }, 30000)) << "the sync ends on its error view";
    EXPECT_TRUE(page()->findChild<QLabel*>(QStringLiteral("failedSteps"))->text().contains(QStringLiteral("Syncing customers...")));
    EXPECT_EQ(localCustomers(), customers) << "nothing was cleared before the download that failed";
    QTest::mouseClick(goOn, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return onHome(); }, 5000));
}

// The sign-in's download fills the master tables, so that the products
// assembled from local rows carry their unit (with its multiplier), brand,
// category and sub-category, and their selling-price-group prices.
TEST_F(SignInFlowTest, AfterTheSignInTheLocalProductsCarryTheirMasterData)
{
    // The croissants are sold by the dozen (12 pieces) in this run.
    server().database().exec("UPDATE products SET unit_id = 4 WHERE id = 3");
    signIn(QStringLiteral("admin"), QStringLiteral("admin-demo"));
    ASSERT_TRUE(waitUntil([&] { return onHome(); }, 20000));

    EXPECT_EQ(awaitTask(container().read(unitRepositoryProvider).getAll()).size(), 4);
    EXPECT_EQ(awaitTask(container().read(brandRepositoryProvider).getAll()).size(), 2);
    EXPECT_EQ(awaitTask(container().read(warrantyRepositoryProvider).getAll()).size(), 3);
    const QList<Category> tree =
        awaitTask(container().read(categoryRepositoryProvider).getTaxonomies(QStringLiteral("product")));
    EXPECT_EQ(CategoryRepository::flatten(tree).size(), 6) << "three levels, the business's own only";

    const ProductRepository::Page page = awaitTask(container().read(productRepositoryProvider)
                                                       .getPaginatedProductsFromLocalDb(1, false, 1, 50, std::nullopt,
                                                                                        std::nullopt, std::nullopt));
    QHash<int, Product> byId;
    for (const Product& p : page.data)
        byId.insert(p.id, p);
    ASSERT_TRUE(byId.contains(1) && byId.contains(3) && byId.contains(4)) << page.data.size();

    const Product& beans = byId[1];
    ASSERT_TRUE(beans.unit && beans.brand && beans.category);
    EXPECT_EQ(beans.unit->actualName, QStringLiteral("Pieces"));
    EXPECT_EQ(beans.brand->name, QStringLiteral("Harbour Roasters"));
    EXPECT_EQ(beans.category->name, QStringLiteral("Beverages"));
    ASSERT_TRUE(beans.firstVariation());
    EXPECT_EQ(beans.firstVariation()->sellingPriceGroup.size(), 2);

    const Product& croissant = byId[3];
    ASSERT_TRUE(croissant.unit);
    EXPECT_EQ(croissant.unit->actualName, QStringLiteral("Dozen"));
    EXPECT_EQ(croissant.unit->baseUnitId, 1);
    ASSERT_TRUE(croissant.unit->baseUnitMultiplier);
    EXPECT_DOUBLE_EQ(*croissant.unit->baseUnitMultiplier, 12.0);
    EXPECT_FALSE(croissant.brand);

    const Product& tea = byId[4];
    ASSERT_TRUE(tea.unit && tea.category && tea.subCategory);
    EXPECT_EQ(tea.unit->allowDecimal, true);
    EXPECT_EQ(tea.category->name, QStringLiteral("Beverages"));
    EXPECT_EQ(tea.subCategory->name, QStringLiteral("Tea"));
    EXPECT_EQ(tea.subCategory->parentId, 1);
}

// The dashboard's filters are kept while the user moves between screens, not
// beyond the user: a range and a location picked before a sign-out are gone
// at the next sign-in, whoever signs in.
TEST_F(SignInFlowTest, DashboardFiltersPickedBeforeASignOutAreGoneAtTheNextSignIn)
{
    const DashboardFilters today = DashboardFilters::today(QDateTime::currentDateTime());
    const auto filters = [this] { return container().read(dashboardFiltersProvider).state(); };
    for (const auto& [user, password] : {std::pair{QStringLiteral("admin"), QStringLiteral("admin-demo")},
                                         std::pair{QStringLiteral("cashier"), QStringLiteral("cashier-demo")}}) {
        SCOPED_TRACE(user.toStdString());
        signIn(user, password);
        ASSERT_TRUE(waitUntil([&] { return onHome(); }, 20000));
        EXPECT_EQ(filters(), today);
        DashboardFiltersNotifier& picked = container().read(dashboardFiltersProvider);
        picked.setLocation(2);
        picked.setStartDate(today.totalsStartDate.addDays(-14));
        ASSERT_NE(filters(), today);
        signOut();
        EXPECT_EQ(filters(), today);
    }
}

} // namespace
