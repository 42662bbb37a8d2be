/*
 * Drives an ApiClient against a local sandbox server and checks both what the caller gets and what
 * reached the server: signatures, token renewal, rate-limit waits, reachability, the offline
 * cache, dropped connections, timeouts, certificates and shutdown. The tests sign in first, except
 * that the HTTPS test does so only once its certificate is accepted. Most then queue faults on the
 * server, await requests, and read the server's records and counters. The sign-in itself posts to
 * the token endpoint, so counts for that endpoint start at one.
 */
#include "core/http/api_auth_interceptor.h"
#include "core/providers/async_work.h"
#include "core/http/rate_limit_retry.h"
#include "core/http/token_refresher.h"
#include "core/http/base_service.h"
#include "core/http/http_transport.h"
#include "core/http/offline_get_cache.h"
#include "services_test_support.h"
#include "test_support/sandbox_fixture.h"
#include "sandbox_server/request_signature.h"
#include "sandbox_server/test_certificates.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {
// The request time is taken from the server's record, not from the test's own clock, so the
// recomputed signature covers the same moment as the one that was sent. The signed path is a
// separate argument because it can differ from the recorded path, which carries a prefix.
std::string expectedSignature(const sandbox::RequestRecord& r, const std::string& signedPath, const std::string& body)
{
    return sandbox::requestSignature(SandboxTest::kSecret.toStdString(), r.method, signedPath, body, r.requestTime);
}

// Runs several requests at once and waits for all of them.
QList<std::variant<ApiResponse, ApiError>> together(ApiClient& client, const QStringList& paths)
{
    // Each slot starts as an Unknown error reading "not run", so a request that never finished
    // shows up as a failure in its own place.
    QList<std::variant<ApiResponse, ApiError>> results(paths.size(), ApiError(ApiError::Kind::Unknown, {}, {}, "not run"));
    int finished = 0;
    // The index is taken by value, so each coroutine keeps its own copy while the loop moves on.
    // Everything else is captured by reference to this call's locals, so the function must not
    // return while a request is still running.
    auto one = [&](int i) -> QCoro::Task<void> {
        try {
            results[i] = co_await client.get(paths[i]);
        } catch (const ApiError& e) {
            results[i] = e;
        }
        // Counted after the try block, so a request that failed with an ApiError ends the wait
        // just like one that succeeded.
        ++finished;
    };
    // A QCoro task starts running when it is called and returns at its first suspension, so every
    // request is under way before the wait below begins. Results keep the order of the paths,
    // whichever answer arrives first.
    for (int i = 0; i < paths.size(); ++i)
        one(i);
    waitUntil([&] { return finished == paths.size(); }, 20000);
    return results;
}
} // namespace

// The test plays the sign-in feature's part: it owns the session's cache and
// counts the sign-outs the pipeline asks for.
class ApiPipelineTest : public SandboxTest
{
protected:
    ApiPipelineTest()
    {
        // googletest calls SetUp only after the constructor has run, so both choices are already
        // in place by then.
        setup_.connectivityService = true;
        setup_.testOwnsSession = true;
    }
};

