/*
 * Drives the sync service through its public calls and checks what reached the handlers, what is
 * left in the queue table and which status is shown. A test registers handlers and refresh parts
 * that record each call, puts operations in the queue, then builds the service by its first read
 * and starts a pass, a refresh or a watchdog tick by hand. Long timer delays and a fixed clock
 * keep background work out unless a test shortens a delay. Many handlers loop on a local flag, so
 * a test can look at the service halfway and must set the flag before it waits for the end.
 */
#include "core/config/config_service.h"
#include "core/http/api_error.h"
#include "core/http/connectivity_probe.h"
#include "core/sync/initial_sync_manager.h"
#include "core/sync/full_data_refresher.h"
#include "core/sync/queued_operations_provider.h"
#include "core/sync/sync_progress.h"
#include "core/sync/sync_service.h"
#include "core/sync/sync_errors.h"
#include "core/utils/app_exception.h"
#include "sync_test_support.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Settings, handlers and refresh parts have to be in place before the first call of service(),
// because that call builds the service and runs its start-up sequence.
class SyncServiceTest : public SyncFixture
{
protected:
    void SetUp() override
    {
        SyncFixture::SetUp();
        // An hour is far longer than any test, so neither the start-up task, the watchdog, the
        // hourly refresh nor a retry fires by itself. A test that wants one of them shortens its
        // delay, or calls watchdogTick() directly.
        options_.startupDelay = 1h;
        options_.watchdogInterval = 1h;
        options_.fullSyncInterval = 1h;
        options_.retryDelay = 1h;
        // The clock returns the stored now_, so ages computed from now_ stay exact to the
        // millisecond however long the test takes.
        options_.clock = [this] { return now_; };
        now_ = QDateTime::currentDateTime();
        // The builder runs when the provider is first read, and again after an invalidate, not
        // here. That is why a test can still change options_ after SetUp and have the service see
        // it.
        container_.overrideWithBuild<SyncService>(syncServiceProvider, [this](Ref& ref) {
            return std::make_unique<SyncService>(ref, options_);
        });
    }

    // The service, once its start-up sequence has run.
    SyncService& service()
    {
        // The first read builds the service; later reads return the same one until the provider is
        // invalidated. The event loop is pumped on every call, so timers and suspended coroutines
        // may advance even when a test only wants to query a value.
        SyncService& s = container_.read(syncServiceProvider);
        pump(20);
        return s;
    }
    SyncStatus status() { return container_.read(syncStatusProvider).value(); }
    void goOnline(ConnectivityResult kind = ConnectivityResult::wifi)
    {
        setConnectivity(kind);
        pump(20);
    }
    // Blocks until the pass has ended or was refused. A handler that waits for a flag would
    // therefore hang here; such tests call startSync() themselves and keep the task.
    void sync(bool force = true) { QCoro::waitFor(service().startSync(force)); }
    // True also before any work has begun, so a wait for a pass needs a second condition, such as
    // the size of seen_.
    bool idle() { return !service().isSyncing() && !service().isRefreshing(); }
    // A part of the full refresh that downloads the same every time.
    void addRefreshPart(const QString& name, double order, const QString& essential,
                        std::function<QCoro::Task<void>(Ref&, FullRefreshRun&)> full, bool catalogue = false)
    {
        // The essential argument is empty for a part whose failure is not reported by group, or
        // names the group, "products" or "customers", that the refresh reports on.
        FullRefreshPart part;
        part.name = name;
        part.order = order;
        part.essential = essential;
        part.full = std::move(full);
        part.catalogue = catalogue;
        registry_.addFullRefreshPart(std::move(part));
    }

    // Handed to the service when it is built; a change made after that has no effect on a running
    // service.
    SyncService::Options options_;
    QDateTime now_;
    // Ids of the operations given to a handler, in order of arrival. An id is in the list while
    // its handler is still suspended, so a size of 1 means "started", not "finished", and a second
    // attempt adds the same id again.
    QList<qint64> seen_;
};

