#include "core/navigation/app_navigator.h"
#include "core/config/config_service.h"
#include "core/sync/sync_service.h"
#include "core/sync/sync_test_support.h"
#include "core/utils/app_exception.h"
#include "features/sync/views/sync_screen_desktop.h"
#include "features/sync/views/sync_step_messages.h"
#include "generated/l10n/s.h"
#include "core/theme/app_theme.h"

#include <QApplication>

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

namespace {

// Steps registered here read the fixture's flags through this at the moment they run, so a test
// can change the outcome of a later run without registering anything again.
class SyncScreenTest : public SyncFixture
{
protected:
    void SetUp() override
    {
        SyncFixture::SetUp();
        SyncService::Options options;
        // An hour is far longer than any wait in these tests, so nothing that the startup delay
        // postpones can run during them.
        options.startupDelay = std::chrono::hours(1);
        // With no pause in the run itself, the screen's own continue delay, set in open(), is what
        // separates completion from the home page.
        options.initialSyncCompletedPauseMs = 0;
        container_.overrideWithBuild<SyncService>(syncServiceProvider, [options](Ref& ref) {
            return std::make_unique<SyncService>(ref, options);
        });
        registry_.addInitialSyncStep({InitialSyncPhase::Business, QStringLiteral("sync_step_fetching_business"), 0.10,
                                      {}, [this](Ref&, InitialSyncRun&) -> QCoro::Task<void> {
                                          // The call is counted before the hold, so a test can
                                          // wait for the count and know that the run is parked
                                          // inside this step. The failure flag is read after the
                                          // hold, so it may still be changed while the step is
                                          // held.
                                          ++businessCalls_;
                                          // Polls every 5 ms, so clearing the flag takes effect
                                          // only once the test lets events run again.
                                          while (holdBusiness_)
                                              co_await sleepFor(5);
                                          if (businessFails_)
                                              throw AppException(QStringLiteral("offline"));
                                      }});
        host_.resize(900, 700);
        AppNavigator& navigator = container_.read(appNavigatorProvider);
        navigator.setHost(&host_);
        navigator.registerRoute(routes::kHome, [](ProviderContainer&) {
            auto* home = new QLabel(QStringLiteral("home"));
            // onHome() recognises the page by this object name, not by its type or text.
            home->setObjectName(QStringLiteral("home"));
            return home;
        });
    }

    // Shows a new screen as the navigator's only page, which also sets the sync going: tests wait
    // for the business step without any further call. The 50 ms delay is set before the screen is
    // shown; it is long enough to look at the completed page and short enough to keep the tests
    // quick.
    SyncScreenDesktop* open()
    {
        auto* screen = new SyncScreenDesktop(container_);
        screen->setContinueDelayMs(50);
        container_.read(appNavigatorProvider).replaceAllWith(screen);
        host_.show();
        return screen;
    }
    // The name must belong to a QLabel below the screen, because the lookup result is dereferenced
    // at once.
    QString text(QWidget* screen, const char* name) { return screen->findChild<QLabel*>(QLatin1String(name))->text(); }
    bool onHome() { return container_.read(appNavigatorProvider).current()->objectName() == QStringLiteral("home"); }

