// The client's sale calls against the sandbox server: every answer reads into
// the client's models, and a sale queued offline reaches the server exactly
// once, also when the server's own guard is off and the first answer is lost.

#include "sell_sandbox_fixture.h"

#include "core/config/config_service.h"
#include "core/http/api_client.h"
#include "core/http/api_error.h"
#include "core/sync/sync_errors.h"
#include "features/sell/models/sell.h"
#include "sandbox_server/fault_switches.h"

#include <QJsonDocument>

#include <chrono>

namespace {

TEST_F(SellSandboxTest, EveryAnswerReadsIntoTheClientsModels)
{
    SellListQuery query;
    query.locationId = 1;
    const QJsonObject page = awaitTask(service().getSells(query));
    const QJsonArray data = page.value("data").toArray();
    ASSERT_EQ(data.size(), 2);
    for (const QJsonValue& v : data) {
        const Sell sale = Sell::fromJson(v.toObject()); // throws on a key of the wrong kind
        EXPECT_EQ(sale.locationId, 1);
    }
    EXPECT_NEAR(Sell::fromJson(data.first().toObject()).totalPaid(), 36.93, 1e-9);
    EXPECT_EQ(page.value("meta").toObject().value("last_page").toInt(), 1);

    EXPECT_EQ(awaitTask(service().findSellByReference("POS1-0001")), std::optional<qint64>(1));
    EXPECT_EQ(awaitTask(service().findSellByReference("POS1-000")), std::nullopt);

    const SellDetailsModel one = awaitTask(service().getSellDetails(1));
    EXPECT_EQ(one.invoiceNo, "0001");
    EXPECT_EQ(one.contactId, 2);
    ASSERT_EQ(one.sellLines.size(), 2);
    EXPECT_EQ(one.sellLines[0].variationId, 1);
    EXPECT_NEAR(one.totalPaid(), 36.93, 1e-9);
    EXPECT_TRUE(one.transactionDate.has_value());

    const QJsonObject created = awaitTask(service().createSell(payload("CLIENT-1")));
    const SellDetailsModel booked = SellDetailsModel::fromJson(created);
    EXPECT_GT(booked.id, 4);
    EXPECT_FALSE(booked.invoiceNo.startsWith("OFFLINE-"));
    EXPECT_EQ(booked.paymentStatus, "paid");

    const SellDetailsModel settled = awaitTask(service().addPayment(
        2, QJsonObject{{"amount", "6.05"}, {"method", "cash"}, {"paid_on", "2024-03-09 10:00:00"}}));
    EXPECT_EQ(settled.paymentStatus, "paid");
    EXPECT_EQ(settled.paymentLines.size(), 2);
    try {
        awaitTask(service().addPayment(2, QJsonObject{{"amount", 1}, {"method", "cash"}}));
        FAIL() << "a paid sale takes no more payments";
    } catch (const ApiError& e) {
        EXPECT_TRUE(e.message().contains("This sale is already paid.")) << e.message().toStdString();
    }

    awaitTask(service().deleteSell(3));
    try {
        awaitTask(service().getSellDetails(3));
        FAIL() << "a deleted sale is gone";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), "Sell with ID 3 not found.");
    }
}