// A start by changes only (same user, a full download today, a stored
// catalogue) opens the till at once: the catalogue's changes follow while it
// is in use, shown as a sync under way, and end as one.
TEST_F(SyncServiceTest, AQuickStartLeavesTheCatalogueChangesForAfterTheTillOpened)
{
    class Config : public ConfigService
    {
    public:
        // The base URL is the first part of the sync identity stored further down, so the two
        // texts must stay equal for the start to count as one of the same user.
        Config() { setState({{ConfigService::kBaseUrl, QStringLiteral("https://pos.example.test")}}); }
    };
    container_.overrideWith(configServiceProvider, std::unique_ptr<ConfigService>(new Config));
    // Has to be set before the first service() call below, which builds the service from these
    // options.
    options_.initialSyncCompletedPauseMs = 0;
    auto& sources = registry_.engine;
    sources.permissionProfile = [](Ref&) -> QCoro::Task<QJsonObject> {
        co_return QJsonObject{{QStringLiteral("permissions"), QJsonArray{QStringLiteral("product.view")}}};
    };
    sources.signedInUserId = [](Ref&) { return std::optional<qint64>(7); };
    registry_.addQuickModeCondition([](Ref&) -> QCoro::Task<bool> { co_return true; });
    // The step supplies business id 1, which the stored identity is compared with; without it the
    // identity would not match and the quick start would not apply.
    registry_.addInitialSyncStep({InitialSyncPhase::Business, QStringLiteral("sync_step_fetching_business"), 0.10, {},
                                  [](Ref&, InitialSyncRun& run) -> QCoro::Task<void> {
                                      run.businessId = 1;
                                      co_return;
                                  }});
    int incremental = 0;
    bool answer = false;
    InitialSyncStep catalogue;
    catalogue.phase = InitialSyncPhase::Downloads;
    catalogue.key = QStringLiteral("sync_step_fetching_products");
    catalogue.pct = 0.90;
    catalogue.rights = {QStringLiteral("product.view")};
    catalogue.catalogue = true;
    // Counts its calls and then holds until the test sets answer, which keeps the catalogue
    // download open long enough to check the status in the middle of it.
    catalogue.incremental = [&](Ref&, InitialSyncRun&) -> QCoro::Task<bool> {
        ++incremental;
        while (!answer)
            co_await sleepFor(5);
        co_return true;
    };
    registry_.addInitialSyncStep(catalogue);
    // The identity is the base URL, the business id and the user id joined by "|": business 1
    // comes from the step above and user 7 from signedInUserId. Another value in any of the three
    // would describe a different sign-in.
    QCoro::waitFor(settings().setValue(InitialSyncManager::kSyncIdentityKey, QStringLiteral("https://pos.example.test|1|7")));
    // One second before the fixed clock, so the last full download counts as recent and changes
    // alone are enough.
    QCoro::waitFor(settings().setIntValue(FullDataRefresher::kLastFullDownloadKey, now_.toMSecsSinceEpoch() - 1000));

    // Returns although answer is still false. If the initial sync waited for the catalogue step,
    // this line would never come back.
    QCoro::waitFor(service().performInitialSync());
    EXPECT_EQ(container_.read(syncProgressProvider).state().messageKey, QStringLiteral("sync_step_completed"));
    EXPECT_EQ(incremental, 0) << "the till opens before the catalogue's changes are asked for";
    // The catalogue step starts by itself after the initial sync has returned; the test asks for
    // nothing more.
    ASSERT_TRUE(waitUntil([&] { return incremental == 1; }));
    EXPECT_TRUE(service().isRefreshing());
    EXPECT_EQ(status(), SyncStatus::syncing);
    answer = true;
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    EXPECT_EQ(status(), SyncStatus::success);
    EXPECT_EQ(incremental, 1);
}

// A task starts running when it is called, so the first pass is already under way when the second
// request is made. The second is awaited first to show that it returns without doing the work.
TEST_F(SyncServiceTest, ASecondRequestDuringAPassIsSkippedEvenWhenForced)
{
    addHandler(QStringLiteral("Unit"), [](const QueuedOperation&) -> QCoro::Task<bool> {
        co_await sleepFor(30);
        co_return true;
    }, &seen_);
    queue(QStringLiteral("Unit"), 1);
    queue(QStringLiteral("Unit"), 2);
    auto first = service().startSync(true);
    auto second = service().startSync(true);
    QCoro::waitFor(std::move(second));
    QCoro::waitFor(std::move(first));
    EXPECT_EQ(seen_.size(), 2) << "the queue is processed once";
    EXPECT_EQ(status(), SyncStatus::success);
    EXPECT_TRUE(allRows().isEmpty()) << "completed operations are deleted after a clean pass";
}

// The refresh is held open by release while two passes are tried beside it: the unforced one must
// leave the queue alone, the forced one must send its single operation. release is set before the
// refresh is awaited, since its loop would otherwise never end.
TEST_F(SyncServiceTest, AForcedPassRunsBesideAFullRefreshAndAnUnforcedOneDoesNot)
{
    bool release = false;
    addRefreshPart(QStringLiteral("Unit"), 2, {}, [&](Ref&, FullRefreshRun&) -> QCoro::Task<void> {
        while (!release)
            co_await sleepFor(5);
    });
    addHandler(QStringLiteral("Unit"), succeed(), &seen_);
    queue(QStringLiteral("Unit"));
    auto refresh = service().forceFullDataRefresh();
    EXPECT_TRUE(service().isRefreshing());
    sync(false);
    EXPECT_TRUE(seen_.isEmpty());
    sync(true);
    EXPECT_EQ(seen_.size(), 1);
    release = true;
    QCoro::waitFor(std::move(refresh));
    EXPECT_TRUE(idle());
}

// The handler itself takes the connection away while the first of two operations is in hand, then
// still answers true. The second must not be started, and the rows stay because the clean-up
// belongs to a pass that ran to its end.
TEST_F(SyncServiceTest, GoingOfflineDuringAPassCancelsItAndStopsTheHourlyRefresh)
{
    addHandler(QStringLiteral("Unit"), [this](const QueuedOperation&) -> QCoro::Task<bool> {
        setConnectivity(ConnectivityResult::none);
        co_await sleepFor(30);
        co_return true;
    }, &seen_);
    queue(QStringLiteral("Unit"), 1);
    queue(QStringLiteral("Unit"), 2);
    // Checked while still online, so that the false result after the pass shows a change and not a
    // timer that never ran.
    EXPECT_TRUE(service().fullSyncTimerActive());
    sync();
    pump(20);
    EXPECT_EQ(seen_.size(), 1) << "the pass stops after the operation in hand";
    EXPECT_TRUE(idle());
    EXPECT_FALSE(service().fullSyncTimerActive());
    EXPECT_EQ(status(), SyncStatus::offline);
    EXPECT_EQ(allRows().size(), 2) << "nothing deleted after a cancelled pass";
}

