// GET "/dashboard": the query it sends and how each answer reads, the error
// messages of each failure, and the models read strictly.

#include <QJsonArray>

#include "../../core/online_resource/fake_resource_server.h"

#include "core/http/offline_get_cache.h"
#include "features/dashboard/providers/dashboard_providers.h"
#include "features/dashboard/repositories/dashboard_repository.h"
#include "test_support/wait.h"
#include "test_support/await_task.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Two labels stand against two points, one whole and one with a fraction. The points must read as
// doubles either way, so ReadsTheAnswer expects {0, 12.5}.
QJsonObject chartJson()
{
    return {{"labels", QJsonArray{"1 Dec", "2 Dec"}},
            {"datasets", QJsonArray{QJsonObject{{"label", "All locations"}, {"data", QJsonArray{0, 12.5}}}}}};
}

// A complete answer that the repository reads without failure. Tests that need another answer
// change keys in their own fresh copy, so the rest of the answer stays readable.
QJsonObject dataJson()
{
    // The number forms vary on purpose for the reader: variationId is 5.0 and must read as the
    // whole number 5, and netIncome is a whole 20 and must read as 20.0. totals has no
    // totalExpense, which gives ReadsTheAnswer an unset amount to check.
    return {{"sellsLast30Days", chartJson()},
            {"sellsCurrentFy", chartJson()},
            {"totals", QJsonObject{{"totalSell", 120.5}, {"netIncome", 20}}},
            {"stockAlerts", QJsonArray{QJsonObject{{"productDisplayName", "Espresso"}, {"location", "Main Store"},
                                                   {"currentStock", 3}, {"alertQuantity", 5}, {"unit", "Pc(s)"},
                                                   {"variationId", 5.0}, {"locationId", 1}}}},
            {"purchasePaymentDues", QJsonArray{}},
            {"salesPaymentDues", QJsonArray{QJsonObject{{"transactionId", 7}, {"invoiceNo", "0007"},
                                                        {"dueDate", "2026-12-14 10:00:00"}, {"customer", "Jamie"},
                                                        {"dueAmount", 22.1}}}},
            {"salesOrders", QJsonArray{}},
            {"pendingShipments", QJsonArray{}},
            {"locations", QJsonArray{QJsonObject{{"id", 1}, {"name", "Main Store"}}}},
            {"currency", QJsonObject{{"currency", "Euro"}, {"code", "EUR"}, {"symbol", "€"}}}};
}

// Wraps the data as the server does, under "data". The extra key "other" shows that unknown keys
// beside it do not make the read fail.
QByteArray answerWith(const QJsonObject& data)
{
    return QJsonDocument(QJsonObject{{"data", data}, {"other", 1}}).toJson(QJsonDocument::Compact);
}

class DashboardServiceTest : public ::testing::Test
{
protected:
    DashboardServiceTest() : client_(fakeResourceClient(server_)), service_(*client_) {}

    // The failure's message, or "" when the read succeeded.
    QString failureOf(const FakeAnswer& answer)
    {
        // Each call sets the answer for the same route again, so the newest one has to be the one
        // served. The table in EachFailureHasItsMessage relies on this when it calls here case
        // after case.
        server_->on("GET", "/dashboard", answer);
        try {
            // The task's exception comes out of await, so the wait has to be inside the try. An
            // exception that is no AppException passes through and fails the test instead of being
            // turned into a message.
            await(service_.getDashboardData(std::nullopt, "2026-12-14", "2026-12-14"));
        } catch (const AppException& e) {
            return e.message();
        }
        return {};
    }

    // The order of these three members matters, since C++ initialises them as declared. server_ is
    // set to null first, fakeResourceClient then fills it while client_ is built, and service_
    // needs the finished client. With server_ declared after client_, its initialiser would wipe
    // the pointer again. Destruction runs the other way, so the service goes before the client it
    // refers to.
    FakeResourceServer* server_ = nullptr;
    std::unique_ptr<ApiClient> client_;
    DashboardRepository service_;
};

