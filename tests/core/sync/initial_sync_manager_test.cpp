/*
 * Runs InitialSyncManager against a registry of fake steps and checks what a till's first sync
 * downloads, skips, retries and records. The InitialSyncTest fixture feeds the manager from its
 * own fields, so a test sets fields, registers steps, calls perform() and then compares the final
 * SyncProgress with two logs: the message keys that were announced and the steps whose bodies ran.
 * The manager is built from the fixture's provider, so options must be set before the first read
 * or followed by an invalidate. Stored settings such as the sync identity and download stamps link
 * one run to the next, and the quick-mode tests write them by hand first.
 */
#include "core/config/config_service.h"
#include "core/sync/initial_sync_manager.h"
#include "core/sync/sync_progress.h"
#include "core/utils/app_exception.h"
#include "sync_test_support.h"

#include <QJsonArray>

#include <mutex>

namespace {

// The lines logged while it is installed.
class StepLog : public LogOutput
{
public:
    // Takes the same mutex as matching(), so a line logged from another thread cannot change the
    // list while it is being searched.
    void write(const QStringList& lines) override
    {
        std::lock_guard lock(mutex_);
        lines_ += lines;
    }
    // Gives the trimmed text after the first occurrence of the marker in each line and skips lines
    // without it. With the marker "SUCCESS: ", a line ending in "SUCCESS: step1" yields "step1".
    QStringList matching(const QString& marker) const
    {
        std::lock_guard lock(mutex_);
        QStringList found;
        for (const QString& line : lines_) {
            const qsizetype at = line.indexOf(marker);
            if (at >= 0)
                found << line.mid(at + marker.size()).trimmed();
        }
        return found;
    }

private:
    // Mutable because matching() is const and still has to lock.
    mutable std::mutex mutex_;
    QStringList lines_;
};

// The base URL set here is the first part of the identity string that the quick-mode tests store
// and expect back, so the two must change together.
class TestConfig : public ConfigService
{
public:
    TestConfig() { setState({{ConfigService::kBaseUrl, QStringLiteral("https://pos.example.test")}}); }
};

// Both keys are present even when a list is empty. The case of a profile without the keys is
// covered by passing a bare QJsonObject instead.
QJsonObject profile(QStringList permissions, QStringList roles = {})
{
    return QJsonObject{{QStringLiteral("permissions"), QJsonArray::fromStringList(permissions)},
                       {QStringLiteral("roles"), QJsonArray::fromStringList(roles)}};
}

// The callbacks registered in SetUp() capture this and read the fields when they are called, not
// when they are registered. A test can therefore change the profile, user, locations or product
// count between two runs without registering anything again.
class InitialSyncTest : public SyncFixture
{
protected:
    // ClearingIsRetriedWhileTheDatabaseIsLockedAndKeepsQueuedRows calls this again within one
    // test, after emptying the registry. Without that emptying the Business step would be
    // registered twice.
    void SetUp() override
    {
        SyncFixture::SetUp();
        container_.overrideWith(configServiceProvider, std::unique_ptr<ConfigService>(new TestConfig));
        container_.keepAlive(syncProgressProvider, &owner_);
        progressSub_ = container_.listen<SyncProgressNotifier>(syncProgressProvider, [this](SyncProgressNotifier& n) {
            // Records changes of key, not each progress update: a, a, b, a is kept as a, b, a.
            // This lets a test compare the whole sequence however often the percentage moves
            // within one step.
            if (published_.isEmpty() || published_.last() != n.state().messageKey)
                published_ << n.state().messageKey;
        });
        // A reference into the registry, so the assignments below configure the registry itself.
        auto& sources = registry_.engine;
        // A copy: this QCoro moves from a non-const lvalue given to co_return.
        sources.permissionProfile = [this](Ref&) -> QCoro::Task<QJsonObject> { co_return QJsonObject(profile_); };
        sources.signedInUserId = [this](Ref&) { return std::optional<qint64>(userId_); };
        // Stands for the stored catalogue: with the default of 0 products this condition fails and
        // a run is a full one.
        registry_.addQuickModeCondition([this](Ref&) -> QCoro::Task<bool> { co_return localProducts_ > 0; });
        // The empty rights list means the step runs for everyone, even a user with no permissions.
        // Its 0.10 is the percentage a run is expected to stop at when this step fails.
        registry_.addInitialSyncStep({InitialSyncPhase::Business, QStringLiteral("sync_step_fetching_business"), 0.10, {},
                                      [this](Ref&, InitialSyncRun& run) -> QCoro::Task<void> {
                                          // Polls in short sleeps rather than blocking, so the
                                          // event loop keeps turning, the manager's time bound can
                                          // expire, and clearing the flag lets an abandoned step
                                          // end.
                                          while (businessHangs_)
                                              co_await sleepFor(5);
                                          if (businessFails_)
                                              throw AppException(QStringLiteral("Business profile unavailable"));
                                          // This id is the middle part of the sync identity, the
                                          // "1" between the base URL and the user id.
                                          run.businessId = 1;
                                          // Copied from the fixture on every run; an empty array
                                          // here is what makes the register check drop out.
                                          run.locations = locations_;
                                          co_return;
                                      }});
    }

