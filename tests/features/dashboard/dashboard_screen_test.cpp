// The dashboard against the sandbox: its figures are those of the sandbox's
// records (a sale rung here raises the day's total), the location and the
// date range change what is read, a failed load shows the error view whose
// Retry keeps it until the new result, the offline copy shows its time, the
// quick actions open their pages; screenshots on request
// (MORQUENT_SCREENSHOT_DIR) in light, dark and Arabic at 1366x768 and 1920x1080.

#include "core/feature_registry/feature_registry.h"

#include "core/l10n/interface_locale.h"
#include "core/navigation/app_navigator.h"
#include "core/navigation/navigation_screens.h"
#include "core/session/auth_provider.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/theme/contrast.h"
#include "features/permissions_profile/profile_override.h"
#include "features/schema/app_schema.h"
#include "features/dashboard/providers/dashboard_providers.h"
#include "features/dashboard/views/dashboard_cards.h"
#include "features/dashboard/views/dashboard_screen_desktop.h"
#include "features/dashboard/views/date_range_dialog.h"
#include "features/dashboard/views/dashboard_hero_parts.h"
#include "features/dashboard/views/sales_chart_card.h"
#include "test_support/answer_timeout.h"
#include "test_support/list_screens.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/wait.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

// The feature's registrations (its offline reads among them), as the
// program's start-up runs them.
void posFeature_feature_dashboard(FeatureRegistry& features);

namespace {

class DashboardScreenTest : public SandboxTest
{
protected:
    DashboardScreenTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
        // The offline read cache is the signed-in user's.
        setup_.testOwnsSession = true;
    }
    static void SetUpTestSuite()
    {
        FeatureRegistry features;
        posFeature_feature_dashboard(features);
        features.startProcess();
    }
    void configure(ProviderContainer& container) override
    {
        overrideUserAuthProfile(container, QJsonObject{{"roles", QJsonArray{"Admin"}}, {"permissions", QJsonArray{}}});
        container.overrideWithBuild(authProvider, [](Ref&) {
            User user;
            user.username = QStringLiteral("admin");
            user.firstName = QStringLiteral("Ana");
            return std::make_unique<AuthNotifier>(nullptr, nullptr, AuthState::authenticated(user));
        });
    }
    void SetUp() override
    {
        SandboxTest::SetUp();
        AppFonts::load();
        setConnected(true);
        host_ = std::make_unique<QStackedWidget>();
        host_->resize(1366, 768);
        container().read(appNavigatorProvider).setHost(host_.get());
    }
    void TearDown() override
    {
        host_.reset();
        SandboxTest::TearDown();
    }

    DashboardScreenDesktop* open(QSize size = {1366, 768})
    {
        auto* screen = new DashboardScreenDesktop(container());
        host_->addWidget(screen);
        host_->resize(size);
        host_->show();
        EXPECT_TRUE(waitForBody(screen));
        return screen;
    }
    bool waitForBody(DashboardScreenDesktop* screen, int ms = 8000)
    {
        return waitUntil([screen] { return screen->shown() == DashboardScreenDesktop::Shown::body && screen->body(); }, ms);
    }
    static QString totalSales(DashboardScreenDesktop* screen) { return screen->body()->statsGrid()->cards()[0]->value(); }
    static double amountOf(const QString& text)
    {
        QString digits;
        for (QChar c : text)
            if (c.isDigit() || c == '.' || c == '-')
                digits += c;
        return digits.toDouble();
    }
    void ringSale(int location)
    {
        const QJsonObject sale{{"location_id", location}, {"contact_id", 2}, {"status", "final"}, {"final_total", "32.1000"},
                               {"products", QJsonArray{QJsonObject{{"product_id", 1}, {"variation_id", 1}, {"quantity", 2},
                                                                   {"unit_price", "15.0000"}, {"unit_price_inc_tax", "16.0500"}}}},
                               {"payments", QJsonArray{QJsonObject{{"amount", 10}, {"method", "cash"}}}}};
        bool done = false;
        int status = 0;
        [](ApiClient& c, QJsonObject body, bool* done, int* status) -> QCoro::Task<void> {
            const ApiResponse r = co_await c.post(QStringLiteral("/sell"), ApiBody::json(body));
            *status = r.statusCode;
            *done = true;
        }(client(), QJsonObject{{"sells", QJsonArray{sale}}}, &done, &status);
        ASSERT_TRUE(waitUntil([&] { return done; }));
        ASSERT_EQ(status, 200);
    }
    QString lastQuery(const char* key)
    {
        const auto record = lastRecord("/dashboard");
        if (!record)
            return QStringLiteral("<none>");
        const QUrlQuery q(QString::fromStdString(record->query));
        return q.hasQueryItem(QLatin1String(key)) ? q.queryItemValue(QLatin1String(key)) : QStringLiteral("<absent>");
    }