// Two reads are compared by their whole query, so a location_id sent without a choice would fail
// the first one. The last check builds a query without sending it: with an empty start date only
// totals_end_date and dues_days remain, hence 2.
TEST_F(DashboardServiceTest, SendsTheRangeTheDuesDaysAndTheLocationOnlyWhenChosen)
{
    server_->on("GET", "/dashboard", FakeAnswer{200, answerWith(dataJson())});
    await(service_.getDashboardData(std::nullopt, "2026-12-14", "2026-12-14"));
    await(service_.getDashboardData(12, "2026-12-01", "2026-12-14"));
    ASSERT_EQ(server_->sent().size(), 2);
    // dues_days is 7 in both queries although no caller passes it: the repository adds it itself.
    const ApiQuery all{{"totals_start_date", "2026-12-14"}, {"totals_end_date", "2026-12-14"}, {"dues_days", "7"}};
    EXPECT_EQ(server_->sent()[0].query, all);
    const ApiQuery one{{"totals_start_date", "2026-12-01"}, {"totals_end_date", "2026-12-14"}, {"dues_days", "7"},
                       {"location_id", "12"}};
    EXPECT_EQ(server_->sent()[1].query, one);
    // Empty dates are not sent.
    EXPECT_EQ(DashboardRepository::query(std::nullopt, "", "2026-12-14").size(), 2);
}

TEST_F(DashboardServiceTest, ReadsTheAnswer)
{
    server_->on("GET", "/dashboard", FakeAnswer{200, answerWith(dataJson())});
    // The answer holds the data and a note of where it came from. This fake answer has no cache
    // header, so the copy must not count as offline.
    const DashboardAnswer answer = await(service_.getDashboardData(std::nullopt, "2026-12-14", "2026-12-14"));
    const DashboardData& d = answer.data;
    EXPECT_FALSE(answer.copy.offline());
    EXPECT_EQ(d.totals.totalSell, 120.5);
    EXPECT_EQ(d.totals.netIncome, 20.0);
    EXPECT_FALSE(d.totals.totalExpense.has_value());
    ASSERT_EQ(d.stockAlerts.size(), 1);
    EXPECT_EQ(d.stockAlerts[0].variationId, 5);
    EXPECT_EQ(d.stockAlerts[0].currentStock, 3.0);
    ASSERT_EQ(d.salesPaymentDues.size(), 1);
    // The answer says "2026-12-14 10:00:00"; only its day is compared here.
    EXPECT_EQ(d.salesPaymentDues[0].dueDate->date(), QDate(2026, 12, 14));
    EXPECT_EQ(d.sellsLast30Days.datasets[0].data, (QList<double>{0, 12.5}));
    ASSERT_TRUE(d.currency);
    EXPECT_EQ(d.currency->symbol, "€");
    EXPECT_EQ(d.locations[0].name, "Main Store");
    // Written back and read again, it is the same value with the same hash.
    const DashboardData again = DashboardData::fromJson(d.toJson());
    // Equality is checked before the hash because equal values must have equal hashes, or lookups
    // keyed by them would miss.
    EXPECT_EQ(again, d);
    EXPECT_EQ(qHash(again), qHash(d));
    EXPECT_TRUE(d.toString().startsWith("DashboardData(sellsLast30Days: ChartData(labels: [1 Dec, 2 Dec]"));
}

TEST_F(DashboardServiceTest, ReadsEmptyListsAndTotalsWithOnlyAnError)
{
    QJsonObject data = dataJson();
    for (const char* key : {"stockAlerts", "salesPaymentDues", "locations"})
        data.insert(QLatin1String(key), QJsonArray{});
    // The currency may be absent and then reads as unset. stockAlerts may be empty but not absent,
    // as EachFailureHasItsMessage shows.
    data.remove("currency");
    // insert replaces the whole totals object, so neither 120.5 nor 20 is left over and each
    // amount checked below must be unset.
    data.insert("totals", QJsonObject{{"error", "Figures are being recalculated"}});
    server_->on("GET", "/dashboard", FakeAnswer{200, answerWith(data)});
    const DashboardData d = await(service_.getDashboardData(std::nullopt, "2026-12-14", "2026-12-14")).data;
    EXPECT_TRUE(d.stockAlerts.isEmpty() && d.locations.isEmpty());
    EXPECT_FALSE(d.currency);
    EXPECT_EQ(d.totals.error, "Figures are being recalculated");
    EXPECT_FALSE(d.totals.totalSell || d.totals.purchaseDue || d.totals.netIncome);
}

