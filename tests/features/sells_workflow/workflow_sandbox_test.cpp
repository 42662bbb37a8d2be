// The workflow client against the sandbox: the service's requests and error
// texts, the gateway's choice between server and offline copy (with its
// 60-second offline mark and its refresh rules), and the replay of queued
// workflow steps.

#include "core/database/core_dao_providers.h"
#include "core/database/connection.h"
#include "core/database/queued_operation_dao.h"
#include "core/http/api_error.h"
#include "core/sync/sync_registry.h"
#include "features/schema/app_schema.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "features/sells_workflow/repositories/workflow_gateway.h"
#include "features/sells_workflow/service/sales_workflow_service.h"
#include "features/sells_workflow/sync/sale_workflow_sync_handler.h"
#include "sandbox_server/fault_switches.h"
#include "sandbox_server/routes/sells_workflow.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/wait.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Runs the client's real service, gateway and sync handler against a sandbox server. Tests change
// the server's data directly or add faults to it, then look at three places: the requests the
// server received, the local wf_sales table, and the stored settings.
class WorkflowSandboxTest : public SandboxTest
{
protected:
    WorkflowSandboxTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
    }

    // Puts a registry holding the workflow's handlers into the container, which is where queued
    // "SaleWorkflow" steps get their handler from when a test replays them.
    void configure(ProviderContainer& container) override
    {
        auto registry = std::make_unique<SyncRegistry>();
        registerSalesWorkflowSync(*registry);
        container.overrideWith(syncRegistryProvider, std::move(registry));
    }

    // Writes sales straight into the server's database in one transaction; the client knows
    // nothing of them until it downloads. Not all of them are final: 30 seeded sales give 28 final
    // ones, and the demo sales come on top.
    void seed(int count)
    {
        server().database().transaction([count](SQLite::Database& d) { sandbox::seedWorkflowSales(d, count); });
    }

    SalesWorkflowService& api() { return container().read(salesWorkflowServiceProvider); }

    // A gateway with a clock and connectivity of the test's own.
    std::unique_ptr<WorkflowGateway> makeGateway()
    {
        WorkflowGatewayContext context;
        context.isConnected = [this] { return connected_; };
        // The return type is spelled out because a lambda would otherwise deduce a plain value and
        // try to copy the service instead of passing the reference on.
        context.api = [this]() -> SalesWorkflowService& { return api(); };
        context.permissions = [this]() -> QCoro::Task<SalesPermissions> {
            SalesPermissions copy = permissions_;
            co_return copy;
        };
        // Reads the member at each call, so adding seconds to now_ moves the gateway's clock at
        // once and no test has to wait out the 60 seconds.
        context.now = [this] { return now_; };
        return std::make_unique<WorkflowGateway>(db(), std::move(context));
    }

    int requests(const std::string& path) const { return server_->stats().requestCount(path); }
    // The condition is pasted into the SQL as it stands; the default "1" is true for each row and
    // so counts the whole table.
    int stored(const QString& where = QStringLiteral("1")) 
    {
        return db().runBlocking([where](Connection& c) {
            return int(c.scalar(QStringLiteral("SELECT COUNT(*) FROM wf_sales WHERE ") + where)->toInt64());
        });
    }
    // An empty optional means that the key was never stored, which the refresh test tells apart
    // from a stored value.
    std::optional<QString> setting(const QString& key)
    {
        return awaitTask(db().appSettingsDao().getValue(key));
    }
    // Turns the outcome into a text that can be compared. An ApiError gets the prefix "transport:
    // ", an AppException gives its bare message, and success gives "no failure", so a call that
    // wrongly succeeds does not match the expected message either. Any other exception goes
    // through to the test.
    QString failureOf(QCoro::Task<QJsonObject> task)
    {
        try {
            awaitTask(std::move(task));
        } catch (const ApiError& e) {
            return QStringLiteral("transport: ") + e.message();
        } catch (const AppException& e) {
            return e.message();
        }
        return QStringLiteral("no failure");
    }

    bool connected_ = true;
    SalesPermissions permissions_{{}, true, false};
    // Starts at the real time and afterwards moves only when a test adds seconds.
    QDateTime now_ = QDateTime::currentDateTime();
};