    // The step only notes its key in ran_. Comparing ran_ with published_ tells apart a step that
    // was announced from one whose body was really entered.
    void registerMasterData(const QString& key, double pct, QStringList rights)
    {
        registry_.addInitialSyncStep({InitialSyncPhase::FirstGroup, key, pct, rights,
                                      [this, key](Ref&, InitialSyncRun&) -> QCoro::Task<void> {
                                          ran_ << key;
                                          // Needed although it returns nothing: it is the only
                                          // coroutine keyword in this lambda, and without it the
                                          // body would be a plain function that never returns its
                                          // Task.
                                          co_return;
                                      }});
    }

    // The catalogue's download, as the products register it.
    void registerCatalogue(std::function<QCoro::Task<bool>(Ref&, InitialSyncRun&)> incremental,
                           std::function<QCoro::Task<void>(Ref&, InitialSyncRun&)> full)
    {
        // The catalogue step has two bodies instead of one: incremental answers whether the
        // changes could be caught up, and full downloads everything. A test may pass {} for the
        // one its run should not reach.
        InitialSyncStep step;
        step.phase = InitialSyncPhase::Downloads;
        step.key = QStringLiteral("sync_step_fetching_products");
        step.pct = 0.90;
        step.rights = {QStringLiteral("product.view")};
        step.catalogue = true;
        step.incremental = std::move(incremental);
        step.full = std::move(full);
        registry_.addInitialSyncStep(std::move(step));
    }

    // Blocks in a nested event loop until the run ends, then returns the published state. A failed
    // run is therefore seen through hasError, not as an exception in the test.
    SyncProgress perform()
    {
        QCoro::waitFor(container_.read(managerProvider_).perform());
        return container_.read(syncProgressProvider).state();
    }
    bool quickMode() { return container_.read(managerProvider_).dataRefresher(), lastRunQuick_; }

