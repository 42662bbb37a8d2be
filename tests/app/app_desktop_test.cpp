/*
 * Checks the features' start-up values and the root view inside the test process. The
 * StartUpValues tests fill a container with provideFeatureValues or registerScreens and look up
 * what the features put there. The MyAppDesktopTest tests build the root view through
 * InProcessRun, wait for settled(), then change theme, language or pointer and look at palette,
 * locale, layout direction, fonts or stored rows. Ending one run and building another over the
 * same database path plays a restart, so a saved choice must come back from the file. Palette,
 * default locale and layout direction belong to the whole process and outlast a single run.
 */
#include "app_desktop.h"
#include "app_registrations.h"
#include "core/navigation/navigation_screens.h"
#include "core/feature_registry/operation_texts.h"
#include "generated/l10n/s.h"

#include "core/database/app_settings_dao.h"
#include "core/database/database_providers.h"
#include "features/schema/app_schema.h"
#include "core/l10n/retranslate.h"
#include "core/navigation/app_navigator.h"
#include "core/providers/provider_container.h"
#include "core/providers/required_provider.h"
#include "core/sync/sync_registry.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/sell/providers/sell_providers.h"
#include "features/sells_workflow/views/sales_list_screen_desktop.h"
#include "core/printing/pdf/pdf_font_service.h"
#include "core/config/config_service.h"
#include "core/connectivity/connectivity_service.h"
#include "core/theme/locale_provider.h"
#include "core/theme/theme_provider.h"

#include <QApplication>
#include <QFontInfo>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QLineEdit>
#include <QPointingDevice>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "test_support/fake_desktop_appearance.h"
#include "test_support/wait.h"
#include "core/database/core_dao_providers.h"

#include <functional>
#include <memory>

namespace {

// One run of the program: a container over a database file that outlives it.
struct InProcessRun {
    // `configure` adds overrides before the root view is built.
    explicit InProcessRun(const QString& dbPath, const std::function<void(ProviderContainer&)>& configure = {})
    {
        // Repeated for each run, so several times in this process when a test plays a restart. It
        // comes before the container is filled and the root view is built.
        registerFeatures();
        if (configure)
            configure(container);
        // The path is captured by copy: the tests pass the temporary returned by dbPath(), which
        // is gone once the constructor's call ends, while the container may build the database
        // later than that.
        container.overrideWithBuild<AppDatabase>(localDatabaseProvider, [dbPath](Ref&) {
            DatabaseOptions options;
            options.path = dbPath;
            options.schema = app_schema::schema();
            return std::make_unique<AppDatabase>(options);
        });
        // Must come before the root view: providers such as syncRegistryProvider throw
        // UnfilledProviderError when read unfilled.
        provideFeatureValues(container);
        root = std::make_unique<MyAppDesktop>(container);
    }
    // The view goes while the container it was built with still exists. The member order below
    // would give the same result; the reset spells the order out.
    ~InProcessRun() { root.reset(); }

    // True once the stored theme has loaded and the sign-in screen is the current page. The null
    // check comes first because the page's name is read through the pointer. The language is no
    // part of this condition.
    bool settled() { return container.read(themeProvider).state().isData() && root->currentPage() != nullptr
                            && root->currentPage()->objectName() == QLatin1String("loginScreen"); }

