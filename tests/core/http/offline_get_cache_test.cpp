/*
 * Checks which GET answers the offline cache keeps, under what key, and when it hands a copy back
 * instead of the server's answer. Live answers enter through onResponse, requests through
 * onRequest and failures through onError, and the returned step tells whether the call is
 * resolved, rejected or passed on. The signed-in owner and the connectivity state sit in the
 * provider container, so tests steer the cache by changing them between calls. Some tests fill the
 * store directly and must then write keys in the cache's own form. Registered read paths outlive a
 * single test.
 */
#include "core/providers/provider_container.h"
#include "core/http/api_session.h"
#include "core/connectivity/connectivity_service.h"
#include "core/http/http_cache_store_provider.h"
#include "core/http/offline_get_cache.h"
#include "core/http/offline_read_paths.h"
#include "core/http/offline_warmup.h"
#include "services_test_support.h"

#include <QCoroTask>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
// Reads a feature registered, as the dashboard and the reports register
// theirs: a summary without parameters and a report page with its identity.
const QString kSummary = QStringLiteral("/desktopapi/api/sample-summary");
const QString kReportData = QStringLiteral("/desktopapi/api/sample-report-data");
void registerSampleReads()
{
    // Names go in without the "/desktopapi/api/" prefix. SetUp calls this for each fixture test,
    // so the same names are added repeatedly within one run.
    offline_read_paths::add({QStringLiteral("sample-summary"), QStringLiteral("sample-report")});
}

ApiRequest get(const QString& path, ApiQuery query = {}, QByteArray method = "GET")
{
    ApiRequest r;
    r.method = std::move(method);
    r.path = path;
    r.query = std::move(query);
    return r;
}

class OfflineGetCacheTest : public ::testing::Test
{
protected:
    // cache_ is already constructed when this runs, so it can reach the store set here only by
    // looking it up in the container later. The override comes before the first request, and the
    // owner is set because without one nothing is stored or answered.
    void SetUp() override
    {
        testLog();
        registerSampleReads();
        auto store = std::make_unique<MemoryHttpCacheStore>();
        // The raw pointer is taken before the move, which leaves store empty. The container owns
        // the object afterwards; store_ only looks into it.
        store_ = store.get();
        container_.overrideWith(httpCacheStoreProvider, std::unique_ptr<HttpCacheStore>(std::move(store)));
        container_.read(apiSessionProvider).setCacheOwner("7");
        setOnline(true);
    }

    void setOnline(bool online)
    {
        container_.read(connectivityStateProvider)
            .set(ConnectivityState::data(online ? ConnectivityResult::ethernet : ConnectivityResult::none));
    }

    // Passes a live answer through the response handler, as the client does.
    void answerOnline(ApiRequest request, const QByteArray& body, int status = 200)
    {
        ApiResponse response;
        response.statusCode = status;
        response.setBody(body);
        // onResponse is given nothing but the response, so the method, path and query that decide
        // storage and key must travel inside it.
        response.request = std::move(request);
        awaitTask(cache_.onResponse(std::move(response)));
    }

    // Connectivity is put back before returning, so a following answerOnline or onError call runs
    // online again without further setup.
    RequestStep askOffline(ApiRequest request)
    {
        setOnline(false);
        RequestStep step = awaitTask(cache_.onRequest(std::move(request)));
        setOnline(true);
        return step;
    }

    ProviderContainer container_;
    MemoryHttpCacheStore* store_ = nullptr;
    // Declared after container_, which it takes at construction; members are destroyed in reverse
    // order, so the cache goes first.
    OfflineGetCache cache_{container_};
};
} // namespace

