// Fault switches, counters and the server's life cycle.

#include "test_support/sandbox_fixture.h"
#include "test_support/sandbox_client.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <chrono>
#include <future>
#include <thread>

using namespace sandbox;
using namespace sandbox::testing;
using Clock = std::chrono::steady_clock;

namespace {

// Switches faults on in a running sandbox server, sends it requests and checks what comes back,
// what the counters recorded and what happens when the server stops, restarts or cannot start. A
// fault enters through addFault() or through a POST to the control endpoint, and rules with a
// count are used up by matching requests, so the order of requests inside a test is part of the
// test. The fixture tests share one signed-in server per test, while the life-cycle tests build
// their own servers from the options made here, one folder name per data set inside a temporary
// directory.
SandboxOptions optionsIn(const QTemporaryDir& dir, const char* folder)
{
    SandboxOptions options;
    options.dataDir = dir.filePath(QLatin1String(folder)).toStdString();
    options.clientId = std::string(kRawClientId);
    options.clientSecret = std::string(kRawSecret);
    return options;
}

long long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Starts every test signed in, so rawClient() can call routes that want a token, and adds a way to
// reach the control endpoint without one.
class SandboxFaultsTest : public SandboxTest
{
protected:
    // The base SetUp() runs first because the sign-in talks to the server. That sign-in is a
    // password grant the server counts, which is why the statistics test expects password_grants
    // to be 1 without logging in itself.
    void SetUp() override
    {
        SandboxTest::SetUp();
        rawSignIn();
    }