    // Declared before root, so it is built first and destroyed last. Swapping the two members
    // would leave the view without its container during construction.
    ProviderContainer container;
    std::unique_ptr<MyAppDesktop> root;
};

// Reads the row through the DAO, not the notifier's state, so it proves what was written. It
// blocks until the coroutine ends, running the event loop meanwhile. An empty optional means that
// no value is stored under the key.
std::optional<QString> storedSetting(InProcessRun& run, const QString& key)
{
    return QCoro::waitFor(run.container.read(appSettingsDaoProvider).getValue(key));
}

// Googletest makes a new fixture object for each test, so each one starts in an empty folder with
// no database. Two runs within one test share dbPath(), and the second finds what the first saved.
class MyAppDesktopTest : public ::testing::Test
{
protected:
    // A test that switched to Arabic leaves the process's default locale and direction changed;
    // without this the next test would start mirrored and fail its left-to-right check.
    void TearDown() override
    {
        QLocale::setDefault(QLocale(QLocale::English));
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
    // Removed with the fixture, after the test body's runs have been destroyed and no longer use
    // the file.
    QTemporaryDir dir;
    QString dbPath() const { return dir.filePath(QStringLiteral("pos.sqlite")); }
};

// The registries and hooks the features hand the program are values the
// start-up fills: a container nobody filled refuses to run without them.
TEST(StartUpValues, UnfilledOnesFailLoudlyAndTheStartUpFillsThemAll)
{
    {
        // Nothing fills this container, so both reads must throw rather than hand back an empty
        // registry or source.
        ProviderContainer bare;
        EXPECT_THROW(bare.read(syncRegistryProvider), UnfilledProviderError);
        EXPECT_THROW(bare.read(userAuthProfileSourceProvider), UnfilledProviderError);
    }
    ProviderContainer container;
    provideFeatureValues(container);
    const SyncRegistry& registry = container.read(syncRegistryProvider);
    // The names are the keys handlers are registered under. Only presence is checked: an
    // additional entity passes, a renamed or dropped one fails and is printed.
    for (const char* entity : {"Customer", "ContactPayment", "CustomerGroup", "Sell", "Product", "Unit", "User", "Expense",
                               "ExpenseCategory", "StockAdjustment", "StockTransfer", "WebForm"})
        EXPECT_TRUE(registry.handlerFactories().contains(QString::fromLatin1(entity))) << entity;
    EXPECT_FALSE(registry.steps(InitialSyncPhase::FirstGroup).isEmpty());
    // Looks at whether the function is set and does not call it, so no profile is loaded here.
    EXPECT_TRUE(bool(container.read(userAuthProfileSourceProvider).load));
    // Every step the sync screen names comes from a registration.
    const QStringList keys = registry.messageKeys();
    for (const char* key :
         {"sync_step_fetching_business", "sync_step_initializing_local", "sync_step_fetching_customers",
          "sync_step_fetching_products", "sync_step_fetching_expense_categories", "sync_step_fetching_units",
          "sync_step_fetching_categories", "sync_step_fetching_brands", "sync_step_fetching_warranties",
          "sync_step_fetching_agents", "sync_step_fetching_roles", "sync_step_fetching_customer_groups",
          "sync_step_fetching_taxes", "sync_step_fetching_adjustments", "sync_step_caching_purchases",
          "sync_step_caching_sells", "sync_step_caching_expenses", "sync_step_fetching_users",
          "sync_step_caching_sell_returns"})
        EXPECT_TRUE(keys.contains(QString::fromLatin1(key))) << key;
    // An exact count, unlike the lookups above: a feature that adds a fourth part to the full
    // refresh has to change this number too.
    EXPECT_EQ(registry.fullRefreshParts().size(), 3) << "the catalogue, the units and the customers";
}

// The values the features' container set-up fills are each container's own:
// two containers (two tests, a restart) never hand each other their hooks
// or listeners.
TEST(StartUpValues, TwoContainersDoNotShareTheSalesHooks)
{
    // The order matters: `first` is filled before `bare` is read, so hooks or listeners kept in a
    // global would already show up in the container nobody filled.
    ProviderContainer first;
    provideFeatureValues(first);
    ProviderContainer bare;
    EXPECT_FALSE(bool(bare.read(salesListHooksProvider).printSaleDocument));
    EXPECT_FALSE(bool(bare.read(salesListHooksProvider).openSaleInPos));
    EXPECT_TRUE(bare.read(saleOnServerListenersProvider).listeners.isEmpty());

    ProviderContainer second;
    provideFeatureValues(second);
    // Counted after both set-ups have run. If the second had also added to the first container,
    // the counts would differ, say 2 against 1 with one listener per set-up. The check for more
    // than zero keeps two empty lists from passing as equal.
    const qsizetype listeners = first.read(saleOnServerListenersProvider).listeners.size();
    EXPECT_GT(listeners, 0);
    EXPECT_EQ(second.read(saleOnServerListenersProvider).listeners.size(), listeners) << "one set-up's own, not two";
    // Clearing the first container's hooks must leave the second's set; one object behind both
    // would now be empty.
    first.read(salesListHooksProvider).openSaleInPos = nullptr;
    first.read(salesListHooksProvider).printSaleDocument = nullptr;
    EXPECT_TRUE(bool(second.read(salesListHooksProvider).openSaleInPos));
    EXPECT_TRUE(bool(second.read(salesListHooksProvider).printSaleDocument));
}

// Each feature hands the pane its screens from its own folder: none is lost
// on the way to the program.
TEST(StartUpValues, EveryFeaturesScreensReachThePane)
{
    ProviderContainer container;
    // The screens need this call alone; the other feature values stay unfilled in this container.
    registerScreens(container);
    const NavigationScreens& screens = container.read(navigationScreensProvider);
    // These keys are what a screen is looked up by, so changing one in a feature's registration
    // fails here under its old name.
    for (const char* key :
         {"queued_ops", "business_locations_settings", "tables_settings", "customers_list", "suppliers_list",
          "invoice_settings_main_offline", "printer_settings", "register_report_main", "all_sales", "list_pos", "list_drafts",
          "list_quotations", "shipments", "sells", "sell_return_list", "expense_categories", "customer_groups",
          "invoice_settings_main", "discounts", "tax_rates_settings", "categories_list", "units_list", "brands_list",
          "warranties_list", "stock_adjustment_list", "stock_transfer_list", "roles_list", "user_list",
          "sales_commission_agents", "product_list", "barcode_settings_main", "add_purchase", "business_settings_main"})
        EXPECT_TRUE(screens.has(QString::fromLatin1(key))) << key;
}

// Each feature names the operations it queues: the list of queued operations
// calls every one as it did when one table named them all.
TEST(StartUpValues, EveryQueuedOperationKeepsItsText)
{
    ProviderContainer container;
    provideFeatureValues(container);
    const OperationTexts& texts = container.read(operationTextsProvider);
    // A bare widget, there because S::of takes its texts for a widget. The expected column is in
    // English, so the test relies on the process still having English as its language.
    QWidget place;
    const S& s = S::of(&place);
    // The operation's type on the left, the whole expected text on the right. The text cannot be
    // derived from the type: createGroup reads "Create Customer Group", and markPacked and
    // confirmPacked both read "Order packed".
    const std::pair<const char*, const char*> cases[] = {
        {"createSell", "Create Sell"},
        {"createContact", "Create Contact"}, {"updateContact", "Update Contact"}, {"deleteContact", "Delete Contact"},
        {"createExpense", "Create Expense"}, {"updateExpense", "Update Expense"}, {"deleteExpense", "Delete Expense"},
        {"openRegister", "Open Register"}, {"closeRegister", "Close Register"},
        {"createPurchase", "Create Purchase"}, {"createProduct", "Create Product"},
        {"createBrand", "Create Brand"}, {"updateBrand", "Update Brand"}, {"deleteBrand", "Delete Brand"},
        {"createCategory", "Create Category"}, {"updateCategory", "Update Category"}, {"deleteCategory", "Delete Category"},
        {"createWarranty", "Create Warranty"}, {"updateWarranty", "Update Warranty"}, {"deleteWarranty", "Delete Warranty"},
        {"createUnit", "Create Unit"}, {"updateUnit", "Update Unit"}, {"deleteUnit", "Delete Unit"},
        {"createRole", "Create Role"}, {"updateRole", "Update Role"}, {"deleteRole", "Delete Role"},
        {"createGroup", "Create Customer Group"}, {"updateGroup", "Update Customer Group"},
        {"deleteGroup", "Delete Customer Group"},
        {"createAgent", "Create Sales Agent"}, {"updateAgent", "Update Sales Agent"}, {"deleteAgent", "Delete Sales Agent"},
        {"createAdjustment", "Create Stock Adjustment"}, {"createStockTransfer", "Create Stock Transfer"},
        {"createSellReturn", "Create Sell Return"},
        {"createAdvance", "Create Advance"}, {"updateAdvance", "Update Advance"}, {"deleteAdvance", "Delete Advance"},
        {"createUser", "Create User"},
        // Fixed texts, the same in every language.
        {"updateSell", "Edit sale"}, {"deleteSell", "Delete sale"}, {"markPacked", "Order packed"},
        {"confirmPacked", "Order packed"}, {"saveVerification", "Order verified"}, {"assignRider", "Rider assigned"},
        {"confirmDelivery", "Delivery confirmed"}, {"save", "Settings saved"},
        // No text: the type itself.
        {"updateProduct", "updateProduct"}, {"updatePurchase", "updatePurchase"}, {"deleteAdjustment", "deleteAdjustment"},
        {"updateUser", "updateUser"},
    };
    // A type without a registered text comes back unchanged, so a lost registration shows as
    // "createSell" where "Create Sell" is expected.
    for (const auto& [type, text] : cases)
        EXPECT_EQ(texts.text(s, QLatin1String(type)), QLatin1String(text)) << type;
}

TEST_F(MyAppDesktopTest, FirstRunIsEnglishFollowingTheSystemAndOpensOnSignIn)
{
    InProcessRun run(dbPath());
    // Checked before any waiting: the view has a page as soon as it is constructed, while the
    // theme may still be loading.
    EXPECT_TRUE(run.root->currentPage() != nullptr);
    ASSERT_TRUE(waitUntil([&] { return run.settled(); }));
    EXPECT_EQ(run.container.read(themeProvider).state().value(), ThemeMode::System);
    EXPECT_EQ(run.container.read(themeProvider).currentIcon(), u'\uE713');
    EXPECT_EQ(run.container.read(localeProvider).state(), QStringLiteral("en"));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
}

TEST_F(MyAppDesktopTest, ThemeTogglesRecoloursAtOnceAndSurvivesARestart)
{
    {
        InProcessRun run(dbPath());
        ASSERT_TRUE(waitUntil([&] { return run.settled(); }));
        // Waiting for the coroutine matters: the palette and the stored row are read straight
        // after it.
        QCoro::waitFor(run.container.read(themeProvider).toggleTheme());
        EXPECT_EQ(qApp->palette().color(QPalette::Window), QColor(0x1C, 0x1C, 0x1C));
        EXPECT_EQ(storedSetting(run, ThemeNotifier::kSettingKey), QStringLiteral("ThemeMode.dark"));
        QCoro::waitFor(run.container.read(themeProvider).toggleTheme());
        EXPECT_EQ(qApp->palette().color(QPalette::Window), QColor(Qt::white));
        EXPECT_EQ(storedSetting(run, ThemeNotifier::kSettingKey), QStringLiteral("ThemeMode.light"));
        // The three toggles go from system to dark, to light and to dark again. Ending on dark
        // gives the restart a value that differs from the first run's default, so a setting that
        // was not read back would show.
        QCoro::waitFor(run.container.read(themeProvider).toggleTheme());
    }
    // Opened after the block above has closed the first run, over the same file.
    InProcessRun again(dbPath());
    ASSERT_TRUE(waitUntil([&] { return again.settled(); }));
    EXPECT_EQ(again.container.read(themeProvider).state().value(), ThemeMode::Dark);
    EXPECT_EQ(again.container.read(themeProvider).currentIcon(), u'\uE9C2');
    EXPECT_EQ(qApp->palette().color(QPalette::Window), QColor(0x1C, 0x1C, 0x1C));
}

// Under "system" the look follows the desktop's switches between light and
// dark while the program runs; a mode chosen in the app is left alone.
TEST_F(MyAppDesktopTest, TheSystemModeFollowsTheDesktopWhileRunning)
{
    auto* desktop = new FakeDesktopAppearance;
    InProcessRun run(dbPath(), [desktop](ProviderContainer& c) {
        // The container takes ownership of the fake. The raw pointer kept by the test stays usable
        // just as long as `run` lives.
        c.overrideWith(desktopAppearanceProvider, std::unique_ptr<DesktopAppearance>(desktop));
    });
    ASSERT_TRUE(waitUntil([&] { return run.settled(); }));
    ThemeNotifier& theme = run.container.read(themeProvider);
    ASSERT_EQ(theme.state().value(), ThemeMode::System);
    const QColor darkPage(0x1C, 0x1C, 0x1C);
    EXPECT_NE(qApp->palette().color(QPalette::Window), darkPage) << "the platform's own light look at start";

    // No waiting between the switch and the checks: the new colours have to be in place when
    // switchTo returns.
    desktop->switchTo(DesktopAppearance::ColorScheme::Dark);
    EXPECT_TRUE(theme.isDark());
    EXPECT_EQ(qApp->palette().color(QPalette::Window), darkPage);
    desktop->switchTo(DesktopAppearance::ColorScheme::Light);
    EXPECT_EQ(qApp->palette().color(QPalette::Window), QColor(Qt::white));

    // From here the desktop and the app disagree: the app is fixed to light while the desktop
    // turns dark. Going back to system must then pick up the dark that the desktop switched to in
    // the meantime, not the light last shown.
    QCoro::waitFor(theme.changeTheme(ThemeMode::Light));
    desktop->switchTo(DesktopAppearance::ColorScheme::Dark);
    EXPECT_FALSE(theme.isDark()) << "light chosen in the app stays light";
    EXPECT_EQ(qApp->palette().color(QPalette::Window), QColor(Qt::white));
    QCoro::waitFor(theme.changeTheme(ThemeMode::System));
    EXPECT_EQ(qApp->palette().color(QPalette::Window), darkPage) << "back to system: the desktop's dark";
}

TEST_F(MyAppDesktopTest, AStoredModeWithoutItsPrefixMeansSystem)
{
    {
        InProcessRun run(dbPath());
        ASSERT_TRUE(waitUntil([&] { return run.settled(); }));
        // Written past the notifier, which stores "ThemeMode.dark" with its prefix. This run's own
        // state is not what is tested; the next start reads the bare "dark", does not recognise it
        // and falls back to system.
        QCoro::waitFor(run.container.read(appSettingsDaoProvider).setValue(ThemeNotifier::kSettingKey,
                                                                           QStringLiteral("dark")));
    }
    InProcessRun again(dbPath());
    ASSERT_TRUE(waitUntil([&] { return again.settled(); }));
    EXPECT_EQ(again.container.read(themeProvider).state().value(), ThemeMode::System);
}

TEST_F(MyAppDesktopTest, LanguageSwitchRelabelsInPlaceMirrorsArabicAndSurvivesARestart)
{
    {
        InProcessRun run(dbPath());
        ASSERT_TRUE(waitUntil([&] { return run.settled(); }));
        // Label and line edit are children of the open page. A language switch that rebuilt the
        // page would destroy them along with the typed text.
        auto* label = new QLabel(run.root->currentPage());
        QLineEdit* typed = new QLineEdit(run.root->currentPage());
        typed->setText(QStringLiteral("kept"));
        // Takes the first two letters of the label's own locale name, so "ar_EG" would give "ar"
        // and the territory does not matter.
        l10n::onLanguageChange(label, [label] { label->setText(label->locale().name().left(2)); });
        QCoro::waitFor(run.container.read(localeProvider).setLocale(QStringLiteral("ar")));
        EXPECT_EQ(label->text(), QStringLiteral("ar"));
        EXPECT_EQ(typed->text(), QStringLiteral("kept")) << "the open screen stays as it was";
        EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(storedSetting(run, LocaleNotifier::kSettingKey), QStringLiteral("ar"));
    }
    InProcessRun again(dbPath());
    // settled() does not cover the language, so the stored one is waited for by itself.
    ASSERT_TRUE(waitUntil([&] { return again.container.read(localeProvider).state() == QStringLiteral("ar"); }));
    ASSERT_TRUE(waitUntil([&] { return QApplication::layoutDirection() == Qt::RightToLeft; }));
}

// Amounts are written with Western digits in every language; in Arabic the
// numbers the screens take from the locale (quantities, dates, number boxes)
// follow the same rule, so no table mixes two kinds of digits.
TEST_F(MyAppDesktopTest, ArabicWritesTheDigitsAmountsUse)
{
    InProcessRun run(dbPath());
    ASSERT_TRUE(waitUntil([&] { return run.settled(); }));
    QCoro::waitFor(run.container.read(localeProvider).setLocale(QStringLiteral("ar")));
    auto* box = new QDoubleSpinBox(run.root->currentPage());
    // A QDoubleSpinBox stops at 99.99 by default and would cut 1234.5 down to that.
    box->setMaximum(1e6);
    box->setValue(1234.5);
    EXPECT_EQ(QLocale().language(), QLocale::Arabic);
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1,234.50"));
    // The box shows no thousands separator by default, hence "1234.50" here and "1,234.50" from
    // the locale above. Both have two decimals.
    EXPECT_EQ(box->text(), QStringLiteral("1234.50"));
    EXPECT_EQ(QLocale().toString(QDate(2026, 1, 5), QStringLiteral("d/M/yyyy")), QStringLiteral("5/1/2026"));
    // The locale must still be a right-to-left one: Western digits may not be had by quietly using
    // an English locale.
    EXPECT_EQ(QLocale().textDirection(), Qt::RightToLeft);
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
}

TEST_F(MyAppDesktopTest, SettingTheCurrentLanguageWritesNothing)
{
    InProcessRun run(dbPath());
    ASSERT_TRUE(waitUntil([&] { return run.settled(); }));
    // English is already the state on a first run, so the call has nothing to change. The missing
    // row below shows that it did not store the default as if it had been chosen.
    QCoro::waitFor(run.container.read(localeProvider).setLocale(QStringLiteral("en")));
    EXPECT_FALSE(storedSetting(run, LocaleNotifier::kSettingKey).has_value());
}

TEST_F(MyAppDesktopTest, TouchModeFollowsTheLastPointerThatWentDown)
{
    InProcessRun run(dbPath());
    ASSERT_TRUE(waitUntil([&] { return run.settled(); }));
    // Large enough to hold the points pressed below, (20, 20) and (10, 10).
    run.root->resize(400, 300);
    run.root->show();
    auto& touchMode = run.container.read(isTouchModeProvider);
    // The test owns the device it makes up; deleting it unregisters it.
    const std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
    // The sequence is sent when the temporary dies at the end of the statement, so press and
    // release go out as two separate events.
    QTest::touchEvent(run.root.get(), screen.get()).press(0, QPoint(20, 20));
    QTest::touchEvent(run.root.get(), screen.get()).release(0, QPoint(20, 20));
    // Still true after the release: lifting the finger does not end touch mode, the mouse press
    // below does.
    EXPECT_TRUE(touchMode.state());
    // Sent to the page, while the touch went to the root view: a press on a child has to count as
    // well.
    QTest::mouseClick(run.root->currentPage(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(touchMode.state());
}

// Headings as the screens make them: a bold copy of the label's font, and a
// label whose style-sheet role makes it a title.
struct Headings {
    explicit Headings(QWidget* page)
    {
        bold = new QLabel(QStringLiteral("Close Shift"), page);
        // A changed copy set back on the label, as QLabel::font() cannot be altered in place. The
        // explicit font is what later changes of theme or language could override.
        QFont f = bold->font();
        f.setBold(true);
        bold->setFont(f);
        title = new QLabel(QStringLiteral("Customers"), page);
        title->setProperty("role", "title");
        // The role has to be set before this. Polishing applies the style sheet, and a label not
        // yet shown would otherwise still report its font without the title rule.
        title->ensurePolished();
    }
    // What the font system really chose, compared before and after each step.
    struct Look {
        int weight;
        QString family;
        int pixelSize;
        QString style;
    };
    static Look of(const QLabel* l)
    {
        // QFontInfo describes the font matched, QFont the one asked for. A newly loaded font file
        // can change the match while the request stays the same.
        const QFontInfo info(l->font());
        return {info.weight(), info.family(), info.pixelSize(), info.styleName()};
    }
    // Both labels belong to the page, so this struct is valid as long as that page is.
    QLabel* bold;
    QLabel* title;
};

// Printing (its fonts and its dialog), a change of theme and a change of
// language leave the application's font and the headings' fonts as they were.
TEST_F(MyAppDesktopTest, HeadingsKeepTheirFontsThroughPrintingThemeAndLanguage)
{
    InProcessRun run(dbPath());
    ASSERT_TRUE(waitUntil([&] { return run.settled(); }));
    Headings h(run.root->currentPage());
    const QFont app = QApplication::font();
    const Headings::Look bold = Headings::of(h.bold);
    const Headings::Look title = Headings::of(h.title);
    // Without headings that start out heavy, "unchanged" would prove nothing.
    ASSERT_GE(bold.weight, QFont::Bold);
    ASSERT_GE(title.weight, QFont::DemiBold);
    // Same name, weight and size can still be another file's cut: the
    // heading is drawn as it was, pixel for pixel.
    h.bold->adjustSize();
    const QImage drawn = h.bold->grab().toImage();
    // (The theme changes the colours, so the pixels are compared before it.)
    auto expectUnchanged = [&](const char* step, bool samePixels = false) {
        // Names the step in each failure, since the same checks run after all four.
        SCOPED_TRACE(step);
        EXPECT_EQ(QApplication::font(), app);
        if (samePixels) {
            EXPECT_TRUE(h.bold->grab().toImage() == drawn) << "the heading is drawn otherwise";
        }
        const Headings::Look b = Headings::of(h.bold);
        const Headings::Look t = Headings::of(h.title);
        // Family and style name go into the message to tell which cut replaced the expected one.
        EXPECT_EQ(b.weight, bold.weight) << b.family.toStdString() << " " << b.style.toStdString();
        EXPECT_EQ(b.family, bold.family);
        EXPECT_EQ(b.pixelSize, bold.pixelSize);
        EXPECT_EQ(t.weight, title.weight) << t.family.toStdString() << " " << t.style.toStdString();
        EXPECT_EQ(t.pixelSize, title.pixelSize);
    };
    PdfFontService fonts;
    fonts.loadFontSet(fonts.getFontConfig(QStringLiteral("en")));
    fonts.loadAllFallbackFonts();
    // Lets pending font and style events reach the labels before they are compared.
    QCoreApplication::processEvents();
    expectUnchanged("the documents' fonts loaded", true);
    {
        QPrinter printer;
        // Declared after the printer it points to, so it is destroyed first. It is shown with
        // show() and not exec(), which would block the test, and rejected so that nothing is
        // printed.
        QPrintDialog dialog(&printer, run.root.get());
        dialog.show();
        QCoreApplication::processEvents();
        dialog.reject();
    }
    // Run again after the dialog and the printer are gone, so that whatever their closing posts is
    // handled before the check.
    QCoreApplication::processEvents();
    expectUnchanged("the print dialog used", true);
    QCoro::waitFor(run.container.read(themeProvider).toggleTheme());
    QCoreApplication::processEvents();
    expectUnchanged("the theme changed");
    QCoro::waitFor(run.container.read(localeProvider).setLocale(QStringLiteral("ar")));
    QCoreApplication::processEvents();
    expectUnchanged("the language changed");
    // A second toggle, from dark to light: the palette belongs to the application, and TearDown
    // puts back just the locale and the direction.
    QCoro::waitFor(run.container.read(themeProvider).toggleTheme());
}

} // namespace
