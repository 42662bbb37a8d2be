/*
 * Runs the connectivity state, the HTTP cache table and the offline warm-up against a test server
 * and adapters that the test sets by hand. Adapter changes, probes and reported API results all
 * feed one connected flag, and the tests read it together with the server's request counts. Probes
 * run asynchronously, so a test waits for a running one before it counts requests. The last test
 * stands apart: it uses the real system source and watches when its plugin is loaded.
 */
#include "core/connectivity/network_status_source.h"
#include "core/database/app_database.h"
#include "core/database/schema.h"
#include "core/http/http_cache_dao.h"
#include "core/http/offline_warmup.h"
#include "core/http/offline_get_cache.h"
#include "services_test_support.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/await_task.h"
#include "test_support/wait.h"

#include <QFile>
#include <QGuiApplication>
#include <QNetworkInformation>
#include <QWidget>

// The test plays the sign-in feature's part: it owns the session's cache and
// counts the sign-outs the pipeline asks for.
class ConnectivityTest : public SandboxTest
{
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so options set here are already in
    // place when the set-up runs.
    ConnectivityTest()
    {
        setup_.connectivityService = true;
        setup_.testOwnsSession = true;
    }
};

TEST_F(ConnectivityTest, AdapterStateBeforeAnyProbeAndWithoutAdapter)
{
    // Reachable starts true: the adapter kind is published before a probe answers.
    EXPECT_EQ(container().read(connectivityProvider).state(), ConnectivityState::data(ConnectivityResult::ethernet));
    EXPECT_TRUE(container().read(isConnectedProvider).value());
    // The first probe has to finish here, or its request could arrive after the baseline count is
    // taken below.
    waitUntil([&] { return !connectivity().probing(); });

    int changes = 0;
    auto subscription = container().listen<IsConnectedNotifier>(isConnectedProvider, [&](IsConnectedNotifier&) { ++changes; });
    const int probes = server_->stats().requestCount("/favicon.ico");
    adapters_->setAdapters({ConnectivityResult::none});
    EXPECT_EQ(container().read(connectivityProvider).state(), ConnectivityState::data(ConnectivityResult::none));
    EXPECT_FALSE(container().read(isConnectedProvider).value());
    // The flag goes from false to false here, so the listener stays silent and the count remains
    // at the one change made by losing the adapter.
    adapters_->setAdapters({ConnectivityResult::bluetooth});
    EXPECT_FALSE(container().read(isConnectedProvider).value()) << "bluetooth does not count";
    EXPECT_EQ(changes, 1) << "listeners hear only of changes of the bool";
    // Gives a probe queued on the event loop the chance to go out, so that an unchanged count
    // means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(server_->stats().requestCount("/favicon.ico"), probes) << "no probe without a usable adapter";

    adapters_->setAdapters({ConnectivityResult::bluetooth, ConnectivityResult::wifi});
    EXPECT_EQ(container().read(connectivityProvider).state(), ConnectivityState::data(ConnectivityResult::wifi));
    EXPECT_TRUE(connectivity().probing()) << "an adapter change probes at once";
    waitUntil([&] { return !connectivity().probing(); });
    EXPECT_EQ(server_->stats().requestCount("/favicon.ico"), probes + 1);
}

TEST_F(ConnectivityTest, FaviconAnyAnswerPingOnlyTwoHundredOrNotFound)
{
    waitUntil([&] { return !connectivity().probing(); });
    server_->addFault(sandbox::FaultRule::fail(500, 1, "/favicon.ico"));
    awaitTask(connectivity().probe());
    EXPECT_TRUE(connectivity().isConnected()) << "a 500 to the favicon still means the server is there";

    // Three such reports in a row are enough to turn the flag to false although the adapter is
    // still there. From then on probes ask the ping path, where a 500 no longer counts as an
    // answer.
    for (int i = 0; i < 3; ++i)
        connectivity().reportApiResult(true);
    EXPECT_FALSE(connectivity().isConnected());
    server_->addFault(sandbox::FaultRule::fail(500, 1, "/desktopapi/api/ping"));
    awaitTask(connectivity().probe());
    EXPECT_FALSE(connectivity().isConnected()) << "in ping mode a 500 is not enough";
    // The fault was set for one request and is used up, so this ping gets the server's normal
    // answer and the connection is back.
    awaitTask(connectivity().probe());
    EXPECT_TRUE(connectivity().isConnected());

    server_->stop();
    awaitTask(connectivity().probe());
    EXPECT_FALSE(connectivity().isConnected()) << "a refused connection";
    // The published state falls to none as well, although the adapters have not changed.
    EXPECT_EQ(container().read(connectivityProvider).state(), ConnectivityState::data(ConnectivityResult::none));
    EXPECT_GT(connectivity().nextProbeInMs(), 7000);
}