TEST_F(WorkflowSandboxTest, ServiceSendsTheDocumentedRequestsAndMapsFailures)
{
    seed(40);
    const QJsonObject page = awaitTask(api().getSellsList(QJsonObject{
        {"list", "sell"}, {"page", 2}, {"per_page", 10}, {"sort_by", "final_total"}, {"sort_dir", "asc"}}));
    const QJsonArray data = page.value("data").toArray();
    ASSERT_EQ(data.size(), 10);
    // Compares the two ends of the page, which is enough to notice a descending order, but not a
    // single row out of place in between.
    EXPECT_LE(data.at(0).toObject().value("final_total").toDouble(), data.at(9).toObject().value("final_total").toDouble());
    EXPECT_EQ(page.value("meta").toObject().value("total").toInt(), 40); // 38 of the new sales and two demo sales are final

    // Without a "since" time and without the id check, both parameters must be left out of the
    // query rather than sent empty.
    awaitTask(api().getOfflinePack("sell", 3, std::nullopt, false));
    EXPECT_EQ(lastRecord("/sells-offline")->query, "list=sell&page=3&per_page=500");
    awaitTask(api().getOfflinePack("draft", 1, QStringLiteral("2026-01-01 10:00:00"), true));
    // Compared as sent, so the escaping counts too: the space becomes %20 and each colon %3A.
    EXPECT_EQ(lastRecord("/sells-offline")->query, "list=draft&page=1&per_page=500&since=2026-01-01%2010%3A00%3A00&with_ids=1");
    EXPECT_EQ(awaitTask(api().getRiders()).size(), 2);

    // The action named by the call wins over one in the payload.
    const qint64 sale = data.at(0).toObject().value("id").toInteger();
    awaitTask(api().offlineAction(sale, "assign_rider", QJsonObject{{"action", "packed"}, {"rider_id", 1}}));
    // Parsed before comparing, so the order of the keys does not matter, while an extra or missing
    // key still fails.
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(lastRecord("/sells-workflow/" + std::to_string(sale) + "/offline-action")->body)).object(),
              (QJsonObject{{"action", "assign_rider"}, {"rider_id", 1}}));
    // No lines and no note are still sent: the lines as the text "[]" and the note as an empty
    // text.
    awaitTask(api().submitToQueue(sale, {}, std::nullopt, "normal"));
    EXPECT_EQ(lastRecord("/retrieve-order/" + std::to_string(sale) + "/queue")->body,
              R"({"product_lines":"[]","priority":"normal","queue_note":""})");
    // Given as 42 then 41 but expected as 41 then 42, so the lines go out ordered by id.
    // product_lines is a text holding JSON, hence the escaped quotes, and 2.0 is written as 2.
    awaitTask(api().submitToQueue(sale, {{42, 1.5}, {41, 2.0}}, QStringLiteral("rush"), "high"));
    EXPECT_EQ(lastRecord("/retrieve-order/" + std::to_string(sale) + "/queue")->body,
              R"({"product_lines":"[{\"quantity_scanned\":2,\"transaction_sell_lines_id\":41},{\"quantity_scanned\":1.5,\"transaction_sell_lines_id\":42}]","priority":"high","queue_note":"rush"})");

    // Refusals become their message; only transient failures pass as transport failures.
    for (const int status : {403, 404}) {
        // The fault answers one request, so each turn of the loop adds its own.
        server().faults().add(sandbox::FaultRule::fail(status, 1, "/sells-list/options"));
        const QString text = failureOf(api().getListOptions());
        EXPECT_FALSE(text.startsWith("transport: ")) << text.toStdString();
    }
    // No seeded sale has this id, so the server itself refuses, without any fault being added.
    EXPECT_EQ(failureOf(api().copyQuotation(999999)), "Sale not found.");
    // A 503 must stay an ApiError: that difference is what lets the gateway tell an unreachable
    // server from a refusal and turn to its offline copy.
    server().faults().add(sandbox::FaultRule::fail(503, 1, "/sells-list"));
    EXPECT_TRUE(failureOf(api().getSellsList({})).startsWith("transport: "));
}

