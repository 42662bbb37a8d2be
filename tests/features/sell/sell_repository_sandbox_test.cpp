// The sales repository against the sandbox: lists and details from the
// server with the local copy as the fallback, server copies that spare
// unsent changes, deletion online or queued, payments, the residual settle
// and the receipt hook.

#include "sell_sandbox_fixture.h"

#include "core/database/queued_operation_dao.h"
#include "features/business_locations/database/business_locations_table.h"
#include "core/sync/full_data_refresher.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/products/providers/product_list_provider.h"
#include "features/sell/database/sell_payment_line_dao.h"
#include "features/sell/repositories/sell_repository.h"
#include "sandbox_server/fault_switches.h"

namespace {

// Runs a SellRepository against the sandbox server and a real local database. The tests seed rows
// with storeSynced, act through a repository built by repository(), then look at the tables with
// count() and at the server with service(). Because service() goes past the repository, it can
// change or read the server's state without touching the local copy.
class SellRepositoryTest : public SellSandboxTest
{
protected:
    // Builds a new repository on the shared database, so a test can switch from online to offline
    // between two calls and still see the same rows. The online flag is captured by value and only
    // tells the repository what to believe: the sandbox itself keeps running. Callbacks the test
    // has set are kept and just the empty ones are filled, so a test names only the one it cares
    // about.
    std::unique_ptr<SellRepository> repository(bool online, SellRepositoryContext context = {})
    {
        if (!context.currencyPrecision)
            context.currencyPrecision = [] { return 2; };
        if (!context.hasPermission)
            context.hasPermission = [](const QString&) { return true; };
        if (!context.requestSync)
            context.requestSync = [this] { ++syncRequests_; };
        // The result is often used as a temporary inside awaitTask(...). It lives until the end of
        // that full expression, so the repository is still there while the task runs; keeping only
        // the task and awaiting it in a later statement would leave the coroutine with a destroyed
        // repository.
        return std::make_unique<SellRepository>(service(), db().dao<SellDao>(), db().dao<SellPaymentLineDao>(),
                                                db().queuedOperationDao(), container().read(customerDaoProvider),
                                                container().read(productDaoProvider), db(), [online] { return online; }, std::move(context));
    }

    // Returns the first column of the first row as an integer, so it also serves for reading a
    // local id or a flag. The result is dereferenced unchecked: the query must yield a row, which
    // COUNT(*) does even on an empty table.
    qint64 count(const QString& sql, const SqlArgs& args = {})
    {
        return db().runBlocking([sql, args](Connection& c) { return c.scalar(sql, args)->toInt64(); });
    }

    // A synced local copy of a server sale of customer 2.
    qint64 storeSynced(qint64 serverId, const QString& invoice, bool needsSync = false, bool deleted = false)
    {
        return db().runBlocking([=](Connection& c) {
            SellsTableCompanion s;
            s.serverId = std::optional<qint64>(serverId);
            s.invoiceNo = std::optional<QString>(invoice);
            // Customer 2 must already be stored here, since the sale needs its local id as well as
            // the server's.
            s.contactLocalId = c.scalar(QStringLiteral("SELECT local_id FROM customers_table WHERE server_id = 2"))->toInt64();
            s.contactServerId = std::optional<qint64>(2);
            s.locationId = 1;
            s.transactionDate = QDateTime::currentDateTime();
            s.status = QStringLiteral("final");
            s.type = std::optional<QString>(QStringLiteral("sell"));
            s.finalTotal = 1.0;
            // Stays true even with needsSync set: the row stands for a sale that came from the
            // server and was changed here afterwards.
            s.isSynced = true;
            s.needsSync = needsSync;
            s.isDeletedLocally = deleted;
            // The empty list means the copy has no lines, and no payments are added either, so
            // whatever a test later finds there was written by the code under test.
            return SellDao::insertSellWithLinesIn(c, s, {});
        });
    }