    std::unique_ptr<QStackedWidget> host_;
};

TEST_F(DashboardScreenTest, ASaleRungHereRaisesTheDaysTotal)
{
    DashboardScreenDesktop* screen = open();
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    EXPECT_EQ(lastQuery("totals_start_date"), today);
    EXPECT_EQ(lastQuery("totals_end_date"), today);
    EXPECT_EQ(lastQuery("dues_days"), "7");
    EXPECT_EQ(lastQuery("location_id"), "<absent>");
    const double before = amountOf(totalSales(screen));
    ringSale(1);
    container().invalidate(dashboardDataProvider);
    ASSERT_TRUE(waitUntil([&] { return screen->body() && std::abs(amountOf(totalSales(screen)) - before - 32.1) < 1e-6; }))
        << totalSales(screen).toStdString();
    // The sale is owed 22.10 and listed among the sales dues; the charts and
    // the stock alerts are there.
    const auto cards = screen->body()->tableCards();
    ASSERT_GE(cards.size(), 3u);
    EXPECT_GE(cards[0]->shownRows(), 1);
    EXPECT_EQ(screen->body()->charts().size(), 2u);
    EXPECT_GE(cards[2]->shownRows(), 1) << "the stock alerts";
    EXPECT_EQ(screen->body()->actionChips().size(), 5u);
}

TEST_F(DashboardScreenTest, LocationAndDateRangeChangeWhatIsRead)
{
    DashboardScreenDesktop* screen = open();
    QComboBox* picker = screen->body()->locationPicker();
    ASSERT_EQ(picker->count(), 3); // "Select location" and the two locations
    EXPECT_EQ(picker->currentIndex(), 0);
    // Its list is built on first opening, with the box's rows and font.
    picker->showPopup();
    EXPECT_EQ(picker->view()->model()->rowCount(), 3);
    EXPECT_EQ(picker->view()->font().family(), picker->font().family());
    EXPECT_EQ(picker->view()->font().pointSizeF(), picker->font().pointSizeF());
    picker->hidePopup();
    picker->setCurrentIndex(2);
    Q_EMIT picker->activated(2);
    ASSERT_TRUE(waitUntil([&] { return lastQuery("location_id") == "2" && waitForBody(screen, 10); }));
    ASSERT_TRUE(waitForBody(screen));
    EXPECT_EQ(screen->body()->locationPicker()->currentIndex(), 2);
    EXPECT_EQ(amountOf(totalSales(screen)), 0);
    EXPECT_EQ(screen->body()->charts()[0]->legendTexts(), QStringList{"Airport Kiosk"});
    // The hero says what the figures are for.
    EXPECT_EQ(screen->body()->appliedFiltersLabel()->text(), "Figures shown: Today · Airport Kiosk");

    // A range from the dialog, then Clear Filters back to today for all.
    DashboardDateRangeDialog dialog(container().read(dashboardFiltersProvider), screen);
    dialog.choosePreset("Last 7 Days");
    dialog.apply();
    const QDate today = QDate::currentDate();
    ASSERT_TRUE(waitUntil([&] { return lastQuery("totals_start_date") == today.addDays(-6).toString("yyyy-MM-dd"); }));
    EXPECT_EQ(lastQuery("location_id"), "2");
    ASSERT_TRUE(waitForBody(screen));
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(screen->body()->appliedFiltersLabel()->text(),
              "Figures shown: " + english.toString(today.addDays(-6), "dd MMM yyyy") + " → " +
                  english.toString(today, "dd MMM yyyy") + " · Airport Kiosk");
    screen->body()->clearButton()->click();
    ASSERT_TRUE(waitUntil([&] { return lastQuery("location_id") == "<absent>"; }));
    ASSERT_TRUE(waitForBody(screen));
    EXPECT_EQ(lastQuery("totals_start_date"), today.toString("yyyy-MM-dd"));
    EXPECT_EQ(screen->body()->locationPicker()->currentIndex(), 0);
    EXPECT_EQ(screen->body()->appliedFiltersLabel()->text(), "Figures shown: Today · All locations");
}