    QObject owner_;
    ProviderSubscription progressSub_;
    // Message keys in the order they were announced, without immediate repeats.
    QStringList published_;
    // What the step bodies noted about themselves, in the order they ran.
    QStringList ran_;
    QJsonObject profile_;
    // The last part of the sync identity; changing it makes a stored identity belong to someone
    // else.
    qint64 userId_ = 7;
    qint64 localProducts_ = 0;
    bool businessFails_ = false;
    bool businessHangs_ = false;
    bool lastRunQuick_ = false;
    QJsonArray locations_{QJsonObject{{QStringLiteral("id"), 1}}};
    // Read once when the fixture is built and then fixed, so a stamp written by the manager can be
    // compared for equality with this time, and an age in hours is exact.
    QDateTime now_ = QDateTime::currentDateTime();
    // Far longer than the ordinary steps here take, so only the tests that shorten it reach the
    // bound.
    std::chrono::milliseconds stepTimeout_ = std::chrono::seconds(30);
    // The lambda reads stepTimeout_ when the manager is built, so a new value has no effect on a
    // manager that already exists. The small retry delay and the zero pause keep the runs short,
    // while the clock is called anew for each reading.
    const Provider<InitialSyncManager> managerProvider_{QStringLiteral("testInitialSync"), [this](Ref& ref) {
        InitialSyncManager::Options options;
        options.clock = [this] { return now_; };
        options.dbRetryDelayMs = 5;
        options.completedPauseMs = 0;
        options.stepTimeout = stepTimeout_;
        return std::make_unique<InitialSyncManager>(ref, options);
    }};
};

// profile_ is left as an empty object, so the units step is passed over without being announced:
// its key is missing from the exact list below, yet the percentage still ends at 1.0.
TEST_F(InitialSyncTest, AUserWithoutPermissionsStillReachesCompletion)
{
    registerMasterData(QStringLiteral("sync_step_fetching_units"), 0.20, {QStringLiteral("unit.view")});
    const SyncProgress end = perform();
    EXPECT_FALSE(end.hasError);
    EXPECT_EQ(end.messageKey, QStringLiteral("sync_step_completed"));
    EXPECT_DOUBLE_EQ(end.percentage, 1.0);
    EXPECT_TRUE(ran_.isEmpty());
    EXPECT_EQ(published_, (QStringList{QStringLiteral("sync_step_fetching_permissions"),
                                       QStringLiteral("sync_step_fetching_business"),
                                       QStringLiteral("sync_step_initializing_local"), QStringLiteral("sync_step_finalizing"),
                                       QStringLiteral("sync_step_completed")}));
}

// The steps are registered out of order on purpose, at 0.45, 0.20 and 0.30, and must run as 0.20,
// 0.30, 0.45. The register step is added last but belongs to an earlier phase, so it comes first.
TEST_F(InitialSyncTest, ARegisteredStepRunsInItsPlaceAndOrder)
{
    profile_ = profile({}, {QStringLiteral("Admin")});
    registerMasterData(QStringLiteral("sync_step_fetching_roles"), 0.45, {QStringLiteral("roles.view")});
    registerMasterData(QStringLiteral("sync_step_fetching_units"), 0.20, {QStringLiteral("unit.view")});
    registerMasterData(QStringLiteral("sync_step_fetching_brands"), 0.30, {QStringLiteral("brand.view")});
    registry_.addInitialSyncStep({InitialSyncPhase::Register, QStringLiteral("sync_step_checking_register"), 0.12,
                                  {}, [this](Ref&, InitialSyncRun&) -> QCoro::Task<void> {
                                      ran_ << QStringLiteral("register");
                                      co_return;
                                  }});
    perform();
    EXPECT_EQ(ran_, (QStringList{QStringLiteral("register"), QStringLiteral("sync_step_fetching_units"),
                                 QStringLiteral("sync_step_fetching_brands"), QStringLiteral("sync_step_fetching_roles")}));
    EXPECT_LT(published_.indexOf(QStringLiteral("sync_step_checking_register")),
              published_.indexOf(QStringLiteral("sync_step_initializing_local")));
}

// The register check is for a user who may sell, in a business with a
// location; its step needs no rights of its own for that.
TEST_F(InitialSyncTest, TheRegisterCheckNeedsTheRightToSellAndALocation)
{
    struct Case {
        const char* name;
        QStringList permissions;
        QStringList roles;
        bool withLocation;
        bool runs;
    };
    // The third row holds sell rights other than sell.create, which shows that the check looks for
    // that one right and not for the whole sell group. The last row has the right but no location.
    const Case cases[] = {
        {"may sell", {"sell.create"}, {}, true, true},
        {"administrator", {}, {"Admin"}, true, true},
        {"views sales only", {"sell.view", "sell.update"}, {}, true, false},
        {"no rights", {}, {}, true, false},
        {"may sell, no location", {"sell.create"}, {}, false, false},
    };
    registry_.addInitialSyncStep({InitialSyncPhase::Register, QStringLiteral("sync_step_checking_register"), 0.12, {},
                                  [this](Ref&, InitialSyncRun&) -> QCoro::Task<void> {
                                      ran_ << QStringLiteral("register");
                                      co_return;
                                  }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one registry and both logs, so what the previous run left must go before
        // the next one is judged.
        ran_.clear();
        published_.clear();
        profile_ = profile(c.permissions, c.roles);
        // Takes effect through the Business step, which hands locations_ to the run before the
        // register phase.
        locations_ = c.withLocation ? QJsonArray{QJsonObject{{QStringLiteral("id"), 1}}} : QJsonArray{};
        EXPECT_EQ(perform().messageKey, QStringLiteral("sync_step_completed"));
        EXPECT_EQ(ran_.contains(QStringLiteral("register")), c.runs);
        // A step that does not run must not flash up on the sync page either.
        EXPECT_EQ(published_.contains(QStringLiteral("sync_step_checking_register")), c.runs);
    }
}

TEST_F(InitialSyncTest, RightsFollowTheProfile)
{
    struct Case {
        QStringList permissions;
        QStringList roles;
        QStringList rights;
        bool granted;
    };
    // A name ending in ".*" matches a whole group up to the dot, so "expense.*" covers expense.add
    // but not expenses.add. Other names must match exactly, one match out of several is enough,
    // the Admin role holds everything, and an empty list of rights is granted to everybody.
    const Case cases[] = {
        {{"purchase.update"}, {}, {"purchase.*"}, true},
        {{"purchase.update"}, {}, {"purchase.view"}, false},
        {{"expense.add"}, {}, {"expense.*"}, true},
        {{"expenses.add"}, {}, {"expense.*"}, false},
        {{"user.create"}, {}, {"tax_rate.view", "user.create"}, true},
        {{"sell.create"}, {}, {"sell.view"}, false},
        {{}, {"Admin"}, {"tax_rate.view"}, true},
        {{}, {"Cashier"}, {"tax_rate.view"}, false},
        {{}, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.permissions + c.roles + c.rights).join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(InitialSyncPermissions::fromProfile(profile(c.permissions, c.roles)).anyOf(c.rights), c.granted);
    }
    const auto counted = InitialSyncPermissions::fromProfile(profile({QStringLiteral("a.b"), QStringLiteral("c.d")}));
    EXPECT_EQ(counted.permissionCount, 2);
    EXPECT_FALSE(counted.admin);
    // A profile without a roles key must not be taken for an administrator.
    EXPECT_FALSE(InitialSyncPermissions::fromProfile(QJsonObject{}).admin);
}

// A step runs only for a user who holds one of the rights it names: each of
// the program's steps, by its key, with a profile missing its rights and one
// holding them.
TEST_F(InitialSyncTest, AStepWhoseRightsAreMissingDoesNotRun)
{
    struct Case {
        const char* key;
        QStringList rights;
        QStringList missing; // a profile without them
        QStringList holding;
    };
    // The missing rights are near misses: users.view against user.*, and user.view against
    // user.create. In the last row user.view does let the users step run, which is why the checks
    // below ask about one key and not for an empty log.
    const Case cases[] = {
        {"sync_step_fetching_units", {"unit.view"}, {"unit.create"}, {"unit.view"}},
        {"sync_step_fetching_users", {"user.*"}, {"users.view"}, {"user.update"}},
        {"sync_step_fetching_agents", {"user.create"}, {"user.view"}, {"user.create"}},
    };
    // All steps are registered before the first run, so each case also runs with the other steps
    // present.
    for (const Case& c : cases)
        registerMasterData(QString::fromLatin1(c.key), 0.2, c.rights);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        ran_.clear();
        published_.clear();
        profile_ = profile(c.missing);
        EXPECT_EQ(perform().messageKey, QStringLiteral("sync_step_completed"));
        EXPECT_FALSE(ran_.contains(key));
        EXPECT_FALSE(published_.contains(key));
        ran_.clear();
        profile_ = profile(c.holding);
        perform();
        EXPECT_TRUE(ran_.contains(key));
    }
}

// A run of changes only needs the same identity, a full download within a day
// and a stored catalogue. It opens the till on that catalogue: the products'
// changes are fetched afterwards, never while the sync page is shown.
TEST_F(InitialSyncTest, QuickModeNeedsTheSameIdentityARecentFullDownloadAndLocalProducts)
{
    // ageMs is how long ago the last full download was, counted back from the fixed clock; user is
    // who signs in now, while the stored identity always names user 7.
    struct Case {
        const char* name;
        qint64 ageMs;
        qint64 products;
        qint64 user;
        bool quick;
    };
    const qint64 hour = 3600000;
    // The first row meets every condition and each other row breaks exactly one. The age limit is
    // exclusive: 23 hours is 82800000 ms and still quick, 24 hours is 86400000 ms and already too
    // old.
    const Case cases[] = {
        {"23 hours, products, same user", 23 * hour, 5, 7, true},
        {"24 hours", 24 * hour, 5, 7, false},
        {"no local products", 23 * hour, 0, 7, false},
        {"another user", 23 * hour, 5, 8, false},
    };
    profile_ = profile({QStringLiteral("product.view")});
    int incremental = 0;
    int full = 0;
    // The callbacks check the mode they are called in: incremental must still see quickMode set
    // when it runs after perform() has returned, and full must see it cleared.
    registerCatalogue(
        [&](Ref&, InitialSyncRun& run) -> QCoro::Task<bool> {
            EXPECT_TRUE(run.quickMode);
            ++incremental;
            co_return true;
        },
        [&](Ref&, InitialSyncRun& run) -> QCoro::Task<void> {
            EXPECT_FALSE(run.quickMode);
            ++full;
            co_return;
        });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        incremental = full = 0;
        // Written again for each case, because a completed run stores its own identity and a full
        // one its own stamp. Without this a case would start from what the one before it left.
        QCoro::waitFor(settings().setValue(InitialSyncManager::kSyncIdentityKey,
                                           QStringLiteral("https://pos.example.test|1|7")));
        QCoro::waitFor(settings().setIntValue(FullDataRefresher::kLastFullDownloadKey, now_.toMSecsSinceEpoch() - c.ageMs));
        localProducts_ = c.products;
        userId_ = c.user;
        EXPECT_EQ(perform().messageKey, QStringLiteral("sync_step_completed"));
        InitialSyncManager& manager = container_.read(managerProvider_);
        EXPECT_EQ(incremental, 0) << "the sync page never waits for the catalogue's changes";
        EXPECT_EQ(full, c.quick ? 0 : 1);
        EXPECT_EQ(published_.contains(QStringLiteral("sync_step_fetching_products")), !c.quick);
        // Only a quick run owes a catch-up; a full run has already fetched the products.
        EXPECT_EQ(manager.productCatchUpPending(), c.quick);
        // Also called after full runs, where nothing is pending: it must then answer true without
        // calling incremental.
        EXPECT_TRUE(QCoro::waitFor(manager.catchUpProducts()));
        EXPECT_EQ(incremental, c.quick ? 1 : 0);
        EXPECT_FALSE(manager.productCatchUpPending()) << "caught up once";
        // The identity follows the signed-in user, so after the last case it ends in 8 and the
        // stored 7 has been replaced.
        const auto identity = QCoro::waitFor(settings().getValue(InitialSyncManager::kSyncIdentityKey));
        EXPECT_EQ(identity, QStringLiteral("https://pos.example.test|1|%1").arg(c.user));
        published_.clear();
    }
}