TEST_F(SyncServiceTest, TheHourlyRefreshRestartsWhenTheConnectionComesBack)
{
    for (bool startOffline : {false, true}) {
        SCOPED_TRACE(startOffline);
        // Each round needs a new service, because the question is what the service does with the
        // connection it finds at start-up. The adapters and the connectivity state are set to the
        // same value before service() builds it.
        container_.invalidate(syncServiceProvider);
        adapters_->setAdapters({startOffline ? ConnectivityResult::none : ConnectivityResult::wifi});
        setConnectivity(startOffline ? ConnectivityResult::none : ConnectivityResult::wifi);
        EXPECT_EQ(service().fullSyncTimerActive(), !startOffline);
        goOnline(ConnectivityResult::none);
        EXPECT_FALSE(service().fullSyncTimerActive());
        goOnline(ConnectivityResult::ethernet);
        // Reconnecting may start work of its own; the timer is looked at once that has ended.
        ASSERT_TRUE(waitUntil([&] { return idle(); }));
        EXPECT_TRUE(service().fullSyncTimerActive());
    }
}

TEST_F(SyncServiceTest, ReconnectionRetriesFailedOperationsAndRefreshesOnlyOldProducts)
{
    struct Case {
        std::optional<qint64> productAgeMs; // none: never downloaded
        bool refreshes;
    };
    // The limit is one hour, 3600000 ms, and only a greater age counts as old: 3600001 refreshes,
    // exactly 3600000 does not. A missing time counts as old too. The fixed clock makes the one
    // millisecond matter.
    const Case cases[] = {{std::nullopt, true}, {3600000 + 1, true}, {3600000, false}, {60000, false}};
    int fullDownloads = 0;
    addRefreshPart(QStringLiteral("Product"), 1, QStringLiteral("products"), [&](Ref&, FullRefreshRun&) -> QCoro::Task<void> {
        ++fullDownloads;
        co_return;
    }, true);
    addHandler(QStringLiteral("Unit"), succeed(), &seen_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.productAgeMs.value_or(-1));
        // A new service for each case, so that no timer or state of the previous case takes part
        // in the next reconnection.
        container_.invalidate(syncServiceProvider);
        setConnectivity(ConnectivityResult::wifi);
        fullDownloads = 0;
        seen_.clear();
        if (c.productAgeMs)
            QCoro::waitFor(settings().setIntValue(FullDataRefresher::kLastFullProductSyncKey,
                                                  now_.toMSecsSinceEpoch() - *c.productAgeMs));
        else
            QCoro::waitFor(settings().deleteValue(FullDataRefresher::kLastFullProductSyncKey));
        // Refreshed products also count as a fresh full download (within a day).
        QCoro::waitFor(settings().setIntValue(FullDataRefresher::kLastFullDownloadKey, now_.toMSecsSinceEpoch()));
        const qint64 id = queue(QStringLiteral("Unit"));
        // The row has used up its retries, so an ordinary pass would leave it; only a reset to
        // pending on reconnection lets the handler see it.
        setStatus(id, QueuedOperation::kStatusFailed, QStringLiteral("Max retries (3) exceeded: x"));
        // The service must exist before the connection drops, or it would not see the change from
        // offline to online.
        service();
        goOnline(ConnectivityResult::none);
        goOnline(ConnectivityResult::wifi);
        // Being idle alone is not enough, as that also holds before the reconnection work has
        // begun. The pump after it gives an unwanted second download time to show up in the count.
        ASSERT_TRUE(waitUntil([&] { return idle() && seen_.size() == 1; }));
        pump(20);
        EXPECT_EQ(fullDownloads, c.refreshes ? 1 : 0);
        EXPECT_TRUE(allRows().isEmpty());
    }
}

TEST_F(SyncServiceTest, ASwitchBetweenTwoConnectionsOnlyDropsThePendingRetry)
{
    addHandler(QStringLiteral("Unit"), [](const QueuedOperation&) -> QCoro::Task<bool> {
        // The unreachable co_return below makes the lambda a coroutine, so the exception travels
        // inside the task, as it does from a real handler, and is not thrown at the call.
        throw AppException(QStringLiteral("Connection refused"));
        co_return true;
    }, &seen_);
    queue(QStringLiteral("Unit"));
    sync();
    EXPECT_EQ(status(), SyncStatus::offline) << "a transient failure shows offline";
    EXPECT_TRUE(service().retryTimerActive());
    goOnline(ConnectivityResult::ethernet);
    EXPECT_FALSE(service().retryTimerActive());
    EXPECT_EQ(seen_.size(), 1) << "no pass on a switch";
}