    QStackedWidget host_;
    int businessCalls_ = 0;
    bool businessFails_ = false;
    bool holdBusiness_ = false;
    QJsonObject profile_;
};

TEST_F(SyncScreenTest, ACompletedSyncShowsTheCheckMarkThenOpensTheMainWindow)
{
    // A QPointer, since the screen is replaced by the home page before the test ends.
    QPointer<SyncScreenDesktop> screen = open();
    QSignalSpy leaving(screen.data(), &SyncScreenDesktop::mainWindowRequested);
    // The count makes the idle state mean that a run has finished, not that none has started. The
    // test then has the 50 ms continue delay in which to inspect the completed page before it is
    // replaced.
    ASSERT_TRUE(waitUntil([&] { return businessCalls_ == 1 && !screen->isRunning(); }));
    EXPECT_EQ(text(screen, "syncTitle"), QStringLiteral("Sync completed"));
    EXPECT_EQ(text(screen, "stepMessage"), QStringLiteral("Sync completed successfully!"));
    EXPECT_TRUE(screen->findChild<QLabel*>(QStringLiteral("checkMark"))->isVisible());
    EXPECT_FALSE(screen->findChild<QLabel*>(QStringLiteral("percentLabel"))->isVisible());
    EXPECT_EQ(leaving.count(), 0) << "the page stays a moment after completing";
    ASSERT_TRUE(waitUntil([&] { return onHome(); }));
    EXPECT_EQ(leaving.count(), 1);
}

TEST_F(SyncScreenTest, ProgressShowsTruncatedPercentAndTranslatedOrRawStepNames)
{
    // Registering the step makes its key one the screen translates. Its body does nothing, because
    // the progress values below are published by hand.
    registry_.addInitialSyncStep({InitialSyncPhase::FirstGroup, QStringLiteral("sync_step_fetching_taxes"), 0.55,
                                  {QStringLiteral("tax_rate.view")}, [](Ref&, InitialSyncRun&) -> QCoro::Task<void> { co_return; }});
    holdBusiness_ = true;
    SyncScreenDesktop* screen = open();
    ASSERT_TRUE(waitUntil([&] { return businessCalls_ == 1; }));
    auto& progress = container_.read(syncProgressProvider);
    // 0.559 tells truncation from rounding: it must show as 55%, where rounding would give 56%.
    // The labels are read straight after update(), so the screen has to follow the notifier
    // without waiting for the event loop.
    progress.update(QStringLiteral("sync_step_fetching_taxes"), 0.559);
    EXPECT_EQ(text(screen, "percentLabel"), QStringLiteral("55%"));
    EXPECT_EQ(text(screen, "stepMessage"), QStringLiteral("Syncing taxes..."));
    EXPECT_EQ(text(screen, "syncTitle"), QStringLiteral("Syncing, please wait..."));
    progress.update(QStringLiteral("sync_step_brand_new"), 0.6);
    EXPECT_EQ(text(screen, "stepMessage"), QStringLiteral("sync_step_brand_new"));
    progress.update(QStringLiteral("sync_step_fetching_warranties"), 0.6);
    EXPECT_EQ(text(screen, "stepMessage"), QStringLiteral("sync_step_fetching_warranties"))
        << "a catalogue key no registered step publishes stays raw";
    holdBusiness_ = false;
    ASSERT_TRUE(waitUntil([&] { return onHome(); }));
}

// The first run fails in the business step, and so does the retry, because the failure flag stays
// set. Only the second button then leads to the home page.
TEST_F(SyncScreenTest, AFailureOffersRetryAndContinueAnyway)
{
    businessFails_ = true;
    SyncScreenDesktop* screen = open();
    ASSERT_TRUE(waitUntil([&] { return businessCalls_ == 1 && !screen->isRunning(); }));
    auto* views = screen->findChild<QStackedWidget*>();
    EXPECT_EQ(views->currentWidget()->objectName(), QStringLiteral("errorView"));
    EXPECT_EQ(text(screen, "errorTitle"), QStringLiteral("Sync Failed"));
    EXPECT_EQ(text(screen, "errorMessage"), QStringLiteral("An error occurred during sync"));

    // Holding the step keeps the retry from failing again before the syncing view is checked.
    // There is no wait after the click, so the run has to reach the business step, registered at
    // 0.10 and shown as 10%, within the click itself.
    holdBusiness_ = true;
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("retryButton")), Qt::LeftButton);
    EXPECT_EQ(views->currentWidget()->objectName(), QStringLiteral("syncingView"));
    EXPECT_EQ(text(screen, "percentLabel"), QStringLiteral("10%")) << "the run is on its business step";
    holdBusiness_ = false;
    ASSERT_TRUE(waitUntil([&] { return businessCalls_ == 2 && !screen->isRunning(); }));
    EXPECT_FALSE(onHome());
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("continueAnywayButton")), Qt::LeftButton);
    EXPECT_TRUE(onHome());
}