TEST_F(ApiPipelineTest, SignsExactlyWhatIsSent)
{
    signIn();

    // GET with a query: the bare path, an empty body part.
    const ApiResponse page = awaitTask(client().get("/business-locations", {{"page", "1"}, {"per_page", "5"}}));
    EXPECT_EQ(page.statusCode, 200);
    auto r = lastRecord("/business-locations");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->path, "/desktopapi/api/business-locations");
    EXPECT_EQ(r->query, "page=1&per_page=5");
    // The recorded path has the "/desktopapi/api" prefix, but a first attempt is signed over the
    // path as the caller gave it, and the query is left out of the signature as well.
    EXPECT_EQ(r->signature, expectedSignature(*r, "/business-locations", ""));
    EXPECT_EQ(r->authorization.rfind("Bearer ", 0), 0u);

    // JSON POST: the signature covers the very bytes on the wire.
    const QJsonObject location{{"name", "Signed Kiosk ü"}, {"city", "Town"}, {"country", "X"}, {"zip_code", "1"},
                               {"state", "S"}, {"landmark", "L"}, {"location_id", "LX1"}};
    ApiResponse created;
    // The server may refuse this location for its contents, which is fine here: the status is then
    // read from the error's response. Only a 401 would mean that the request was not accepted as
    // authentic.
    try {
        created = awaitTask(client().post("/business-locations", ApiBody::json(location)));
    } catch (const ApiError& e) {
        created = *e.response();
    }
    EXPECT_NE(created.statusCode, 401);
    r = lastRecord("/business-locations");
    ASSERT_EQ(r->method, "POST");
    // The ü in the name takes more than one byte in UTF-8, so text encoded differently for signing
    // and for sending would show up here or in the signature check.
    EXPECT_EQ(r->body, ApiBody::json(location).bytes().toStdString());
    EXPECT_EQ(r->signature, expectedSignature(*r, "/business-locations", r->body));

    // Multipart: an empty body part.
    try {
        awaitTask(client().post("/business-locations",
                                     ApiBody::multipart({{"name", "Upload"}}, {{"logo", "a.png", "PNGDATA", "image/png"}})));
    } catch (const ApiError& e) {
        EXPECT_NE(e.statusCode(), 401) << e.message().toStdString();
    }
    r = lastRecord("/business-locations");
    EXPECT_EQ(r->contentType.rfind("multipart/form-data; boundary=", 0), 0u);
    EXPECT_EQ(r->signature, expectedSignature(*r, "/business-locations", ""));

    // The token endpoint: no prefix, no bearer, no signature, and its body never logged.
    testLog().clear();
    // Signing in again after the log was emptied leaves a log that covers this token request from
    // its start, which the two checks on the log's text rely on.
    signIn();
    r = lastRecord("/oauth/token");
    EXPECT_EQ(r->path, "/oauth/token");
    EXPECT_TRUE(r->signature.empty());
    EXPECT_TRUE(r->requestTime.empty());
    EXPECT_TRUE(r->authorization.empty());
    EXPECT_FALSE(testLog().text().contains("admin-demo"));
    EXPECT_FALSE(testLog().text().contains(kSecret));
}

// Sign-in happens while a secret is still configured; the null string then takes it away. The
// request is sent all the same, as the server's record shows, but without signature or request
// time, and it ends in an error.
TEST_F(ApiPipelineTest, WithoutSecretNothingIsSigned)
{
    signIn();
    setConfig(QString());
    EXPECT_THROW(awaitTask(client().get("/business-details")), ApiError);
    const auto r = lastRecord("/business-details");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->signature.empty());
    EXPECT_TRUE(r->requestTime.empty());
}

TEST_F(ApiPipelineTest, ConcurrentUnauthorisedRequestsShareOneRenewal)
{
    signIn();
    const auto oldRefresh = awaitTask(session().tokens().getRefreshToken());
    // All three requests below start with a token the server no longer accepts, so several 401
    // answers compete to trigger the renewal.
    server_->expireAllTokens();
    const auto results = together(client(), {"/business-details", "/user/loggedin", "/permissions/current-permissions"});
    for (const auto& result : results) {
        // The streamed message is evaluated only when the assertion fails, which is when the
        // variant does hold an ApiError; std::get would throw on a successful result.
        ASSERT_TRUE(std::holds_alternative<ApiResponse>(result))
            << std::get<ApiError>(result).message().toStdString();
        EXPECT_EQ(std::get<ApiResponse>(result).statusCode, 200);
    }
    EXPECT_EQ(server_->stats().tokenRenewals(), 1);
    EXPECT_EQ(server_->stats().requestCount("/oauth/token", "POST"), 2) << "the sign-in and one renewal";
    EXPECT_NE(awaitTask(session().tokens().getRefreshToken()), oldRefresh) << "the rotated refresh token is kept";
    EXPECT_EQ(signOuts_, 0);

    // The re-send passed the chain again: signed over its prefixed path, with a fresh bearer token.
    const auto r = lastRecord("/business-details");
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->signature, expectedSignature(*r, "/desktopapi/api/business-details", ""));

    // A later 401 starts a fresh renewal.
    server_->expireAllTokens();
    // With the counter at 1 from the shared renewal, this 401 must bring it to 2: the finished
    // renewal may not be reused for a token that expired after it.
    EXPECT_EQ(awaitTask(client().get("/business-details")).statusCode, 200);
    EXPECT_EQ(server_->stats().tokenRenewals(), 2);
}

