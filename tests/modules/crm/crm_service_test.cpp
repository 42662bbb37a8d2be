// The module's client against a stand-in server: the queries as sent (empty
// parameters dropped, order kept, dates), its own failure texts, the
// call-log body and statuses, and the resources' order.

#include "../../core/online_resource/fake_resource_server.h"

#include "modules/crm/call_logs/call_log.h"
#include "modules/crm/follow_ups/visit.h"
#include "modules/crm/leads/lead.h"
#include "modules/crm/repositories/crm_repository.h"
#include "test_support/await_task.h"
#include "generated/l10n/s.h"

#include <QLocale>
#include <QScopeGuard>

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

QByteArray leadPage(int count, const QJsonObject& meta = {{"total", 40}, {"last_page", 3}, {"current_page", 1}})
{
    QJsonArray data;
    for (int i = 1; i <= count; ++i)
        data.append(QJsonObject{{"id", i}, {"name", QStringLiteral("Lead %1").arg(i)}});
    return QJsonDocument(QJsonObject{{"data", data}, {"links", QJsonObject{}}, {"meta", meta}}).toJson(QJsonDocument::Compact);
}

class CrmServiceTest : public ::testing::Test
{
protected:
    CrmServiceTest() : client_(fakeResourceClient(server_)), repository_(*client_) {}

    // The failure's message, or empty on success.
    template <class T>
    QString failureOf(QCoro::Task<T> task)
    {
        try {
            awaitTask(std::move(task));
        } catch (const AppException& e) {
            return e.message();
        }
        return {};
    }

    FakeResourceServer* server_ = nullptr;
    std::unique_ptr<ApiClient> client_;
    CrmRepository repository_;
};

TEST(CrmQuery, EmptyParametersDroppedOrderKept)
{
    using Q = ApiQuery;
    EXPECT_EQ(online_query::sent(lead_endpoints::list(3, QString()).query),
              (Q{{"page", "3"}, {"per_page", "15"}, {"order_by", "name"}, {"direction", "asc"}}));
    EXPECT_EQ(online_query::sent(lead_endpoints::list(1).query), online_query::sent(lead_endpoints::list(1, QString()).query));
    EXPECT_EQ(online_query::sent(lead_endpoints::list(2, QStringLiteral("Ann")).query),
              (Q{{"page", "2"}, {"per_page", "15"}, {"name", "Ann"}, {"order_by", "name"}, {"direction", "asc"}}));
    EXPECT_EQ(online_query::sent(
                  follow_up_endpoints::list(1, std::nullopt, std::nullopt, QString(), std::nullopt, std::nullopt, QString()).query),
              (Q{{"page", "1"}, {"per_page", "15"}, {"order_by", "start_datetime"}, {"direction", "desc"}}));
    EXPECT_EQ(online_query::sent(follow_up_endpoints::list(2, 5, 42, QStringLiteral("open"), QDate(2024, 3, 5),
                                                           QDate(2024, 12, 1), QStringLiteral("call"))
                                     .query),
              (Q{{"page", "2"},
                 {"per_page", "15"},
                 {"contact_id", "42"},
                 {"assigned_to", "5"},
                 {"status", "open"},
                 {"start_date", "2024-03-05"},
                 {"end_date", "2024-12-01"},
                 {"follow_up_type", "call"},
                 {"order_by", "start_datetime"},
                 {"direction", "desc"}}));
}

TEST_F(CrmServiceTest, PageReadWithItsLinksAndMeta)
{
    server_->on("GET", "/crm/leads", FakeAnswer{200, leadPage(15)});
    const OnlinePage<Lead> page = awaitTask(lead_endpoints::read(repository_, 1, QStringLiteral("Lead")));
    EXPECT_EQ(page.data.size(), 15);
    EXPECT_EQ(page.meta.toObject().value("total").toInt(), 40);
    ASSERT_EQ(server_->sent().size(), 1);
    EXPECT_EQ(server_->sent().first().queryValue("name"), "Lead");
}