// Changes that cannot be fetched after the till opened bring the whole
// catalogue instead, still in the background, and stamp it.
TEST_F(InitialSyncTest, QuickProductSyncThatCannotCatchUpDownloadsEverythingAndStampsIt)
{
    profile_ = profile({QStringLiteral("product.view")});
    QCoro::waitFor(settings().setValue(InitialSyncManager::kSyncIdentityKey, QStringLiteral("https://pos.example.test|1|7")));
    // One second old, with the same identity and three local products: every condition for quick
    // mode holds, so perform() leaves the catalogue for later.
    QCoro::waitFor(settings().setIntValue(FullDataRefresher::kLastFullDownloadKey, now_.toMSecsSinceEpoch() - 1000));
    localProducts_ = 3;
    int full = 0;
    // Answering false means the changes could not be caught up, which sends catchUpProducts() on
    // to the full body.
    registerCatalogue([](Ref&, InitialSyncRun&) -> QCoro::Task<bool> { co_return false; },
                      [&](Ref&, InitialSyncRun& run) -> QCoro::Task<void> {
                          EXPECT_EQ(run.locations, locations_) << "the run's locations are kept for afterwards";
                          ++full;
                          co_return;
                      });
    EXPECT_EQ(perform().messageKey, QStringLiteral("sync_step_completed"));
    EXPECT_EQ(full, 0);
    // Still unset after the quick run: the product stamp may only appear once a whole catalogue
    // has been fetched.
    EXPECT_FALSE(QCoro::waitFor(settings().getIntValue(FullDataRefresher::kLastFullProductSyncKey)).has_value());
    EXPECT_TRUE(QCoro::waitFor(container_.read(managerProvider_).catchUpProducts()));
    EXPECT_EQ(full, 1);
    // Equality is possible because the manager's clock returns the fixed now_.
    EXPECT_EQ(QCoro::waitFor(settings().getIntValue(FullDataRefresher::kLastFullProductSyncKey)),
              now_.toMSecsSinceEpoch());
}