TEST_F(WorkflowSandboxTest, StatusOnlyFailuresReadAsTheirTexts)
{
    // An answer without any server text: the status decides.
    ApiRequest request;
    ApiResponse forbidden;
    forbidden.statusCode = 403;
    // Valid JSON, but without a message in it; together with the empty error text this leaves
    // nothing but the status 403 to go by.
    forbidden.setBody("{}");
    EXPECT_EQ(SalesWorkflowService::messageOf(ApiError(ApiError::Kind::BadResponse, request, forbidden, "")), "Permission denied.");
    ApiResponse missing;
    missing.statusCode = 404;
    // Here the body is not even JSON, and reading it must not get in the way of the text for 404.
    missing.setBody("");
    EXPECT_EQ(SalesWorkflowService::messageOf(ApiError(ApiError::Kind::BadResponse, request, missing, "")),
              "This feature is not available on the server yet.");
    // Still a 403, yet the server's own text is expected in place of "Permission denied.", with
    // the spaces around it trimmed.
    ApiResponse withText = forbidden;
    withText.setBody(R"({"error": {"message": "  Closed for stock-taking "}})");
    EXPECT_EQ(SalesWorkflowService::messageOf(ApiError(ApiError::Kind::BadResponse, request, withText, "")), "Closed for stock-taking");
    // There is no response at all here, so no status can be read and the kind of the error
    // decides.
    EXPECT_EQ(SalesWorkflowService::messageOf(ApiError(ApiError::Kind::ConnectionError, request, std::nullopt, "")), "Network error");
}

TEST_F(WorkflowSandboxTest, GatewayFallsBackToTheCopyAndStaysOfflineForSixtySeconds)
{
    seed(30);
    auto gateway = makeGateway();
    // Fills the copy while the server still answers; all the offline reads below are served from
    // these 30 rows.
    awaitTask(gateway->refresh(true));
    ASSERT_EQ(stored("list = 'sell'"), 30); // 28 of the new sales and two demo sales are final

    // A time-out-like failure: this read and every read of the next 60 s from the copy.
    server().faults().add(sandbox::FaultRule::fail(503, 1, "/sells-list"));
    const QJsonObject first = awaitTask(gateway->getSellsList(QJsonObject{{"list", "sell"}, {"per_page", 25}}));
    EXPECT_TRUE(first.value("offline").toBool());
    EXPECT_EQ(first.value("meta").toObject().value("total").toInt(), 30);
    // 30 rows at 25 per page make two pages, worked out from the copy in the same form as the
    // server's answer.
    EXPECT_EQ(first.value("meta").toObject().value("last_page").toInt(), 2);
    // Taken after the failed request, which is therefore included; the later counts are measured
    // from here.
    const int asked = requests("/sells-list");
    // One second short of the end of the mark. The 2 seconds added further down bring it to 61,
    // just past the end.
    now_ = now_.addSecs(59);
    EXPECT_TRUE(awaitTask(gateway->getSellsList({})).value("offline").toBool());
    EXPECT_EQ(requests("/sells-list"), asked);
    // Even a forced refresh waits for the mark to lapse.
    const int refreshes = gateway->refreshCount();
    awaitTask(gateway->refresh(true));
    EXPECT_EQ(gateway->refreshCount(), refreshes);
    now_ = now_.addSecs(2);
    // Checks that the key is absent, since an answer from the server carries no "offline" entry at
    // all.
    EXPECT_FALSE(awaitTask(gateway->getSellsList({})).contains("offline"));
    EXPECT_EQ(requests("/sells-list"), asked + 1);
    EXPECT_FALSE(gateway->offlineUntil().has_value());

    // The connection coming back ends the mark at once.
    server().faults().add(sandbox::FaultRule::fail(503, 1, "/sells-list"));
    EXPECT_TRUE(awaitTask(gateway->getSellsList({})).value("offline").toBool());
    gateway->connectionReturned();
    EXPECT_FALSE(awaitTask(gateway->getSellsList({})).contains("offline"));
    // Three requests since the count was taken: the one after the mark lapsed, the one answered
    // with 503, and the one after the connection returned.
    EXPECT_EQ(requests("/sells-list"), asked + 3);

    // A refusal reaches the caller and marks nothing.
    server().faults().add(sandbox::FaultRule::fail(403, 1, "/sells-list"));
    // A 403 is an answer from a server that can be reached, so showing the copy instead would hide
    // the refusal from the user.
    EXPECT_THROW(awaitTask(gateway->getSellsList({})), AppException);
    EXPECT_FALSE(gateway->isOffline());

    // Without a connection: the copy, no server call, no refresh.
    connected_ = false;
    // Counts requests to all paths, so a refresh that tried some other route would show up as
    // well.
    const int before = server_->stats().totalRequests();
    // A page that is no number is read as page 1, and without a page size 25 of the 30 rows are
    // given.
    const QJsonObject offline = awaitTask(gateway->getSellsList(QJsonObject{{"page", "x"}}));
    EXPECT_EQ(offline.value("meta").toObject().value("current_page").toInt(), 1);
    EXPECT_EQ(offline.value("data").toArray().size(), 25);
    awaitTask(gateway->refresh(true));
    EXPECT_EQ(server_->stats().totalRequests(), before);
}