TEST_F(ApiPipelineTest, UnauthorisedAnswerToAnOlderTokenIsResentWithoutRenewing)
{
    signIn();
    server_->expireAllTokens();
    // The slow request's 401 comes back after the fast one's renewal is done,
    // or while it runs: either way there is one renewal only.
    server_->addFault(sandbox::FaultRule::delay(400, "/user/loggedin", 1));
    // The fast request gets its 401 and renews, while the answer to "/user/loggedin" is held for
    // 400 ms. That late 401 concerns a token already replaced or being replaced, so it must lead
    // to a re-send with the current token and not to a second renewal, which would use up another
    // refresh token.
    const auto results = together(client(), {"/business-details", "/user/loggedin"});
    for (const auto& result : results) {
        ASSERT_TRUE(std::holds_alternative<ApiResponse>(result))
            << std::get<ApiError>(result).message().toStdString();
        EXPECT_EQ(std::get<ApiResponse>(result).statusCode, 200);
    }
    EXPECT_EQ(server_->stats().tokenRenewals(), 1);
    EXPECT_EQ(server_->stats().requestCount("/user/loggedin"), 2) << "the stale attempt and one re-send";
    const auto current = awaitTask(session().tokens().getToken());
    ASSERT_TRUE(current);
    // The last record is the re-send, so its header must carry the token now in the store and not
    // the one the stale attempt was sent with.
    EXPECT_EQ(lastRecord("/user/loggedin")->authorization, "Bearer " + current->toStdString());
    EXPECT_EQ(signOuts_, 0);
}

TEST_F(ApiPipelineTest, RefusedRenewalSignsOutOnceAndDropsTokens)
{
    signIn();
    // The stored refresh token is replaced before the access tokens expire, so the one renewal
    // that the three 401 answers share is bound to be refused. Each caller then gets its 401 back.
    awaitTask(session().tokens().setRefreshToken("not-a-valid-refresh-token"));
    server_->expireAllTokens();
    testLog().clear();
    const auto results = together(client(), {"/business-details", "/user/loggedin", "/table"});
    for (const auto& result : results) {
        ASSERT_TRUE(std::holds_alternative<ApiError>(result));
        EXPECT_EQ(std::get<ApiError>(result).statusCode(), 401);
    }
    EXPECT_EQ(server_->stats().requestCount("/oauth/token", "POST"), 2) << "the sign-in and one refused renewal";
    // The sign-out may arrive after the requests have ended, so the test waits for the first one.
    // Processing the pending events afterwards lets a surplus second sign-out arrive before the
    // exact count is checked.
    waitUntil([&] { return signOuts_ > 0; });
    QCoreApplication::processEvents();
    EXPECT_EQ(signOuts_, 1);
    EXPECT_FALSE(awaitTask(session().tokens().getToken()).has_value());
    EXPECT_FALSE(awaitTask(session().tokens().getRefreshToken()).has_value());
    EXPECT_FALSE(testLog().text().contains("not-a-valid-refresh-token")) << "the refused renewal is logged masked";

    // Without any refresh token nothing is sent, and the user is signed out again.
    EXPECT_THROW(awaitTask(client().get("/business-details")), ApiError);
    // Still 2, as before this request: with the refresh token dropped there is nothing to renew
    // with, so the token endpoint is not called.
    EXPECT_EQ(server_->stats().requestCount("/oauth/token", "POST"), 2);
    waitUntil([&] { return signOuts_ > 1; });
    EXPECT_EQ(signOuts_, 2);
}

TEST_F(ApiPipelineTest, ServerThatKeepsRefusingDoesNotLoop)
{
    signIn();
    // The renewal itself works here, but the fault refuses the request whatever token it carries.
    // The sequence is 401, one renewal, one re-send, 401 again; the second 401 goes to the caller
    // and signs the user out, so the chain ends after two attempts.
    server_->addFault(sandbox::FaultRule::unauthorized(-1, "/table"));
    const auto results = together(client(), {"/table"});
    ASSERT_TRUE(std::holds_alternative<ApiError>(results[0]));
    EXPECT_EQ(std::get<ApiError>(results[0]).statusCode(), 401);
    EXPECT_EQ(server_->stats().requestCount("/table"), 2) << "the first attempt and one re-send";
    EXPECT_EQ(server_->stats().tokenRenewals(), 1);
    waitUntil([&] { return signOuts_ > 0; });
    EXPECT_EQ(signOuts_, 1);
}