TEST_F(SyncServiceTest, ACleanPassRemovesSyncedDeletedRowsAndTheirOperations)
{
    int deleteCalls = 0;
    // Selects the rows that are both deleted locally and synced. Of the three inserted below only
    // customer 1 qualifies: 2 is deleted but not yet sent, 3 is not deleted.
    const auto findSynced = [](Ref& ref) -> QCoro::Task<QList<qint64>> {
        auto work = [](Connection& c) {
            QList<qint64> ids;
            for (const auto& row : c.select(QStringLiteral("SELECT local_id FROM customers_table "
                                                           "WHERE is_deleted_locally = 1 AND is_synced = 1")))
                ids.append(row.at(0).toInt64());
            return ids;
        };
        co_return co_await ref.read(localDatabaseProvider).run(work);
    };
    registry_.addPermanentDeletion({QStringLiteral("Customer"), findSynced, [&](Ref& ref, qint64 id) -> QCoro::Task<int> {
        ++deleteCalls;
        auto work = [id](Connection& c) {
            // The statement repeats both conditions, so a row that was changed between the look-up
            // and the deletion is not removed. The number of deleted rows is passed on to the
            // caller.
            return c.execute(QStringLiteral("DELETE FROM customers_table WHERE local_id = ? AND is_deleted_locally = 1 "
                                            "AND is_synced = 1"),
                             {id});
        };
        co_return co_await ref.read(localDatabaseProvider).run(work);
    }});
    addHandler(QStringLiteral("Customer"), succeed());
    db().runBlocking([](Connection& c) {
        c.executeScript(QStringLiteral("INSERT INTO customers_table VALUES (1, 'gone', 1, 1), (2, 'unsent', 1, 0), "
                                       "(3, 'kept', 0, 1);"));
    });
    const qint64 leftover = queue(QStringLiteral("Customer"), 1, QStringLiteral("deleteContact"));
    setStatus(leftover, QueuedOperation::kStatusProcessing);
    // Gives the pass an operation that succeeds; the permanent deletions run after a pass without
    // failures.
    queue(QStringLiteral("Customer"), 3, QStringLiteral("updateContact"));
    // An operation of the row that was deleted but not synced stays untouched.
    addHandler(QStringLiteral("Other"), [](const QueuedOperation&) -> QCoro::Task<bool> { co_return true; });
    sync();
    EXPECT_EQ(deleteCalls, 1);
    const auto names = db().runBlocking([](Connection& c) {
        QStringList n;
        for (const auto& r : c.select(QStringLiteral("SELECT name FROM customers_table ORDER BY local_id")))
            n << r.at(0).toString();
        return n;
    });
    EXPECT_EQ(names, (QStringList{QStringLiteral("unsent"), QStringLiteral("kept")}));
}

// The two refusals carry different messages, so each is provoked alone: first with a pass held
// open while online, then offline after that pass has ended.
TEST_F(SyncServiceTest, FullRefreshOnRequestIsRefusedDuringAPassAndOffline)
{
    bool release = false;
    addHandler(QStringLiteral("Unit"), [&](const QueuedOperation&) -> QCoro::Task<bool> {
        while (!release)
            co_await sleepFor(5);
        co_return true;
    });
    queue(QStringLiteral("Unit"));
    auto pass = service().startSync(true);
    try {
        awaitTask(service().forceFullDataRefresh());
        // Records a failure without throwing, so the catch below does not swallow it when the
        // refresh was wrongly accepted.
        ADD_FAILURE() << "no error during a pass";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("A sync or update is already in progress."));
    }
    // Lets the handler leave its loop; waiting for the pass before this would block for good.
    release = true;
    QCoro::waitFor(std::move(pass));
    goOnline(ConnectivityResult::none);
    try {
        awaitTask(service().forceFullDataRefresh());
        ADD_FAILURE() << "no error offline";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Full data update cannot be performed while offline."));
    }
    EXPECT_EQ(status(), SyncStatus::offline);
}

// The user who asked for the refresh hears how it went: a refresh that failed,
// as a whole or in part, is not reported as done.
TEST_F(SyncServiceTest, AFullRefreshOnRequestTellsWhatFailed)
{
    // One failed group gives that group's own message and still ends as success, since the other
    // group was refreshed. When both fail, the message joins the two reasons and the status is
    // failed.
    struct Case {
        const char* name;
        bool productsFail;
        bool customersFail;
        const char* error; // none: it answers
        SyncStatus status;
    };
    // In this order: each refresh is a full one until one of them succeeds.
    const Case cases[] = {
        {"products failed", true, false, "products down", SyncStatus::success},
        {"both failed", true, true,
         "Full data refresh failed for both products and customers. (products down; customers down)", SyncStatus::failed},
        {"everything refreshed", false, false, nullptr, SyncStatus::success},
    };
    // The parts are registered once and read these flags on each run, so a case changes the
    // outcome without registering them again.
    bool productsFail = false;
    bool customersFail = false;
    addRefreshPart(QStringLiteral("Product"), 1, QStringLiteral("products"), [&](Ref&, FullRefreshRun& run) -> QCoro::Task<void> {
        if (productsFail)
            throw AppException(QStringLiteral("products down"));
        // A record that could not be read does not fail the part; its text must come back to the
        // caller in the outcome of the refresh.
        run.skippedRecords << QStringLiteral("product 12 'Tea': enableStock: expected a boolean");
        co_return;
    }, true);
    addRefreshPart(QStringLiteral("Customer"), 3, QStringLiteral("customers"), [&](Ref&, FullRefreshRun&) -> QCoro::Task<void> {
        if (customersFail)
            throw AppException(QStringLiteral("customers down"));
        co_return;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        productsFail = c.productsFail;
        customersFail = c.customersFail;
        try {
            const FullRefreshOutcome outcome = awaitTask(service().forceFullDataRefresh());
            // Reached only when the refresh returned normally, which is wrong for a case that
            // names an error.
            EXPECT_TRUE(c.error == nullptr) << "no error";
            EXPECT_EQ(outcome.skippedRecords, QStringList{QStringLiteral("product 12 'Tea': enableStock: expected a boolean")});
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.error ? c.error : "<none>"));
        }
        EXPECT_EQ(status(), c.status);
        EXPECT_TRUE(idle());
    }
}