// A run that failed leaves nothing to catch up: the next run downloads in full.
TEST_F(InitialSyncTest, AFailedQuickRunLeavesNoCatchUp)
{
    profile_ = profile({QStringLiteral("product.view")});
    QCoro::waitFor(settings().setValue(InitialSyncManager::kSyncIdentityKey, QStringLiteral("https://pos.example.test|1|7")));
    QCoro::waitFor(settings().setIntValue(FullDataRefresher::kLastFullDownloadKey, now_.toMSecsSinceEpoch() - 1000));
    localProducts_ = 3;
    // The quick-mode conditions hold and incremental would succeed, so the failing Business step
    // is the only reason why nothing may be pending afterwards.
    registerCatalogue([](Ref&, InitialSyncRun&) -> QCoro::Task<bool> { co_return true; }, {});
    businessFails_ = true;
    EXPECT_TRUE(perform().hasError);
    EXPECT_FALSE(container_.read(managerProvider_).productCatchUpPending());
}

TEST_F(InitialSyncTest, RecordsADownloadLeftOutAreNamedInTheResult)
{
    profile_ = profile({QStringLiteral("product.view")});
    const QString left = QStringLiteral("product 2 'Tea' (SKU T-2): Error reading key 'enableStock': expected a bool");
    // No local products are set, so the run is a full one and the empty incremental body is not
    // reached. The step reports the record through the run instead of throwing, which keeps the
    // run a success.
    registerCatalogue({}, [&](Ref&, InitialSyncRun& run) -> QCoro::Task<void> {
        run.skippedRecords << left;
        co_return;
    });
    perform();
    const SyncProgress progress = container_.read(syncProgressProvider).state();
    EXPECT_FALSE(progress.hasError) << "the rest of the catalogue came";
    EXPECT_EQ(progress.messageKey, QStringLiteral("sync_step_completed"));
    EXPECT_EQ(progress.skippedRecords, QStringList{left});
}

