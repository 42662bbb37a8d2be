// The frame every operation of a server-only resource runs: the answer
// shapes against good, empty, wrong-typed and HTML answers, the statuses
// through handleException, the query, writes answered 201 and 204, a lost
// answer, and a page answered from the offline read cache.

#include "fake_resource_server.h"

#include "core/http/offline_get_cache.h"
#include "core/online_resource/online_repository.h"
#include "test_support/await_task.h"

#include <QJsonArray>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <memory>
#include <variant>

namespace online_resource_records {

// The field is userId here, while the server's answers carry user_id. The names in probeKeys()
// follow this spelling.
#define PROBE_FIELDS(F)                                                                                                \
    F(id, int)                                                                                                         \
    F(name, QString)                                                                                                   \
    F(userId, std::optional<int>)

struct Probe {
    ONLINE_RECORD(Probe, PROBE_FIELDS)
};
size_t qHash(const Probe& r, size_t seed = 0);
ONLINE_RECORD_DEFINITIONS(Probe, PROBE_FIELDS)
} // namespace online_resource_records
using namespace online_resource_records;

namespace {

const JsonKeyTypes& probeKeys()
{
    // These lists steer the conversion of loosely typed answers: an id sent as "1" reads as the
    // number 1, and a name sent as 3 reads as text. The object is static, so the returned
    // reference stays valid until the program ends.
    static const JsonKeyTypes keys{.numbers = {QStringLiteral("id"), QStringLiteral("userId")},
                                   .texts = {QStringLiteral("name")}, .flags = {}};
    return keys;
}

// A call of "/probes".
OnlineEndpoint probes(const char* operation, QByteArray method = "GET", QString failure = {})
{
    // The operation name turns up in the failure texts the tests compare. The fields done and
    // mapAnswer keep their defaults here, and tests that need other values set them on the
    // returned endpoint.
    return {.operation = QString::fromLatin1(operation), .method = std::move(method), .path = QStringLiteral("/probes"),
            .failure = std::move(failure)};
}

class OnlineRepositoryTest : public ::testing::Test
{
protected:
    // Members are initialised in the order they are declared, not in the order written here.
    // server_ must come first: declared after client_, its nullptr initialiser would wipe out the
    // pointer that fakeResourceClient() fills in. service_ comes last because it is built from
    // *client_.
    OnlineRepositoryTest() : client_(fakeResourceClient(server_)), service_(*client_, probeKeys()) {}