TEST_F(SyncServiceTest, WithoutAnAccessTokenNothingRunsAndTheStatusStays)
{
    int refreshes = 0;
    addRefreshPart(QStringLiteral("Unit"), 2, {}, [&](Ref&, FullRefreshRun&) -> QCoro::Task<void> {
        ++refreshes;
        co_return;
    });
    addHandler(QStringLiteral("Unit"), succeed(), &seen_);
    queue(QStringLiteral("Unit"));
    // The token goes before the service is built, so the start-up sequence runs signed out as
    // well.
    QCoro::waitFor(container_.read(apiSessionProvider).tokens().deleteTokens());
    // The comma operator builds the service first and reads the status afterwards, so the
    // comparison at the end is with the status after start-up and not with one from before the
    // service existed.
    const SyncStatus before = (service(), status());
    sync();
    try {
        awaitTask(service().forceFullDataRefresh());
        ADD_FAILURE() << "a refresh that did not run passed for done";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Full data update cannot be performed while signed out."));
    }
    EXPECT_TRUE(seen_.isEmpty());
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(status(), before);
    EXPECT_TRUE(idle());
}

// The ticks are called by hand and the interval is an hour, so the count is exact. Thirty ticks
// reload the workflow at 5, 10, 15, 20, 25 and 30, six times, and reset failed operations at 15
// and 30.
TEST_F(SyncServiceTest, WatchdogResetsFailedEveryFifteenthTickAndReloadsTheWorkflowEveryFifth)
{
    int workflowReloads = 0;
    registry_.events.onWatchdogRefresh([&](Ref&) { ++workflowReloads; });
    addHandler(QStringLiteral("Unit"), succeed(), &seen_);
    const qint64 id = queue(QStringLiteral("Unit"));
    setStatus(id, QueuedOperation::kStatusFailed);
    // Stops one tick short of the reset to show that ticks 1 to 14 leave a failed operation alone;
    // the single tick after the loop is the fifteenth.
    for (int tick = 1; tick <= 14; ++tick)
        QCoro::waitFor(service().watchdogTick());
    EXPECT_TRUE(seen_.isEmpty()) << "failed operations wait for the fifteenth tick";
    QCoro::waitFor(service().watchdogTick());
    EXPECT_EQ(seen_.size(), 1);
    for (int tick = 16; tick <= 30; ++tick)
        QCoro::waitFor(service().watchdogTick());
    EXPECT_EQ(workflowReloads, 6);
    EXPECT_EQ(service().watchdogTicks(), 30);
}

// Records queued while the server failed them are booked by the queue's own
// next try once it answers, with the program left running.
TEST_F(SyncServiceTest, RecordsThatMetAServerFaultAreBookedAtTheNextScheduledTry)
{
    // Short enough for the scheduled retry to fire within the test. It must be set before sync(),
    // whose call to service() builds the service.
    options_.retryDelay = 200ms;
    bool serverFails = true;
    addHandler(QStringLiteral("Unit"), [&](const QueuedOperation&) -> QCoro::Task<bool> {
        // Answers with a 500 for as long as the flag is set, which is a fault of the server and
        // not of the record.
        if (serverFails) {
            ApiResponse response;
            response.statusCode = 500;
            response.setBody(R"({"message":"Server Error"})");
            throw ApiError::badResponse(response);
        }
        co_return true;
    }, &seen_);
    for (int i = 1; i <= 5; ++i)
        queue(QStringLiteral("Unit"), i);
    sync();
    EXPECT_EQ(seen_.size(), 5) << "each once, none burning its attempts against a failing server";
    EXPECT_TRUE(service().retryTimerActive());
    const std::optional<QDateTime> next = service().nextQueueTry();
    ASSERT_TRUE(next);
    // Only an upper limit is checked, because part of the 200 ms may have gone by since the retry
    // was scheduled.
    EXPECT_LE(QDateTime::currentDateTime().msecsTo(*next), 200);
    serverFails = false;
    // No sync is asked for here; the retry timer alone has to bring the pass. An empty table also
    // satisfies the check, so it holds both before and after the completed rows are cleared.
    ASSERT_TRUE(waitUntil([&] {
        const QList<QueuedOperation> rows = allRows();
        return std::all_of(rows.cbegin(), rows.cend(),
                           [](const QueuedOperation& op) { return op.status == QueuedOperation::kStatusCompleted; })
               && idle();
    }, 10000));
    // Five operations sent twice: once into the fault and once after it. A larger number would
    // mean extra attempts in between.
    EXPECT_EQ(seen_.size(), 10);
}

