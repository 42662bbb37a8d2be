// Returns made against the sandbox: online, offline and replayed, and after
// an answer that never arrived or could not be read. Every path ends with one
// return on the server, listed once here, and the stock back at the location.

#include "features/sell/database/sell_dao.h"
#include "features/sell_return/service/sell_return_service.h"
#include "sandbox_server/fault_switches.h"
#include "sell_return_fixture.h"

#include <QJsonDocument>

namespace {

TEST_F(SellReturnSandboxTest, AnOnlineReturnIsMadeOnTheServerAndKeptHere)
{
    // The stock is read first and compared by its change, so the test does not depend on how much
    // the sandbox holds at the start.
    const double stockBefore = serverStock();
    // One unit of the first sale line goes back and none of the second.
    const SellDetailsModel made = awaitTask(repository().createSellReturn(request(1, 0), sale()));

    EXPECT_EQ(made.invoiceNo, "CN0001");
    EXPECT_EQ(made.returnParentId, std::optional<qint64>(1));
    EXPECT_EQ(serverReturns(), 1);
    EXPECT_DOUBLE_EQ(serverStock(), stockBefore + 1);
    EXPECT_EQ(serverCount("SELECT quantity_returned AS n FROM transaction_sell_lines WHERE id = 1"), 1);
    // The sale now reports what was returned, which bounds the next return.
    EXPECT_EQ(sale().sellLines.first().quantityReturned, std::optional<double>(1.0));

    const QList<SellDbEntity> local = localReturns();
    ASSERT_EQ(local.size(), 1);
    // The local row carries the id the server gave and is already in step with it, so there is
    // nothing left to queue.
    EXPECT_EQ(local.first().serverId, std::optional<qint64>(made.id));
    EXPECT_FALSE(local.first().needsSync);
    EXPECT_TRUE(queued().isEmpty());

    const PaginatedResponse<SellReturnListItem> list = awaitTask(repository().getPaginatedSellReturns());
    ASSERT_EQ(list.data.size(), 1);
    // The row shows the number of the sale the return belongs to, 0001, and not the return's own
    // number, CN0001.
    EXPECT_EQ(list.data.first().returnParentInvoiceNo, std::optional<QString>("0001"));
}

TEST_F(SellReturnSandboxTest, ARefusalIsShownAndNothingIsSavedOrQueued)
{
    // This first return uses up all that was sold on the line, so even one more unit goes over the
    // limit.
    awaitTask(repository().createSellReturn(request(2, 0), sale()));
    // Both packs are back already: a third one is refused on the merits.
    try {
        awaitTask(repository().createSellReturn(request(1, 0), sale()));
        // Reached only when nothing was thrown. It ends the test, so the counts below are not
        // checked after a wrong success.
        FAIL() << "a return beyond what was sold must fail";
    } catch (const AppException& e) {
        EXPECT_TRUE(e.message().contains("more than the quantity sold")) << e.message().toStdString();
    }
    // The one return counted here and in the local list is the first, accepted one. A refusal
    // differs from a server that cannot be reached: it is passed on to the caller, and neither a
    // local row nor a queued request is left to be tried again.
    EXPECT_EQ(serverReturns(), 1);
    EXPECT_EQ(localReturns().size(), 1);
    EXPECT_TRUE(queued().isEmpty());
}

TEST_F(SellReturnSandboxTest, AnOfflineReturnIsSavedWithItsQueuedRequestAndReplayedOnce)
{
    // The sale is read while the connection is up and handed to the return that is made offline.
    const SellDetailsModel sold = sale();
    const double stockBefore = serverStock();
    setConnected(false);
    const SellDetailsModel local = awaitTask(repository().createSellReturn(request(2, 0, 5.0), sold));

    const QList<SellDbEntity> rows = localReturns();
    ASSERT_EQ(rows.size(), 1);
    // A return the server does not know yet takes its id from the local row with the sign turned:
    // local row 3 gives id -3 and the number Local-3. It cannot be mistaken for a server id, which
    // is positive.
    EXPECT_EQ(local.id, -rows.first().localId);
    EXPECT_EQ(local.invoiceNo, QStringLiteral("Local-%1").arg(rows.first().localId));
    // Two units come to 32.1, and the fixed discount of 5.0 leaves a final total of 27.1.
    EXPECT_DOUBLE_EQ(*rows.first().totalBeforeTax, 32.1);
    EXPECT_DOUBLE_EQ(rows.first().finalTotal, 27.1);
    EXPECT_EQ(rows.first().returnParentId, std::optional<qint64>(1));
    EXPECT_TRUE(rows.first().needsSync);
    const QList<QueuedOperation> ops = queued();
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops.first().operationType, "createSellReturn");
    // The queued request points back at the local row, which lets the replay give that same row
    // its server id.
    EXPECT_EQ(ops.first().localEntityId, rows.first().localId);
    // The queued body is the screen's request with the moment it was made.
    QJsonObject expected = request(2, 0, 5.0);
    // The date is set when the return is made, so the test cannot know it beforehand. It is
    // checked for not being empty and then copied into the expected body, which leaves the other
    // keys to be compared exactly.
    const QJsonObject payload = QJsonDocument::fromJson(ops.first().payload->toUtf8()).object();
    EXPECT_FALSE(payload.value("transactionDate").toString().isEmpty());
    expected.insert("transactionDate", payload.value("transactionDate"));
    EXPECT_EQ(payload, expected);
    EXPECT_EQ(serverReturns(), 0);