// The figures the main window asks for while it waits for the rights are the
// ones the screen built then shows: one request, and none left once let go.
TEST_F(DashboardScreenTest, TheFiguresReadAheadAreTheOnesTheScreenShows)
{
    NavigationScreens screens;
    FeatureRegistry features;
    posFeature_feature_dashboard(features);
    features.registerScreens(screens);
    const auto requests = [this] {
        int n = 0;
        for (const auto& r : server().stats().requests())
            n += r.path.ends_with("/dashboard") ? 1 : 0;
        return n;
    };
    const int before = requests();
    std::shared_ptr<void> read = screens.readAhead(QStringLiteral("home_dashboard"), container());
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(waitUntil([&] { return container().read(dashboardDataProvider).state().isData(); }));
    DashboardScreenDesktop* screen = open();
    read.reset();
    EXPECT_EQ(requests(), before + 1);
    EXPECT_FALSE(totalSales(screen).isEmpty());

    // Let go unused, the read goes: a later one asks again.
    host_->removeWidget(screen);
    delete screen;
    read = screens.readAhead(QStringLiteral("home_dashboard"), container());
    ASSERT_TRUE(waitUntil([&] { return requests() == before + 2; }));
    read.reset();
    EXPECT_EQ(screens.readAhead(QStringLiteral("sells"), container()), nullptr) << "only what a screen registered";
}

TEST_F(DashboardScreenTest, RetryKeepsTheErrorViewUntilTheNewResult)
{
    // The first load and the first retry are refused.
    server().addFault(sandbox::FaultRule::fail(422, 2, "/dashboard"));
    auto* screen = new DashboardScreenDesktop(container());
    host_->addWidget(screen);
    host_->show();
    ASSERT_TRUE(waitUntil([&] { return screen->shown() == DashboardScreenDesktop::Shown::error; }, 15000));
    EXPECT_TRUE(screen->errorText().startsWith("Exception: Failed to load dashboard data: ")) << screen->errorText().toStdString();
    screen->retry();
    EXPECT_EQ(screen->shown(), DashboardScreenDesktop::Shown::error) << "no ring during a retry";
    ASSERT_TRUE(waitUntil([&] { return !container().read(dashboardDataProvider).state().isLoading(); }, 15000));
    EXPECT_EQ(screen->shown(), DashboardScreenDesktop::Shown::error);
    screen->retryButton()->click();
    ASSERT_TRUE(waitForBody(screen)) << screen->errorText().toStdString();
}

// A server that takes the request and never answers in time (a huge
// catalogue's dashboard, a hung worker): the read ends at the client's
// time-out with the error view and its Retry, not an endless ring.
class DashboardUnansweredTest : public DashboardScreenTest
{
protected:
    void configure(ProviderContainer& container) override
    {
        DashboardScreenTest::configure(container);
        giveUpOnAnswersAfter(container, std::chrono::milliseconds(1500));
    }
};

TEST_F(DashboardUnansweredTest, AReadTheServerDoesNotAnswerEndsInTheErrorViewWithRetry)
{
    server().addFault(sandbox::FaultRule::slowAfterRead(60000, -1, "/dashboard"));
    auto* screen = new DashboardScreenDesktop(container());
    host_->addWidget(screen);
    host_->show();
    ASSERT_TRUE(waitUntil([&] { return screen->shown() == DashboardScreenDesktop::Shown::error; }, 30000))
        << "still showing the ring";
    EXPECT_FALSE(screen->errorText().isEmpty());
    EXPECT_TRUE(screen->retryButton()->isVisibleTo(host_.get()));
    // Nothing more is asked on its own: the ring does not come back.
    EXPECT_FALSE(container().read(dashboardDataProvider).state().isLoading());
    server().clearFaults();
    screen->retryButton()->click();
    ASSERT_TRUE(waitForBody(screen)) << screen->errorText().toStdString();
}