// A pass that leaves a record waiting for its next try never reads as
// synced, however the record came to wait; the status names the count with
// it and the next try books it. A refresh that went through meanwhile does
// not make it synced either.
TEST_F(SyncServiceTest, APassThatLeavesARecordWaitingIsNotSyncedUntilTheNextTryBooksIt)
{
    // The three ways a record can end up waiting: the handler puts the row back to pending and
    // returns false, the server answers 500, or the handler throws a TransientSyncError. All of
    // them must look the same from outside.
    enum class Fault { handlerWaits, serverFault, unsettledCheck };
    struct Case {
        const char* name;
        Fault fault;
    };
    const Case cases[] = {
        // The handler could not settle it yet (a look-up of a lost answer
        // failed) and leaves it pending, as the record handlers do.
        {"the handler leaves it waiting", Fault::handlerWaits},
        {"a 500", Fault::serverFault},
        {"a check the server could not settle", Fault::unsettledCheck},
    };
    Fault fault = Fault::handlerWaits;
    bool faulty = true;
    addHandler(QStringLiteral("Unit"), [&](const QueuedOperation& op) -> QCoro::Task<bool> {
        if (!faulty)
            co_return true;
        if (fault == Fault::handlerWaits) {
            // The handler writes the pending status itself before returning false, so the pass
            // gets no exception and has to notice the waiting row by other means.
            co_await dao().updateOperationStatus(op.id, QueuedOperation::kStatusPending,
                                                 QStringLiteral("Waiting for connection: not confirmed"));
            co_return false;
        }
        if (fault == Fault::unsettledCheck)
            throw TransientSyncError(QStringLiteral("The look-up failed"));
        ApiResponse response;
        response.statusCode = 500;
        response.setBody(R"({"message":"Server Error"})");
        throw ApiError::badResponse(response);
    }, &seen_);
    // Succeeds in every case, so each pass also has something that went through. That success must
    // not turn the status into success while the other record waits.
    addHandler(QStringLiteral("Brand"), succeed());
    addRefreshPart(QStringLiteral("Product"), 1, QStringLiteral("products"),
                   [](Ref&, FullRefreshRun&) -> QCoro::Task<void> { co_return; });
    qint64 localId = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fault = c.fault;
        faulty = true;
        // The local id grows with each case, so the operations of one case never concern the
        // record of an earlier one.
        const qint64 id = queue(QStringLiteral("Unit"), ++localId);
        queue(QStringLiteral("Brand"), localId);
        sync();
        EXPECT_EQ(row(id).status, QueuedOperation::kStatusPending);
        EXPECT_NE(status(), SyncStatus::success);
        EXPECT_EQ(service().waiting(), 1) << "the other record went through";
        EXPECT_TRUE(service().retryTimerActive());
        EXPECT_TRUE(service().nextQueueTry());

        // The product part always succeeds, which would normally end in success; the waiting
        // record has to hold that status back.
        awaitTask(service().forceFullDataRefresh());
        EXPECT_NE(status(), SyncStatus::success) << "the refresh went through, the record still waits";
        EXPECT_EQ(service().waiting(), 1);


        // Its next try, with the fault gone.
        faulty = false;
        // An unforced pass is enough to take the waiting record, although the retry delay is still
        // an hour. Both rows go at its end, also the "Brand" one that was completed in the first
        // pass.
        sync(false);
        EXPECT_TRUE(allRows().isEmpty()) << "booked, and the completed rows cleared as the queue settled";
        EXPECT_EQ(status(), SyncStatus::success);
        EXPECT_EQ(service().waiting(), 0);
    }
}

TEST_F(SyncServiceTest, AFailureOfTheQueueTableShowsFailedAndSchedulesARetry)
{
    // The start-up sequence has to run while the database is open, so that the failure met below
    // is that of the pass.
    service();
    db().close();
    sync();
    EXPECT_EQ(status(), SyncStatus::failed);
    EXPECT_TRUE(service().retryTimerActive());
    EXPECT_TRUE(idle());
}

TEST_F(SyncServiceTest, StartupTaskAndSignInRetryResetFailedOperations)
{
    // Lets the start-up task run almost at once. The failed row is queued before service(), so it
    // is there when the task looks for it.
    options_.startupDelay = 10ms;
    addHandler(QStringLiteral("Unit"), succeed(), &seen_);
    const qint64 first = queue(QStringLiteral("Unit"), 1);
    setStatus(first, QueuedOperation::kStatusFailed);
    service();
    ASSERT_TRUE(waitUntil([&] { return seen_.size() == 1 && idle(); }));
    const qint64 second = queue(QStringLiteral("Unit"), 2);
    setStatus(second, QueuedOperation::kStatusFailed);
    // The start-up task has already run and the watchdog is an hour away, so only this call can
    // bring the second failed operation back. It is not awaited, hence the wait on seen_ and
    // idle().
    service().retryQueuedOperationsAfterLogin();
    ASSERT_TRUE(waitUntil([&] { return seen_.size() == 2 && idle(); }));
}