    // A new client without headers sends the request, so no token goes along. The path is used as
    // it stands, unlike rawClient().api(), which puts /desktopapi/api before it.
    Answer control(const std::string& method, const std::string& path, const std::string& body = {})
    {
        SandboxClient plain(server().baseUrl());
        return plain.send(method, path, {}, body);
    }
};

TEST_F(SandboxFaultsTest, AnswerReplacingFaultsApplyToTheNextMatchingRequests)
{
    // The rules below have a count of 2, matching the two failing requests of the loop. An empty
    // retryAfter stands for an answer without that header.
    struct Case
    {
        const char* name;
        FaultRule rule;
        int status;
        const char* retryAfter;
    };
    // The paths differ on purpose: a part without the API prefix, the full path, and "/business",
    // which is just the beginning of the last path segment. The three forms must hit GET
    // /business-details.
    const Case cases[] = {
        {"server error", FaultRule::fail(503, 2, "/business-details"), 503, ""},
        {"rate limit", FaultRule::rateLimit("3", 2, "/business-details"), 429, "3"},
        {"rate limit, date", FaultRule::rateLimit("Wed, 21 Oct 2015 07:28:00 GMT", 2, "/desktopapi/api/business-details"), 429, "Wed, 21 Oct 2015 07:28:00 GMT"},
        {"unauthorized", FaultRule::unauthorized(2, "/business"), 401, ""},
    };
    for (const Case& c : cases) {
        // Each rule has to be used up before the next case adds its own, otherwise the older rule
        // could still answer. The check for an empty rule list at the end of the round guards
        // this.
        server().addFault(c.rule);
        // Another path is not touched.
        EXPECT_EQ(rawClient().api("GET", "/user/loggedin").status, 200) << c.name;
        // With a count of 2 these two requests get the fault and the third gets the normal 200.
        // The request to /user/loggedin before them must not lower the count.
        for (int i = 0; i < 2; ++i) {
            const Answer answer = rawClient().api("GET", "/business-details");
            EXPECT_EQ(answer.status, c.status) << c.name;
            EXPECT_TRUE(answer.object().contains(QStringLiteral("message"))) << c.name;
            EXPECT_EQ(answer.header("Retry-After"), c.retryAfter) << c.name;
        }
        EXPECT_EQ(rawClient().api("GET", "/business-details").status, 200) << c.name << ": used up";
        EXPECT_TRUE(server().faults().rules().empty()) << c.name;
    }
}

TEST_F(SandboxFaultsTest, FailedWriteChangesNothingAndKeepsTheConnectionInStep)
{
    // The fault answers a POST whose body is a little over 4000 bytes. If the server replied
    // without reading that body, the leftover bytes would be taken for the start of the next
    // request on the same connection.
    server().addFault(FaultRule::fail(500, 1, "/business-locations"));
    const std::string body = R"({"name":"Never made","city":")" + std::string(4000, 'x') + R"("})";
    EXPECT_EQ(rawClient().api("POST", "/business-locations", body).status, 500);
    // The same kept-alive connection goes on with the next request.
    const Answer list = rawClient().api("GET", "/business-locations");
    EXPECT_EQ(list.status, 200);
    // The total is still the 2 locations of the demo data, so the refused POST stored no third
    // one.
    EXPECT_EQ(list.object().value(QStringLiteral("meta")).toObject().value(QStringLiteral("total")).toInt(), 2);
}

TEST_F(SandboxFaultsTest, FaultsAlsoAnswerPathsThatHaveNoRoute)
{
    // The fault is applied although the path leads to no route, and the rule is matched without
    // regard to the query. Once its count of 1 is spent, the same request falls through to the
    // ordinary 404.
    server().addFault(FaultRule::fail(503, 1, "/products"));
    const Answer answer = rawClient().api("GET", "/products?page=1");
    EXPECT_EQ(answer.status, 503);
    EXPECT_EQ(answer.object().value(QStringLiteral("message")).toString(), QStringLiteral("Service Unavailable"));
    EXPECT_EQ(rawClient().api("GET", "/products?page=1").status, 404);
}

TEST_F(SandboxFaultsTest, DroppedConnectionGivesNoAnswer)
{
    server().addFault(FaultRule::drop(1, "/business-details"));
    const Answer dropped = rawClient().api("GET", "/business-details");
    // No status can be checked here, since nothing arrived; received is the field that tells a
    // missing answer from an error answer.
    EXPECT_FALSE(dropped.received);
    EXPECT_EQ(rawClient().api("GET", "/business-details").status, 200);
    // A dropped request is counted like an answered one: one dropped plus one answered makes 2.
    EXPECT_EQ(server().stats().requestCount("/business-details"), 2);
}

// Qt sends a request once more by itself when the connection closes before any
// answer byte, so a Qt client sees a dropped connection only when both go.
TEST_F(SandboxFaultsTest, DroppedConnectionReachesQtAsANetworkErrorWithoutStatus)
{
    // A count of 2 covers the first attempt and Qt's own repeat. With 1, the repeat would succeed
    // and the caller would see no error.
    server().addFault(FaultRule::drop(2, "/desktopapi/api/ping"));
    QNetworkAccessManager manager;
    // Runs one GET to its end in a local event loop and returns the error with the status
    // attribute, both read before the reply is destroyed on return.
    auto get = [&] {
        std::unique_ptr<QNetworkReply> reply(
            manager.get(QNetworkRequest(QUrl(QString::fromStdString(server().baseUrl() + "/desktopapi/api/ping")))));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Ends the loop after five seconds if the reply never finishes, so the test fails on
        // isFinished() instead of hanging. The loop is the timer's context object, so a timer
        // still pending when the loop goes out of scope does not fire.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_TRUE(reply->isFinished());
        return std::make_pair(reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute));
    };
    const auto [error, status] = get();
    EXPECT_EQ(error, QNetworkReply::RemoteHostClosedError);
    EXPECT_FALSE(status.isValid());
    // One call of get() produced two requests at the server, which confirms the repeat and that
    // both drops are spent. The next get() therefore succeeds.
    EXPECT_EQ(server().stats().requestCount("/desktopapi/api/ping"), 2);
    EXPECT_EQ(get().first, QNetworkReply::NoError);
}

TEST_F(SandboxFaultsTest, MalformedAnswerKeepsItsStatusButNotItsJson)
{
    // The token route lies outside /desktopapi/api, so this also shows that faults reach paths
    // beyond the API. An undefined json() means the body could not be parsed.
    server().addFault(FaultRule::malformed(1, "/oauth/token"));
    const Answer broken = rawClient().login("admin", "admin-demo");
    EXPECT_EQ(broken.status, 200);
    EXPECT_FALSE(broken.body.empty());
    EXPECT_TRUE(broken.json().isUndefined()) << broken.body;
    EXPECT_TRUE(rawClient().login("admin", "admin-demo").json().isObject());
}