TEST_F(DashboardServiceTest, EachFailureHasItsMessage)
{
    // The parse failure is wrapped once more on its way out, which is why the text holds two
    // messages. The seven cases whose body is a map that cannot be read as dashboard data share
    // it.
    const QString parse = "An unexpected error occurred fetching dashboard data: Exception: Failed to parse dashboard "
                          "data from API response.";
    QJsonObject noAlerts = dataJson();
    noAlerts.remove("stockAlerts");
    QJsonObject nullAlerts = dataJson();
    // A default QJsonValue is null, so the key stays in the object with a null value. That differs
    // from noAlerts, where the key is gone; both must be refused.
    nullAlerts.insert("stockAlerts", QJsonValue());
    QJsonObject numberLabel = dataJson();
    // The first label is good and the second is a number, so the reader has to check each element
    // and not just the first.
    numberLabel.insert("sellsCurrentFy", QJsonObject{{"labels", QJsonArray{"Jan", 2}}, {"datasets", QJsonArray{}}});
    QJsonObject nullPoint = dataJson();
    nullPoint.insert("sellsLast30Days",
                     QJsonObject{{"labels", QJsonArray{}},
                                 {"datasets", QJsonArray{QJsonObject{{"label", "x"}, {"data", QJsonArray{1, QJsonValue()}}}}}});
    QJsonObject badDate = dataJson();
    badDate.insert("salesPaymentDues", QJsonArray{QJsonObject{{"transactionId", 1}, {"dueDate", "soon"}, {"dueAmount", 1}}});
    QJsonObject textAmount = dataJson();
    // "12" looks like a number but is text, and a strict read does not convert it.
    textAmount.insert("totals", QJsonObject{{"totalSell", "12"}});
    struct Case {
        const char* name;
        FakeAnswer answer;
        QString message;
    };
    // The message depends on how far the read gets. A status or body that is not a 200 with a map
    // gives "Failed to load dashboard data", followed by the server's message if it sent one and
    // by the status if not: the empty 204 ends in "(Status: 204)". A 200 with a map that does not
    // fit the models gives the parse message.
    const Case cases[] = {
        {"a 500 with a message", FakeAnswer{500, R"({"message":"Server exploded"})"},
         "Failed to load dashboard data: Server exploded"},
        {"a 204 without a body", FakeAnswer{204, ""},
         "Failed to load dashboard data: Failed to fetch dashboard data (Status: 204)"},
        {"a 200 that is a list", FakeAnswer{200, "[1,2]"},
         "Failed to load dashboard data: Failed to fetch dashboard data (Status: 200)"},
        {"no data", FakeAnswer{200, R"({"success":true})"}, parse},
        {"no stockAlerts", FakeAnswer{200, answerWith(noAlerts)}, parse},
        {"null stockAlerts", FakeAnswer{200, answerWith(nullAlerts)}, parse},
        {"a label that is a number", FakeAnswer{200, answerWith(numberLabel)}, parse},
        {"a null point", FakeAnswer{200, answerWith(nullPoint)}, parse},
        {"a date that is no date", FakeAnswer{200, answerWith(badDate)}, parse},
        {"an amount as text", FakeAnswer{200, answerWith(textAmount)}, parse},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf(c.answer), c.message) << c.name;

    // A 500 whose body is no map carries the transport error's own words.
    const QString plain = failureOf(FakeAnswer{500, "oops"});
    EXPECT_TRUE(plain.startsWith("Failed to load dashboard data: ")) << plain.toStdString();
    // The transport error's wording is not fixed here, only that some text follows the prefix.
    EXPECT_GT(plain.size(), QString("Failed to load dashboard data: ").size());
    EXPECT_TRUE(failureOf(FakeAnswer::noAnswer()).startsWith("Failed to load dashboard data: "));
}