TEST(OfflineGetCacheRules, CacheableRequests)
{
    // A plain TEST has no SetUp, so the sample paths are registered here; otherwise the result
    // would depend on which tests ran before.
    registerSampleReads();
    struct Case {
        const char* method;
        const char* path;
        bool cacheable;
    };
    // The method is compared without regard to case, the path with it: "get" passes,
    // "Sample-summary" does not. An id segment must be a number (12, not x), and the whole path
    // must match, so sell/15 is listed while sell/15/print is not.
    const Case cases[] = {
        {"GET", "/desktopapi/api/sample-summary", true},
        {"get", "/desktopapi/api/sample-report-data", true},
        {"GET", "/desktopapi/api/cash-registers", true},
        {"GET", "/desktopapi/api/contacts/12/ledger", true},
        {"GET", "/desktopapi/api/contacts/x/ledger", false},
        {"GET", "/desktopapi/api/sell/15", true},
        {"GET", "/desktopapi/api/sell/15/print", false},
        {"GET", "/desktopapi/api/retrieve-order/4/queue/history", true},
        {"GET", "/desktopapi/api/products", false},
        // The catalogue pages: large, and read offline from the local store instead.
        {"GET", "/desktopapi/api/new_product", false},
        {"GET", "/sample-summary", false},
        {"GET", "/desktopapi/api/Sample-summary", false},
        {"POST", "/desktopapi/api/sample-summary", false},
        {"GET", "/desktopapi/api/other/sample-summary", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        EXPECT_EQ(OfflineGetCache::cacheable(get(c.path, {}, c.method)), c.cacheable);
    }
}

TEST(OfflineGetCacheRules, KeyDropsVolatileParametersAndSorts)
{
    // The question mark stays even without parameters, so a key always has the form path, "?",
    // query.
    EXPECT_EQ(OfflineGetCache::keyOf(get(kSummary)), kSummary + "?");
    // fresh, _ and draw are dropped because they change between calls for the same data. The rest
    // is sorted by name, b, a, path becoming a, b, path, and the space in "x y" is kept unencoded.
    EXPECT_EQ(OfflineGetCache::keyOf(get(kReportData,
                                         {{"path", "/r"}, {"fresh", "1"}, {"_", "99"}, {"draw", "3"}, {"b", "2"}, {"a", "x y"}})),
              kReportData + "?a=x y&b=2&path=/r");
}

TEST_F(OfflineGetCacheTest, OfflineAnswersTheExactCopyWithItsSavedTime)
{
    answerOnline(get(kSummary, {{"location_id", "1"}, {"fresh", "1"}}), R"({"total":5})");
    ASSERT_EQ(store_->rows().size(), 1);

    // The copy was saved with fresh=1 and is asked for with _=123. Both are dropped from the key,
    // leaving ?location_id=1 on each side, hence an exact hit.
    const RequestStep step = askOffline(get(kSummary, {{"location_id", "1"}, {"_", "123"}}));
    ASSERT_EQ(step.action, RequestStep::Action::Resolve);
    EXPECT_EQ(step.response->data.toObject()["total"], QJsonValue(5));
    EXPECT_EQ(step.response->statusCode, 200);
    EXPECT_FALSE(isApproximateCopy(*step.response));
    const auto saved = offlineCopyTime(*step.response);
    ASSERT_TRUE(saved.has_value());
    // The saved time is the clock at storing, so it is compared with now, allowing five seconds
    // either way.
    EXPECT_LE(qAbs(saved->secsTo(QDateTime::currentDateTime())), 5);
}

TEST_F(OfflineGetCacheTest, ClosestCopyIsApproximateAndIdentityMustAgree)
{
    const QString path = kReportData;
    answerOnline(get(path, {{"path", "/sales"}, {"type", "daily"}, {"page", "1"}, {"location", "1"}}), R"({"page":1})");
    answerOnline(get(path, {{"path", "/sales"}, {"type", "daily"}, {"page", "1"}, {"location", "2"}}), R"({"page":"loc2"})");

    // Page 2 was never opened: the page-1 copy of the same location is closest.
    RequestStep step = askOffline(get(path, {{"path", "/sales"}, {"type", "daily"}, {"page", "2"}, {"location", "2"}}));
    ASSERT_EQ(step.action, RequestStep::Action::Resolve);
    EXPECT_TRUE(isApproximateCopy(*step.response));
    // Both copies agree on path and type, but only the second also agrees on location=2. Its body
    // says "loc2", which tells the two apart.
    EXPECT_EQ(step.response->data.toObject()["page"], QJsonValue("loc2"));

    // Another report type never answers, however close the rest is.
    step = askOffline(get(path, {{"path", "/sales"}, {"type", "monthly"}, {"page", "1"}, {"location", "1"}}));
    // Path, page and location all agree with the first copy, three of four parameters, and still
    // type=monthly rules it out: identity is a condition, not part of the score.
    ASSERT_EQ(step.action, RequestStep::Action::Reject);
    EXPECT_EQ(step.error->message(), OfflineGetCache::kOfflineMessage);
    EXPECT_EQ(step.error->kind(), ApiError::Kind::ConnectionError);
    // Nor does a request without the identity parameter the copies carry.
    step = askOffline(get(path, {{"path", "/sales"}, {"page", "1"}}));
    EXPECT_EQ(step.action, RequestStep::Action::Reject);
}

TEST_F(OfflineGetCacheTest, OnlyListedJsonAnswersAreStored)
{
    // Each of these four answers breaks one condition: a body that is not JSON, a method other
    // than GET, an unlisted path, and status 201.
    answerOnline(get(kSummary), "plain text");
    answerOnline(get(kSummary, {}, "POST"), R"({"a":1})");
    answerOnline(get("/desktopapi/api/products"), R"({"a":1})");
    answerOnline(get("/desktopapi/api/discounts"), R"([1,2])", 201);
    EXPECT_TRUE(store_->rows().isEmpty());
    // The same request and body as the 201 case, now with 200, shows that the status alone kept it
    // out. A top-level array is stored like an object.
    answerOnline(get("/desktopapi/api/discounts"), R"([1,2])");
    EXPECT_EQ(store_->rows().size(), 1);
}

TEST_F(OfflineGetCacheTest, CopiesBelongToTheSignedInUser)
{
    answerOnline(get(kSummary), R"({"owner":"7"})");
    container_.read(apiSessionProvider).setCacheOwner("8");
    EXPECT_EQ(askOffline(get(kSummary)).action, RequestStep::Action::Reject)
        << "another user of this computer never gets the first user's copy";
    answerOnline(get(kSummary), R"({"owner":"8"})");
    RequestStep step = askOffline(get(kSummary));
    ASSERT_EQ(step.action, RequestStep::Action::Resolve);
    EXPECT_EQ(step.response->data.toObject()["owner"], QJsonValue("8"));

    // Nobody signed in: nothing is stored or answered.
    container_.read(apiSessionProvider).setCacheOwner(QString());
    answerOnline(get("/desktopapi/api/discounts"), R"({"x":1})");
    // Two rows remain, one for owner 7 and one for owner 8 under the same path; the discounts
    // answer given without an owner added none.
    EXPECT_EQ(store_->rows().size(), 2);
    EXPECT_EQ(askOffline(get(kSummary)).action, RequestStep::Action::Reject);
}

TEST_F(OfflineGetCacheTest, TransientFailuresOnlineFallBackToTheCopy)
{
    const ApiRequest request = get(kSummary);
    answerOnline(request, R"({"total":1})");
    struct Case {
        int status;
        bool answered;
    };
    // The fixture is online here, so the copy comes from the failure path. 503, 429 and 504 are
    // treated as passing trouble; 500 and 404 go on to the caller although a copy exists.
    for (const Case c : {Case{503, true}, Case{429, true}, Case{504, true}, Case{500, false}, Case{404, false}}) {
        SCOPED_TRACE(c.status);
        ApiResponse response;
        response.statusCode = c.status;
        response.request = request;
        const ErrorStep step = awaitTask(cache_.onError(ApiError::badResponse(response)));
        EXPECT_EQ(step.action == ErrorStep::Action::Resolve, c.answered);
        if (c.answered) {
            EXPECT_TRUE(step.response->headers.contains("x-offline-cache"));
        }
    }
    const ErrorStep dropped = awaitTask(
        cache_.onError(ApiError(ApiError::Kind::ConnectionError, request, std::nullopt, "refused")));
    EXPECT_EQ(dropped.action, ErrorStep::Action::Resolve);
    // A bad certificate is not hidden behind the copy: the error passes on, unlike the refused
    // connection above, which also has no response.
    const ErrorStep certificate = awaitTask(
        cache_.onError(ApiError(ApiError::Kind::BadCertificate, request, std::nullopt, "bad certificate")));
    EXPECT_EQ(certificate.action, ErrorStep::Action::Next);
}

// A feature's reads join the listed ones when it registers them; the
// warm-up's lists stay its fifteen.
TEST(OfflineGetCacheRules, FeaturesRegisterTheirReads)
{
    // This holds only while nothing else registers probe-records, since a registration is not
    // undone at the end of a test. Keep the name unique to this test.
    EXPECT_FALSE(OfflineGetCache::cacheable(get("/desktopapi/api/probe-records", {}, "GET")));
    offline_read_paths::add({QStringLiteral("probe-records")});
    EXPECT_TRUE(OfflineGetCache::cacheable(get("/desktopapi/api/probe-records", {}, "GET")));
    EXPECT_TRUE(OfflineGetCache::cacheable(get("/desktopapi/api/probe-records/3", {}, "GET")));
    EXPECT_FALSE(OfflineGetCache::cacheable(get("/desktopapi/api/probe-records", {}, "POST")));
    EXPECT_FALSE(OfflineWarmup::listPaths().contains(QStringLiteral("/probe-records")));
    EXPECT_EQ(OfflineWarmup::listPaths().size(), 15);
}

// A read whose query decides its figures (a range of dates) is answered
// only by a copy of the very same request, never by the closest one.
TEST_F(OfflineGetCacheTest, AnExactReadIsAnsweredOnlyByItsOwnCopy)
{
    offline_read_paths::add({QStringLiteral("probe-figures")}, offline_read_paths::Match::exact);
    const QString path = "/desktopapi/api/probe-figures";
    // The row is put directly, so its key must match what the cache builds: scoped to owner 7,
    // with parameters in sorted order.
    awaitTask(store_->put({OfflineGetCache::scopedKey("7", path + "?dues_days=7&totals_end_date=2026-01-31&totals_start_date=2026-01-01"),
                           R"({"total":5})", "2026-01-31T10:00:00.000"}));
    awaitTask(store_->put({OfflineGetCache::scopedKey("7", path + "?page=1&per_page=50"), R"({"total":9})",
                           "2026-02-01T10:00:00.000"}));
    // dues_days=7 agrees with the January row, so a closest-copy search could show January's
    // figures for February. The exact match must refuse instead.
    const RequestStep other = askOffline(
        get(path, {{"totals_start_date", "2026-02-01"}, {"totals_end_date", "2026-02-28"}, {"dues_days", "7"}}));
    EXPECT_EQ(other.action, RequestStep::Action::Reject) << "no figures of another range";
    // The parameters come in another order than in the stored key; sorting makes them equal.
    const RequestStep same = askOffline(
        get(path, {{"totals_start_date", "2026-01-01"}, {"totals_end_date", "2026-01-31"}, {"dues_days", "7"}}));
    ASSERT_EQ(same.action, RequestStep::Action::Resolve);
    EXPECT_EQ(same.response->data.toObject()["total"], QJsonValue(5));
    EXPECT_FALSE(isApproximateCopy(*same.response));
}

TEST_F(OfflineGetCacheTest, BestScoreThenLatestCopyWins)
{
    const QString path = "/desktopapi/api/stock-transfers";
    awaitTask(store_->put({OfflineGetCache::scopedKey("7", path + "?page=1&status=open"), R"({"n":"old"})",
                                "2026-01-01T10:00:00.000"}));
    awaitTask(store_->put({OfflineGetCache::scopedKey("7", path + "?page=1&status=open&user=3"), R"({"n":"new"})",
                                "2026-01-02T10:00:00.000"}));
    awaitTask(store_->put({OfflineGetCache::scopedKey("7", path + "?page=9"), R"({"n":"low"})",
                                "2026-03-01T10:00:00.000"}));
    // Asking for page=2 and status=open, the first two rows agree on status and the third on
    // nothing, so the third loses despite being the newest. Between the equal two, 2 January beats
    // 1 January; the extra user=3 costs nothing.
    const RequestStep step = askOffline(get(path, {{"page", "2"}, {"status", "open"}}));
    ASSERT_EQ(step.action, RequestStep::Action::Resolve);
    EXPECT_EQ(step.response->data.toObject()["n"], QJsonValue("new"));
    // The header carries the row's saved time unchanged, which also shows which row was served.
    EXPECT_EQ(step.response->headers.value("x-offline-cache"), "2026-01-02T10:00:00.000");
}

// A request that asks for the copy only is answered from it while online too,
// and without one fails here: neither goes on to the server.
TEST_F(OfflineGetCacheTest, ACopyOnlyRequestNeverGoesToTheServer)
{
    answerOnline(get(kSummary, {{"location_id", "1"}}), R"({"total":5})");
    const auto copyOnly = [](ApiRequest request) {
        request.headers.set(OfflineGetCache::kCopyOnlyHeader, "true");
        return request;
    };
    // Calls onRequest directly instead of askOffline, because the connection must be up for this
    // check to mean anything.
    const RequestStep found = awaitTask(cache_.onRequest(copyOnly(get(kSummary, {{"location_id", "1"}}))));
    ASSERT_EQ(found.action, RequestStep::Action::Resolve);
    EXPECT_EQ(found.response->data.toObject()["total"], QJsonValue(5));
    EXPECT_TRUE(offlineCopyTime(*found.response).has_value());
    // A listed read with no copy, and a read that is not listed.
    for (const ApiRequest& request : {copyOnly(get(kReportData, {{"report_id", "3"}})), copyOnly(get("/desktopapi/api/not-listed", {}))})
        EXPECT_EQ(awaitTask(cache_.onRequest(request)).action, RequestStep::Action::Reject) << request.path.toStdString();
}
