// Paging on scroll over the module's client: pages merged (meta present,
// empty, partial), one request for a first page asked twice, a failure that
// keeps the list and stops paging, a later page that arrives after a reload,
// a notifier that goes while its page is on its way, and local removal.

#include "../../core/online_resource/fake_resource_server.h"

#include "modules/crm/follow_ups/follow_up_providers.h"
#include "modules/crm/leads/lead_providers.h"
#include "test_support/await_task.h"
#include "test_support/wait.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Ids run from first to first + count - 1, and a count of zero or less gives an empty list: the
// loop never starts. The meta value goes in as it is, so a test can leave keys out of it or give
// one a wrong type.
QByteArray pageOfLeads(int first, int count, const QJsonValue& meta)
{
    QJsonArray data;
    for (int i = first; i < first + count; ++i)
        data.append(QJsonObject{{"id", i}, {"name", QStringLiteral("Lead %1").arg(i)}});
    QJsonObject body{{"data", data}, {"links", QJsonObject{}}};
    body.insert("meta", meta);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// Three plain ints that are easy to swap: pagingMeta(40, 3, 1) is the first of three pages over
// forty leads.
QJsonObject pagingMeta(int total, int last, int current)
{
    return {{"total", total}, {"last_page", last}, {"current_page", current}};
}

class CrmPagingTest : public ::testing::Test
{
protected:
    CrmPagingTest()
        : client_(fakeResourceClient(server_)), repository_(*client_),
          leads_(std::make_unique<PaginatedLeadNotifier>(repository_))
    {
        // Page p of 40 leads, 15 a page.
        server_->on("GET", "/crm/leads", [](const ApiRequest& r) {
            // A request without a page key is answered as the first page.
            int page = 1;
            for (const auto& [k, v] : r.query)
                if (k == "page")
                    page = v.toInt();
            // Page 3 starts at (3 - 1) * 15 + 1 = 31 and holds min(15, 41 - 31) = 10 leads. For
            // page 4 the count is min(15, 41 - 46) = -5, which pageOfLeads turns into no leads at
            // all.
            const int first = (page - 1) * 15 + 1;
            return FakeAnswer{200, pageOfLeads(first, std::min(15, 41 - first), pagingMeta(40, 3, page))};
        });
    }
    // Counts by path alone, whatever the query, and only what was sent since the last clearSent().
    int leadRequests() const
    {
        return int(std::count_if(server_->sent().cbegin(), server_->sent().cend(),
                                 [](const FakeResourceServer::Sent& s) { return s.path == "/crm/leads"; }));
    }

    // Members are initialised in this order. server_ has to stand before client_, because
    // fakeResourceClient fills it in while client_ is being made; declared later, its nullptr
    // would overwrite the pointer.
    FakeResourceServer* server_ = nullptr;
    std::unique_ptr<ApiClient> client_;
    CrmRepository repository_;
    // Held by pointer so that a test can destroy the notifier while a load is running. It refers
    // to repository_, so it is declared after it and goes first.
    std::unique_ptr<PaginatedLeadNotifier> leads_;
};

TEST_F(CrmPagingTest, PagesMergeAndPagingEndsAtTheLastPage)
{
    awaitTask(leads_->fetchInitial(LeadFilter{}));
    EXPECT_EQ(leads_->state().items.size(), 15);
    EXPECT_EQ(leads_->state().totalItems, 40);
    EXPECT_TRUE(leads_->state().hasMore);
    awaitTask(leads_->fetchMore());
    awaitTask(leads_->fetchMore());
    const PaginatedLeadState& s = leads_->state();
    ASSERT_EQ(s.items.size(), 40);
    EXPECT_EQ(s.items.at(15)->id, 16) << "a later page is appended in order";
    EXPECT_EQ(s.currentPage, 3);
    EXPECT_FALSE(s.hasMore);
    // The three pages are in by now, one from the first load and two from fetchMore, so this call
    // must return without a request.
    awaitTask(leads_->fetchMore());
    EXPECT_EQ(leadRequests(), 3) << "nothing is asked past the last page";
}

TEST_F(CrmPagingTest, MissingMetaCountsWhatCame)
{
    struct Case {
        const char* name;
        QJsonValue meta;
        int total;
        int lastPage;
        bool hasMore;
    };
    // Without a total the items that came are counted, here 7; without last_page or current_page
    // both are 1. More is expected while current is below last: 1 < 2 in the third case, not 1 < 1
    // in the others.
    const Case cases[] = {
        {"empty meta", QJsonObject{}, 7, 1, false},
        {"only the total", QJsonObject{{"total", 30}}, 30, 1, false},
        {"current below last", QJsonObject{{"last_page", 2}}, 7, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_->on("GET", "/crm/leads", FakeAnswer{200, pageOfLeads(1, 7, c.meta)});
        // A new notifier for each case, so that no total or page number is carried over from the
        // case before.
        PaginatedLeadNotifier n(repository_);
        awaitTask(n.fetchInitial(LeadFilter{}));
        EXPECT_EQ(n.state().items.size(), 7);
        EXPECT_EQ(n.state().totalItems, c.total);
        EXPECT_EQ(n.state().lastPage, c.lastPage);
        EXPECT_EQ(n.state().currentPage, 1);
        EXPECT_EQ(n.state().hasMore, c.hasMore);
        EXPECT_FALSE(n.state().error);
    }
    // A later page without a total adds what it brought to the total before.
    server_->on("GET", "/crm/leads", FakeAnswer{200, pageOfLeads(1, 15, pagingMeta(40, 3, 1))});
    PaginatedLeadNotifier n(repository_);
    awaitTask(n.fetchInitial(LeadFilter{}));
    server_->on("GET", "/crm/leads", FakeAnswer{200, pageOfLeads(16, 15, QJsonObject{{"last_page", 3}})});
    // The answer names neither total nor current page: the total becomes 40 + 15 = 55, and the
    // page is the one before plus one.
    awaitTask(n.fetchMore());
    EXPECT_EQ(n.state().totalItems, 55);
    EXPECT_EQ(n.state().currentPage, 2);
    // A meta value that is no integer is a failure of the page.
    server_->on("GET", "/crm/leads", FakeAnswer{200, pageOfLeads(31, 10, QJsonObject{{"current_page", "3"}})});
    // Page 2 of 3 left more to fetch, so this request does go out. Its "3" is a string, and the
    // ten leads that came with it are not merged: the list stays at 15 + 15 = 30.
    awaitTask(n.fetchMore());
    EXPECT_EQ(n.state().items.size(), 30);
    EXPECT_TRUE(n.state().error);
}

TEST_F(CrmPagingTest, FirstPageAskedTwiceSendsOneRequest)
{
    server_->on("GET", "/crm/leads", FakeAnswer{200, pageOfLeads(1, 15, pagingMeta(40, 3, 1))}.later(50));
    // A QCoro task runs as soon as it is called, up to its first wait. The delayed answer keeps
    // this load open while the next line asks for the same page.
    QCoro::Task<void> first = leads_->fetchInitial(LeadFilter{});
    awaitTask(leads_->fetchInitial(LeadFilter{}));
    // The second call came back without waiting for the answer: the first load is still running
    // here.
    EXPECT_TRUE(leads_->state().isLoadingInitial);
    awaitTask(std::move(first));
    EXPECT_EQ(leadRequests(), 1);
    EXPECT_EQ(leads_->state().items.size(), 15);
}

TEST_F(CrmPagingTest, FailureKeepsTheListAndStopsPaging)
{
    awaitTask(leads_->fetchInitial(LeadFilter{}));
    server_->on("GET", "/crm/leads", FakeAnswer{500, R"({"message":"Down."})"});
    awaitTask(leads_->fetchMore());
    EXPECT_EQ(leads_->state().items.size(), 15);
    EXPECT_EQ(leads_->state().error, "Exception: Failed to load leads: Down.");
    EXPECT_FALSE(leads_->state().hasMore);
    // Forgets the requests so far, so that the count of 0 below speaks for the next fetchMore
    // alone.
    server_->clearSent();
    awaitTask(leads_->fetchMore());
    EXPECT_EQ(leadRequests(), 0) << "no paging after a failure";
    server_->on("GET", "/crm/leads", FakeAnswer{200, pageOfLeads(1, 15, pagingMeta(40, 3, 1))});
    // A reload is the way out of the failed state: it clears the error and lets paging go on.
    awaitTask(leads_->refreshCurrentList());
    EXPECT_FALSE(leads_->state().error);
    EXPECT_TRUE(leads_->state().hasMore);
}

TEST_F(CrmPagingTest, LaterPageOfTheListBeforeAReloadIsDropped)
{
    awaitTask(leads_->fetchInitial(LeadFilter{}));
    server_->on("GET", "/crm/leads", FakeAnswer{200, pageOfLeads(16, 15, pagingMeta(40, 3, 2))}.later(80));
    // Started before the route gets its next answer, so this request keeps the delayed page 2. The
    // filtered reload below is answered first, and the old page comes in after it.
    QCoro::Task<void> more = leads_->fetchMore();
    server_->on("GET", "/crm/leads", FakeAnswer{200, pageOfLeads(100, 2, pagingMeta(2, 1, 1))});
    awaitTask(leads_->fetchInitial(LeadFilter{}.withName(QStringLiteral("Lead 10"))));
    // Waits until the late page has really arrived; without this the checks would run before there
    // was anything to drop.
    awaitTask(std::move(more));
    const PaginatedLeadState& s = leads_->state();
    ASSERT_EQ(s.items.size(), 2) << "the page of the unfiltered list stays out";
    EXPECT_EQ(s.items.first()->id, 100);
    EXPECT_EQ(s.currentFilter.name, "Lead 10");
    EXPECT_FALSE(s.isLoadingMore);
}

TEST_F(CrmPagingTest, DisposedNotifierDropsItsAnswer)
{
    server_->on("GET", "/crm/leads", FakeAnswer{200, pageOfLeads(1, 15, pagingMeta(40, 3, 1))}.later(30));
    QCoro::Task<void> load = leads_->fetchInitial(LeadFilter{});
    // The task outlives the notifier, so the coroutine resumes after its owner is gone. It must
    // notice that before it writes any state.
    leads_.reset();
    awaitTask(std::move(load));
    SUCCEED() << "nothing was touched after the notifier went";
}

TEST_F(CrmPagingTest, RemovalLowersTheTotalOnlyForAListedLead)
{
    awaitTask(leads_->fetchInitial(LeadFilter{}));
    awaitTask(leads_->fetchMore());
    // Thirty leads are listed, ids 1 to 30. Without id 20, index 19 holds id 21, and the total
    // goes from 40 to 39 while the third page is still to come.
    EXPECT_TRUE(leads_->removeLeadLocally(20));
    EXPECT_EQ(leads_->state().items.size(), 29);
    EXPECT_EQ(leads_->state().items.at(19)->id, 21);
    EXPECT_EQ(leads_->state().totalItems, 39);
    EXPECT_TRUE(leads_->state().hasMore);
    EXPECT_FALSE(leads_->removeLeadLocally(999));
    EXPECT_EQ(leads_->state().totalItems, 39);

    // This notifier has never loaded. A removal that finds nothing must leave its total at 0 and
    // not take it to -1.
    PaginatedFollowUpNotifier followUps(repository_);
    EXPECT_FALSE(followUps.removeFollowUpLocally(1));
    EXPECT_EQ(followUps.state().totalItems, 0);
    EXPECT_FALSE(followUps.state().hasMore) << "an empty last page has nothing more";
}

TEST_F(CrmPagingTest, FollowUpFilterReachesTheServer)
{
    server_->on("GET", "/crm/follow-ups", FakeAnswer{200, R"({"data":[{"id":1,"status":"open"}],"links":{},"meta":{}})"});
    PaginatedFollowUpNotifier followUps(repository_);
    FollowUpFilter f;
    f.status = QStringLiteral("open");
    f.assignedTo = 5;
    f.startDate = QDate(2026, 12, 1);
    awaitTask(followUps.fetchInitial(f));
    ASSERT_EQ(followUps.state().items.size(), 1);
    // A reference into the server's own record, so it is read before clearSent() below empties
    // that record.
    const FakeResourceServer::Sent& sent = server_->sent().last();
    EXPECT_EQ(sent.queryValue("status"), "open");
    EXPECT_EQ(sent.queryValue("assigned_to"), "5");
    EXPECT_EQ(sent.queryValue("start_date"), "2026-12-01");
    EXPECT_FALSE(sent.hasQuery("end_date"));
    server_->clearSent();
    awaitTask(followUps.refreshCurrentList());
    EXPECT_EQ(server_->sent().last().queryValue("status"), "open") << "a refresh keeps the filter of the last load";
}

} // namespace
