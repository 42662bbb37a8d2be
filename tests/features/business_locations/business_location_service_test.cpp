/*
 * Tests the service that talks to the business-locations endpoints, using a client whose answers
 * are scripted. Each test queues an answer, awaits a service call, and then looks at the result,
 * the failure text or the request that was sent. Server answers use snake-case keys and loosely
 * typed values, so camelKeys has to turn them into what the strict BusinessLocation::fromJson
 * accepts. The last test sends calls through the repository to show that it changes neither
 * results nor failures.
 */
#include "business_test_support.h"
#include "features/business_locations/repositories/business_location_repository.h"
#include "features/business_locations/service/business_location_service.h"

#include <QCoroTask>
#include <QJsonArray>

using namespace businesstest;

namespace {

// One location as the server sends it. is_active is the number 1, which the model would refuse, so
// a list or save that reads this object also proves that the conversion ran.
QJsonObject snakeLocation(int id)
{
    return QJsonObject{{"id", id}, {"business_id", 1}, {"location_id", QString("BL%1").arg(id)},
                       {"name", QString("Shop %1").arg(id)}, {"is_active", 1}};
}

class LocationServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureLogging(); }


    // Declared before the service because members are built in this order and the service is given
    // this client. Destruction runs the other way round, so the client outlives the service.
    ScriptedClient server_;
    BusinessLocationService service_{*server_.client};
};

} // namespace

TEST(LocationCamelKeys, TurnsTheServersLooseValuesIntoTheModelsKinds)
{
    // The input mixes the loose forms: numbers where the model wants text, "0" and 0 as flags,
    // products as numbers and strings, and the accounts as a JSON document inside a string.
    const QJsonObject out = BusinessLocationService::camelKeys(parseObject(R"({
        "id": 4, "zip_code": 20457, "location_id": 12, "custom_field1": "x", "is_active": "0",
        "print_receipt_on_invoice": 0, "featured_products": [1, "2"], "payment_methods": [{"name": "cash"}],
        "default_payment_accounts": "{\"cash\":{\"is_enabled\":\"1\",\"account\":5},\"card\":{\"is_enabled\":0},\"bad\":7}",
        "nested_map": {"inner_key": 1}
    })"));
    EXPECT_EQ(out.value("zipCode").toString(), QStringLiteral("20457"));
    EXPECT_EQ(out.value("locationId").toString(), QStringLiteral("12"));
    EXPECT_EQ(out.value("customField1").toString(), QStringLiteral("x"));
    EXPECT_EQ(out.value("isActive"), QJsonValue(false));
    EXPECT_EQ(out.value("printReceiptOnInvoice"), QJsonValue(false));
    EXPECT_EQ(out.value("featuredProducts").toArray(), (QJsonArray{"1", "2"}));
    // Payment methods are dropped by the conversion, so the model built below has none.
    EXPECT_FALSE(out.contains("paymentMethods"));
    // Keys inside an ordinary nested object stay as they were; only its own name changes.
    EXPECT_TRUE(out.value("nestedMap").toObject().contains("inner_key"));
    const QJsonObject accounts = out.value("defaultPaymentAccounts").toObject();
    // The entry "bad" is the number 7, not an object, and is skipped. Passed on, it would make
    // fromJson reject the whole location.
    EXPECT_EQ(accounts.keys(), (QStringList{"card", "cash"}));
    EXPECT_EQ(accounts.value("cash").toObject(), (QJsonObject{{"isEnabled", true}, {"account", "5"}}));
    // The card had no account at all; the conversion writes an explicit null.
    EXPECT_EQ(accounts.value("card").toObject(), (QJsonObject{{"isEnabled", false}, {"account", QJsonValue::Null}}));

    const BusinessLocation l = BusinessLocation::fromJson(out);
    EXPECT_FALSE(l.isActive);
    EXPECT_FALSE(l.paymentMethods.has_value());

    struct Flag {
        QJsonValue in;
        bool active;
    };
    // Numbers count as true when they are not zero, so 2 is active. Of the texts tried here "true"
    // and "1" are true, while "yes" is not.
    for (const Flag& f : {Flag{"true", true}, Flag{"1", true}, Flag{"yes", false}, Flag{2, true}, Flag{0.0, false}})
        EXPECT_EQ(BusinessLocationService::camelKeys({{"is_active", f.in}}).value("isActive").toBool(), f.active)
            << f.in.toVariant().toString().toStdString();
    // An accounts string that cannot be parsed removes the key, so the location still loads
    // without accounts.
    EXPECT_FALSE(BusinessLocationService::camelKeys({{"default_payment_accounts", "not json"}}).contains("defaultPaymentAccounts"));
}