TEST_F(ApiPipelineTest, RateLimitWaitsAreClampedAndBounded)
{
    signIn();
    QList<int> waits;
    // The replacement sleep records the wait in whole seconds and returns at once, so waits adding
    // up to 30 seconds cost the test no time.
    RateLimitRetry::setSleepForTesting([&waits](std::chrono::milliseconds d) -> QCoro::Task<void> {
        waits << int(std::chrono::duration_cast<std::chrono::seconds>(d).count());
        co_return;
    });
    server_->addFault(sandbox::FaultRule::rateLimit("120", 1, "/business-details"));
    server_->addFault(sandbox::FaultRule::rateLimit("0", 1, "/business-details"));
    EXPECT_EQ(awaitTask(client().get("/business-details")).statusCode, 200);
    // The asked-for 120 seconds are cut to 15 and the 0 is raised to 1. The two faults are used up
    // in the order they were added, and the third attempt succeeds.
    EXPECT_EQ(waits, (QList<int>{15, 1}));

    waits.clear();
    // "soon" is not a number, so the wait falls back to one that doubles: 2, 4, then 8 seconds.
    // Four refusals are queued, one for the first attempt and one for each of the three retries,
    // and the last reaches the caller.
    server_->addFault(sandbox::FaultRule::rateLimit("soon", 4, "/table"));
    try {
        awaitTask(client().get("/table"));
        ADD_FAILURE() << "a fourth 429 reaches the caller";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.statusCode(), 429);
    }
    EXPECT_EQ(waits, (QList<int>{2, 4, 8}));
    EXPECT_EQ(server_->stats().requestCount("/table"), 4);
    // The sleep is set on the class, not on this client, and the lambda refers to the local list,
    // so it has to be taken out before the test ends. The real wait measured next needs it gone
    // too.
    RateLimitRetry::setSleepForTesting({});

    // The real wait: a "retry-after" of 0 still waits one second.
    server_->addFault(sandbox::FaultRule::rateLimit("0", 1, "/table"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(awaitTask(client().get("/table")).statusCode, 200);
    // The bound is 50 ms short of the full second, which leaves room for a timer that fires
    // slightly early.
    EXPECT_GE(timer.elapsed(), 950);
}

TEST_F(ApiPipelineTest, ServerFailuresCountTowardsUnreachable)
{
    signIn();
    EXPECT_TRUE(connectivity().isConnected());
    // Two 503 answers bring the count to 2, one short of the limit; the 422 then shows that the
    // server is answering and sets it back to 0. Without that reset the next 503 would already
    // make the server count as unreachable.
    server_->addFault(sandbox::FaultRule::fail(503, 2, "/business-details"));
    server_->addFault(sandbox::FaultRule::fail(422, 1, "/business-details"));
    for (int i = 0; i < 3; ++i)
        EXPECT_THROW(awaitTask(client().get("/business-details")), ApiError);
    EXPECT_EQ(connectivity().apiFailureCount(), 0) << "the 422 answer resets the count";
    EXPECT_TRUE(connectivity().isConnected());

    server_->addFault(sandbox::FaultRule::fail(503, 3, "/business-details"));
    // The count climbs from 0 to 3, and the third failure in a row switches to ping mode.
    for (int i = 0; i < 3; ++i)
        EXPECT_THROW(awaitTask(client().get("/business-details")), ApiError);
    EXPECT_TRUE(connectivity().pingMode());
    EXPECT_FALSE(connectivity().isConnected());
    EXPECT_FALSE(container().read(isConnectedProvider).value());
    // The first probe is due 8 seconds after the switch; the lower bound allows up to a second to
    // have passed since.
    EXPECT_GT(connectivity().nextProbeInMs(), 7000);
    EXPECT_LE(connectivity().nextProbeInMs(), 8000);

    // The ping answers: reachable again.
    awaitTask(connectivity().probe());
    EXPECT_FALSE(connectivity().pingMode());
    EXPECT_TRUE(connectivity().isConnected());
    // Once the server is reachable again, the next probe is more than 19 seconds away, against at
    // most 8 while it was not.
    EXPECT_GT(connectivity().nextProbeInMs(), 19000);
    EXPECT_EQ(lastRecord("/desktopapi/api/ping")->method, "GET");
}

TEST_F(ApiPipelineTest, ListedPagesComeFromTheCacheOnTransientFailures)
{
    signIn();
    const ApiResponse live = awaitTask(client().get("/pos-payment-methods", {{"location_id", "1"}}));
    EXPECT_FALSE(offlineCopyTime(live).has_value());
    ASSERT_EQ(cacheStore_->rows().size(), 1);

    server_->addFault(sandbox::FaultRule::fail(503, 1, "/pos-payment-methods"));
    // The extra "_" parameter differs from the first request, yet the stored page is still found,
    // so that parameter plays no part in matching a copy.
    const ApiResponse copy = awaitTask(client().get("/pos-payment-methods", {{"location_id", "1"}, {"_", "2"}}));
    EXPECT_TRUE(offlineCopyTime(copy).has_value());
    EXPECT_EQ(copy.data, live.data);
    EXPECT_EQ(connectivity().apiFailureCount(), 1) << "the 503 itself is still reported";

    // Offline: answered without a request; another user gets nothing.
    adapters_->setAdapters({ConnectivityResult::none});
    // Taken after the adapters report no connection, so the comparison at the end covers both
    // offline requests.
    const int before = server_->stats().totalRequests();
    // Location 2 was never fetched, so the answer is the page stored for location 1, marked as
    // approximate so that callers can tell it from an exact copy.
    EXPECT_TRUE(isApproximateCopy(awaitTask(client().get("/pos-payment-methods", {{"location_id", "2"}}))));
    // The query below is the one stored first, so only the change of owner can make the lookup
    // fail.
    session().setCacheOwner("2");
    try {
        awaitTask(client().get("/pos-payment-methods", {{"location_id", "1"}}));
        ADD_FAILURE() << "no copy of this user";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), OfflineGetCache::kOfflineMessage);
    }
    EXPECT_EQ(server_->stats().totalRequests(), before);
}