// A server that does not page, as the lists meet it: the first page whatever
// page is asked for, its meta naming the asked page as current of many, at
// the top of the answer or under "meta" alike; other paths page as usual.
TEST_F(SandboxFaultsTest, SamePageServesTheFirstPageAsThePageAskedForOfMany)
{
    // The true first page is fetched before the fault is set, as the reference for the later
    // answers. One row per page keeps page 2 distinct from page 1.
    const Answer first = rawClient().api("GET", "/user?per_page=1&page=1");
    ASSERT_EQ(first.status, 200) << first.body;
    const QJsonArray firstData = first.object().value(QStringLiteral("data")).toArray();
    ASSERT_EQ(firstData.size(), 1);

    // A count of -1 is never used up, so the rule serves both pages of the loop. The $ ends the
    // match at /user, which leaves /user/loggedin alone; the query is not part of the matched
    // text, or /user?per_page=1 would not match.
    server().addFault(FaultRule::samePage(-1, "/user$"));
    EXPECT_FALSE(rawClient().api("GET", "/user/loggedin").object().contains(QStringLiteral("meta"))) << "another path";
    for (int page : {2, 7}) {
        const Answer answer = rawClient().api("GET", "/user?per_page=1&page=" + std::to_string(page));
        ASSERT_EQ(answer.status, 200) << answer.body;
        const QJsonObject body = answer.object();
        EXPECT_EQ(body.value(QStringLiteral("data")).toArray(), firstData) << page;
        const QJsonObject meta = body.value(QStringLiteral("meta")).toObject();
        EXPECT_EQ(meta.value(QStringLiteral("current_page")).toInt(), page);
        EXPECT_EQ(meta.value(QStringLiteral("last_page")).toInt(), 1000);
    }
    // A list without paging meta gets one.
    server().addFault(FaultRule::samePage(-1, "/roles"));
    const QJsonObject roles = rawClient().api("GET", "/roles?page=3").object();
    EXPECT_EQ(roles.value(QStringLiteral("meta")).toObject().value(QStringLiteral("current_page")).toInt(), 3);
    EXPECT_FALSE(roles.value(QStringLiteral("data")).toArray().isEmpty());

    const Answer other = rawClient().api("GET", "/stock-adjustments?per_page=1&page=2");
    EXPECT_EQ(other.object().value(QStringLiteral("meta")).toObject().value(QStringLiteral("current_page")).toInt(), 2);
}

TEST_F(SandboxFaultsTest, HtmlAndMistypedAnswersReplaceTheJson)
{
    server().addFault(FaultRule::html(1, "/roles"));
    const Answer html = rawClient().api("GET", "/roles");
    EXPECT_EQ(html.status, 200);
    // Looking for the text at position 0 only is a prefix test, so a charset after "text/html" is
    // accepted.
    EXPECT_EQ(html.header("Content-Type").rfind("text/html", 0), 0u) << html.header("Content-Type");
    EXPECT_TRUE(html.json().isUndefined());
    EXPECT_NE(html.body.find("<html>"), std::string::npos);

    // The third argument replaces the status of 200 that html() gives when it is left out.
    server().addFault(FaultRule::html(1, "/roles", 503));
    EXPECT_EQ(rawClient().api("GET", "/roles").status, 503);

    server().addFault(FaultRule::mistyped(1, "/roles"));
    const Answer mistyped = rawClient().api("GET", "/roles");
    EXPECT_EQ(mistyped.status, 200);
    // The answer is still valid JSON with its data key, but the value is a string where a list
    // belongs. This tests a client's type checks, which the HTML page above cannot reach.
    EXPECT_TRUE(mistyped.object().value(QStringLiteral("data")).isString()) << mistyped.body;
    EXPECT_TRUE(rawClient().api("GET", "/roles").object().value(QStringLiteral("data")).isArray()) << "used up";

    // The control endpoint knows them by name.
    const Answer set = control("POST", "/__sandbox/faults",
                               R"({"faults":[{"kind":"same_page","path":"/user"},{"kind":"html","status":502,"path":"/roles"}]})");
    ASSERT_EQ(set.status, 200) << set.body;
    // The three earlier rules had a count of 1 and are spent, so the list holds just the two
    // posted here, in the order sent. The same_page entry named no count and reads -1.
    const QJsonArray listed = set.object().value(QStringLiteral("faults")).toArray();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].toObject().value(QStringLiteral("kind")).toString(), QStringLiteral("same_page"));
    EXPECT_EQ(listed[0].toObject().value(QStringLiteral("count")).toInt(), -1);
    EXPECT_EQ(listed[1].toObject().value(QStringLiteral("status")).toInt(), 502);
    EXPECT_EQ(rawClient().api("GET", "/roles").status, 502);
}