TEST_F(ConnectivityTest, DatabaseCacheStoreAndWarmup)
{
    auto schema = std::make_shared<Schema>(1);
    schema->onOpenSql("CREATE TABLE IF NOT EXISTS http_cache (key TEXT PRIMARY KEY, body TEXT NOT NULL, saved_at TEXT NOT NULL)");
    DatabaseOptions options;
    options.path = dir_.filePath("cache.sqlite");
    options.schema = schema;
    AppDatabase db(options);
    HttpCacheDao store(db);

    // Prefix matching is literal: "_" and "%" in a key match only themselves, letter case counts.
    awaitTask(store.put({"u:1|/desktopapi/api/a_b?x=1", "{}", "2026-01-01T00:00:00.000"}));
    // This key and the next would slip through an SQL LIKE: there "_" stands for any one
    // character, so a_b would match aXb, and SQLite's LIKE ignores the case of ASCII letters, so
    // it would match A_B.
    awaitTask(store.put({"u:1|/desktopapi/api/aXb?x=1", "{}", "2026-01-01T00:00:00.000"}));
    awaitTask(store.put({"u:1|/desktopapi/api/A_B?x=1", "{}", "2026-01-01T00:00:00.000"}));
    // The same key as the first row: put replaces the row, so the prefix search finds one row with
    // the newer body.
    awaitTask(store.put({"u:1|/desktopapi/api/a_b?x=1", "[1]", "2026-01-02T00:00:00.000"}));
    const QList<HttpCacheRow> rows = awaitTask(store.withKeyPrefix("u:1|/desktopapi/api/a_b?"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().body, "[1]");
    EXPECT_EQ(awaitTask(store.find("u:1|/desktopapi/api/aXb?x=1"))->savedAt, "2026-01-01T00:00:00.000");
    awaitTask(store.clear());
    EXPECT_FALSE(awaitTask(store.find("u:1|/desktopapi/api/aXb?x=1")).has_value());

    // The warm-up fetches its lists through the client (each stored by the cache) and records the run.
    signIn();
    auto& settings = container().read(offlineWarmupSettingsProvider);
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(14, 0));
    OfflineWarmupSettings s;
    // Both clock functions read now by reference, so each addSecs below moves the warm-up's time
    // without setting the options again.
    s.now = [&now] { return now; };
    s.businessHour = [&now] { return now.time().hour(); };
    s.userAway = [] { return false; };
    settings.set(s);
    // Marks where the run's requests begin, so that anything sent earlier, such as by signing in,
    // is left out of the comparison.
    const qsizetype runStart = qsizetype(server_->stats().requests().size());
    awaitTask(OfflineWarmup::maybeRun(container()));
    EXPECT_EQ(server_->stats().requestCount("/cash-registers"), 1) << "a first run starts whatever the hour";
    // The fifteen lists first, in their order; this server has no list of sales targets (404),
    // which is passed over without ending the run.
    const QStringList fifteen{"/cash-registers", "/discounts", "/attendance", "/holidays", "/leave-types",
                              "/leaves", "/payrolls", "/shifts", "/todos", "/messages", "/sales-targets",
                              "/settings/Essentials", "/crm/leads", "/crm/follow-ups", "/crm/call-logs"};
    EXPECT_EQ(OfflineWarmup::listPaths(), fifteen);
    // The fifteen, nothing else (no report is described here), each once with its first page of 50.
    QStringList asked;
    const auto requests = server_->stats().requests();
    for (qsizetype i = runStart; i < qsizetype(requests.size()); ++i) {
        const sandbox::RequestRecord& r = requests[i];
        const QString path = QString::fromStdString(r.path).remove(QStringLiteral("/desktopapi/api"));
        asked << path;
        // Wrapping the query in "&" makes the search match whole parameters: "&page=1&" is found
        // in "&page=1&per_page=50&" but not in "&page=10&", nor inside per_page.
        EXPECT_NE(("&" + r.query + "&").find("&page=1&"), std::string::npos) << r.path << "?" << r.query;
        EXPECT_NE(("&" + r.query + "&").find("&per_page=50&"), std::string::npos) << r.path << "?" << r.query;
        if (path == QLatin1String("/sales-targets")) {
            EXPECT_EQ(r.status, 404);
        }
    }
    EXPECT_EQ(asked, fifteen);
    const auto record = awaitTask(cacheStore_->find(OfflineGetCache::scopedKey("1", OfflineWarmup::kRecordKey)));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->savedAt, "2026-03-02T14:00:00.000");

    // The arguments are the seconds since the last run, the hour and whether the user is away.
    // After 21 hours a run is due at 21:00 or 6:00 but not at 14:00. During the day even 80 hours
    // are not enough unless the user is away, and 19 hours are too few whatever the hour or
    // absence.
    EXPECT_FALSE(OfflineWarmup::due(21 * 3600, 14, false));
    EXPECT_TRUE(OfflineWarmup::due(21 * 3600, 21, false));
    EXPECT_TRUE(OfflineWarmup::due(21 * 3600, 6, false));
    EXPECT_FALSE(OfflineWarmup::due(80 * 3600, 11, false));
    EXPECT_TRUE(OfflineWarmup::due(80 * 3600, 11, true));
    EXPECT_FALSE(OfflineWarmup::due(19 * 3600, 23, true));

    now = now.addSecs(21 * 3600); // 11:00 the next day
    awaitTask(OfflineWarmup::maybeRun(container()));
    EXPECT_EQ(server_->stats().requestCount("/cash-registers"), 1) << "business hours: not yet";

    // Offline in the middle: the run stops and is not recorded.
    now = now.addSecs(10 * 3600); // 21:00
    // By the clock a run is due, 31 hours after the last one and at 21:00, so the missing adapter
    // is what stops it. Because the old record stays, the next call still finds the run due and
    // can make it up once the connection is back.
    adapters_->setAdapters({ConnectivityResult::none});
    awaitTask(OfflineWarmup::maybeRun(container()));
    EXPECT_EQ(awaitTask(cacheStore_->find(OfflineGetCache::scopedKey("1", OfflineWarmup::kRecordKey)))->savedAt,
              "2026-03-02T14:00:00.000");
    adapters_->setAdapters({ConnectivityResult::ethernet});
    waitUntil([&] { return !connectivity().probing(); });
    awaitTask(OfflineWarmup::maybeRun(container()));
    // One request from the first run and one from this one: the attempt made offline sent none.
    EXPECT_EQ(server_->stats().requestCount("/cash-registers"), 2);
    EXPECT_EQ(server_->stats().requestCount("/sales-targets"), 2) << "a path the server lacked is asked for again";
    EXPECT_FALSE(OfflineWarmup::running());
}

// The system's network backend and the libraries it brings are not loaded
// before a window is on the screen: a program's first window does not wait
// for them. Until then the adapters are "other".
TEST(SystemNetworkStatus, TheBackendWaitsForTheFirstWindowOnTheScreen)
{
    // The kernel lists in this file what is mapped into the process, so a loaded plugin shows up
    // by its path.
    const auto backendMapped = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("plugins/networkinformation");
    };
    // A loaded backend or an open window cannot be undone for this process, so the state before
    // the first window could no longer be observed.
    if (QNetworkInformation::instance() || backendMapped() || !QGuiApplication::topLevelWindows().isEmpty())
        GTEST_SKIP() << "an earlier test of this program loaded the backend or showed a window";
    QtNetworkStatusSource source;
    EXPECT_EQ(awaitTask(source.checkConnectivity()), QList<ConnectivityResult>{ConnectivityResult::other});
    // A load merely put off to the next turn of the event loop would happen here and fail the
    // check below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(backendMapped());
    QWidget window;
    window.resize(200, 100);
    window.show();
    EXPECT_TRUE(waitUntil(backendMapped));
}