TEST_F(ApiPipelineTest, MalformedJsonAndDroppedConnectionsAreClearFailures)
{
    signIn();
    server_->addFault(sandbox::FaultRule::malformed(1, "/business-details"));
    const ApiResponse cut = awaitTask(client().get("/business-details"));
    EXPECT_TRUE(cut.data.isString()) << "a broken JSON body arrives as text, for the service to refuse";

    // Qt sends an idempotent request once more on a dropped connection: drop both.
    server_->addFault(sandbox::FaultRule::drop(4, "/business-details"));
    try {
        awaitTask(client().get("/business-details"));
        ADD_FAILURE();
    } catch (const ApiError& e) {
        EXPECT_FALSE(e.response().has_value());
        EXPECT_TRUE(e.isTransient());
    }
}

// The catalogue's pages are asked for as bytes, which their reader reads
// once: decoding a page into a document as well costs more than receiving it.
TEST_F(ApiPipelineTest, AnAnswerAskedForAsBytesIsDecodedOnlyWhenItFails)
{
    signIn();
    // The flag travels in the request's extra values, and it affects successful answers only: the
    // body stays as bytes and the data stays null.
    auto asBytes = [this](ApiQuery query) {
        ApiRequest request = client().request("GET", "/products-updated-since", std::move(query));
        request.extra.insert(HttpTransport::kRawSuccessBodyKey, true);
        return request;
    };
    const ApiResponse page = awaitTask(client().fetch(
        asBytes({{"last_sync_timestamp", "2000-01-01T00:00:00Z"}, {"location_id", "1"}, {"page", "1"}, {"per_page", "5"}})));
    EXPECT_EQ(page.statusCode, 200);
    EXPECT_TRUE(page.data.isNull()) << "left as it was made, not decoded";
    // Decoding the bytes here shows that the page itself arrived whole, even though the client
    // left it undecoded.
    EXPECT_TRUE(decodeResponseData(page.body)["data"].isArray()) << page.body.left(200).toStdString();

    // A refusal is decoded all the same: the services read the server's own words from it.
    try {
        awaitTask(client().fetch(asBytes({{"last_sync_timestamp", "not a time"}})));
        ADD_FAILURE() << "a time that is not one is refused";
    } catch (const ApiError& e) {
        ASSERT_TRUE(e.response());
        EXPECT_EQ(e.response()->statusCode, 422);
        EXPECT_TRUE(e.response()->data.isObject()) << e.response()->body.toStdString();
        EXPECT_EQ(apiErrorMessage(e.response()->data).value_or(QString()).toStdString(),
                  "The last sync timestamp is not a valid date.");
    }
}