TEST_F(CrmServiceTest, FailuresWordedByTheModule)
{
    struct Case {
        const char* name;
        FakeAnswer answer;
        QString expected;
    };
    const Case cases[] = {
        {"server message", FakeAnswer{422, R"({"message":"The name is odd."})"}, "Failed to load leads: The name is odd."},
        {"no message in the body", FakeAnswer{500, R"({"error":"x"})"},
         "Failed to load leads: The request returned an invalid status code of 500."},
        {"no answer", FakeAnswer::noAnswer(), "Failed to load leads: The connection timed out"},
        {"no meta", FakeAnswer{200, R"({"data":[],"links":{}})"}, "An unexpected error occurred while fetching leads."},
        {"a record without id", FakeAnswer{200, R"({"data":[{"name":"x"}],"links":{},"meta":{}})"},
         "An unexpected error occurred while fetching leads."},
        {"html", FakeAnswer{200, "<html>"}, "An unexpected error occurred while fetching leads."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_->on("GET", "/crm/leads", c.answer);
        EXPECT_EQ(failureOf(lead_endpoints::read(repository_, 1, std::nullopt)), c.expected);
    }
    server_->on("GET", "/crm/follow-ups", FakeAnswer{200, R"({"data":{},"links":{},"meta":{}})"});
    EXPECT_EQ(failureOf(follow_up_endpoints::read(repository_, follow_up_endpoints::list(1))), "An unexpected error occurred while fetching follow-ups.");
    server_->on("GET", "/crm/follow-up-resources", FakeAnswer{403, R"({"message":"Forbidden."})"});
    EXPECT_EQ(failureOf(follow_up_endpoints::resources(repository_)), "Failed to load follow-up resources: Forbidden.");
}

// In another language the module's failures read in it around the server's
// own words, and the log keeps them in English.
TEST_F(CrmServiceTest, FailuresReadInTheUsersLanguageTheLogInEnglish)
{
    QLocale::setDefault(QLocale(QStringLiteral("ar")));
    const auto back = qScopeGuard([] { QLocale::setDefault(QLocale(QStringLiteral("en"))); });
    const S& ar = S::forLanguage(l10n::Language::Ar);
    const auto failure = [](auto task) -> std::pair<QString, QString> {
        try {
            awaitTask(std::move(task));
        } catch (const AppException& e) {
            return {e.message(), e.englishText()};
        }
        return {};
    };
    server_->on("GET", "/crm/leads", FakeAnswer{422, R"({"message":"The name is odd."})"});
    EXPECT_EQ(failure(lead_endpoints::read(repository_, 1, std::nullopt)),
              std::make_pair(ar.crm_failure_loadLeads(QStringLiteral("The name is odd.")),
                             QStringLiteral("Failed to load leads: The name is odd.")));
    server_->on("GET", "/crm/leads", FakeAnswer{200, "<html>"});
    EXPECT_EQ(failure(lead_endpoints::read(repository_, 1, std::nullopt)),
              std::make_pair(ar.crm_failure_leadsUnexpected(), QStringLiteral("An unexpected error occurred while fetching leads.")));
    EXPECT_NE(ar.crm_failure_leadsUnexpected(), QStringLiteral("An unexpected error occurred while fetching leads."));
}

// The module's page answer must hold its list: an answer without "data" is
// of the wrong shape here, not an empty page.
TEST_F(CrmServiceTest, ALeadPageWithoutAListOfRecordsFails)
{
    const QString wrongShape = QStringLiteral("An unexpected error occurred while fetching leads.");
    const struct {
        const char* what;
        const char* body;
        bool empty;
    } cases[] = {
        {"no data", R"({"links":{},"meta":{}})", false},
        {"data null", R"({"data":null,"links":{},"meta":{}})", false},
        {"data empty", R"({"data":[],"links":{},"meta":{}})", true},
        {"an HTML page", "<html><body>Bad gateway</body></html>", false},
        {"a text", "Service unavailable", false},
        {"rows of numbers", R"({"data":[1,2],"links":{},"meta":{}})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server_->on("GET", "/crm/leads", FakeAnswer{200, c.body});
        EXPECT_EQ(failureOf(lead_endpoints::read(repository_, 1, std::nullopt)), c.empty ? QString() : wrongShape);
    }
}

TEST_F(CrmServiceTest, TransportFailureWithoutAnyMessage)
{
    // A failure with no answer and no words of its own.
    class Silent : public ApiInterceptor
    {
    public:
        QCoro::Task<RequestStep> onRequest(ApiRequest request) override
        {
            co_return RequestStep::reject(ApiError(ApiError::Kind::ConnectionError, request, std::nullopt, QString()));
        }
    };
    ApiClientOptions options;
    options.baseUrl = QStringLiteral("http://127.0.0.1:9");
    ApiClient client(options);
    client.addInterceptor(std::make_unique<Silent>());
    CrmRepository repository(client);
    EXPECT_EQ(failureOf(lead_endpoints::read(repository, 1, std::nullopt)), "Failed to load leads: Unknown error");
}

TEST_F(CrmServiceTest, CallLogBodyAndStatuses)
{
    server_->on("POST", "/crm/call-logs", FakeAnswer{201, R"({"success":true})"});
    const QJsonObject entry{{"contact_id", 6}, {"call_type", "incoming"}};
    awaitTask(call_log_endpoints::save(repository_, {entry}));
    ASSERT_EQ(server_->sent().size(), 1);
    EXPECT_EQ(server_->sent().first().body, (QJsonObject{{"call_logs", QJsonArray{entry}}}));

    server_->clearSent();
    awaitTask(call_log_endpoints::save(repository_, QList<QJsonObject>{}));
    EXPECT_TRUE(server_->sent().isEmpty()) << "an empty list sends nothing";

    server_->on("POST", "/crm/call-logs", FakeAnswer{200, "{}"});
    EXPECT_EQ(failureOf(call_log_endpoints::save(repository_, {entry})), QString());
    // Another 2xx is no "saved": it may have been, and is said as the module words it.
    for (int status : {202, 204}) {
        server_->on("POST", "/crm/call-logs", FakeAnswer{status, status == 204 ? QByteArray() : QByteArray("{}")});
        try {
            awaitTask(call_log_endpoints::save(repository_, {entry}));
            ADD_FAILURE() << status << " counted as saved";
        } catch (const LostAnswerError& e) {
            EXPECT_EQ(e.message(), "An unexpected error occurred while saving call logs.") << status;
        }
    }
    server_->on("POST", "/crm/call-logs", FakeAnswer{422, R"({"message":"The call type is invalid."})"});
    EXPECT_EQ(failureOf(call_log_endpoints::save(repository_, {entry})), "Failed to save call logs: The call type is invalid.");
}

TEST_F(CrmServiceTest, ResourcesInTheServersOrder)
{
    server_->on("GET", "/crm/follow-up-resources",
                FakeAnswer{200, R"({"data":{"statuses":{"scheduled":"Scheduled","open":"Open","cancelled":"Cancelled"},)"
                                R"("followUpTypes":{"call":"Call","meeting":"Meeting"}}})"});
    const FollowUpResources r = awaitTask(follow_up_endpoints::resources(repository_));
    ASSERT_EQ(r.statuses.size(), 3);
    EXPECT_EQ(r.statuses.at(0), (std::pair<QString, QString>{"scheduled", "Scheduled"}));
    EXPECT_EQ(r.statuses.at(2).first, "cancelled");
    EXPECT_EQ(r.followUpTypes.at(0).first, "call");
    EXPECT_TRUE(r.notifyVia.isEmpty());
}

} // namespace