// Whatever the server's guard and however the first answer fares, the queued
// sale ends on the server once and the local row takes that sale's id.
TEST_F(SellSandboxTest, AQueuedSaleReachesTheServerOnce)
{
    struct Case {
        const char* name;
        bool serverGuard;
        bool dropFirstAnswer;
        // A synced copy here already holds the id the server gives the sale
        // (a server whose data was reset since that copy was made).
        bool staleCopyOfTheId = false;
        // The sale itself already holds that id (its answer was stored, then
        // the client stopped before the operation was closed).
        bool ownRowHoldsTheId = false;
    };
    const Case cases[] = {
        {"plain", true, false},
        {"answer_lost", true, true},
        {"answer_lost_no_server_guard", false, true},
        {"stale_copy_of_the_id", true, false, true},
        {"own_row_holds_the_id", true, false, false, true},
    };
    for (const Case& c : cases) {
        const QString reference = QStringLiteral("OFFLINE-REPLAY-%1").arg(QLatin1String(c.name));
        const qint64 localId = queueOfflineSale(reference);
        std::optional<qint64> stale;
        if (c.staleCopyOfTheId) {
            const auto next = serverRow("SELECT COALESCE(MAX(id), 0) + 1 AS next FROM transactions", {});
            ASSERT_TRUE(next);
            stale = queueOfflineSale(QStringLiteral("STALE"));
            db().runBlocking([&](Connection& conn) {
                conn.execute(QStringLiteral("DELETE FROM queued_operations_table WHERE local_entity_id = ?"), {*stale});
                conn.execute(QStringLiteral("UPDATE sells_table SET server_id = ?, is_synced = 1, needs_sync = 0 "
                                            "WHERE local_id = ?"),
                             {next->value("next").toInteger(), *stale});
            });
        }
        if (c.ownRowHoldsTheId) {
            const auto next = serverRow("SELECT COALESCE(MAX(id), 0) + 1 AS next FROM transactions", {});
            ASSERT_TRUE(next);
            db().runBlocking([&](Connection& conn) {
                conn.execute(QStringLiteral("UPDATE sells_table SET server_id = ?, is_synced = 1, needs_sync = 0 "
                                            "WHERE local_id = ?"),
                             {next->value("next").toInteger(), localId});
            });
        }
        server().faults().setSaleReferenceGuard(c.serverGuard);
        if (c.dropFirstAnswer) {
            server().addFault(sandbox::FaultRule::dropAfterRead(1, "/sell"));
            EXPECT_ANY_THROW(replayQueue("Sell")) << c.name;
            EXPECT_EQ(serverSales(reference), 1) << c.name << ": booked, the answer lost";
            EXPECT_FALSE(localServerId(localId)) << c.name;
        }
        EXPECT_EQ(replayQueue("Sell"), 1) << c.name;
        EXPECT_EQ(replayQueue("Sell"), 0) << c.name << ": nothing left to send";
        EXPECT_EQ(serverSales(reference), 1) << c.name;
        const auto booked = serverRow("SELECT id, invoice_no FROM transactions WHERE terminal_invoice_no = ?",
                                      {reference.toStdString()});
        ASSERT_TRUE(booked) << c.name;
        EXPECT_EQ(localServerId(localId), std::optional<qint64>(booked->value("id").toInteger())) << c.name;
        const QString invoice = db().runBlocking([localId](Connection& conn) {
            return conn.scalar(QStringLiteral("SELECT invoice_no FROM sells_table WHERE local_id = ?"), {localId})->toString();
        });
        EXPECT_EQ(invoice, booked->value("invoice_no").toString()) << c.name;
        if (stale) {
            EXPECT_EQ(db().runBlocking([&](Connection& conn) {
                return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM sells_table WHERE local_id = ?"), {*stale})->toInt64();
            }),
                      0)
                << "the stale copy gives way to the sale the server booked";
        }
        server().clearFaults();
    }
}

// A server fault is not the sale's: a pass of the queue tries its create,
// then its edit, once and leaves it for the next pass, which books it once
// the server answers again (the create after asking for its reference, as
// the first post may have been booked).
TEST_F(SellSandboxTest, AServerFaultLeavesTheQueuedSaleForTheNextPassWhichBooksItOnce)
{
    const QString reference = QStringLiteral("OFFLINE-FAULT-1");
    const qint64 localId = queueOfflineSale(reference);
    const auto operation = [this](const QString& type) {
        for (const QueuedOperation& op : db().runBlocking([](Connection& c) { return queuedOperationsTable.select(c); }))
            if (op.operationType == type)
                return op;
        ADD_FAILURE() << "no queued " << type.toStdString();
        return QueuedOperation{};
    };

    server().addFault(sandbox::FaultRule::fail(500, -1, "/sell").onlyFor("POST"));
    QueueProcessor::Left left = runQueuePass();
    EXPECT_EQ(left.laterPass, 1);
    EXPECT_EQ(left.failed, 0);
    EXPECT_EQ(operation(QStringLiteral("createSell")).status, QueuedOperation::kStatusPending);
    EXPECT_EQ(operation(QStringLiteral("createSell")).retryCount, 1) << "tried once in the pass, not three times";
    EXPECT_EQ(serverSales(reference), 0);

    server().clearFaults();
    EXPECT_EQ(runQueuePass().total(), 0);
    EXPECT_EQ(serverSales(reference), 1);
    const std::optional<qint64> serverId = localServerId(localId);
    ASSERT_TRUE(serverId);

    QJsonObject edit = payload(reference);
    edit.insert(QStringLiteral("sale_note"), QStringLiteral("edited here"));
    db().runBlocking([&](Connection& c) {
        queuedOperationsTable.insert(c, QueuedOperationsTableCompanion::insert(
                                            QStringLiteral("updateSell"), QStringLiteral("Sell"), localId,
                                            std::optional<QString>(QString::fromUtf8(QJsonDocument(edit).toJson(QJsonDocument::Compact))),
                                            std::optional<QString>(QString::number(*serverId))));
    });
    server().addFault(sandbox::FaultRule::fail(500, -1, "/sell/").onlyFor("PUT"));
    left = runQueuePass();
    EXPECT_EQ(left.laterPass, 1);
    EXPECT_EQ(left.failed, 0);
    EXPECT_EQ(operation(QStringLiteral("updateSell")).status, QueuedOperation::kStatusPending);
    EXPECT_EQ(operation(QStringLiteral("updateSell")).retryCount, 1) << "tried once in the pass, not three times";

    server().clearFaults();
    EXPECT_EQ(runQueuePass().total(), 0);
    EXPECT_EQ(operation(QStringLiteral("updateSell")).status, QueuedOperation::kStatusCompleted);
    EXPECT_EQ(serverSales(reference), 1);
}