// The filters change while the answer for the old ones is still on its way:
// the late answer never takes the place of the new one.
TEST(DashboardDataProvider, ALateAnswerForOlderFiltersIsDropped)
{
    ProviderContainer container;
    FakeResourceServer* server = nullptr;
    // The client is replaced before the provider is first read, so both notifiers of this test
    // send to the fake server.
    container.overrideWith(dioProvider, fakeResourceClient(server));
    // The answer is worked out from each request so that the order of arrival is reversed: the
    // first read, without a location, gets total 1 after 400 ms, and the later read for location 2
    // gets total 2 at once.
    server->on("GET", "/dashboard", [](const ApiRequest& request) {
        QJsonObject data = dataJson();
        const bool one = request.query.contains({QStringLiteral("location_id"), QStringLiteral("2")});
        data.insert("totals", QJsonObject{{"totalSell", one ? 2 : 1}});
        const FakeAnswer answer{200, answerWith(data)};
        return one ? answer : answer.later(400);
    });
    // Holds the total of each data state the listener is told of; loading states add nothing. A
    // late answer that got through would show here as a second entry, 1.
    std::vector<double> seen;
    ProviderSubscription watch = container.listen<DashboardDataNotifier>(dashboardDataProvider, [&seen](DashboardDataNotifier& n) {
        if (n.state().isData())
            seen.push_back(*n.state().value().data.totals.totalSell);
    });
    // A QPointer turns null when its object is deleted, so the wait below can tell when the older
    // notifier is gone. A plain pointer would dangle.
    QPointer<DashboardDataNotifier> older = &container.read(dashboardDataProvider);
    container.read(dashboardFiltersProvider).setLocation(2);
    ASSERT_TRUE(waitUntil([&] { return !seen.empty(); }));
    // The older instance goes once its answer has come in.
    ASSERT_TRUE(waitUntil([&] { return !older; }));
    // One more round of events lets a notification that is still queued reach the listener before
    // the totals are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(server->sent().size(), 2);
    EXPECT_EQ(seen, std::vector<double>{2});
    EXPECT_EQ(container.read(dashboardDataProvider).state().value().data.totals.totalSell, 2.0);
    EXPECT_EQ(container.read(dashboardDataProvider).filters().locationId, 2);
}

// A server that stops answering: once the read is slow the offline copy of
// the same request shows, and the answer replaces it when it comes at last.
TEST(DashboardDataProvider, ASlowReadShowsTheCopyUntilTheAnswer)
{
    FakeResourceServer* server = nullptr;
    std::unique_ptr<ApiClient> client = fakeResourceClient(server);
    // One route plays two parts, told apart by the copy-only header: with it the saved copy
    // answers at once with total 1, without it the server answers after 1500 ms with total 2.
    server->on("GET", "/dashboard", [](const ApiRequest& request) {
        QJsonObject data = dataJson();
        if (request.headers.contains(OfflineGetCache::kCopyOnlyHeader)) {
            // What the offline read cache answers with its copy.
            data.insert("totals", QJsonObject{{"totalSell", 1}});
            return FakeAnswer{200, answerWith(data), {{OfflineGetCache::kCacheHeader, "2026-12-19T10:00:00.000"}}};
        }
        data.insert("totals", QJsonObject{{"totalSell", 2}});
        return FakeAnswer{200, answerWith(data)}.later(1500);
    });
    DashboardRepository repository(*client);
    // The last argument sets when a read counts as slow. With 20 ms against an answer after 1500
    // ms, the copy is asked for long before the answer comes. The fixed date keeps the filters
    // independent of the day the test runs.
    DashboardDataNotifier notifier(repository, DashboardFilters::today(QDateTime(QDate(2026, 12, 20), QTime(9, 0))),
                                   std::chrono::milliseconds(20));
    // Each entry pairs a total with whether it was an offline copy, so the checks below cover both
    // the order and the origin: (1, true) and then (2, false).
    std::vector<std::pair<double, bool>> seen;
    QObject::connect(&notifier, &NotifierBase::changed, [&] {
        if (notifier.state().isData())
            seen.emplace_back(*notifier.state().value().data.totals.totalSell, notifier.state().value().copy.offline());
    });
    // The limit of 10 seconds leaves ample room for the delayed answer.
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }, 10000));
    EXPECT_EQ(seen[0], std::pair(1.0, true));
    EXPECT_EQ(seen[1], std::pair(2.0, false));
    // The copy was asked for the same query as the read.
    ASSERT_EQ(server->sent().size(), 2);
    EXPECT_EQ(server->sent()[0].query, server->sent()[1].query);
}

} // namespace