// The business step succeeds here, so the error view comes from the two downloads alone. The
// screen must list both under their translated names, in the order they were registered.
TEST_F(SyncScreenTest, ASyncWhoseDownloadsAllFailedIsShownAsFailed)
{
    profile_ = QJsonObject{{QStringLiteral("roles"), QJsonArray{QStringLiteral("Admin")}}};
    registry_.engine.permissionProfile = [this](Ref&) -> QCoro::Task<QJsonObject> { co_return QJsonObject(profile_); };
    // The steps capture this local by reference, so the test must not return while a run could
    // still read it; the final wait for the home page sees to that.
    bool downloadsFail = true;
    for (const char* key : {"sync_step_fetching_units", "sync_step_fetching_taxes"})
        registry_.addInitialSyncStep({InitialSyncPhase::FirstGroup, QString::fromLatin1(key), 0.2, {},
                                      [&downloadsFail](Ref&, InitialSyncRun&) -> QCoro::Task<void> {
                                          // Suspends before throwing, so the failure arrives after
                                          // the step has been started and not during the call that
                                          // starts it.
                                          co_await sleepFor(1);
                                          if (downloadsFail)
                                              throw AppException(QStringLiteral("The connection errored"));
                                      }});
    SyncScreenDesktop* screen = open();
    ASSERT_TRUE(waitUntil([&] { return businessCalls_ == 1 && !screen->isRunning(); }));
    auto* views = screen->findChild<QStackedWidget*>();
    EXPECT_EQ(views->currentWidget()->objectName(), QStringLiteral("errorView"));
    EXPECT_EQ(text(screen, "errorTitle"), QStringLiteral("Sync Failed"));
    EXPECT_EQ(text(screen, "errorMessage"), QStringLiteral("An error occurred during sync"));
    EXPECT_EQ(text(screen, "failedSteps"), QStringLiteral("\u2022 Syncing units...\n\u2022 Syncing taxes..."));
    EXPECT_TRUE(screen->findChild<QLabel*>(QStringLiteral("failedSteps"))->isVisible());
    EXPECT_NE(text(screen, "stepMessage"), QStringLiteral("Sync completed successfully!"));
    // Twice the 50 ms continue delay, so a screen that wrongly moved on by itself would have done
    // so by now.
    pump(100);
    EXPECT_FALSE(onHome()) << "the main window waits for the user";

    // Retry with the server back: the run completes and the main window opens.
    downloadsFail = false;
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("retryButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return onHome(); }));
}

TEST_F(SyncScreenTest, AfterFailedDownloadsContinueAnywayOpensTheMainWindow)
{
    registry_.engine.permissionProfile = [](Ref&) -> QCoro::Task<QJsonObject> {
        co_return QJsonObject{{QStringLiteral("roles"), QJsonArray{QStringLiteral("Admin")}}};
    };
    registry_.addInitialSyncStep({InitialSyncPhase::FirstGroup, QStringLiteral("sync_step_fetching_units"), 0.2, {},
                                  [](Ref&, InitialSyncRun&) -> QCoro::Task<void> {
                                      co_await sleepFor(1);
                                      throw AppException(QStringLiteral("offline"));
                                  }});
    SyncScreenDesktop* screen = open();
    ASSERT_TRUE(waitUntil([&] { return businessCalls_ == 1 && !screen->isRunning(); }));
    EXPECT_EQ(screen->findChild<QStackedWidget*>()->currentWidget()->objectName(), QStringLiteral("errorView"));
    EXPECT_FALSE(onHome());
    // The home page is checked directly after the click: continuing has no delay, unlike the
    // automatic change after a completed sync.
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("continueAnywayButton")), Qt::LeftButton);
    EXPECT_TRUE(onHome());
}