TEST_F(SandboxFaultsTest, DelayHoldsOnlyMatchingRequests)
{
    // The lower bound of 290 leaves room for rounding around the 300 ms delay. The upper bound of
    // 250 for the other path stays below the delay, so a request held by mistake would fail it.
    server().addFault(FaultRule::delay(300, "/table"));
    auto start = Clock::now();
    EXPECT_EQ(rawClient().api("GET", "/table").status, 200);
    EXPECT_GE(msSince(start), 290);
    start = Clock::now();
    EXPECT_EQ(rawClient().api("GET", "/user/loggedin").status, 200);
    EXPECT_LT(msSince(start), 250);
}

TEST_F(SandboxFaultsTest, ControlEndpointSetsListsAndClearsFaults)
{
    // The two string pieces join into one JSON body. Neither entry gives everything: the second
    // has no status and must still answer 429, and its numeric retry_after of 7 comes back as
    // header text "7".
    const Answer set = control("POST", "/__sandbox/faults",
                               R"({"faults":[{"kind":"status","status":502,"count":1,"path":"/payment-methods"},)"
                               R"({"kind":"rate_limit","retry_after":7,"path":"/table"}]})");
    ASSERT_EQ(set.status, 200) << set.body;
    EXPECT_EQ(control("GET", "/__sandbox/faults").object().value(QStringLiteral("faults")).toArray().size(), 2);

    EXPECT_EQ(rawClient().api("GET", "/payment-methods").status, 502);
    const Answer limited = rawClient().api("GET", "/table");
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.header("Retry-After"), "7");

    EXPECT_EQ(control("DELETE", "/__sandbox/faults").status, 200);
    EXPECT_EQ(rawClient().api("GET", "/table").status, 200);
    EXPECT_EQ(rawClient().api("GET", "/payment-methods").status, 200);
}

TEST_F(SandboxFaultsTest, BadControlBodiesChangeNothing)
{
    // A standing rule shows whether a refused body had any effect. No request goes to /table in
    // this test, so its remaining count must still be 5 at the end.
    server().addFault(FaultRule::fail(500, 5, "/table"));
    // Among these are an unknown kind, a status sent as text, a delay without a time and an object
    // where a list belongs. The body with "replace" has a good first entry and a bad second one,
    // so it must be refused as a whole: applied in part, it would remove the standing rule or add
    // a drop.
    const char* bodies[] = {
        "not json",
        R"({"kind":"explode"})",
        R"({"kind":"status","status":"500"})",
        R"({"kind":"status","status":99})",
        R"({"kind":"delay"})",
        R"({"faults":{"kind":"drop"}})",
        R"({"faults":[{"kind":"drop"},{"kind":"status","count":"x"}],"replace":true})",
        R"({"clear":"yes"})",
    };
    for (const char* body : bodies) {
        const Answer answer = control("POST", "/__sandbox/faults", body);
        EXPECT_EQ(answer.status, 400) << body;
        EXPECT_TRUE(answer.object().contains(QStringLiteral("message"))) << body;
    }
    ASSERT_EQ(server().faults().rules().size(), 1u);
    EXPECT_EQ(server().faults().rules().front().remaining, 5);
}