TEST_F(LocationServiceTest, ListAsksForOneBigPageAndPagesAnAnswerWithoutMetaItself)
{
    // 1200 locations are more than the page size of 1000 and the answer has no meta. The service
    // cuts the list itself: 1000 rows on the first page, and 1200 / 1000 rounded up gives 2 pages.
    QJsonArray many;
    for (int i = 1; i <= 1200; ++i)
        many.append(snakeLocation(i));
    server_.answer(200, QJsonObject{{"data", many}});
    const auto page = await(service_.listBusinessLocations());
    EXPECT_EQ(server_.lastRequest().method, QByteArray("GET"));
    EXPECT_EQ(server_.lastRequest().path, QStringLiteral("/business-locations"));
    EXPECT_EQ(server_.lastRequest().queryValue("page"), QStringLiteral("1"));
    EXPECT_EQ(server_.lastRequest().queryValue("per_page"), QStringLiteral("1000"));
    EXPECT_EQ(page.data.size(), 1000);
    EXPECT_EQ(page.meta.total, 1200);
    EXPECT_EQ(page.meta.lastPage, 2);
    // There is no server link to follow here, so a fixed marker says that another page exists.
    EXPECT_EQ(page.links.next, QStringLiteral("local_next"));
    EXPECT_EQ(page.data.first().locationId, QStringLiteral("BL1"));

    server_.answer(200, QJsonObject{{"data", QJsonArray()}});
    const auto empty = await(service_.listBusinessLocations());
    EXPECT_TRUE(empty.data.isEmpty());
    EXPECT_EQ(empty.meta.total, 0);
}

TEST_F(LocationServiceTest, ListReadsAServerPageAndReportsBrokenOnes)
{
    server_.answer(200, QJsonObject{{"data", QJsonArray{snakeLocation(2)}},
                                    {"links", QJsonObject{{"next", QJsonValue::Null}}},
                                    {"meta", QJsonObject{{"total", 1}, {"current_page", 1}}}});
    const auto page = await(service_.listBusinessLocations());
    ASSERT_EQ(page.data.size(), 1);
    EXPECT_EQ(page.data[0].name, QStringLiteral("Shop 2"));

    // An empty meta object is not treated like a missing one: the service does not page the list
    // itself but reports the answer as unreadable.
    server_.answer(200, QJsonObject{{"data", QJsonArray{snakeLocation(2)}}, {"meta", QJsonObject{}}});
    EXPECT_TRUE(failureOf(service_.listBusinessLocations()).startsWith(QStringLiteral("Failed to parse data from server: ")));

    // The server's own message is the failure text when it sends one.
    server_.answer(500, QJsonObject{{"message", "Server Error"}});
    EXPECT_EQ(failureOf(service_.listBusinessLocations()), QStringLiteral("Server Error"));
    // Nothing is queued for this second call, since the 500 above was used up by the first, and
    // the client then acts like a server that cannot be reached.
    EXPECT_EQ(failureOf(service_.listBusinessLocations()), QStringLiteral("Connection refused"));
}

TEST_F(LocationServiceTest, CreateAndUpdateSendTheBodyAndReadTheAnsweredLocation)
{
    const QJsonObject body{{"name", "Depot"}, {"city", "Kiel"}};
    server_.answer(201, QJsonObject{{"data", snakeLocation(9)}});
    EXPECT_EQ(await(service_.createBusinessLocation(body)).id, 9);
    EXPECT_EQ(server_.lastRequest().method, QByteArray("POST"));
    // The body goes out as it was given, with no key conversion on the way.
    EXPECT_EQ(QJsonDocument::fromJson(server_.lastRequest().body.bytes()).object(), body);

    server_.answer(200, QJsonObject{{"data", snakeLocation(9)}});
    await(service_.updateBusinessLocation(9, body));
    EXPECT_EQ(server_.lastRequest().method, QByteArray("PUT"));
    EXPECT_EQ(server_.lastRequest().path, QStringLiteral("/business-locations/9"));
}