TEST_F(SyncScreenTest, ARetryStartsFromPreparingAtZero)
{
    businessFails_ = true;
    SyncScreenDesktop* screen = open();
    ASSERT_TRUE(waitUntil([&] { return !screen->isRunning() && businessCalls_ == 1; }));
    // Block the next run before its first step reports.
    registry_.engine.permissionProfile = [](Ref&) -> QCoro::Task<QJsonObject> {
        // The 100 ms hold the run at its permission profile, so the starting state can be observed
        // before any step reports.
        co_await sleepFor(100);
        co_return QJsonObject{};
    };
    // The first run has already built both providers, so they are invalidated to be built again
    // with the changed profile source. Tests that change the registry before open() do not need
    // this.
    container_.invalidate(syncRegistryProvider);
    container_.invalidate(syncServiceProvider);
    QStringList shown;
    // Records the labels as displayed, not the notifier's state, so the screen must have updated
    // them before this listener is called. The subscription is declared after the list it writes
    // to and is therefore destroyed first.
    auto sub = container_.listen<SyncProgressNotifier>(syncProgressProvider, [&](SyncProgressNotifier&) {
        shown << text(screen, "percentLabel") + QLatin1Char(' ') + text(screen, "stepMessage");
    });
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("retryButton")), Qt::LeftButton);
    ASSERT_FALSE(shown.isEmpty());
    // The first entry must already be reset; values left from the failed run, such as the business
    // step's 10%, would show up here.
    EXPECT_EQ(shown.first(), QStringLiteral("0% Preparing data"));
    EXPECT_EQ(screen->findChild<QStackedWidget*>()->currentWidget()->objectName(), QStringLiteral("syncingView"));
    // Lets the delayed run end before the locals and the fixture go away.
    ASSERT_TRUE(waitUntil([&] { return !screen->isRunning(); }));
}

TEST_F(SyncScreenTest, AScreenClosedDuringTheSyncOpensNothing)
{
    holdBusiness_ = true;
    QPointer<SyncScreenDesktop> screen = open();
    ASSERT_TRUE(waitUntil([&] { return businessCalls_ == 1; }));
    auto* other = new QLabel(QStringLiteral("login"));
    container_.read(appNavigatorProvider).replaceAllWith(other);
    // Deferred deletions normally wait for an event loop. Delivering them here destroys the
    // replaced screen while the business step is still held, which is the situation under test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(screen.isNull());
    holdBusiness_ = false;
    // Leaves time for the step's 5 ms poll, the rest of the run and the 50 ms continue delay, so a
    // late move to the home page would be noticed.
    pump(150);
    EXPECT_FALSE(onHome());
}

// The keys shown translated are the engine's own and those of the registered
// steps: a new step needs no list of keys beside its registration.
TEST_F(SyncScreenTest, ANewlyRegisteredStepsKeyIsShownTranslated)
{
    registry_.addInitialSyncStep({InitialSyncPhase::SecondGroup, QStringLiteral("sync_step_caching_sell_returns"), 0.95,
                                  {QStringLiteral("sell.view")}, [](Ref&, InitialSyncRun&) -> QCoro::Task<void> { co_return; }});
    // A recent-records download contributes its key as an ordinary step does, so both kinds of
    // registration are covered.
    RecentRecordsDownload recent;
    recent.key = QStringLiteral("sync_step_caching_sells");
    registry_.addRecentRecordsDownload(recent);
    holdBusiness_ = true;
    SyncScreenDesktop* screen = open();
    ASSERT_TRUE(waitUntil([&] { return businessCalls_ == 1; }));
    auto& progress = container_.read(syncProgressProvider);
    const S& s = S::of(screen);
    // The first three keys come from registrations, the last two from the engine itself. Each
    // label is compared with the catalogue's text, which must also differ from the key, so a raw
    // key cannot pass as a translation.
    for (const char* key : {"sync_step_caching_sell_returns", "sync_step_caching_sells", "sync_step_fetching_business",
                            "sync_step_retrying_failed", "sync_step_finalizing"}) {
        SCOPED_TRACE(key);
        progress.update(QString::fromLatin1(key), 0.95);
        const std::optional<QString> translated = s.textByKey(QString::fromLatin1(key));
        ASSERT_TRUE(translated.has_value());
        EXPECT_EQ(text(screen, "stepMessage"), *translated);
        EXPECT_NE(*translated, QString::fromLatin1(key));
    }
    // The loop ended on the finalizing key, so its text is still displayed. The two literals pin
    // the actual English wording, which the comparison with the catalogue cannot do.
    EXPECT_EQ(text(screen, "stepMessage"), QStringLiteral("Finalizing..."));
    progress.update(QStringLiteral("sync_step_caching_sell_returns"), 0.95);
    EXPECT_EQ(text(screen, "stepMessage"), QStringLiteral("Caching Sell Returns"));
    holdBusiness_ = false;
    ASSERT_TRUE(waitUntil([&] { return onHome(); }));
}