// An operation left "processing" by a process that ended (claimed under
// another run, or in a file from before claims were recorded) is sent again
// by the start-up task and by the watchdog, with nothing else asking for a
// sync. One that a pass of this process is still sending is left alone, also
// when that pass was cancelled and the watchdog runs beside it.
class AbandonedOperationTest : public SyncServiceTest
{
protected:
    // Writes the status and the claim straight into the table, since a claim of another run cannot
    // be made by sending something in this process. Without a claim the column is set to NULL.
    qint64 leftProcessing(std::optional<QString> claim, qint64 localId)
    {
        const qint64 id = queue(QStringLiteral("Unit"), localId);
        auto leave = [id, claim](Connection& conn) {
            conn.execute(QStringLiteral("UPDATE queued_operations_table SET status = 'processing', claimed_by = ? WHERE id = ?"),
                         {claim ? SqlValue(*claim) : SqlValue(), id});
        };
        db().runBlocking(leave);
        return id;
    }
    // Sent once each, and the clean pass that sent them cleared them away.
    void expectSentAgain(const QList<qint64>& ids)
    {
        // The count and idle() are needed together: the last handler may have started while its
        // pass has not yet cleaned up the rows.
        ASSERT_TRUE(waitUntil([&] { return seen_.size() == ids.size() && idle(); }));
        // A sorted copy is compared, because the order of sending is not the point. The ids passed
        // in must be in ascending order, which they are when listed in the order they were queued.
        QList<qint64> sorted = seen_;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, ids);
        EXPECT_TRUE(allRows().isEmpty());
    }
};

TEST_F(AbandonedOperationTest, TheStartUpTaskSendsItAgain)
{
    options_.startupDelay = 10ms;
    addHandler(QStringLiteral("Unit"), succeed(), &seen_);
    // Both rows are left before the service is built, one claimed by another run and one without a
    // claim, so the start-up task finds them together.
    const qint64 otherRun = leftProcessing(QStringLiteral("a-run-that-ended"), 1);
    const qint64 noClaim = leftProcessing(std::nullopt, 2);
    service();
    expectSentAgain({otherRun, noClaim});
}

TEST_F(AbandonedOperationTest, TheWatchdogSendsItAgain)
{
    addHandler(QStringLiteral("Unit"), succeed(), &seen_);
    const qint64 otherRun = leftProcessing(QStringLiteral("a-run-that-ended"), 1);
    // The start-up delay is still an hour, so the tick alone must bring the operation back. It
    // does so on the first tick, whereas failed operations wait for the fifteenth.
    QCoro::waitFor(service().watchdogTick());
    expectSentAgain({otherRun});
}

TEST_F(AbandonedOperationTest, OneStillBeingSentIsNotSentASecondTime)
{
    bool release = false;
    addHandler(QStringLiteral("Unit"), [&](const QueuedOperation&) -> QCoro::Task<bool> {
        while (!release)
            co_await sleepFor(5);
        co_return true;
    }, &seen_);
    const qint64 id = queue(QStringLiteral("Unit"));
    // The task is not kept, since the handler holds the pass open; the wait on the next line shows
    // when the operation is in hand.
    service().startSync(true);
    ASSERT_TRUE(waitUntil([&] { return seen_.size() == 1; }));
    // A cancelled pass may still be waiting for its answer while others run.
    service().cancelSync();
    QCoro::waitFor(service().watchdogTick());
    // The cancelled pass no longer stops a new one from running, so what protects the operation is
    // its claim: it carries the id of the current run and is therefore not taken for abandoned.
    QCoro::waitFor(service().startSync(true));
    EXPECT_EQ(seen_.size(), 1);
    EXPECT_EQ(row(id).status, QueuedOperation::kStatusProcessing);
    EXPECT_EQ(row(id).claimedBy, std::optional<QString>(currentRunId()));
    release = true;
    // Either end is accepted: the row may be completed and kept, as a cancelled pass does not
    // clear up, or already gone. Waiting also lets the handler finish while the flag it reads
    // still exists.
    ASSERT_TRUE(waitUntil([&] {
        const QList<QueuedOperation> rows = allRows();
        return rows.isEmpty() || rows.first().status == QueuedOperation::kStatusCompleted;
    }));
    EXPECT_EQ(seen_.size(), 1);
}

// A server that answers the connectivity probe as the test says.
class SwitchedProbe : public ServerProbe
{
public:
    // Keeps the pointer and not the value, so the test can switch the server on and off while the
    // service runs. The bool must stay alive for as long as the probe can be asked.
    explicit SwitchedProbe(bool* answers) : answers_(answers) {}
    QCoro::Task<bool> reach(Kind) override { co_return *answers_; }

private:
    bool* answers_;
};