// The first attempt throws and the second succeeds: two attempts in all, with the retry announced
// under its own key, and no trace of the first failure in the result.
TEST_F(InitialSyncTest, AFailedDownloadIsRetriedOnceAtTheEnd)
{
    profile_ = profile({QStringLiteral("unit.view")});
    int attempts = 0;
    registry_.addInitialSyncStep({InitialSyncPhase::FirstGroup, QStringLiteral("sync_step_fetching_units"), 0.20,
                                  {QStringLiteral("unit.view")}, [&](Ref&, InitialSyncRun&) -> QCoro::Task<void> {
                                      if (++attempts == 1)
                                          throw AppException(QStringLiteral("units timed out"));
                                      co_return;
                                  }});
    const SyncProgress end = perform();
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(published_.contains(QStringLiteral("sync_step_retrying_failed")));
    EXPECT_FALSE(end.hasError);
    EXPECT_EQ(end.messageKey, QStringLiteral("sync_step_completed"));
}

// A failure of the Business step is critical and ends the whole run, unlike that of a download.
// The percentage stays at the step's own 0.10, and the details wrap the exception's message with
// the step's key.
TEST_F(InitialSyncTest, ABusinessProfileThatCannotBeLoadedEndsTheRunInError)
{
    businessFails_ = true;
    const SyncProgress end = perform();
    EXPECT_TRUE(end.hasError);
    EXPECT_EQ(end.messageKey, QStringLiteral("sync_failedTitle"));
    EXPECT_EQ(end.errorMessageKey, QStringLiteral("sync_error_prefix"));
    EXPECT_DOUBLE_EQ(end.percentage, 0.10);
    EXPECT_EQ(end.errorDetails, QStringLiteral("Exception: Critical sync step 'sync_step_fetching_business' failed: "
                                               "Business profile unavailable"));
    EXPECT_FALSE(QCoro::waitFor(settings().getValue(InitialSyncManager::kSyncIdentityKey)).has_value())
        << "a failed run writes no identity";
}

TEST_F(InitialSyncTest, ClearingIsRetriedWhileTheDatabaseIsLockedAndKeepsQueuedRows)
{
    // Queued once, before the loop: both passes expect to find this row in run.unsent, so that
    // clearing can spare what the server has not received.
    const qint64 unsent = queue(QStringLiteral("Customer"), 42);
    Q_UNUSED(unsent);
    // Three attempts are allowed. Locked twice, the third attempt succeeds; locked three times,
    // the third fails too and the run ends in error. Both give 3 attempts, since min(2 + 1, 3) and
    // min(3 + 1, 3) are equal, so only hasError tells them apart.
    for (int lockedTimes : {2, 3}) {
        SCOPED_TRACE(lockedTimes);
        int attempts = 0;
        bool keptCustomer = false;
        // Emptied before SetUp() fills it again; otherwise the clearing step of the first pass
        // would remain and write to variables that no longer exist.
        registry_ = SyncRegistry{};
        SetUp();
        registry_.addInitialSyncStep({InitialSyncPhase::Clearing, QStringLiteral("customers"), 0, {},
                                      [&, lockedTimes](Ref&, InitialSyncRun& run) -> QCoro::Task<void> {
                                          keptCustomer = run.unsent.contains(QStringLiteral("Customer"), 42);
                                          if (++attempts <= lockedTimes)
                                              throw AppException(QStringLiteral("database is locked"));
                                          co_return;
                                      }});
        // Both are dropped so that the next perform() builds a manager from the registry filled
        // above and not from the one of the previous pass.
        container_.invalidate(managerProvider_);
        container_.invalidate(syncRegistryProvider);
        const SyncProgress end = perform();
        EXPECT_TRUE(keptCustomer);
        EXPECT_EQ(attempts, std::min(lockedTimes + 1, 3));
        EXPECT_EQ(end.hasError, lockedTimes >= 3);
    }
}