// Covers the three outcomes: a known key gives its catalogue text, an absent key gives the
// fallback, and a key outside the known list is returned unchanged.
TEST(SyncStepMessages, RawFallbackOutsideTheKnownKeys)
{
    QWidget place;
    const S& s = S::of(&place);
    const QStringList known{QStringLiteral("sync_step_caching_sell_returns")};
    EXPECT_EQ(syncStepMessage(s, known, QStringLiteral("sync_step_caching_sell_returns"), {}), QStringLiteral("Caching Sell Returns"));
    EXPECT_EQ(syncStepMessage(s, known, std::nullopt, QStringLiteral("fallback")), QStringLiteral("fallback"));
    EXPECT_EQ(syncStepMessage(s, known, QStringLiteral("sync_label_idle"), {}), QStringLiteral("sync_label_idle"))
        << "catalogue keys outside the known ones stay raw";
}

// Asking twice with the same index, progress and size must give the same point, so a repaint
// cannot make dots jump. At full progress y has to lie in [0, 600) for this size, and x may have
// drifted by at most 60 from its start.
TEST(MinimalParticlePainter, DotsKeepTheirPlacesAndRiseWithinTheLayer)
{
    const QSizeF size(800, 600);
    for (int i = 0; i < 8; ++i) {
        const QPointF start = MinimalParticlePainter::dotPosition(i, 0.0, size);
        EXPECT_EQ(start, MinimalParticlePainter::dotPosition(i, 0.0, size));
        const QPointF later = MinimalParticlePainter::dotPosition(i, 1.0, size);
        EXPECT_GE(later.y(), 0.0);
        EXPECT_LT(later.y(), size.height());
        EXPECT_LE(std::abs(later.x() - start.x()), 60.0);
    }
}

} // namespace

namespace {

// MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_feature_sync --gtest_filter=*Screenshots*
TEST_F(SyncScreenTest, Screenshots)
{
    // The directory must already exist, as QPixmap::save creates none.
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the screen";
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    struct Shot {
        const char* language;
        bool dark;
    };
    for (const Shot shot : {Shot{"en", false}, Shot{"en", true}, Shot{"ar", false}, Shot{"ar", true}, Shot{"es", false},
                            Shot{"fr", false}, Shot{"hi", false}, Shot{"pt", false}, Shot{"zh", false}}) {
        AppTheme::apply(*app, shot.dark);
        const QLocale locale(QString::fromLatin1(shot.language));
        // Locale, direction and theme are set before open(), so each screen is built with them;
        // Arabic turns the layout right to left.
        QLocale::setDefault(locale);
        host_.setLocale(locale);
        host_.setLayoutDirection(locale.textDirection());
        holdBusiness_ = true;
        open();
        // The condition is never true, so this is a plain 600 ms wait that lets the screen reach
        // its held step and paint before it is grabbed.
        waitUntil([] { return false; }, 600);
        host_.grab().save(QStringLiteral("%1/sync_%2_%3.png").arg(out, QString::fromLatin1(shot.language),
                                                                  shot.dark ? QStringLiteral("dark") : QStringLiteral("light")));
        // Each run is released and followed to the home page before the next shot, so two runs do
        // not overlap.
        holdBusiness_ = false;
        waitUntil([&] { return onHome(); }, 5000);
    }
    // The default locale is shared by the whole process, and the other tests compare English
    // texts.
    QLocale::setDefault(QLocale(QLocale::English));
}

} // namespace