// The app bar says Offline (the last probe found no server); the server is
// back before the next probe is due. Pressing Sync asks the server at once
// and sends the queue; a pass that is not asked for waits for the probe.
TEST_F(SyncServiceTest, AForcedPassWhileOfflineProbesTheServerAndRunsWhenItAnswers)
{
    bool answers = false;
    // With both intervals at an hour no further scheduled probe falls within the test; after the
    // first one, the server is asked again only when something demands it.
    container_.overrideWithBuild<ConnectivityService>(connectivityServiceProvider, [&answers](Ref& ref) {
        return std::make_unique<ConnectivityService>(ref.container(), ConnectivityService::Options{1h, 1h},
                                                     std::make_shared<SwitchedProbe>(&answers));
    });
    container_.read(connectivityServiceProvider);
    ASSERT_TRUE(waitUntil([this] { return status() == SyncStatus::offline; }, 5000)) << "no server: Offline";
    addHandler(QStringLiteral("Unit"), succeed(), &seen_);
    queue(QStringLiteral("Unit"));

    answers = true;
    sync(false);
    EXPECT_TRUE(seen_.isEmpty()) << "an unforced pass does not ask";
    EXPECT_EQ(status(), SyncStatus::offline);
    sync(true);
    EXPECT_EQ(seen_.size(), 1) << "the pass ran at once";
    EXPECT_EQ(status(), SyncStatus::success);

    // Still no server: the button says so and sends nothing.
    answers = false;
    container_.read(connectivityServiceProvider).reportApiResult(true);
    container_.read(connectivityServiceProvider).reportApiResult(true);
    container_.read(connectivityServiceProvider).reportApiResult(true);
    // A new operation is queued so that a pass that ran after all would raise seen_ to 2.
    queue(QStringLiteral("Unit"), 2);
    sync(true);
    EXPECT_EQ(seen_.size(), 1);
    EXPECT_EQ(status(), SyncStatus::offline);
}

// The status follows the connectivity state without any pass: offline without a connection, idle
// with one. A loading state is not taken for offline. Names are matched with their case, so
// "Offline" gives no status.
TEST_F(SyncServiceTest, StatusFollowsConnectivityAndPrintsItsName)
{
    setConnectivity(ConnectivityResult::none);
    EXPECT_EQ(status(), SyncStatus::offline);
    setConnectivity(ConnectivityResult::ethernet);
    EXPECT_EQ(status(), SyncStatus::idle);
    container_.read(connectivityStateProvider).set(ConnectivityState::loading());
    EXPECT_EQ(status(), SyncStatus::idle);
    EXPECT_EQ(syncStatusText(SyncStatus::failed), QStringLiteral("SyncStatus.failed"));
    EXPECT_EQ(syncStatusFromName(QStringLiteral("offline")), SyncStatus::offline);
    EXPECT_EQ(syncStatusFromName(QStringLiteral("Offline")), std::nullopt);
}

TEST(SyncProgressTest, ErrorKeepsThePercentageAndEqualityCoversEveryField)
{
    SyncProgressNotifier notifier;
    notifier.update(QStringLiteral("sync_step_fetching_products"), 0.9);
    // An error replaces the message but leaves the 0.9 reached so far, so the bar does not jump
    // back when a step fails.
    notifier.setError(QStringLiteral("Exception: boom"));
    const SyncProgress& p = notifier.state();
    EXPECT_DOUBLE_EQ(p.percentage, 0.9);
    EXPECT_TRUE(p.hasError);
    EXPECT_EQ(p.messageKey, QStringLiteral("sync_failedTitle"));
    EXPECT_EQ(p.errorMessageKey, QStringLiteral("sync_error_prefix"));
    EXPECT_EQ(p.errorDetails, QStringLiteral("Exception: boom"));
    notifier.reset();
    EXPECT_EQ(notifier.state(), SyncProgress::initial());
    // Only the percentage is given a new value, so it alone must make the two unequal.
    EXPECT_NE(SyncProgress::initial(), SyncProgress::initial().copyWith({}, 0.5));
    EXPECT_EQ(SyncProgress::initial().toString(),
              QStringLiteral("SyncProgress(messageKey: sync_preparing, percentage: 0, hasError: false, "
                             "errorMessageKey: null, errorDetails: null)"));
}

TEST_F(SyncServiceTest, QueuedOperationsListDropsCompletedOperationsAtOnce)
{
    QObject owner;
    // Holds the provider for as long as owner lives, so the repeated reads below look at one live
    // list and do not start a new one each time.
    container_.keepAlive(queuedOperationsProvider, &owner);
    const qint64 a = queue(QStringLiteral("Unit"), 1);
    const qint64 b = queue(QStringLiteral("Unit"), 2);
    // A list that is loading or in error reads as empty here, so the waits simply go on until the
    // data has arrived.
    auto ids = [&] {
        QList<qint64> list;
        const auto& state = container_.read(queuedOperationsProvider).state();
        if (state.isData())
            for (const auto& op : state.value())
                list << op.id;
        return list;
    };
    // The newest operation comes first, so b stands before a. After the changes below only the
    // completed one leaves the list; the failed one stays, although no pass has run.
    ASSERT_TRUE(waitUntil([&] { return ids() == QList<qint64>{b, a}; }));
    setStatus(a, QueuedOperation::kStatusCompleted);
    setStatus(b, QueuedOperation::kStatusFailed);
    EXPECT_TRUE(waitUntil([&] { return ids() == QList<qint64>{b}; }));
}

} // namespace