// A write whose answer is lost may already have been carried out, so sending it again could book
// it twice. That is why the error must reach the caller after a single attempt, unlike the dropped
// GET above, which Qt repeats.
TEST_F(ApiPipelineTest, WritesWhoseConnectionDropsAreNotSentAgainByTheTransport)
{
    signIn();
    const QJsonObject entity{{"client_key", "drop-after-read-1"}, {"name", "Booked once"}};
    struct Case {
        QByteArray method;
        ApiBody body;
    };
    // PUT and DELETE matter as much as POST, since HTTP counts them as idempotent and a transport
    // may feel free to repeat them. The POST cases also cover a multipart body and no body at all.
    const QList<Case> cases{
        {"POST", ApiBody::json(entity)},
        {"PUT", ApiBody::json(entity)},
        {"PATCH", ApiBody::form({{"name", "x"}})},
        {"DELETE", ApiBody()},
        {"POST", ApiBody::multipart({{"name", "Upload"}}, {{"logo", "a.png", "PNGDATA", "image/png"}})},
        {"POST", ApiBody()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method.toStdString() + " " + std::to_string(int(c.body.kind())));
        // Resetting per case keeps the expected count at exactly 1; otherwise the three POST cases
        // would add up.
        server_->stats().reset();
        // The server reads the request, serves it, and closes the connection unanswered.
        server_->addFault(sandbox::FaultRule::dropAfterRead(1, "/test-entities"));
        ApiRequest request = client().request(c.method, "/test-entities");
        request.body = c.body;
        try {
            awaitTask(client().fetch(request));
            ADD_FAILURE() << "the dropped connection is reported";
        } catch (const ApiError& e) {
            EXPECT_EQ(e.kind(), ApiError::Kind::ConnectionError) << e.message().toStdString();
            EXPECT_FALSE(e.response().has_value());
            EXPECT_TRUE(e.isTransient());
        }
        EXPECT_EQ(server_->stats().requestCount("/test-entities", c.method.toStdString()), 1)
            << "the request reached the server once";
        const auto r = lastRecord("/test-entities");
        ASSERT_TRUE(r);
        // A status of 0 marks a request that the server recorded but never answered.
        EXPECT_EQ(r->status, 0);
        if (c.body.kind() == ApiBody::Kind::Json) {
            EXPECT_EQ(r->body, c.body.bytes().toStdString()) << "the whole body was sent";
        }
    }

    // A later write on the same client goes through as usual, with its body.
    server_->stats().reset();
    const ApiResponse created = awaitTask(client().post("/test-entities", ApiBody::json(entity)));
    EXPECT_LT(created.statusCode, 300);
    EXPECT_EQ(server_->stats().requestCount("/test-entities", "POST"), 1);
}

TEST_F(ApiPipelineTest, ReceiveTimeoutIsReportedAsSuch)
{
    signIn();
    // The answer is held for 1500 ms while the request waits only 300 ms, so the timeout comes
    // well before it. It must be reported as a timeout, not as a general connection error, and
    // still count as one failure towards unreachable.
    server_->addFault(sandbox::FaultRule::delay(1500, "/business-details", 1));
    ApiRequest request = client().request("GET", "/business-details");
    request.receiveTimeout = std::chrono::milliseconds(300);
    try {
        awaitTask(client().fetch(request));
        ADD_FAILURE();
    } catch (const ApiError& e) {
        EXPECT_EQ(e.kind(), ApiError::Kind::ReceiveTimeout);
    }
    EXPECT_EQ(connectivity().apiFailureCount(), 1);
    server_->faults().interrupt();
}