    // Adds up the sync requests of every repository built in one test, unless that test brought
    // its own requestSync.
    int syncRequests_ = 0;
};

TEST_F(SellRepositoryTest, ListsComeFromTheServerAndFallBackToTheLocalPages)
{
    // 27 copies, ids 1000 to 1026 and invoices L00 to L26: with 25 to a page they fill one page
    // and leave 2 for the second. The ids start at 1000 to tell them from the server's own sales.
    for (int i = 0; i < 27; ++i)
        storeSynced(1000 + i, QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0')));
    SellsPageQuery query;
    query.locationId = 1;

    const SellsPage online = awaitTask(repository(true)->getSells(query));
    ASSERT_FALSE(online.data.isEmpty());
    for (const SalesListItem& item : online.data)
        EXPECT_LT(item.id, 1000) << "the server's sales, not the local copies";
    EXPECT_EQ(online.meta.value("total").toInt(), online.data.size()) << "the server's own paging facts";

    // The server failing, then the repository offline: the same local page.
    server().addFault(sandbox::FaultRule::fail(500, 1, "/new_sell"));
    // The first pass is told it is online and runs into the fault; the second does not count on
    // the server at all. Both have to end in the same local page.
    for (bool isOnline : {true, false}) {
        SCOPED_TRACE(isOnline);
        query.page = 2;
        const SellsPage local = awaitTask(repository(isOnline)->getSells(query));
        ASSERT_EQ(local.data.size(), 2);
        EXPECT_EQ(local.meta, (QJsonObject{{"current_page", 2}, {"last_page", 2}, {"total", 27}, {"per_page", 25}}));
        EXPECT_EQ(local.data[0].contactName, "Jamie Rivera");
        // No business location is stored in this test, so the list falls back to the id as the
        // name.
        EXPECT_EQ(local.data[0].locationName, "ID 1");
        EXPECT_GT(local.data[0].id, 999);
    }
    // Back to the first page, because the narrower search no longer has a second one.
    query.page = 1;
    // The search matches the text inside the invoice number: L02 and L12 do not contain L2, so
    // they stay out of the 7.
    query.searchTerm = QStringLiteral("L2");
    EXPECT_EQ(awaitTask(repository(false)->getSells(query)).meta.value("total").toInt(), 7); // L20 ... L26
}

TEST_F(SellRepositoryTest, DetailsAreTheServersAndTheirLocalCopySparesUnsentChanges)
{
    // Sale 1 has a line of product 3 too: stored here as well, so that every line can be kept.
    db().runBlocking([](Connection& c) {
        ProductsTableCompanion p;
        p.serverId = std::optional<qint64>(3);
        p.name = QStringLiteral("Butter Croissant");
        p.sku = QStringLiteral("MH0003");
        p.type = QStringLiteral("single");
        p.enableStock = true;
        p.businessId = qint64(1);
        p.isInactive = false;
        p.notForSelling = false;
        p.isSynced = true;
        p.needsSync = false;
        productsTable.insert(c, p);
    });
    // A fresh read is stored locally, keeping the local id of the old copy.
    const qint64 localOne = storeSynced(1, QStringLiteral("stale"));
    // A payment the server does not know, with an amount that would stand out. The comparison of
    // the payment counts below fails if it survives the read.
    db().runBlocking([localOne](Connection& c) {
        SellPaymentLinesTableCompanion stale;
        stale.localSellId = localOne;
        stale.amount = 999.0;
        stale.method = QStringLiteral("cash");
        stale.paidOn = QDateTime::currentDateTime();
        stale.isSynced = true;
        SellPaymentLineDao::batchInsertIn(c, {stale});
    });
    const std::optional<SellDetailsModel> one = awaitTask(repository(true)->getSellDetails(1));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->invoiceNo, "0001");
    // Invoice number and local id are checked in one query: the row must have been updated in
    // place. A delete followed by an insert would give a new local id and orphan the rows that
    // refer to the old one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sells_table WHERE server_id = 1 AND invoice_no = '0001' AND local_id = ?",
                    {localOne}),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sell_lines_table WHERE local_sell_id = ?", {localOne}), 2);
    // Its payments are the server's as well: a receipt printed from the local
    // copy shows what was paid, not what this computer held before.
    ASSERT_FALSE(one->paymentLines.isEmpty());
    const QList<SellPaymentLineDbEntity> stored = awaitTask(db().dao<SellPaymentLineDao>().getPaymentsForSell(localOne));
    ASSERT_EQ(stored.size(), one->paymentLines.size());
    // Compared position by position, so the stored payments must also come back in the server's
    // order.
    for (int i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i].serverId, one->paymentLines[i].id);
        EXPECT_DOUBLE_EQ(stored[i].amount, one->paymentLines[i].amountValue());
        EXPECT_EQ(stored[i].method, one->paymentLines[i].method);
    }

    // An unsent edit and a deletion made here are left as they are.
    const qint64 edited = storeSynced(2, QStringLiteral("edited here"), true);
    const qint64 deleted = storeSynced(3, QStringLiteral("deleted here"), true, true);
    // The caller gets an answer for sale 2 although its local copy has an unsent edit; only the
    // storing is skipped, as the next check shows.
    EXPECT_TRUE(awaitTask(repository(true)->getSellDetails(2)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sells_table WHERE local_id = ? AND invoice_no = 'edited here' AND needs_sync = 1",
                    {edited}),
              1);
    // The same rule is tried on the second way into the table, the batch upsert used for
    // downloads. The sales are fetched with service(), which leaves the local rows alone until
    // batchUpsertSells sees them.
    QList<Sell> download;
    for (qint64 id : {2, 3}) {
        const SellDetailsModel d = awaitTask(service().getSellDetails(id));
        download.append(Sell::fromJson(d.toJson()));
    }
    awaitTask(repository(true)->batchUpsertSells(download));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sells_table WHERE local_id = ? AND invoice_no = 'edited here'", {edited}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sells_table WHERE local_id = ? AND is_deleted_locally = 1", {deleted}), 1);
    // Sparing a row must not turn into inserting the download beside it: two server ids, two rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sells_table WHERE server_id IN (2, 3)"), 2) << "no second copy";

    // A fresh answer reaches the caller even when it cannot be stored here.
    db().runBlocking([](Connection& c) {
        // From here on SQLite rejects an UPDATE that reaches a row of sells_table, and
        // RAISE(ABORT) undoes the statement that tried it. The steps after this one only read
        // sales, so keep new steps that must change a sale above it.
        c.execute(QStringLiteral("CREATE TRIGGER refuse_sales BEFORE UPDATE ON sells_table BEGIN SELECT RAISE(ABORT, 'disk "
                                 "full'); END"));
    });
    const std::optional<SellDetailsModel> again = awaitTask(repository(true)->getSellDetails(1));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->invoiceNo, "0001");
    EXPECT_EQ(again->sellLines.size(), 2) << "the server's copy, not the local one";

    // Offline: the local copy; a local-only id the server cannot know.
    const std::optional<SellDetailsModel> local = awaitTask(repository(false)->getSellDetails(2));
    ASSERT_TRUE(local);
    EXPECT_EQ(local->invoiceNo, "edited here");
    // A negative id stands for a sale by its local id. There is no local sale 9999, and the answer
    // is then an empty optional, not an exception.
    EXPECT_FALSE(awaitTask(repository(false)->getSellDetails(-9999)));
}