// A client that gives up on an answer after a second, so that an answer
// the sandbox holds back for longer arrives too late.
class SellLookUpTest : public SellSandboxTest
{
protected:
    void configure(ProviderContainer& container) override
    {
        SellSandboxTest::configure(container);
        container.overrideWithBuild<ApiClient>(dioProvider, [](Ref& ref) {
            ApiClientOptions options; // the server's address is read at each request
            options.receiveTimeout = std::chrono::milliseconds(1000);
            return buildApiClient(ref.container(), std::move(options));
        });
    }
};

// The first post of a queued sale is booked and its answer lost. The next
// attempt asks the server for the sale's reference first, and only a readable
// list that holds no such sale may let it post again: a cut list, a refusal
// or an answer that comes too late leaves the sale waiting (a transient
// failure, never a failed attempt and never "not booked"), and once the server
// answers readably the booked sale is adopted. A sale never sent before is
// posted without asking.
TEST_F(SellLookUpTest, OnlyAReadableLookUpDecidesWhetherABookedSaleIsPostedAgain)
{
    struct Case {
        const char* name;
        sandbox::FaultRule lookUp;
    };
    const Case cases[] = {
        {"cut_body", sandbox::FaultRule::malformed(1, "/new_sell")},
        {"forbidden", sandbox::FaultRule::fail(403, 1, "/new_sell")},
        {"not_found", sandbox::FaultRule::fail(404, 1, "/new_sell")},
        {"server_error", sandbox::FaultRule::fail(500, 1, "/new_sell")},
        {"late", sandbox::FaultRule::slowAfterRead(2500, 1, "/new_sell")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().faults().setSaleReferenceGuard(false);
        const QString reference = QStringLiteral("OFFLINE-LOOKUP-%1").arg(QLatin1String(c.name));
        const qint64 localId = queueOfflineSale(reference);
        const int lookUpsBefore = server().stats().requestCount("/new_sell");
        server().addFault(sandbox::FaultRule::dropAfterRead(1, "/sell").onlyFor("POST"));
        EXPECT_ANY_THROW(replayQueue("Sell"));
        EXPECT_EQ(server().stats().requestCount("/new_sell"), lookUpsBefore) << "a first attempt does not ask";
        ASSERT_EQ(serverSales(reference), 1) << "booked, the answer lost";

        server().addFault(c.lookUp);
        try {
            replayQueue("Sell");
            ADD_FAILURE() << "an attempt whose look-up could not be read does not succeed";
        } catch (const std::exception& e) {
            EXPECT_TRUE(isTransientSyncError(e)) << errorText(e).toStdString();
        }
        EXPECT_EQ(serverSales(reference), 1) << "not posted again";
        EXPECT_FALSE(localServerId(localId));

        server().clearFaults();
        server().faults().setSaleReferenceGuard(false);
        EXPECT_EQ(replayQueue("Sell"), 1);
        EXPECT_EQ(serverSales(reference), 1);
        const auto booked = serverRow("SELECT id FROM transactions WHERE terminal_invoice_no = ?", {reference.toStdString()});
        ASSERT_TRUE(booked);
        EXPECT_EQ(localServerId(localId), std::optional<qint64>(booked->value("id").toInteger()));
    }
}

} // namespace