    setConnected(true);
    // The one queued request is replayed, and only now does the server's stock go up by the two
    // units.
    EXPECT_EQ(replayQueue("SellReturn"), 1);
    EXPECT_EQ(serverReturns(), 1);
    EXPECT_DOUBLE_EQ(serverStock(), stockBefore + 2);

    // The local row took the server's id: listed once, here and there.
    const QList<SellDbEntity> after = localReturns();
    ASSERT_EQ(after.size(), 1);
    EXPECT_TRUE(after.first().serverId.has_value());
    EXPECT_FALSE(after.first().needsSync);
    // The refresh brings in the server's returns, among them the one just replayed. It must be
    // recognised as the row already here and not be added beside it.
    awaitTask(repository().cacheRecentSellReturns());
    EXPECT_EQ(localReturns().size(), 1);
    EXPECT_EQ(awaitTask(repository().getPaginatedSellReturns()).data.size(), 1);
    setConnected(false);
    const PaginatedResponse<SellReturnListItem> offlineList = awaitTask(repository().getPaginatedSellReturns());
    ASSERT_EQ(offlineList.data.size(), 1);
    // Even without a connection the list now gives the server's id, no longer the negative local
    // one.
    EXPECT_EQ(offlineList.data.first().id, *after.first().serverId);
}

// The server made the return but the client never read its answer: the
// return is kept here and queued, and the replay finds the server's return
// instead of making a second one.
TEST_F(SellReturnSandboxTest, AReplayAfterALostOrUnreadableAnswerNeverMakesASecondReturn)
{
    struct Case {
        const char* name;
        sandbox::FaultRule fault;
    };
    // Each fault strikes once, on the first request to the path, so the replay that follows gets
    // through. In both cases the server has already done its work when the answer goes wrong.
    const Case cases[] = {{"lost answer", sandbox::FaultRule::dropAfterRead(1, "/sell-return")},
                          {"unreadable answer", sandbox::FaultRule::malformed(1, "/sell-return")}};
    // Counts on over both cases, as the first case's return stays on the server: 1 after the first
    // and 2 after the second. Each gives back one unit of a line that sold two, so a third case of
    // this kind would be refused.
    long long expected = 0;
    for (const Case& c : cases) {
        server().addFault(c.fault);
        // The call must end normally here: the return is kept and queued, and no error reaches the
        // caller.
        awaitTask(repository().createSellReturn(request(1, 0), sale()));
        ++expected;
        EXPECT_EQ(serverReturns(), expected) << c.name << ": the server did make it";
        EXPECT_EQ(queued().size(), 1) << c.name;

        EXPECT_EQ(replayQueue("SellReturn"), 1) << c.name;
        EXPECT_EQ(serverReturns(), expected) << c.name << ": not made again";
        // With one unit to each return, the units returned equal the number of returns. A second
        // booking of the same return would show here as well as in the count.
        EXPECT_EQ(serverCount("SELECT SUM(quantity_returned) AS n FROM transaction_sell_lines WHERE id = 1"), expected) << c.name;
        const QList<SellDbEntity> rows = localReturns();
        EXPECT_EQ(rows.size(), expected) << c.name;
        // Rows of earlier cases are checked again, so a later replay may not take away an id
        // already given.
        for (const SellDbEntity& r : rows)
            EXPECT_TRUE(r.serverId.has_value()) << c.name;
        // The queue is emptied so that the next case's check for exactly one queued request counts
        // its own only.
        db().runBlocking([](Connection& conn) { queuedOperationsTable.deleteAll(conn); });
    }
}

// A server fault is not the return's: a pass of the queue tries it once and
// leaves it for the next, which makes it once the server answers again.
TEST_F(SellReturnSandboxTest, AServerFaultLeavesTheReturnForTheNextPassWhichMakesItOnce)
{
    const SellDetailsModel sold = sale();
    setConnected(false);
    awaitTask(repository().createSellReturn(request(1, 0), sold));
    setConnected(true);
    ASSERT_EQ(queued().size(), 1);
    // The count of -1 keeps the fault until it is cleared, and it meets POST alone: reads of the
    // same path are still answered.
    server().addFault(sandbox::FaultRule::fail(500, -1, "/sell-return").onlyFor("POST"));
    // The request is left for a later pass and is not counted as failed, so it stays pending with
    // one try noted.
    const QueueProcessor::Left left = runQueuePass();
    EXPECT_EQ(left.laterPass, 1);
    EXPECT_EQ(left.failed, 0);
    EXPECT_EQ(queued().first().status, QueuedOperation::kStatusPending);
    EXPECT_EQ(queued().first().retryCount, 1) << "tried once in the pass, not three times";
    EXPECT_EQ(serverReturns(), 0);

    server().clearFaults();
    // A total of 0 means that the pass left nothing behind, neither for later nor as failed.
    EXPECT_EQ(runQueuePass().total(), 0);
    EXPECT_EQ(serverReturns(), 1);
    ASSERT_EQ(localReturns().size(), 1);
    EXPECT_TRUE(localReturns().first().serverId.has_value());
}