TEST_F(WorkflowSandboxTest, RefreshIsSingleFlightSpacedAndKeepsUnsentRows)
{
    seed(620); // with the demo sales 591 final ones (two pages of 500) and 32 drafts
    auto gateway = makeGateway();
    // Two callers at once share one refresh.
    auto a = gateway->refresh();
    // A QCoro task starts running when it is called, so the first refresh is already under way
    // here, and even a forced one joins it instead of starting another.
    auto b = gateway->refresh(true);
    // The joining caller is awaited first, which shows that its wait ends without anyone having
    // awaited the first task.
    awaitTask(std::move(b));
    awaitTask(std::move(a));
    EXPECT_EQ(gateway->refreshCount(), 1);
    EXPECT_EQ(stored("list = 'sell'"), 591);
    EXPECT_EQ(stored("list = 'draft'"), 32);
    // 591 sales at 500 per page take two requests, and the 32 drafts take a third.
    EXPECT_EQ(requests("/sells-offline"), 3);
    EXPECT_TRUE(setting("wf_offline_full_sell").has_value());
    ASSERT_TRUE(setting("wf_offline_since_sell").has_value());
    // The length of a time written as "2026-01-01 10:00:00", the form in which "since" is sent.
    EXPECT_EQ(setting("wf_offline_since_sell")->size(), 19);
    // A full download does not store this key; the second, incremental one below does.
    EXPECT_FALSE(setting("wf_offline_ids_sell").has_value());

    // 100 s later, not forced: not due.
    now_ = now_.addSecs(100);
    awaitTask(gateway->refresh());
    EXPECT_EQ(gateway->refreshCount(), 1);

    // A local change waits to be sent: the next (incremental, id-checking) download spares it.
    const qint64 id = db().runBlocking([](Connection& c) {
        // Changes both the mark and a visible value, so the check below can tell a row that was
        // spared from one that was downloaded again and merely marked.
        c.execute(QStringLiteral("UPDATE wf_sales SET pending = 1, payment_status = 'local' WHERE id = (SELECT MIN(id) FROM wf_sales)"));
        return c.scalar(QStringLiteral("SELECT MIN(id) FROM wf_sales"))->toInt64();
    });
    // Deletes two sales on the server: the one with the unsent change and the newest final one.
    // The new updated_at makes both count as changed since the last download.
    server().database().exec("UPDATE transactions SET deleted_at = 'x', updated_at = strftime('%Y-%m-%dT%H:%M:%S.000000Z', 'now') "
                             "WHERE id = ? OR id = (SELECT MAX(id) FROM transactions WHERE status = 'final')",
                             {static_cast<long long>(id)});
    // Forced, because only 100 seconds have passed and, as just shown, an ordinary refresh would
    // not be due.
    awaitTask(gateway->refresh(true));
    EXPECT_EQ(gateway->refreshCount(), 2);
    const std::string query = lastRecord("/sells-offline")->query;
    EXPECT_NE(query.find("since="), std::string::npos) << query;
    EXPECT_TRUE(setting("wf_offline_ids_sell").has_value());
    EXPECT_EQ(stored(QStringLiteral("id = %1 AND pending = 1 AND payment_status = 'local'").arg(id)), 1);
    EXPECT_EQ(stored("list = 'sell'"), 590); // the other deleted sale is pruned, the unsent one stays
}