TEST_F(DashboardScreenTest, OfflineItShowsTheSavedCopyWithItsTime)
{
    DashboardScreenDesktop* screen = open();
    EXPECT_TRUE(screen->body()->offlineNotice()->isHidden());
    const QString live = totalSales(screen);
    setConnected(false);
    container().invalidate(dashboardDataProvider);
    ASSERT_TRUE(waitUntil([&] { return screen->body() && !screen->body()->offlineNotice()->isHidden(); }));
    EXPECT_TRUE(screen->body()->offlineNotice()->text().startsWith("Offline copy of"))
        << screen->body()->offlineNotice()->text().toStdString();
    EXPECT_EQ(totalSales(screen), live);
    // Back online, the live dashboard replaces the copy.
    setConnected(true);
    ASSERT_TRUE(waitUntil([&] { return screen->body() && screen->body()->offlineNotice()->isHidden(); }));
}

// Offline, a range the dashboard never read shows no figures: the copy of
// another range is not the figures of this one. The range it read shows.
TEST_F(DashboardScreenTest, OfflineARangeNeverReadShowsNoFiguresOfAnother)
{
    DashboardScreenDesktop* screen = open();
    const QString live = totalSales(screen);
    setConnected(false);
    DashboardFiltersNotifier& filters = container().read(dashboardFiltersProvider);
    const QDateTime start = filters.state().totalsStartDate;
    filters.setStartDate(start.addDays(-40));
    ASSERT_TRUE(waitUntil([&] { return screen->shown() == DashboardScreenDesktop::Shown::error; }, 15000))
        << "shown: " << int(screen->shown());
    filters.setStartDate(start);
    ASSERT_TRUE(waitUntil([&] { return screen->body() && !screen->body()->offlineNotice()->isHidden(); }, 15000));
    EXPECT_EQ(totalSales(screen), live);
}

// The faint cross of the banner is drawn whole inside it, clear of the filter
// controls and the stat cards, or not at all; at the start's opposite corner
// in both directions. Behind the controls it showed as a stray light bar.
TEST_F(DashboardScreenTest, TheBannersCrossStandsClearOfTheControls)
{
    DashboardScreenDesktop* screen = open();
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        for (const int width : {1366, 1920, 800}) {
            SCOPED_TRACE(testing::Message() << width << (direction == Qt::RightToLeft ? " rtl" : " ltr"));
            screen->setLayoutDirection(direction);
            host_->resize(width, 768);
            runDueEvents();
            DashboardBody* body = screen->body();
            const QRect cross = body->heroCross();
            if (cross.isEmpty())
                continue;
            QWidget* banner = body->heroBanner();
            EXPECT_TRUE(banner->rect().contains(cross));
            EXPECT_FALSE(cross.intersects(body->heroFilters()->geometry()));
            EXPECT_FALSE(cross.intersects(body->statsGrid()->geometry()));
            const bool atEnd = direction == Qt::RightToLeft ? cross.center().x() < banner->width() / 2
                                                            : cross.center().x() > banner->width() / 2;
            EXPECT_TRUE(atEnd);
        }
    }
    // At the common width the cross has room.
    screen->setLayoutDirection(Qt::LeftToRight);
    host_->resize(1366, 768);
    runDueEvents();
    EXPECT_FALSE(screen->body()->heroCross().isEmpty());
}