TEST_F(InitialSyncTest, DownloadsRunFourAtATime)
{
    profile_ = profile({}, {QStringLiteral("Admin")});
    int running = 0;
    int most = 0;
    QList<int> groupStarts;
    for (int i = 0; i < 8; ++i) {
        registry_.addInitialSyncStep({InitialSyncPhase::FirstGroup, QStringLiteral("step%1").arg(i), 0.2 + i * 0.01, {},
                                      [&](Ref&, InitialSyncRun&) -> QCoro::Task<void> {
                                          // Counted before the sleep and released after it, so the
                                          // steps overlap while they are suspended. Plain integers
                                          // are enough because the coroutines take turns on one
                                          // thread.
                                          most = std::max(most, ++running);
                                          co_await sleepFor(10);
                                          --running;
                                      }});
    }
    perform();
    // Equality proves two things with eight steps waiting: the limit is kept, and it is really
    // used rather than the steps running one by one.
    EXPECT_EQ(most, 4) << "never more than four downloads at once";
}

TEST_F(InitialSyncTest, EachBatchedStepIsLoggedUnderItsOwnKey)
{
    auto log = std::make_shared<StepLog>();
    LoggingService::addOutputForTesting(log);
    profile_ = profile({}, {QStringLiteral("Admin")});
    QStringList keys;
    for (int i = 0; i < 6; ++i) {
        const QString key = QStringLiteral("sync_step_batched_%1").arg(i);
        keys << key;
        // Every step suspends, so the batch runner has left its loop before any ends;
        // the odd ones fail, so they are also retried under their own key.
        registry_.addInitialSyncStep({InitialSyncPhase::FirstGroup, key, 0.2 + i * 0.01, {},
                                      [i, attempts = std::make_shared<int>(0)](Ref&, InitialSyncRun&) -> QCoro::Task<void> {
                                          // Later steps sleep less, from 10 ms for the first down
                                          // to 5 ms for the sixth, so the order in which they end
                                          // differs from the order in which they started. A key
                                          // taken from the wrong step would then show up in the
                                          // log.
                                          co_await sleepFor(5 + (5 - i));
                                          if (i % 2 == 1 && ++*attempts == 1)
                                              throw AppException(QStringLiteral("step failed"));
                                      }});
    }
    perform();
    // Taken out before the checks; the lines already collected stay in log, which this test still
    // holds.
    LoggingService::addOutputForTesting(nullptr);

    const QStringList succeeded = log->matching(QStringLiteral("[Initial Sync] SUCCESS: "));
    const QStringList failed = log->matching(QStringLiteral("[Initial Sync] FAILED: "));
    const QStringList retried = log->matching(QStringLiteral("[Initial Sync] SUCCESS on retry: "));
    for (int i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i].toStdString());
        if (i % 2 == 0) {
            EXPECT_EQ(succeeded.count(keys[i]), 1);
        } else {
            // Compared by prefix, as the failure line may go on after the key, while the success
            // lines must be the key alone.
            EXPECT_TRUE(std::any_of(failed.begin(), failed.end(), [&](const QString& l) { return l.startsWith(keys[i]); }));
            EXPECT_EQ(retried.count(keys[i]), 1);
        }
    }
}