// A read stores the server's copy; reading it again writes nothing until the
// server's copy changes, and then the local copy follows it. A copy that
// would lack lines whose products are not stored here is not kept.
TEST_F(SellRepositoryTest, AReadWritesTheLocalCopyOnlyWhenTheServersCopyChanged)
{
    auto repo = repository(true);
    const std::optional<SellDetailsModel> first = awaitTask(repo->getSellDetails(2));
    ASSERT_TRUE(first);
    // The sale has to be open at the start, or the change to paid further down would prove
    // nothing.
    ASSERT_NE(first->paymentStatus, "paid");
    const qint64 localId = count("SELECT local_id FROM sells_table WHERE server_id = 2");
    ASSERT_GT(localId, 0);
    // Counting starts after the first read, whose writes are expected, so the sum below belongs to
    // the second read alone.
    countSaleWrites();
    ASSERT_TRUE(awaitTask(repo->getSellDetails(2)));
    EXPECT_EQ(writesTo("sells_table") + writesTo("sell_lines_table") + writesTo("sell_payment_lines_table"), 0);

    // Paid through the service and not through the repository: the server's copy changes while the
    // local one is left behind, and the next read has to notice the difference.
    awaitTask(service().addPayment(2, QJsonObject{{"amount", "6.05"}, {"method", "cash"}, {"paid_on", "2024-03-09 10:00:00"}}));
    const std::optional<SellDetailsModel> paid = awaitTask(repo->getSellDetails(2));
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->paymentStatus, "paid");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sells_table WHERE server_id = 2 AND payment_status = 'paid' AND local_id = ?",
                    {localId}),
              1);
    // The payment the sale already had and the one just added.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sell_payment_lines_table WHERE local_sell_id = ?", {localId}), 2);

    // Sale 1 has a line of product 3, which this computer does not have.
    ASSERT_TRUE(awaitTask(repo->getSellDetails(1)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sells_table WHERE server_id = 1"), 0);
}

// The server's details and the local rows of a point-of-sale sale name the
// customer and the location by id only: the details carry them from the
// local customers and locations (the return screen and the details show
// their names), online and offline; one that is not stored stays absent.
TEST_F(SellRepositoryTest, DetailsNameTheCustomerAndTheLocationFromTheLocalTables)
{
    // The names carry the id, so the expected name can be worked out from whichever location a
    // sale has: location 2 gives Harbour Front 2.
    db().runBlocking([](Connection& c) {
        for (int id : {1, 2, 3}) {
            BusinessLocationsTableCompanion l;
            l.id = id;
            l.name = std::optional<QString>(QStringLiteral("Harbour Front %1").arg(id));
            l.city = std::optional<QString>(QStringLiteral("Kiel"));
            businessLocationsTable.insert(c, l);
        }
    });
    storeSynced(2, QStringLiteral("0002"));
    for (const bool online : {true, false}) {
        const std::optional<SellDetailsModel> sale = awaitTask(repository(online)->getSellDetails(2));
        ASSERT_TRUE(sale) << online;
        ASSERT_TRUE(sale->contact) << online;
        // The expected name is read from the local table by the sale's own contact id, which keeps
        // the check independent of the demo data. Offline this also requires contactId to be the
        // server's id of the customer.
        const QString customer = db().runBlocking([id = sale->contactId](Connection& c) {
            return c.scalar(QStringLiteral("SELECT name FROM customers_table WHERE server_id = ?"), {id})->toString();
        });
        EXPECT_FALSE(customer.isEmpty());
        EXPECT_EQ(sale->contact->name, customer) << online;
        ASSERT_TRUE(sale->location) << online;
        ASSERT_TRUE(sale->locationId);
        EXPECT_EQ(sale->location->name, QStringLiteral("Harbour Front %1").arg(*sale->locationId)) << online;
        EXPECT_EQ(sale->location->city, "Kiel") << online;
    }
    // A location this computer does not know: no name is made up.
    const qint64 elsewhere = storeSynced(77, QStringLiteral("far"));
    db().runBlocking([elsewhere](Connection& c) {
        // storeSynced writes location 1, so the row is changed afterwards. Only locations 1 to 3
        // were stored above, which makes 9 an unknown one.
        c.execute(QStringLiteral("UPDATE sells_table SET location_id = 9 WHERE local_id = ?"), {elsewhere});
    });
    const std::optional<SellDetailsModel> far = awaitTask(repository(false)->getSellDetails(77));
    ASSERT_TRUE(far);
    EXPECT_FALSE(far->location);
    // The missing location does not take the customer with it: the two are looked up separately.
    EXPECT_TRUE(far->contact);
}

// Only a server out of reach hides the sale and queues its deletion; a
// refusal reaches the user and changes nothing here.
TEST_F(SellRepositoryTest, ADeletionTheServerRefusesIsAFailureAndOnlyUnreachableQueuesOnce)
{
    // One way for the server to fail a deletion, and whether the repository should queue it or
    // throw.
    struct Case {
        const char* name;
        qint64 serverId;
        std::function<void()> fault;
        bool queued;
    };
    // Sale 999 is unknown to the server and needs no fault. 403 and 422 are answers about the
    // request itself, so waiting would not help; 503 and a dropped connection say nothing about
    // the sale, so the deletion is kept for later.
    const Case cases[] = {
        {"not_found", 999, [] {}, false},
        {"forbidden", 3, [this] { server().addFault(sandbox::FaultRule::fail(403, 1, "/sell/3")); }, false},
        {"unprocessable", 3, [this] { server().addFault(sandbox::FaultRule::fail(422, 1, "/sell/3")); }, false},
        {"unavailable", 3, [this] { server().addFault(sandbox::FaultRule::fail(503, 1, "/sell/3")); }, true},
        {"cut", 2, [this] { server().addFault(sandbox::FaultRule::drop(1, "/sell/2")); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 localId = storeSynced(c.serverId, QString::fromLatin1(c.name));
        c.fault();
        if (c.queued) {
            awaitTask(repository(true)->deleteSell(c.serverId));
            // The row is only marked. It has to stay until the queued deletion is sent, as the
            // queue entry refers to it by its local id.
            EXPECT_EQ(count("SELECT is_deleted_locally FROM sells_table WHERE local_id = ?", {localId}), 1);
            // Offline, again: still one deletion waits.
            awaitTask(repository(false)->deleteSell(c.serverId));
            // The second deletion finds the first one waiting and adds nothing. The server id is
            // compared as text, the form in which the queue stores it.
            EXPECT_EQ(count("SELECT COUNT(*) FROM queued_operations_table WHERE operation_type = 'deleteSell' AND "
                            "local_entity_id = ? AND server_entity_id = ?",
                            {localId, QString::number(c.serverId)}),
                      1);
        } else {
            EXPECT_THROW(awaitTask(repository(true)->deleteSell(c.serverId)), AppException);
            // A refused deletion must leave both traces untouched, the mark on the row and the
            // queue. With either one set, the sale would vanish here although the server still has
            // it.
            EXPECT_EQ(count("SELECT is_deleted_locally FROM sells_table WHERE local_id = ?", {localId}), 0);
            EXPECT_EQ(count("SELECT COUNT(*) FROM queued_operations_table WHERE local_entity_id = ?", {localId}), 0);
        }
        // Several cases use sale 3. Without this cleanup the next case would start with two copies
        // of the same server id and with an old deletion in the queue.
        db().runBlocking([localId](Connection& conn) {
            conn.execute(QStringLiteral("DELETE FROM sells_table WHERE local_id = ?"), {localId});
            conn.execute(QStringLiteral("DELETE FROM queued_operations_table"));
        });
        server().clearFaults();
    }
    // Checked once for the whole loop: queueing a deletion asks for a sync, so that it does not
    // wait for some other reason to send.
    EXPECT_GT(syncRequests_, 0);

    // Online and reachable: gone on the server and here.
    const qint64 localId = storeSynced(3, QStringLiteral("three"));
    awaitTask(repository(true)->deleteSell(3));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sells_table WHERE local_id = ?", {localId}), 0);
    EXPECT_THROW(awaitTask(service().getSellDetails(3)), ApiError);
}

// A sale of a sales list: through the copy kept here when there is one (so a
// server out of reach queues the deletion), straight to the server when none
// is kept; and the invoice page the copy knows.
TEST_F(SellRepositoryTest, AListedSaleIsDeletedThroughItsCopyOrOnTheServerAlone)
{
    // Offline, so the deletion can only go by way of the copy: the row is marked and one operation
    // is queued.
    const qint64 localId = storeSynced(3, QStringLiteral("kept"));
    awaitTask(repository(false)->deleteListedSell(3));
    EXPECT_EQ(count("SELECT is_deleted_locally FROM sells_table WHERE local_id = ?", {localId}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM queued_operations_table WHERE operation_type = 'deleteSell' AND "
                    "local_entity_id = ?",
                    {localId}),
              1);

    // Guards the second half: with a copy of sale 2 present, the call would take the first path
    // again.
    ASSERT_EQ(count("SELECT COUNT(*) FROM sells_table WHERE server_id = 2"), 0);
    // deleteSell works on a stored sale and throws without one, even online. deleteListedSell is
    // the entry point for sales that may exist on the server alone.
    EXPECT_THROW(awaitTask(repository(true)->deleteSell(2)), AppException) << "no copy of sale 2 is kept";
    awaitTask(repository(true)->deleteListedSell(2));
    EXPECT_THROW(awaitTask(service().getSellDetails(2)), ApiError);
    // Sale 2 was deleted directly, so the only operation left waiting is that of sale 3.
    EXPECT_EQ(count("SELECT COUNT(*) FROM queued_operations_table WHERE local_entity_id <> ?", {localId}), 0);
}

// Goes through the states of the column in turn: never set, empty text, a real address, and
// finally a sale without any copy. Only the real address is returned.
TEST_F(SellRepositoryTest, TheStoredInvoicePageIsTheCopysWhenItHasOne)
{
    const qint64 localId = storeSynced(3, QStringLiteral("page"));
    EXPECT_EQ(awaitTask(repository(true)->storedInvoiceUrl(3)), std::nullopt);
    db().runBlocking([localId](Connection& c) {
        c.execute(QStringLiteral("UPDATE sells_table SET invoice_url = '' WHERE local_id = ?"), {localId});
    });
    EXPECT_EQ(awaitTask(repository(true)->storedInvoiceUrl(3)), std::nullopt) << "an empty page is none";
    db().runBlocking([localId](Connection& c) {
        c.execute(QStringLiteral("UPDATE sells_table SET invoice_url = 'https://shop.test/invoice/3' WHERE local_id = ?"),
                  {localId});
    });
    EXPECT_EQ(awaitTask(repository(true)->storedInvoiceUrl(3)), std::optional<QString>(QStringLiteral("https://shop.test/invoice/3")));
    EXPECT_EQ(awaitTask(repository(true)->storedInvoiceUrl(999)), std::nullopt);
}

// The sale exists only here, so it is addressed by its negated local id. The missing right is
// tried first, because the permitted deletion that follows removes the row.
TEST_F(SellRepositoryTest, ALocalSaleGoesWithItsQueueAndNeedsTheRightToDeleteSales)
{
    const qint64 localId = queueOfflineSale(QStringLiteral("OFFLINE-LOCAL-1"));
    SellRepositoryContext noRight;
    // Refuses just this one permission and grants the others, so the failure can be put down to
    // the right to delete.
    noRight.hasPermission = [](const QString& p) { return p != QLatin1String("sell.delete"); };
    try {
        awaitTask(repository(true, noRight)->deleteSell(-localId));
        // FAIL() records the failure and returns from the test; it does not throw, so the handler
        // below sees only what deleteSell threw.
        FAIL() << "a cashier without the right keeps the sale";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "You do not have permission to delete sales.");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM sells_table WHERE local_id = ?", {localId}), 1);
    // The repository is online here, and yet the sale is simply dropped together with its queued
    // creation. If the queue entry stayed behind, a later sync would work on a sale that is gone.
    awaitTask(repository(true)->deleteSell(-localId));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sells_table WHERE local_id = ?", {localId}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM queued_operations_table WHERE local_entity_id = ?", {localId}), 0);
    EXPECT_EQ(serverSales("OFFLINE-LOCAL-1"), 0) << "nothing was sent";
}

TEST_F(SellRepositoryTest, APaymentTheServerRefusesShowsItsReason)
{
    const QJsonObject pay{{"amount", "1.00"}, {"method", "cash"}, {"paid_on", "2024-03-09 10:00:00"}};
    const QString offline = QStringLiteral("Adding payments is only available when online.");
    // Turns either outcome into text: the message of the exception, or "accepted" when none was
    // thrown, so a payment that wrongly goes through shows up as a plain mismatch.
    auto messageOf = [&](bool online) -> QString {
        try {
            awaitTask(repository(online)->addPayment(1, pay));
        } catch (const AppException& e) {
            return e.message();
        }
        return QStringLiteral("accepted");
    };
    EXPECT_EQ(messageOf(false), offline);
    // Compared with contains, as the server's reason may be embedded in a longer message.
    EXPECT_TRUE(messageOf(true).contains("This sale is already paid.")) << messageOf(true).toStdString();
    // A connection lost on the way gives the cashier the same message as being offline from the
    // start.
    server().addFault(sandbox::FaultRule::drop(1, "/sell/1/add-payment"));
    EXPECT_EQ(messageOf(true), offline);
    // Sale 2 is still open and takes the payment. The returned details hold its earlier payment
    // and the new one, which makes 2.
    EXPECT_EQ(awaitTask(repository(true)->addPayment(2, pay)).paymentLines.size(), 2);
}

// Only a difference within the currency's precision that the customer's
// money covers is paid; the notice names it.
TEST_F(SellRepositoryTest, TheResidualSettleRecordsOnlyTenderedRoundingDifferences)
{
    struct Case {
        const char* name;
        double recorded;  // what the server booked as paid of 32.10
        double tendered;  // what the customer handed over
        int precision;
        std::optional<double> settled;
    };
    // With 2 decimals the smallest unit is 0.01: 32.10 less 32.09 is 0.01 and gets settled, 32.10
    // less 32.05 is 0.05 and does not. With 3 decimals the unit is 0.001, so the same 0.01 is a
    // real debt. Handing over 32.09 leaves the cent uncovered, and 32.10 already booked leaves
    // nothing to settle.
    const Case cases[] = {
        {"one_cent_short", 32.09, 32.10, 2, 0.01},
        {"covered_by_change", 32.09, 40.00, 2, 0.01},
        {"five_cents_short", 32.05, 32.10, 2, std::nullopt},
        {"not_tendered", 32.09, 32.09, 2, std::nullopt},
        {"finer_currency", 32.09, 32.10, 3, std::nullopt},
        {"paid_already", 32.10, 32.10, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject sale = payload(QStringLiteral("SETTLE-%1").arg(QLatin1String(c.name)));
        // Replaces the payments that payload() may have put in, so that the server books exactly
        // the recorded amount. The case name in the invoice number keeps the sales apart.
        sale.insert("payments", QJsonArray{QJsonObject{{"amount", QString::number(c.recorded, 'f', 4)}, {"method", "card"}}});
        const qint64 id = SellDetailsModel::fromJson(awaitTask(service().createSell(sale))).id;
        SellRepositoryContext context;
        context.currencyPrecision = [p = c.precision] { return p; };
        const QJsonArray tendered{QJsonObject{{"amount", c.tendered}, {"method", "card"}}};
        const std::optional<SettledResidual> settled =
            awaitTask(repository(true, context)->settleFullPaymentResidual(id, tendered, 32.10));
        // Read from the server again and not from the result, so the payment must really have been
        // recorded there.
        const SellDetailsModel after = awaitTask(service().getSellDetails(id));
        if (c.settled) {
            ASSERT_TRUE(settled);
            // Neither 32.10 nor 32.09 is exact in binary, so their difference is only close to
            // 0.01.
            EXPECT_NEAR(settled->amount, *c.settled, 1e-9);
            EXPECT_EQ(settled->method, "card");
            EXPECT_EQ(settled->details.paymentStatus, "paid");
            EXPECT_TRUE(settled->notice.contains("0.01")) << settled->notice.toStdString();
            EXPECT_TRUE(settled->notice.contains(after.invoiceNo));
            // The original card payment and the settled cent are two separate payments; the first
            // one is not altered.
            EXPECT_EQ(after.paymentLines.size(), 2);
        } else {
            EXPECT_FALSE(settled);
            EXPECT_EQ(after.paymentLines.size(), 1) << "nothing was recorded";
        }
    }
}

// Without a registered hook the call fails with an AppException. With one, the hook gets the
// repository itself and can read the sale through it.
TEST_F(SellRepositoryTest, TheReceiptDocumentComesFromTheRegisteredHook)
{
    EXPECT_THROW(awaitTask(repository(true)->generateInvoiceDocument(1)), AppException);
    SellRepositoryContext context;
    // The lambda is a coroutine: pageType is taken by value so that it is kept across the
    // co_await, while repo is a reference and must outlive the task. It has no captures, which
    // would live in the lambda object and not in the coroutine.
    context.receiptDocument = [](SellRepository& repo, qint64 id, QString pageType) -> QCoro::Task<QByteArray> {
        const std::optional<SellDetailsModel> details = co_await repo.getSellDetails(id);
        co_return (details ? details->invoiceNo : QStringLiteral("none")).toUtf8() + '/' + pageType.toUtf8();
    };
    EXPECT_EQ(awaitTask(repository(true, context)->generateInvoiceDocument(1, "a4")), QByteArray("0001/a4"));
}

// The recent-sales download of the full refresh and the initial sync, against
// the sandbox: the synced copies are renewed only by a download that arrived whole.
class RecentSellsDownloadTest : public SellRepositoryTest
{
protected:
    // The identity of a stored sale: its local id and, once the server knows it, the server's. The
    // defaulted comparison lets two snapshots be compared as whole lists.
    struct Row {
        qint64 localId;
        std::optional<qint64> serverId;
        bool operator==(const Row&) const = default;
    };
    // Ordered by local id, because the lists are compared by position. A sale made offline has no
    // server id and is kept as an empty optional, not as 0.
    QList<Row> rows()
    {
        return db().runBlocking([](Connection& c) {
            QList<Row> out;
            for (const SqlRow& r : c.select(QStringLiteral("SELECT local_id, server_id FROM sells_table ORDER BY local_id")))
                out.append({r.at(0).toInt64(), r.at(1).isNull() ? std::nullopt : std::optional<qint64>(r.at(1).toInt64())});
            return out;
        });
    }
    std::optional<qint64> localIdOf(qint64 serverId)
    {
        // An empty server id never equals a number, so sales made offline are passed over.
        for (const Row& r : rows())
            if (r.serverId == serverId)
                return r.localId;
        return std::nullopt;
    }
    // Gives a sale one line and one payment, so a test can tell whether the child rows share the
    // fate of their sale.
    void addLineAndPayment(qint64 localId)
    {
        db().runBlocking([localId](Connection& c) {
            c.execute(QStringLiteral("INSERT INTO sell_lines_table (local_sell_id, product_local_id, variation_server_id, "
                                     "quantity) VALUES (?, 1, 1, 1)"),
                      {localId});
            c.execute(QStringLiteral("INSERT INTO sell_payment_lines_table (local_sell_id, amount, method, paid_on) VALUES (?, 1, 'cash', 0)"),
                      {localId});
        });
    }
    FullDataRefresher& refresher() { return container().read(refresherProvider_); }

    const Provider<FullDataRefresher> refresherProvider_{QStringLiteral("testSellsRefresher"), [](Ref& ref) {
        return std::make_unique<FullDataRefresher>(ref);
    }};
};

// Seeds one sale for each reason to keep or drop a copy, lets the download fail in several ways,
// then lets it succeed once. The failures must come first, since the successful run removes rows
// that they are compared against.
TEST_F(RecentSellsDownloadTest, AFullDownloadDropsStaleCopiesOnlyOnceItArrivedWhole)
{
    const qint64 stale = storeSynced(900, QStringLiteral("OLD-900"));
    addLineAndPayment(stale);
    storeSynced(901, QStringLiteral("EDIT-901"), true);
    // needsSync is off here: the local deletion mark has to be enough to hold the row.
    storeSynced(902, QStringLiteral("DEL-902"), false, true);
    const qint64 queuedEdit = storeSynced(903, QStringLiteral("Q-903"));
    db().runBlocking([queuedEdit](Connection& c) {
        // Sale 903 looks clean by its own flags; only the waiting operation shows that it has an
        // unsent change.
        queuedOperationsTable.insert(c, QueuedOperationsTableCompanion::insert(QStringLiteral("updateSell"), QStringLiteral("Sell"),
                                                                             queuedEdit, std::optional<QString>(QStringLiteral("{}"))));
    });
    const qint64 sentEdit = storeSynced(904, QStringLiteral("SENT-904"));
    db().runBlocking([sentEdit](Connection& c) {
        auto op = QueuedOperationsTableCompanion::insert(QStringLiteral("updateSell"), QStringLiteral("Sell"), sentEdit,
                                                         std::optional<QString>(QStringLiteral("{}")));
        // The counterpart of 903: the operation is still in the table but finished, so nothing of
        // this sale remains to be sent.
        op.status = QueuedOperation::kStatusCompleted;
        queuedOperationsTable.insert(c, op);
    });
    const qint64 copyOfFirst = storeSynced(1, QStringLiteral("0001"));
    queueOfflineSale(QStringLiteral("POS9-0001"));
    // Taken after all the seeding, so that every failed run is held against the same full set of
    // rows.
    const QList<Row> before = rows();

    struct Failure {
        const char* name;
        sandbox::FaultRule rule;
    };
    // A refusal, a lost connection and an answer that arrives but cannot be parsed. The last
    // matters most for the order of work: old rows may be dropped only after the new data has been
    // read successfully.
    const Failure failures[] = {
        {"server error", sandbox::FaultRule::fail(503, -1, "/new_sell")},
        {"connection dropped", sandbox::FaultRule::drop(-1, "/new_sell")},
        {"unreadable answer", sandbox::FaultRule::malformed(-1, "/new_sell")},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        server().faults().clear();
        server().addFault(f.rule);
        // Awaited without a handler: a failed sales download must not escape as an exception, or
        // the test would end here.
        awaitTask(refresher().cacheRecentRecords());
        EXPECT_EQ(rows(), before) << "a failed download keeps every row";
        // rows() compares only the sales, so the line of the stale sale is checked on its own.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sell_lines_table WHERE local_sell_id = ?"), {stale}), 1);
    }

    server().faults().clear();
    awaitTask(refresher().cacheRecentRecords());
    EXPECT_FALSE(localIdOf(900)) << "a synced copy the server no longer lists goes";
    // The child rows must go with the sale, or they would be left pointing at a local id that no
    // longer exists.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sell_lines_table WHERE local_sell_id = ?"), {stale}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sell_payment_lines_table WHERE local_sell_id = ?"), {stale}), 0);
    EXPECT_FALSE(localIdOf(904)) << "a completed operation does not hold a row";
    for (qint64 kept : {901, 902, 903})
        EXPECT_TRUE(localIdOf(kept)) << kept << ": an unsent edit, deletion or queued operation stays";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sells_table WHERE invoice_no = 'POS9-0001' AND needs_sync = 1")), 1)
        << "a sale made offline stays";
    EXPECT_EQ(localIdOf(1), copyOfFirst) << "a downloaded sale keeps its local id";
    EXPECT_TRUE(localIdOf(2)) << "the walk-in customer's sale is stored";
    // The seeded copy of sale 1 had no payments, so this one was brought by the download.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sell_payment_lines_table WHERE local_sell_id = ?"), {copyOfFirst}), 1);
}

// A shop's 30 days of sales (here 700 besides the demo's) come in the
// fewest pages the server gives, each asked for once.
TEST_F(RecentSellsDownloadTest, ThirtyDaysOfSalesComeInTheFewestPagesEachAskedOnce)
{
    // Written straight into the server's database. The sales lie 30 minutes apart, and 700 times
    // 30 minutes is about 14.6 days, so all of them fall within the 30 days.
    server().database().exec(R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 700)
INSERT INTO transactions (business_id, location_id, status, is_quotation, payment_status, contact_id, invoice_no,
                          transaction_date, total_before_tax, final_total, created_by, created_at, updated_at)
SELECT 1, 1, 'final', 0, 'paid', 2, printf('B%04d', i), datetime('now', 'localtime', printf('-%d minutes', i * 30)), 5, 5, 1,
       strftime('%Y-%m-%dT%H:%M:%S.000000Z', 'now'), strftime('%Y-%m-%dT%H:%M:%S.000000Z', 'now') FROM n)SQL");
    // Clears the request log, so that only the requests of this download are counted.
    server().stats().reset();
    awaitTask(refresher().cacheRecentRecords());
    QStringList asked;
    for (const sandbox::RequestRecord& r : server().stats().requests())
        if (r.path.ends_with("/new_sell"))
            asked << QString::fromStdString(r.query);
    // Two requests for more than 700 sales mean pages of at least 350; a smaller page size would
    // show up here as more requests.
    EXPECT_EQ(asked.size(), 2) << asked.join(QLatin1Char('\n')).toStdString();
    // Putting the query strings into a set merges equal ones, so a page requested twice makes the
    // set smaller than the list.
    EXPECT_EQ(QSet<QString>(asked.begin(), asked.end()).size(), asked.size()) << "a page asked for twice";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sells_table WHERE invoice_no LIKE 'B%'")), 700);
}

} // namespace