TEST_F(SandboxFaultsTest, CountersAreReadableFromCppAndTheStatsEndpoint)
{
    rawClient().api("GET", "/business-details");
    rawClient().api("GET", "/business-details");
    rawClient().api("GET", "/table?location_id=1");
    rawClient().refresh(rawClient().refreshToken());

    // Requests can be counted by the path with or without the API prefix, and for one method when
    // it is given.
    EXPECT_EQ(server().stats().requestCount("/business-details"), 2);
    EXPECT_EQ(server().stats().requestCount("/desktopapi/api/business-details", "GET"), 2);
    EXPECT_EQ(server().stats().requestCount("/business-details", "POST"), 0);
    EXPECT_EQ(server().stats().tokenRenewals(), 1);
    const auto records = server().stats().requests();
    // Records keep the full path, with the query stored apart and without its question mark.
    const auto table = std::find_if(records.begin(), records.end(), [](const RequestRecord& r) { return r.path == "/desktopapi/api/table"; });
    ASSERT_NE(table, records.end());
    EXPECT_EQ(table->query, "location_id=1");
    EXPECT_EQ(table->status, 200);
    // The header is compared with the token the client holds now, after the renewal above, so this
    // relies on refresh() leaving the client's own token as it was.
    EXPECT_EQ(table->authorization, "Bearer " + rawClient().token());

    const QJsonObject stats = control("GET", "/__sandbox/stats").object();
    EXPECT_EQ(stats.value(QStringLiteral("by_path")).toObject().value(QStringLiteral("/desktopapi/api/business-details")).toInt(), 2);
    EXPECT_EQ(stats.value(QStringLiteral("token_renewals")).toInt(), 1);
    EXPECT_EQ(stats.value(QStringLiteral("password_grants")).toInt(), 1);

    control("DELETE", "/__sandbox/stats");
    // The total is 0 right after the DELETE, so the control request that cleared the counters is
    // not counted itself.
    EXPECT_EQ(server().stats().totalRequests(), 0);
}

TEST_F(SandboxFaultsTest, GarbageRequestsNeverBringTheServerDown)
{
    // The length of 7 is needed because the first byte is zero: without it the string would end
    // there and be empty. The 2000 open brackets then ask a JSON parser for very deep nesting.
    const std::string junk = std::string("\x00\xff{\"a\":", 7) + std::string(2000, '[');
    const char* paths[] = {"/business-details", "/business-locations", "/business-locations/1", "/table",
                           "/pos-payment-methods", "/user/loggedin", "/permissions/current-permissions"};
    for (const char* path : paths) {
        for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
            const Answer answer = rawClient().api(method, std::string(path) + "?location_id=%ff&page=-5", junk);
            // A status below 500 alone would not show that an answer came, so that is checked
            // first. The exact status is left open because not every path has a route for each of
            // the four methods.
            EXPECT_TRUE(answer.received) << method << " " << path;
            EXPECT_LT(answer.status, 500) << method << " " << path << ": " << answer.body;
        }
    }
    EXPECT_EQ(rawClient().tokenRequest({{"grant_type", std::string(5000, 'x')}}).status, 400);
    EXPECT_EQ(rawClient().send("POST", "/oauth/token", {}, junk, "application/json").status, 400);
    EXPECT_EQ(rawClient().send("POST", "/password/email", {{"Cookie", ";;;=;sandbox_session"}}, junk, "application/x-www-form-urlencoded").status, 419);
    // The same token still gets a normal answer after the junk, so neither the server nor the
    // session was lost.
    EXPECT_EQ(rawClient().api("GET", "/business-details").status, 200);
}