TEST_F(InitialSyncTest, DownloadsThatFailAgainOnRetryEndTheRunAsAFailureNamingThem)
{
    profile_ = profile({}, {QStringLiteral("Admin")});
    // Both steps fail on each attempt, so the retry does not help. They share the percentage 0.2,
    // and the result is expected to name them in the order they were registered.
    for (const char* key : {"sync_step_fetching_units", "sync_step_fetching_taxes"})
        registry_.addInitialSyncStep({InitialSyncPhase::FirstGroup, QString::fromLatin1(key), 0.2, {},
                                      [](Ref&, InitialSyncRun&) -> QCoro::Task<void> {
                                          co_await sleepFor(1);
                                          throw AppException(QStringLiteral("The connection errored"));
                                      }});
    registerMasterData(QStringLiteral("sync_step_fetching_brands"), 0.30, {QStringLiteral("brand.view")});
    const SyncProgress end = perform();
    EXPECT_TRUE(end.hasError);
    EXPECT_EQ(end.messageKey, QStringLiteral("sync_failedTitle"));
    EXPECT_EQ(end.errorMessageKey, QStringLiteral("sync_error_prefix"));
    EXPECT_EQ(end.failedSteps, (QStringList{QStringLiteral("sync_step_fetching_units"), QStringLiteral("sync_step_fetching_taxes")}));
    EXPECT_FALSE(published_.contains(QStringLiteral("sync_step_completed")));
    EXPECT_TRUE(ran_.contains(QStringLiteral("sync_step_fetching_brands"))) << "the other downloads still ran";
    EXPECT_FALSE(QCoro::waitFor(settings().getValue(InitialSyncManager::kSyncIdentityKey)).has_value())
        << "the next run downloads everything again";
    // With neither identity nor stamp written, the next run cannot meet the conditions for quick
    // mode.
    EXPECT_FALSE(QCoro::waitFor(settings().getIntValue(FullDataRefresher::kLastFullDownloadKey)).has_value());
}

// A slow download that keeps storing (a large catalogue on a slow till)
// outlasts the bound and still counts, once, as done.
TEST_F(InitialSyncTest, AStepThatKeepsStoringIsWaitedForBeyondItsBound)
{
    // Set before perform() first reads the provider, since the manager takes its bound when it is
    // built.
    stepTimeout_ = std::chrono::milliseconds(400);
    profile_ = profile({}, {QStringLiteral("Admin")});
    auto runs = std::make_shared<int>(0);
    registry_.addInitialSyncStep({InitialSyncPhase::FirstGroup, QStringLiteral("sync_step_fetching_units"), 0.2, {},
                                  [this, runs](Ref&, InitialSyncRun&) -> QCoro::Task<void> {
                                      ++*runs;
                                      QElapsedTimer clock;
                                      clock.start();
                                      // Runs for 1200 ms, three times the bound of 400 ms, with a
                                      // write about every 20 ms.
                                      for (int page = 0; clock.elapsed() < 1200; ++page) {
                                          // This write is what sets the step apart from the
                                          // hanging one in the next test, which stores nothing and
                                          // is given up.
                                          co_await settings().setIntValue(QStringLiteral("test_page"), page);
                                          co_await sleepFor(20);
                                      }
                                  }});
    const SyncProgress end = perform();
    EXPECT_FALSE(end.hasError) << (end.errorDetails ? end.errorDetails->toStdString() : std::string());
    EXPECT_EQ(end.messageKey, QStringLiteral("sync_step_completed"));
    // A restart on retry would raise this to 2, so it also shows that the long step was never
    // counted as failed.
    EXPECT_EQ(*runs, 1) << "a step that was still storing was not started again";
}

TEST_F(InitialSyncTest, AStepThatNeverEndsIsGivenUpAfterItsBound)
{
    stepTimeout_ = std::chrono::milliseconds(150);
    profile_ = profile({}, {QStringLiteral("Admin")});
    // Shared with the step, so the test can release it after the run has given up on it and the
    // coroutine is still polling.
    auto hold = std::make_shared<bool>(true);
    registry_.addInitialSyncStep({InitialSyncPhase::FirstGroup, QStringLiteral("sync_step_fetching_units"), 0.2, {},
                                  [hold](Ref&, InitialSyncRun&) -> QCoro::Task<void> {
                                      while (*hold)
                                          co_await sleepFor(5);
                                  }});
    QElapsedTimer clock;
    clock.start();
    SyncProgress end = perform();
    EXPECT_TRUE(end.hasError);
    EXPECT_EQ(end.failedSteps, QStringList{QStringLiteral("sync_step_fetching_units")});
    // A loose ceiling, far above the bound of 150 ms, so that a slow machine does not fail the
    // test while an endless wait still would.
    EXPECT_LT(clock.elapsed(), 10000);

    // A critical step that hangs ends the run as well.
    *hold = false;
    businessHangs_ = true;
    container_.invalidate(managerProvider_);
    end = perform();
    EXPECT_TRUE(end.hasError);
    EXPECT_TRUE(end.errorDetails->contains(QStringLiteral("sync_step_fetching_business"))) << end.errorDetails->toStdString();
    businessHangs_ = false;
    // The steps poll every 5 ms, so 20 ms of event loop lets them see the cleared flags and finish
    // while the fixture they refer to still exists.
    pump(20); // the abandoned steps end
}

} // namespace