// The refresh a caller joined can be cut short by the gateway's end, which
// never reports it ended; the caller must still get its answer.
TEST_F(WorkflowSandboxTest, ACallerJoiningARefreshIsNotLeftWaitingWhenTheGatewayGoes)
{
    seed(20);
    auto gateway = makeGateway();
    // The task is kept rather than awaited, so the refresh is still waiting for the server when
    // the gateway is destroyed.
    QCoro::Task<void> running = gateway->refresh(true);
    // Without a running refresh the next call would have nothing to join and the test would prove
    // nothing.
    ASSERT_TRUE(gateway->isRefreshing());
    bool joinedEnded = false;
    // The task and the flag are parameters, not captures: the lambda object is gone at the end of
    // this statement, while the parameters live on in the coroutine's frame. The flag is a
    // reference to a local that outlasts the task, which is awaited before the test ends.
    QCoro::Task<void> joined = [](QCoro::Task<void> refresh, bool& ended) -> QCoro::Task<void> {
        co_await std::move(refresh);
        ended = true;
    }(gateway->refresh(), joinedEnded);
    gateway.reset();
    EXPECT_TRUE(waitUntil([&] { return joinedEnded; }));
    // Both tasks are awaited to their end, so neither is still running when the test's locals and
    // the fixture go away.
    awaitTask(std::move(running));
    awaitTask(std::move(joined));
}

TEST_F(WorkflowSandboxTest, ProvidedPermissionsComeFromTheProfile)
{
    setConnected(true);
    // Goes through the provider and not through permissions_, which serves only the gateways made
    // by makeGateway.
    const SalesPermissions p = awaitTask(salesPermissionsFuture(container()));
    EXPECT_TRUE(p.isAdmin());
}

TEST_F(WorkflowSandboxTest, QueuedStepsReplayAndClearTheMarkAfterTheLastOne)
{
    seed(8);
    // The temporary gateway lives until the end of the full expression, so it is still there for
    // the whole of the awaited refresh.
    awaitTask(makeGateway()->refresh(true));
    // Marks the lowest sale as unsent, as it would be with steps waiting in the queue, and returns
    // its id; the update leaves the id alone, so both statements mean the same row.
    const qint64 sale = db().runBlocking([](Connection& c) {
        c.execute(QStringLiteral("UPDATE wf_sales SET pending = 1 WHERE id = (SELECT MIN(id) FROM wf_sales)"));
        return c.scalar(QStringLiteral("SELECT MIN(id) FROM wf_sales"))->toInt64();
    });
    ASSERT_GT(sale, 0);
    QueuedOperationDao& queue = db().queuedOperationDao();
    awaitTask(queue.addOperation(QueuedOperationsTableCompanion::insert(
        "assignRider", "SaleWorkflow", sale, std::optional<QString>(QStringLiteral(R"({"rider_id": 2})")))));
    awaitTask(queue.addOperation(QueuedOperationsTableCompanion::insert("markPacked", "SaleWorkflow", sale)));

    const QList<QueuedOperation> ops = awaitTask(queue.getPendingOperations());
    ASSERT_EQ(ops.size(), 2);
    // Runs the handler directly, without taking the step off the queue. That is why the replay
    // below still counts 2: the first step is sent once more, with the same rider.
    EXPECT_TRUE(handleQueued(ops.at(0)));
    // The mark belongs to the sale, not to one step. Clearing it here would let a download
    // overwrite the row while "markPacked" is still unsent.
    EXPECT_EQ(stored(QStringLiteral("id = %1 AND pending = 1").arg(sale)), 1); // the second step still waits
    EXPECT_EQ(replayQueue("SaleWorkflow"), 2);
    EXPECT_EQ(stored(QStringLiteral("id = %1 AND pending = 0").arg(sale)), 1);
    // The step's type is translated into the action of the request, and a step queued without a
    // payload sends nothing else.
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(lastRecord("/sells-workflow/" + std::to_string(sale) + "/offline-action")->body)).object(),
              (QJsonObject{{"action", "packed"}}));
    // Checks the effect on the server: the second step set the shipping status and left the rider
    // of the first in place.
    const auto row = serverRow("SELECT t.shipping_status, w.rider_id FROM transactions t JOIN sale_workflow w ON w.transaction_id = t.id WHERE t.id = ?",
                               {static_cast<long long>(sale)});
    EXPECT_EQ(row->value("shipping_status").toString(), "packed");
    EXPECT_EQ(row->value("rider_id").toInt(), 2);

    // A copy of a valid step with nothing but its type changed, so the refusal can only be due to
    // the type.
    QueuedOperation unknown = ops.at(0);
    unknown.operationType = "teleport";
    try {
        // Must throw and not merely return: a returned value, true or false, lands on the failure
        // below.
        handleQueued(unknown);
        ADD_FAILURE() << "an unknown step was accepted";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "Unsupported workflow action: teleport");
    }
}

} // namespace