TEST_F(LocationServiceTest, FailuresReadAsTheServerOrTheOperationPutsThem)
{
    const QJsonObject body{{"name", "X"}};
    struct Case {
        const char* what;
        int status;
        QJsonObject answer;
        std::function<QCoro::Task<void>(BusinessLocationService&)> call;
        QString expected;
    };
    // The wrappers drop the different results so that all calls fit one type. A coroutine lambda
    // keeps its captures in the lambda object, not in the coroutine frame; the copies held in the
    // cases vector stay alive until each call has been awaited.
    auto create = [body](BusinessLocationService& s) -> QCoro::Task<void> { co_await s.createBusinessLocation(body); };
    auto update = [body](BusinessLocationService& s) -> QCoro::Task<void> { co_await s.updateBusinessLocation(9, body); };
    auto remove = [](BusinessLocationService& s) -> QCoro::Task<void> { co_await s.deleteBusinessLocation(9); };
    auto toggle = [](BusinessLocationService& s) -> QCoro::Task<void> { co_await s.activateDeactivateLocation(9); };
    // Field errors win over the general message. Messages of one field are joined by a comma and
    // fields by a semicolon, with city before name because QJsonObject sorts its keys. On an
    // update, 404 gives the service's own sentence even though the server said "nope". A 200 can
    // still be a failure: success false, a delete answered with an empty object, or a toggle
    // without the location in data.
    const std::vector<Case> cases{
        {"create answered with a list and a message", 201, {{"data", QJsonArray()}, {"message", "Odd"}}, create, "Odd"},
        {"create answered with a list", 201, {{"data", QJsonArray()}}, create, "Failed to create business location."},
        {"field errors", 422, {{"message", "Invalid"}, {"errors", QJsonObject{{"name", QJsonArray{"Too long", "Bad"}}, {"city", QJsonArray{"Required"}}}}},
         create, "Required; Too long, Bad"},
        {"update of an unknown id", 404, {{"message", "nope"}}, update, "Business location with ID 9 not found for update."},
        {"delete of an unknown id", 404, {}, remove, "Business location with ID 9 not found for deletion."},
        {"toggle of an unknown id", 404, {}, toggle, "Business location with ID 9 not found for activation/deactivation."},
        {"delete refused", 200, {{"success", false}, {"message", "Location has sales."}}, remove, "Location has sales."},
        {"delete refused silently", 200, {{"success", false}}, remove, "Failed to delete business location."},
        {"delete answered with nothing", 200, {}, remove, "Failed to delete business location."},
        {"toggle without data", 200, {{"success", true}}, toggle, "Failed to toggle business location active state."},
    };
    for (const Case& c : cases) {
        server_.answer(c.status, c.answer);
        EXPECT_EQ(failureOf(c.call(service_)), c.expected) << c.what;
    }
}

TEST_F(LocationServiceTest, DeleteSucceedsOnNoContentOrAConfirmation)
{
    // 204 comes with an empty body, which must not be parsed as JSON and then reported as a
    // failure.
    server_.answer(204, QByteArray());
    EXPECT_NO_THROW(await(service_.deleteBusinessLocation(3)));
    EXPECT_EQ(server_.lastRequest().method, QByteArray("DELETE"));
    EXPECT_EQ(server_.lastRequest().path, QStringLiteral("/business-locations/3"));
    // A message without a success flag counts as a confirmation, whereas an empty object does not.
    server_.answer(200, QJsonObject{{"message", "Deleted"}});
    EXPECT_NO_THROW(await(service_.deleteBusinessLocation(3)));
    server_.answer(200, QJsonObject{{"success", true}});
    EXPECT_NO_THROW(await(service_.deleteBusinessLocation(3)));
}

TEST_F(LocationServiceTest, TheRepositoryPassesResultsAndFailuresThrough)
{
    BusinessLocationRepository repository(service_);
    QJsonObject toggled = snakeLocation(4);
    // insert replaces the value already stored under the key, so the answer shows the location
    // switched off.
    toggled.insert("is_active", 0);
    server_.answer(200, QJsonObject{{"data", toggled}});
    const BusinessLocation l = await(repository.activateDeactivateLocation(4));
    EXPECT_FALSE(l.isActive);
    EXPECT_EQ(server_.lastRequest().path, QStringLiteral("/business-locations/4/activate-deactivate"));

    server_.answer(404, QJsonObject{});
    EXPECT_EQ(failureOf(repository.deleteBusinessLocation(4)), QStringLiteral("Business location with ID 4 not found for deletion."));
}