    FakeResourceServer* server_ = nullptr;
    std::unique_ptr<ApiClient> client_;
    OnlineRepository service_;
};

enum class Shape { rows, page, record, write, writeRecord, map };

// The number of records read, or the failure's English text (the log's, which
// names the operation).
using Outcome = std::variant<int, QString>;

// Turns one call into a value that a table can hold: a count when it succeeds, the English text
// when it throws. LostAnswerError is caught here too, being a kind of AppException, so this
// function does not tell a lost write from a refused one. Other exceptions escape and fail the
// test.
Outcome run(OnlineRepository& s, Shape shape)
{
    try {
        switch (shape) {
        case Shape::rows:
            // size() is a qsizetype, and the variant does not take a narrowing conversion to int,
            // hence the cast.
            return int(awaitTask(s.rows<Probe>(probes("listProbes"))).data.size());
        case Shape::page:
            return int(awaitTask(s.page<Probe>(probes("listProbes"))).data.size());
        case Shape::record:
            awaitTask(s.record<Probe>(probes("getProbe")));
            return 1;
        case Shape::writeRecord:
            // The fixed failure text is what the user reads when the server gives no message of
            // its own. The GET calls pass none and fall back to "API Error".
            awaitTask(s.writeRecord<Probe>(probes("storeProbe", "POST", QStringLiteral("Failed to store probe")), {}));
            return 1;
        case Shape::write:
            {
                OnlineEndpoint destroy = probes("destroyProbe", "POST", QStringLiteral("Failed to delete probe"));
                // Without this list a 204 would not count as done: a plain write takes 200 only.
                destroy.done = {200, 204};
                awaitTask(s.write(destroy));
            }
            return 0;
        case Shape::map:
            // The required key is named as the server sends it, sales_targets, but the map comes
            // back with camelCase keys, so the list is read under salesTargets.
            return int(awaitTask(s.map(probes("getTargets"), QStringLiteral("sales_targets")))
                           .value(QStringLiteral("salesTargets"))
                           .toArray()
                           .size());
        }
    } catch (const AppException& e) {
        // englishText() and not message(), because the latter follows the user's language and
        // would not match the expected texts under every locale.
        return e.englishText();
    }
    // Reached only for a value outside the enumerators. It equals no expected outcome, so such a
    // case would fail.
    return QStringLiteral("?");
}

TEST_F(OnlineRepositoryTest, EachShapeAgainstGoodEmptyWrongAndHtmlAnswers)
{
    // The text for a 200 whose body has the wrong shape, with no message from the server and no
    // fixed text on the endpoint.
    const QString listFails = QStringLiteral("listProbes Failed: API Error (Status: 200)");
    struct Case {
        Shape shape;
        int status;
        const char* body;
        Outcome expected;
    };
    // The two list shapes part ways on a missing list. For rows, a map without "data" is a
    // failure, while for a page it means zero records. Neither takes a "data" of another type:
    // {"data":{"id":1}} fails the first and {"data":"many"} fails the second. A bare list is good
    // for rows but fails a page, which has to be a map.
    const Case cases[] = {
        // List shape A: {"data": [...]} or a bare list.
        {Shape::rows, 200, R"({"data":[{"id":"1","name":"a"},{"id":2,"name":3}]})", 2},
        {Shape::rows, 200, R"([{"id":1,"name":"a"}])", 1},
        {Shape::rows, 200, R"({"data":[]})", 0},
        {Shape::rows, 200, R"([])", 0},
        {Shape::rows, 200, R"({"data":{"id":1}})", listFails},
        {Shape::rows, 200, R"({})", listFails},
        {Shape::rows, 200, "<html><body>Server Error</body></html>", listFails},
        // List shape B: a map whose "data" is the list; absent or null is an empty page.
        {Shape::page, 200, R"({"data":[{"id":1,"name":"a"}],"links":{},"meta":{"last_page":2}})", 1},
        {Shape::page, 200, R"({"data":[],"links":null,"meta":null})", 0},
        {Shape::page, 200, R"({"links":null,"meta":null})", 0},
        {Shape::page, 200, R"({"data":null})", 0},
        {Shape::page, 200, R"({"data":"many"})", listFails},
        {Shape::page, 200, R"({"data":[1,2]})",
         QStringLiteral("Unexpected error in listProbes: Error reading key 'data': expected a map, got int")},
        {Shape::page, 200, R"([{"id":1,"name":"a"}])", listFails},
        {Shape::page, 200, "<html>oops</html>", listFails},
        {Shape::page, 200, "Service unavailable", listFails},
        // Record shape: "data" present and not null.
        {Shape::record, 200, R"({"data":{"id":4,"name":"d"}})", 1},
        {Shape::record, 200, R"({"data":null,"message":"Gone"})", QStringLiteral("getProbe Failed: Gone (Status: 200)")},
        {Shape::record, 200, "<p>x</p>", QStringLiteral("getProbe Failed: API Error (Status: 200)")},
        // A stored record: 200 only (a 201 may have stored it: see below); without one, the fixed text or
        // the server's message.
        {Shape::writeRecord, 200, R"({"data":{"id":5,"name":"e"}})", 1},
        {Shape::writeRecord, 201, R"({"data":{"id":5,"name":"e"}})",
         QStringLiteral("storeProbe Failed: Failed to store probe (Status: 201)")},
        {Shape::writeRecord, 200, R"({"data":null})", QStringLiteral("storeProbe Failed: Failed to store probe (Status: 200)")},
        {Shape::writeRecord, 200, R"({"message":"Name taken"})", QStringLiteral("storeProbe Failed: Name taken (Status: 200)")},
        {Shape::writeRecord, 202, R"({"data":{"id":5,"name":"e"}})",
         QStringLiteral("storeProbe Failed: Failed to store probe (Status: 202)")},
        // A write without a record: done on the statuses it lists (here 200 and 204).
        {Shape::write, 204, "", 0},
        {Shape::write, 200, R"({"success":true})", 0},
        {Shape::write, 201, "", QStringLiteral("destroyProbe Failed: Failed to delete probe (Status: 201)")},
        {Shape::write, 202, "", QStringLiteral("destroyProbe Failed: Failed to delete probe (Status: 202)")},
        // A map that must hold a list (the sales targets).
        {Shape::map, 200, R"({"sales_targets":[{"target_start":"0"}]})", 1},
        {Shape::map, 200, R"({"sales_targets":{}})", QStringLiteral("getTargets Failed: API Error (Status: 200)")},
        {Shape::map, 200, "<html/>", QStringLiteral("getTargets Failed: API Error (Status: 200)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.body) + " / " + std::to_string(c.status));
        // Both methods get the same answer, so the loop need not know which shapes read and which
        // ones write.
        server_->on("GET", "/probes", FakeAnswer{c.status, c.body});
        server_->on("POST", "/probes", FakeAnswer{c.status, c.body});
        const Outcome got = run(service_, c.shape);
        const QString* message = std::get_if<QString>(&got);
        // Variants are equal only if they hold the same alternative, so a count never passes for a
        // text. The message is printed only when there is one.
        EXPECT_EQ(got, c.expected) << (message ? message->toStdString() : std::string());
    }
}

TEST_F(OnlineRepositoryTest, RecordsThatCannotBeReadFailTheWholeCall)
{
    // The first body holds a good record after the bad element, and the call still fails: no
    // partial list is handed back. The last one shows that a null name counts as unreadable, just
    // like a missing one.
    const char* bodies[] = {
        R"([1, {"id":1,"name":"a"}])",      // an element that is no map
        R"([{"id":"x","name":"a"}])",       // an id that reads as no number
        R"([{"id":1}])",                    // no name
        R"({"data":[{"id":1,"name":null}]})",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        server_->on("GET", "/probes", FakeAnswer{200, body});
        const Outcome got = run(service_, Shape::rows);
        // Must stop the test here, since std::get on a variant holding a count would throw.
        ASSERT_TRUE(std::holds_alternative<QString>(got));
        // A record that cannot be read is worded "Unexpected error in", unlike an answer of the
        // wrong shape, which reads "listProbes Failed". Only the start is compared because the
        // rest differs from body to body.
        EXPECT_TRUE(std::get<QString>(got).startsWith(QStringLiteral("Unexpected error in listProbes: ")))
            << std::get<QString>(got).toStdString();
    }
}

TEST_F(OnlineRepositoryTest, StatusesReadAsHandleExceptionWordsThem)
{
    struct Case {
        int status;
        const char* body;
        const char* expected;
    };
    // 401 and 403 have fixed texts that ignore the server's message, while 422 and 500 pass it on.
    // For the 422 with a map of errors, the field shown is the first in the body, name, although a
    // QJsonObject would list id first, and of its two messages the first is taken.
    const Case cases[] = {
        {401, R"({"message":"Unauthenticated"})", "Unauthenticated."},
        {403, R"({"message":"No"})", "Permission Denied."},
        {404, R"({})", "listProbes: Resource not found."},
        {422, R"({"errors":{"name":["The name is required.","Another"],"id":["x"]}})", "Validation Error: name - The name is required."},
        {422, R"({"message":"Check the form"})", "Validation Error: Check the form"},
        {500, R"({"message":"Boom"})", "listProbes Failed: Boom (Status: 500)"},
        {503, "<html>down</html>", "listProbes Failed: "},
        {400, R"(["a list"])", "listProbes Failed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        server_->on("GET", "/probes", FakeAnswer{c.status, c.body});
        const Outcome got = run(service_, Shape::rows);
        ASSERT_TRUE(std::holds_alternative<QString>(got));
        // Compared by its start only, as the 503 and 400 rows do not spell out the words between
        // the operation and the status.
        EXPECT_TRUE(std::get<QString>(got).startsWith(QString::fromUtf8(c.expected))) << std::get<QString>(got).toStdString();
        // Together with the check above, this pins both ends of the text for the 503 and 400 rows.
        if (c.status >= 500 || c.status == 400) {
            EXPECT_TRUE(std::get<QString>(got).endsWith(QStringLiteral("(Status: %1)").arg(c.status)));
        }
    }
}

TEST_F(OnlineRepositoryTest, NullQueryEntriesAreNotSentAndValuesGoAsText)
{
    server_->on("GET", "/probes", FakeAnswer{200, R"({"data":[]})"});
    OnlineEndpoint list = probes("listProbes");
    // A default QJsonValue is null, and a date made from nullopt must be dropped in the same way.
    // Seven entries go in and five are sent: location_id and start_date must not appear, not even
    // as empty values.
    list.query = {{QStringLiteral("location_id"), QJsonValue()},
                  {QStringLiteral("start_date"), online_query::date(std::nullopt)},
                  {QStringLiteral("end_date"), online_query::date(QDate(2026, 3, 9))},
                  {QStringLiteral("per_page"), 500},
                  {QStringLiteral("page"), 1},
                  {QStringLiteral("ratio"), 2.5},
                  {QStringLiteral("mine"), true}};
    awaitTask(service_.page<Probe>(list));
    // Checked before sent()[0] is read below. It also shows that the page took a single request.
    ASSERT_EQ(server_->sent().size(), 1);
    // Each value is sent as text: the date as year, month and day with leading zeros, so 9 March
    // 2026 becomes 2026-03-09, the numbers without padding and the flag as the word true.
    const ApiQuery expected{{QStringLiteral("end_date"), QStringLiteral("2026-03-09")},
                            {QStringLiteral("per_page"), QStringLiteral("500")},
                            {QStringLiteral("page"), QStringLiteral("1")},
                            {QStringLiteral("ratio"), QStringLiteral("2.5")},
                            {QStringLiteral("mine"), QStringLiteral("true")}};
    EXPECT_EQ(server_->sent()[0].query, expected);
}

TEST_F(OnlineRepositoryTest, APageCarriesItsLinksMetaAndTheOfflineCopyItCameFrom)
{
    // The value passes two conversions on its way in: the key user_id becomes userId, and the text
    // "7" becomes the number 7 because probeKeys() lists userId among the numbers.
    server_->on("GET", "/probes", FakeAnswer{200, R"({"data":[{"id":1,"name":"a","user_id":"7"}],
        "links":{"next":"p2"},"meta":{"current_page":1,"last_page":3,"total":61}})"});
    OnlinePage<Probe> page = awaitTask(service_.page<Probe>(probes("listProbes")));
    ASSERT_EQ(page.data.size(), 1);
    EXPECT_EQ(page.data[0].userId, 7) << "snake_case reaches the record under its camelCase key";
    EXPECT_EQ(page.links.toObject().value("next"), QJsonValue("p2"));
    EXPECT_EQ(page.lastPage(), 3);
    EXPECT_EQ(page.total(), 61);
    EXPECT_FALSE(page.copy.offline()) << "a live answer is no copy";

    // Setting the same method and path again replaces the earlier answer. The two headers are the
    // only thing that marks this one as a saved copy, as its status is an ordinary 200.
    server_->on("GET", "/probes", FakeAnswer{200, R"({"data":[]})",
                                             {{OfflineGetCache::kCacheHeader, "2026-12-19T08:30:00.000"},
                                              {OfflineGetCache::kApproxHeader, "true"}}});
    page = awaitTask(service_.page<Probe>(probes("listProbes")));
    // Must hold before savedAt is dereferenced below.
    ASSERT_TRUE(page.copy.offline());
    // The header's time has no zone and is read as local time, which is also what a QDateTime
    // built from a date and a time alone means.
    EXPECT_EQ(*page.copy.savedAt, QDateTime(QDate(2026, 12, 19), QTime(8, 30)));
    EXPECT_TRUE(page.copy.approximate);
    EXPECT_EQ(page.lastPage(), 1) << "without meta the page is the last";
}

TEST_F(OnlineRepositoryTest, AWriteWhoseAnswerWasLostSaysSoAndAReadDoesNot)
{
    server_->on("POST", "/probes", FakeAnswer::noAnswer());
    EXPECT_THROW(awaitTask(service_.writeRecord<Probe>(probes("storeProbe", "POST", QStringLiteral("Failed to store probe")), {})),
                 LostAnswerError);
    server_->on("GET", "/probes", FakeAnswer::noAnswer());
    // EXPECT_THROW with AppException would not do here: it would accept LostAnswerError as well,
    // which is the very type a read must not raise.
    try {
        awaitTask(service_.rows<Probe>(probes("listProbes")));
        FAIL() << "a read without an answer fails";
    } catch (const LostAnswerError&) {
        // This handler has to stand before the one for AppException. The first handler that fits
        // wins, and the base type would take both.
        FAIL() << "a read is never counted as a write that may have been stored";
    } catch (const AppException& e) {
        // No status line came back, so the text has null where the number would stand.
        EXPECT_EQ(e.englishText(), QStringLiteral("listProbes Failed: The connection timed out (Status: null)"));
    }
}

// In Arabic the user reads a lost or unanswered write in Arabic, the log in English.
TEST_F(OnlineRepositoryTest, AWriteWithoutAnAnswerKeepsItsEnglishForTheLog)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("ar")));
    // Puts the locale back however the test ends, also when FAIL() returns early. A shared_ptr
    // calls its deleter even for a null pointer, which a unique_ptr would not. The default locale
    // belongs to the whole process, so a leftover Arabic one would reach the tests that run after
    // this.
    const std::shared_ptr<void> restore(nullptr, [before](void*) { QLocale::setDefault(before); });
    server_->on("POST", "/probes", FakeAnswer::noAnswer());
    try {
        awaitTask(service_.writeRecord<Probe>(probes("storeProbe", "POST", QStringLiteral("Failed to store probe")), {}));
        FAIL() << "a write without an answer fails";
    } catch (const LostAnswerError& e) {
        // The two texts must differ under the Arabic locale: message() is for the user, while
        // englishText() stays English for the log.
        EXPECT_NE(e.message(), e.englishText());
        EXPECT_TRUE(e.englishText().startsWith(QStringLiteral("storeProbe Failed: "))) << e.englishText().toStdString();
        EXPECT_TRUE(e.englishText().endsWith(QStringLiteral("(Status: null)"))) << e.englishText().toStdString();
    }
}

// A 2xx that cannot be read says nothing of what was stored: the write may
// have been booked. One that refuses in the server's own words, or any
// other status, was answered.
TEST_F(OnlineRepositoryTest, AnUnreadable2xxToAWriteMayHaveBeenStored)
{
    // The first body breaks off in the middle of the record. The 201 with a complete record is
    // still unknown, because writeRecord accepts 200 only. The message "Name taken" counts as a
    // refusal even though the status is 200 and success is not mentioned.
    const struct {
        int status;
        const char* body;
        bool unknown;
    } cases[] = {
        {200, R"({"data":{"id":5,"na)", true},
        {200, "<html><body>Proxy</body></html>", true},
        {201, R"({"data":null})", true},
        {201, R"({"data":{"id":5,"name":"e"}})", true},
        {200, R"({"success":true,"data":"five"})", true},
        {200, R"({"success":false,"message":"Too long"})", false},
        {200, R"({"message":"Name taken"})", false},
        {500, R"({"message":"Server Error"})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.body) + " / " + std::to_string(c.status));
        server_->on("POST", "/probes", FakeAnswer{c.status, c.body});
        // Both flags start as false, so a call that simply succeeds fails the test whichever way
        // the row is set: one of the two checks below always expects true.
        bool unknown = false;
        bool failed = false;
        try {
            awaitTask(service_.writeRecord<Probe>(probes("storeProbe", "POST", QStringLiteral("Failed to store probe")), {}));
        } catch (const LostAnswerError&) {
            // Caught ahead of AppException, its base, which would otherwise count a lost answer as
            // a plain failure.
            unknown = true;
        } catch (const AppException&) {
            failed = true;
        }
        EXPECT_EQ(unknown, c.unknown);
        EXPECT_EQ(failed, !c.unknown);
    }
}

// A write without a record is done only on what it lists; another 2xx, or
// a body of the wrong kind where a map is asked for, may have been stored.
TEST_F(OnlineRepositoryTest, AWriteIsDoneOnlyOnTheAnswersItLists)
{
    // Three ends of a write: done returns normally, unknown throws LostAnswerError, and failed
    // throws another AppException.
    enum class Got { done, unknown, failed };
    const struct {
        const char* what;
        // An empty list means 200 only, so 201 and 204 come out as unknown. A list that is given
        // replaces this: with {200, 204} a 204 is done, and a 201 is still unknown.
        QList<int> done;
        // When set, a 200 is not enough and the body has to be a map: {"success":true} is done,
        // while [] leaves the outcome unknown.
        bool mapAnswer;
        FakeAnswer answer;
        Got got;
    } cases[] = {
        {"200 to a plain write", {}, false, FakeAnswer{200, "{}"}, Got::done},
        {"201 to a plain write", {}, false, FakeAnswer{201, "{}"}, Got::unknown},
        {"204 to a plain write", {}, false, FakeAnswer{204, ""}, Got::unknown},
        {"204 to a delete", {200, 204}, false, FakeAnswer{204, ""}, Got::done},
        {"201 to a delete", {200, 204}, false, FakeAnswer{201, ""}, Got::unknown},
        {"200 with a map where one is asked for", {}, true, FakeAnswer{200, R"({"success":true})"}, Got::done},
        {"200 with a list where a map is asked for", {}, true, FakeAnswer{200, "[]"}, Got::unknown},
        {"201 refusing in words", {}, false, FakeAnswer{201, R"({"success":false,"message":"Closed"})"}, Got::failed},
        {"422", {}, false, FakeAnswer{422, R"({"message":"Bad"})"}, Got::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server_->on("POST", "/probes", c.answer);
        // Only an exception changes this, so done means that write() returned.
        Got got = Got::done;
        try {
            OnlineEndpoint store = probes("storeProbe", "POST", QStringLiteral("Failed to store probe"));
            store.done = c.done;
            store.mapAnswer = c.mapAnswer;
            awaitTask(service_.write(store, QJsonObject{}));
        } catch (const LostAnswerError& e) {
            got = Got::unknown;
            // A lost answer still names the operation in its English text, so the log shows which
            // write is in doubt.
            EXPECT_TRUE(e.englishText().startsWith(QStringLiteral("storeProbe Failed: "))) << e.englishText().toStdString();
        } catch (const AppException&) {
            got = Got::failed;
        }
        EXPECT_EQ(int(got), int(c.got));
    }
}

// A write that no server took (nothing listens on the port) never went out:
// it fails as an ordinary failure, so that the form stays open with what was
// typed instead of closing on a record that may have been stored.
TEST_F(OnlineRepositoryTest, AWriteThatNoServerTookIsNoLostAnswer)
{
    quint16 closedPort = 0;
    {
        // listen() without a port number takes a free one from the system. The number has to be
        // read while the server is listening. The end of this block closes it, so that the
        // connection made below is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    ApiClientOptions options;
    options.baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(closedPort);
    // A real client and not the fixture's fake one, so the refusal comes from the network layer.
    // It is declared before the service that uses it and so outlives it.
    ApiClient refusing(options);
    OnlineRepository service(refusing, probeKeys());
    try {
        // The refused connection brings no answer either, just like noAnswer(), but here the
        // request never reached a server, so the write cannot have been stored.
        awaitTask(service.write(probes("storeProbe", "POST"), QJsonObject{{QStringLiteral("name"), QStringLiteral("a")}}));
        FAIL() << "the write fails";
    } catch (const LostAnswerError& e) {
        // Standing before the AppException handler, this catches the wrong kind of failure, which
        // would otherwise pass as an ordinary one.
        FAIL() << "a refused connection counted as a lost answer: " << e.message().toStdString();
    } catch (const AppException& e) {
        EXPECT_TRUE(e.englishText().startsWith(QStringLiteral("storeProbe Failed"))) << e.englishText().toStdString();
    }
}

} // namespace
