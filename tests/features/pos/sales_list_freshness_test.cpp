// A sale of the point of sale reaches the sales lists' offline copy as soon
// as the server has booked it (completed online or replayed from the queue),
// so that with the server stopped a minute later it is still listed and can
// be opened for a return (its details come from the local rows).

#include "features/sell/sell_sandbox_fixture.h"

#include "features/pos/providers/pos_sale_providers.h"
#include "features/pos/repositories/pos_repository.h"
#include "features/sells_workflow/providers/paginated_sells_providers.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "features/sells_workflow/repositories/workflow_gateway.h"
#include "test_support/await_task.h"
#include "test_support/wait.h"

#include <QJsonArray>

namespace {

class SalesListFreshnessTest : public SellSandboxTest
{
protected:
    bool inCopy(qint64 id)
    {
        return db().runBlocking([id](Connection& c) {
            return c.scalar(QStringLiteral("SELECT COUNT(*) FROM wf_sales WHERE id = ? AND list = 'sell'"), {id})->toInt64() > 0;
        });
    }
    qint64 serverIdOf(qint64 localId)
    {
        return db().runBlocking([localId](Connection& c) {
            return c.scalar(QStringLiteral("SELECT COALESCE(server_id, 0) FROM sells_table WHERE local_id = ?"), {localId})->toInt64();
        });
    }
};

TEST_F(SalesListFreshnessTest, ASaleOfThePointOfSaleIsListedOfflineAndOpensForAReturn)
{
    registerSellsScreensListeners(container());
    setConnected(true);
    WorkflowGateway& gateway = container().read(workflowGatewayProvider);
    awaitTask(gateway.refresh(true));
    ASSERT_GT(gateway.refreshCount(), 0);

    // Completed online at the point of sale, a moment after the copy was made.
    QJsonObject sale = payload(QString());
    sale.remove("terminal_invoice_no");
    const SellDetailsModel online =
        awaitTask(container().read(posRepositoryProvider).createSell(SaleRequest::fromPayload(sale)));
    ASSERT_GT(online.id, 0);
    EXPECT_TRUE(waitUntil([&] { return inCopy(online.id); }, 15000)) << "the copy takes in the sale booked online";

    // Kept here while the server was out of reach, then replayed.
    const qint64 local = queueOfflineSale(QStringLiteral("OFFLINE-FRESH-2"));
    ASSERT_EQ(replayQueue("Sell"), 1);
    const qint64 replayed = serverIdOf(local);
    ASSERT_GT(replayed, 0);
    EXPECT_TRUE(waitUntil([&] { return inCopy(replayed); }, 15000)) << "the copy takes in the replayed sale";
    waitUntil([&] { return !gateway.isRefreshing(); }, 15000);

    // The server stops: the list comes from the copy, and each sale opens
    // for a return from the local rows.
    stopServer();
    setConnected(false);
    const QJsonObject page = awaitTask(gateway.getSellsList(QJsonObject{{"list", "sell"}, {"per_page", 100}}));
    EXPECT_TRUE(page.value("offline").toBool());
    QList<qint64> listed;
    for (const QJsonValue& row : page.value("data").toArray())
        listed << row.toObject().value("id").toInteger();
    for (const qint64 id : {online.id, replayed}) {
        EXPECT_TRUE(listed.contains(id)) << id;
        const std::optional<SellDetailsModel> details = awaitTask(container().read(sellRepositoryProvider).getSellDetails(id));
        ASSERT_TRUE(details) << id;
        ASSERT_EQ(details->sellLines.size(), 1) << id;
        EXPECT_EQ(details->sellLines.at(0).quantity, 2.0) << id;
        // What the return screen is built from: the line with what can still be returned.
        EXPECT_EQ(details->sellLines.at(0).quantityReturned.value_or(0), 0.0) << id;
    }
}

} // namespace