TEST_F(ApiPipelineTest, HttpsTrustsOnlyTheConfiguredAuthority)
{
    const auto certs = sandbox::makeTestCertificates(dir_.filePath("tls").toStdString());
    sandbox::SandboxOptions options;
    options.certFile = certs.certFile;
    options.keyFile = certs.keyFile;
    startServer(options);
    setConfig(kSecret);
    // Stops the test if the server is not on HTTPS, since the checks below would then say nothing
    // about certificates.
    ASSERT_EQ(server_->baseUrl().rfind("https://", 0), 0u);

    // Without the authority the certificate is refused: verification stays on.
    try {
        awaitTask(client().get("/business-details"));
        ADD_FAILURE();
    } catch (const ApiError& e) {
        EXPECT_EQ(e.kind(), ApiError::Kind::BadCertificate) << e.message().toStdString();
    }

    // The variable has to be set before the client is made anew. Invalidating the provider
    // discards the client that was built without the authority, so the sign-in that follows uses
    // one that knows it.
    qputenv("MORQUENT_CA_FILE", QByteArray::fromStdString(certs.caFile));
    container().invalidate(dioProvider);
    signIn();
    EXPECT_EQ(awaitTask(client().get("/business-details")).statusCode, 200);
    // The environment belongs to the whole process, so the variable is removed before later tests
    // run.
    qunsetenv("MORQUENT_CA_FILE");
}

namespace {
// A service of the container with a request in flight when the container ends.
struct WaitingService {
    explicit WaitingService(ApiClient& api) : api(api) {}
    ~WaitingService() { *gone = true; }

    QCoro::Task<void> fetchDetails()
    {
        try {
            co_await api.get("/business-details");
        } catch (const ApiError& e) {
            // Writes to a member after the suspension, so the service must still exist when the
            // request is cut off.
            failure = e.kind();
        }
        *resumedWhileAlive = !*gone;
        *finished = true;
    }

    ApiClient& api;
    std::optional<ApiError::Kind> failure;
    // The three flags are shared so that the test can hold its own copies and read them after the
    // service is destroyed.
    std::shared_ptr<bool> gone = std::make_shared<bool>(false);
    std::shared_ptr<bool> resumedWhileAlive = std::make_shared<bool>(false);
    std::shared_ptr<bool> finished = std::make_shared<bool>(false);
};

const Provider<WaitingService> waitingServiceProvider{
    "waitingService", [](Ref& ref) { return std::make_unique<WaitingService>(ref.watch(dioProvider)); }};
} // namespace

TEST_F(ApiPipelineTest, ARequestInFlightWhenTheContainerEndsResumesItsCallerFirst)
{
    signIn();
    server().addFault(sandbox::FaultRule::delay(20000, "/business-details", 1));
    WaitingService& service = container().read(waitingServiceProvider);
    // Copied before the container ends, because the reference to the service is dangling
    // afterwards.
    auto gone = service.gone;
    auto resumedWhileAlive = service.resumedWhileAlive;
    auto finished = service.finished;
    auto task = service.fetchDetails();
    // The server holds the request.
    ASSERT_TRUE(waitUntil([&] { return server().faults().rules().empty() || server().faults().rules().front().remaining == 0; },
                          10000));

    QElapsedTimer clock;
    clock.start();
    // No event loop runs between this line and the checks, so the caller must resume during the
    // reset itself. The expected order is: the request is aborted, the coroutine sees gone as
    // false and sets its two flags, and only then does the destructor set gone.
    container_.reset();
    EXPECT_TRUE(*finished) << "the caller resumed while the container ended";
    EXPECT_TRUE(*resumedWhileAlive);
    EXPECT_TRUE(*gone);
    // The server would hold its answer for 20 seconds, so ending within 5 shows that the reset did
    // not wait for it.
    EXPECT_LT(clock.elapsed(), 5000) << "the request was aborted, not waited for";
}

TEST_F(ApiPipelineTest, AStoppedClientRefusesNewRequestsAtOnce)
{
    signIn();
    ApiClient& api = client();
    // As the end of the container stops it.
    const async_work::Hooks* hooks = async_work::find(&api);
    // The hooks are looked up by the client's address. Calling stop through them leaves the
    // container alive, so the client can still be asked for a request afterwards.
    ASSERT_TRUE(hooks);
    hooks->stop();
    const int before = server().stats().requestCount("/desktopapi/api/business-details");
    try {
        awaitTask(api.get("/business-details"));
        ADD_FAILURE() << "a stopped client sent a request";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.kind(), ApiError::Kind::Cancel);
    }
    // The refused request must leave no work counted as running, and the unchanged server count
    // shows that it never left the client.
    EXPECT_FALSE(hooks->busy());
    EXPECT_EQ(server().stats().requestCount("/desktopapi/api/business-details"), before);
}