TEST(SandboxLifecycleTest, StartsOnAFreePortAndStopsQuicklyWithOpenConnections)
{
    // The directory is declared before the servers and so is destroyed after them, once they no
    // longer use their folders.
    QTemporaryDir dir;
    SandboxServer first(optionsIn(dir, "a"));
    SandboxServer second(optionsIn(dir, "b"));
    first.start();
    second.start();
    EXPECT_NE(first.port(), second.port());
    EXPECT_EQ(first.baseUrl(), "http://127.0.0.1:" + std::to_string(first.port()));

    // An idle keep-alive connection and a request held by a long delay.
    SandboxClient idle(first.baseUrl());
    ASSERT_EQ(idle.send("GET", "/desktopapi/api/ping", {}).status, 200);
    // The delay of ten seconds is far longer than the 500 ms allowed for stopping, so stop()
    // passes only if it does not wait for the held request.
    first.addFault(FaultRule::delay(10000, "/favicon.ico"));
    auto held = std::async(std::launch::async, [&] {
        SandboxClient c(first.baseUrl());
        return c.send("GET", "/favicon.ico", {});
    });
    // Gives the other thread time to get its request to the server; stopping too early would test
    // a connection that had not been made.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    const auto start = Clock::now();
    first.stop();
    second.stop();
    EXPECT_LT(msSince(start), 500);
    // Waits for the thread before the test goes on, since it refers to the server object. The
    // answer is not checked, as the stop cut the request short.
    held.get();
    EXPECT_FALSE(first.isRunning());
    first.stop(); // twice is harmless

    // The same server starts again on its data.
    first.start();
    SandboxClient again(first.baseUrl());
    EXPECT_EQ(again.login("admin", "admin-demo").status, 200);
    // The last record is the login just made. Its body held the password, so the record must come
    // with an empty body.
    const auto records = first.stats().requests();
    ASSERT_FALSE(records.empty());
    EXPECT_TRUE(records.back().body.empty()) << "no password kept";
}

TEST(SandboxLifecycleTest, DataAndTokensSurviveARestart)
{
    QTemporaryDir dir;
    const SandboxOptions options = optionsIn(dir, "data");
    std::string token;
    {
        // The inner block destroys the first server before the second opens the same folder,
        // without a call to stop(), so the destructor has to let go of the data.
        SandboxServer server(options);
        server.start();
        SandboxClient client(server.baseUrl());
        ASSERT_EQ(client.login("admin", "admin-demo").status, 200);
        token = client.token();
        ASSERT_EQ(client.api("POST", "/business-locations", R"({"name":"Kept"})").status, 201);
    }
    SandboxServer server(options);
    server.start();
    SandboxClient client(server.baseUrl());
    // The old token is put in without a new login; a 200 then shows that the token itself was
    // stored in the folder.
    client.setToken(token);
    const Answer list = client.api("GET", "/business-locations");
    ASSERT_EQ(list.status, 200);
    // The 2 locations of the demo data and the one named "Kept" make 3. Seeding again on the
    // restart would also raise the count of 7 users.
    EXPECT_EQ(list.object().value(QStringLiteral("meta")).toObject().value(QStringLiteral("total")).toInt(), 3);
    EXPECT_EQ(server.database().rows("SELECT id FROM users").size(), 7) << "seeded once";
}

TEST(SandboxLifecycleTest, RefusesUnusableOptions)
{
    QTemporaryDir dir;
    // Four copies of usable options, each spoilt in its own way: no data folder, no client secret,
    // certificate and key files that do not exist, and a certificate without a key.
    std::vector<SandboxOptions> bad(4, optionsIn(dir, "d"));
    bad[0].dataDir.clear();
    bad[1].clientSecret.clear();
    bad[2].certFile = "/nonexistent/cert.pem";
    bad[2].keyFile = "/nonexistent/key.pem";
    bad[3].certFile = "/nonexistent/cert.pem";
    for (const SandboxOptions& options : bad) {
        // Building the server from bad options must not throw, as it happens outside the check;
        // the refusal belongs to start(), which leaves the server not running.
        SandboxServer server(options);
        EXPECT_THROW(server.start(), std::runtime_error) << options.dataDir << " " << options.certFile;
        EXPECT_FALSE(server.isRunning());
    }

    // Starts in the folder the refused options also named, so they left it usable. The second
    // server gets a folder of its own, so the taken port is the one thing the two have in
    // conflict.
    SandboxServer holder(optionsIn(dir, "d"));
    holder.start();
    SandboxOptions sameport = optionsIn(dir, "e");
    sameport.port = holder.port();
    SandboxServer clash(sameport);
    EXPECT_THROW(clash.start(), std::runtime_error);
}

} // namespace