TEST_F(DashboardScreenTest, QuickActionsOpenTheirPages)
{
    NavigationScreens& screens = container().read(navigationScreensProvider);
    for (const char* key : {"sells", "add_purchase", "profit_loss_report"})
        screens.registerScreen(QString::fromLatin1(key), [key](ProviderContainer&) {
            auto* w = new QWidget;
            w->setObjectName(QString::fromLatin1(key));
            return w;
        });
    DashboardScreenDesktop* screen = open();
    AppNavigator& navigator = container().read(appNavigatorProvider);
    struct Case {
        int chip;
        const char* title;
        const char* page;
    };
    for (const Case& c : {Case{1, "Sales", "sells"}, Case{3, "New purchase", "add_purchase"},
                          Case{4, "Profit & loss", "profit_loss_report"}}) {
        screen->body()->actionChips()[c.chip]->click();
        QWidget* page = navigator.current();
        ASSERT_EQ(page->objectName(), "dashboardPushedPage") << c.title;
        EXPECT_EQ(page->findChild<QLabel*>("pushedPageTitle")->text(), c.title);
        EXPECT_TRUE(page->findChild<QWidget*>(c.page)) << c.page;
        page->findChild<QPushButton*>("pushedPageBack")->click();
        EXPECT_EQ(navigator.current(), screen);
    }
}

// The white arrow of a pushed page's Back stands on the bar's blue, in both looks.
TEST_F(DashboardScreenTest, ThePushedPagesBackIsSeenInBothLooks)
{
    struct Restore {
        ~Restore() { AppTheme::apply(*qApp, false); }
    } restore;
    NavigationScreens& screens = container().read(navigationScreensProvider);
    screens.registerScreen(QStringLiteral("profit_loss_report"), [](ProviderContainer&) { return new QWidget; });
    AppNavigator& navigator = container().read(appNavigatorProvider);
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppTheme::apply(*qApp, dark);
        DashboardScreenDesktop* screen = open();
        screen->body()->actionChips()[4]->click();
        QWidget* page = navigator.current();
        ASSERT_EQ(page->objectName(), "dashboardPushedPage");
        auto* back = page->findChild<QPushButton*>("pushedPageBack");
        runDueEvents();
        // The button's face is what most of its pixels show; the arrow is white.
        const QImage image = back->grab().toImage();
        QHash<QRgb, int> counts;
        int white = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                ++counts[c.rgb()];
                white += c.lightness() > 240;
            }
        QRgb face = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(face))
                face = it.key();
        EXPECT_GE(contrastRatio(QColor(Qt::white), QColor(face)), 3.0) << qPrintable(QColor(face).name());
        EXPECT_GT(white, 10) << "the arrow is drawn";
        back->click();
    }
}

TEST_F(DashboardScreenTest, Screenshots)
{
    const QByteArray dir = qgetenv("MORQUENT_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "MORQUENT_SCREENSHOT_DIR is not set";
    ringSale(1);
    for (const QSize size : {QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080)}) {
        forEachLook([&](const QString& theme, const char* lang) {
            auto screen = std::make_unique<DashboardScreenDesktop>(container());
            const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
            screen->setLocale(locale);
            screen->setLayoutDirection(locale.textDirection());
            screen->resize(size);
            screen->show();
            ASSERT_TRUE(waitForBody(screen.get()));
            const QString name = QStringLiteral("dashboard_%1x%2").arg(size.width()).arg(size.height());
            saveScreenshot(screen.get(), QString::fromLocal8Bit(dir), name, theme, lang);
            // The whole page, scrolled out in one picture.
            DashboardBody* body = screen->body();
            body->resize(size.width(), body->sizeHint().height());
            runDueEvents();
            body->grab().save(QStringLiteral("%1/%2_full_%3_%4.png").arg(QString::fromLocal8Bit(dir), name, theme,
                                                                       QString::fromLatin1(lang)));
        });
    }
    DashboardScreenDesktop* screen = open();
    auto* dialog = new DashboardDateRangeDialog(container().read(dashboardFiltersProvider), screen);
    dialog->choosePreset("Last 30 Days");
    dialog->show();
    runDueEvents();
    dialog->grab().save(QString::fromLocal8Bit(dir) + "/dashboard_date_range_light_en.png");
    dialog->pickEnd(QDate::currentDate().addDays(-40));
    runDueEvents();
    dialog->grab().save(QString::fromLocal8Bit(dir) + "/dashboard_date_range_invalid_light_en.png");
    delete dialog;
}

} // namespace