TEST_F(SellReturnSandboxTest, AnUnreachableServerSavesTheReturnLocally)
{
    // The client still counts as connected and meets a single 503. That is handled like a missing
    // connection, with a local row and a queued request, and not like a refusal.
    server().addFault(sandbox::FaultRule::fail(503, 1, "/sell-return"));
    const SellDetailsModel local = awaitTask(repository().createSellReturn(request(1, 0), sale()));
    EXPECT_LT(local.id, 0);
    EXPECT_EQ(queued().size(), 1);
    EXPECT_EQ(serverReturns(), 0);
}

TEST_F(SellReturnSandboxTest, ALocalSaveThatCannotFindItsRecordsWritesNothing)
{
    SellDetailsModel sold = sale();
    // Without a connection the return has to be built from local records, and that is the path
    // whose lookups are tested here.
    setConnected(false);
    struct Case {
        const char* name;
        SellDetailsModel sale;
        QString message;
    };
    // Each copy of the sale spoils one lookup and leaves the others whole, so each message can be
    // tied to its cause.
    SellDetailsModel unknownCustomer = sold;
    unknownCustomer.contactId = 99;
    SellDetailsModel unknownProduct = sold;
    // The request returns none of the second line, yet that line is still looked up, both for its
    // product here and for its place in the sale below.
    unknownProduct.sellLines[1].productId = 77;
    SellDetailsModel missingLine = sold;
    missingLine.sellLines.removeLast();
    const Case cases[] = {{"customer", unknownCustomer, "Original customer (ID: 99) not found locally."},
                          {"product", unknownProduct, "Product with Server ID 77 not found locally."},
                          {"line", missingLine, "Sale line 2 is not part of sale 1."}};
    for (const Case& c : cases) {
        try {
            awaitTask(repository().createSellReturn(request(1, 0), c.sale));
            ADD_FAILURE() << c.name;
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), c.message) << c.name;
        }
    }
    // Checked after all three failures: neither the row nor the queued request may be left without
    // the other.
    EXPECT_TRUE(localReturns().isEmpty());
    EXPECT_TRUE(queued().isEmpty());
}

TEST_F(SellReturnSandboxTest, APercentageDiscountIsAShareOfTheLocalReturn)
{
    struct Case {
        std::optional<double> discount;
        QString type;
        double finalTotal;
    };
    const SellDetailsModel sold = sale();
    setConnected(false);
    // The return comes to 32.1 before the discount. Ten percent leaves 28.89 and a fixed 5 leaves
    // 27.1; a fixed 50 stops at 0 and does not go down to -17.9; no discount leaves the whole sum.
    const Case cases[] = {{10.0, "percentage", 32.1 * 0.9}, {5.0, "fixed", 27.1}, {50.0, "fixed", 0.0}, {{}, "fixed", 32.1}};
    for (const Case& c : cases) {
        const SellDetailsModel local = awaitTask(repository().createSellReturn(request(2, 0, c.discount, c.type), sold));
        // Compared with a small tolerance, since 32.1 * 0.9 has no exact form as a double.
        EXPECT_NEAR(*local.finalTotal, c.finalTotal, 1e-9) << c.type.toStdString();
    }
}

TEST_F(SellReturnSandboxTest, DetailsFromTheServerAreReturnedEvenWhenTheyCannotBeStored)
{
    const SellDetailsModel made = awaitTask(repository().createSellReturn(request(1, 0), sale()));
    // With the table of sale lines gone, the details can be read from the server but not be stored
    // here.
    db().runBlocking([](Connection& c) { c.execute(QStringLiteral("DROP TABLE sell_lines_table")); });
    const std::optional<SellDetailsModel> read = awaitTask(repository().getSellReturnDetails(made.id));
    // Stops the test when nothing was read, since the checks below look inside the value.
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->invoiceNo, "CN0001");
    ASSERT_TRUE(read->returnParent.has_value());
}

TEST_F(SellReturnSandboxTest, AReplayNeedsItsPayloadAndKnowsOnlyCreate)
{
    QueuedOperation op;
    op.entityType = "SellReturn";
    op.operationType = "createSellReturn";
    // The inner catch checks the text and throws again, because the macro around it needs the
    // exception itself to check the type.
    EXPECT_THROW(
        {
            try {
                handleQueued(op);
            } catch (const AppException& e) {
                EXPECT_EQ(e.message(), "Payload missing for createSellReturn");
                throw;
            }
        },
        AppException);
    op.operationType = "deleteSellReturn";
    // A payload is given this time, so the error seen must be about the operation and not about a
    // missing body.
    op.payload = "{}";
    try {
        handleQueued(op);
        ADD_FAILURE();
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "Unsupported SellReturn operation: deleteSellReturn");
    }
}

} // namespace
