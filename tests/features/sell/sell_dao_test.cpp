/*
 * Runs the sale DAO against a real database and checks listing, searching, upserting, deleting and
 * rollback through what can be read back afterwards. Sales enter through the fixture's insert
 * helper or the DAO's own write methods, and the tests then read rows, lines and payments
 * separately, so a change that reaches only one of the tables shows up. Many expectations depend
 * on whether a sale carries a server id, because the fixture marks such a sale as synced and
 * leaves the others unmarked.
 */
#include "sell_db_fixture.h"

#include <functional>

namespace {

class SellDaoTest : public SellDbTest
{
protected:
    // The base SetUp has to run first, since addCustomer writes through the db_ that it opens. The
    // two customers have server ids 300 and 301, so a test can refer to them by local or by server
    // id.
    void SetUp() override
    {
        SellDbTest::SetUp();
        ann_ = addCustomer(QStringLiteral("Ann Smith"), 300);
        bob_ = addCustomer(QStringLiteral("Bob"), 301);
    }

    // Inserts a sale without lines or server id. It starts from the fixture's sale() and sets only
    // what the list filters and the search look at.
    qint64 add(qint64 customer, const char* when, const QString& status, bool quotation = false,
               std::optional<QString> invoice = std::nullopt)
    {
        SellsTableCompanion s = sale(customer, at(when), status);
        s.isQuotation = quotation;
        s.invoiceNo = invoice;
        return insert(s);
    }

    QList<qint64> ids(const QList<SellDbEntity>& rows)
    {
        QList<qint64> out;
        for (const auto& r : rows)
            out << r.localId;
        return out;
    }

    // Returns one page of sales as local ids in the order the DAO gives them, so a single
    // comparison checks both content and sorting.
    QList<qint64> list(SellListFilter f, std::optional<QString> search = std::nullopt, int offset = 0)
    {
        return ids(awaitTask(dao_->getSells(std::nullopt, offset, search, QStringLiteral("sell"), f)));
    }

    qint64 ann_ = 0;
    qint64 bob_ = 0;
};

TEST_F(SellDaoTest, StatusFiltersTellQuotationsFromDrafts)
{
    // The quotation is stored with status "draft" and differs from the real draft only in
    // isQuotation. The draft filter must therefore look at both fields, or it would return two
    // rows here.
    const qint64 fin = add(ann_, "2024-03-01T10:00:00", QStringLiteral("final"));
    const qint64 draft = add(ann_, "2024-03-02T10:00:00", QStringLiteral("draft"));
    const qint64 quote = add(ann_, "2024-03-03T10:00:00", QStringLiteral("draft"), true);
    const struct {
        const char* status;
        QList<qint64> expected;
    } cases[] = {{"quotation", {quote}}, {"draft", {draft}}, {"final", {fin}}};
    for (const auto& c : cases) {
        SellListFilter f;
        f.status = QLatin1String(c.status);
        EXPECT_EQ(list(f), c.expected) << c.status;
    }
    EXPECT_EQ(list({}), (QList<qint64>{quote, draft, fin})); // newest first
}

TEST_F(SellDaoTest, SearchMatchesInvoiceOrCustomerNameAndCountsEveryMatch)
{
    // Sales lie one minute apart from 08:00 to 08:59. Odd numbers go to Ann and even ones to Bob,
    // so each has 30 of the 60, and the invoices run from INV-0 to INV-59.
    for (int i = 0; i < 60; ++i)
        add(i % 2 ? ann_ : bob_, qPrintable(QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addSecs(i * 60).toString(Qt::ISODate)),
            QStringLiteral("final"), false, QStringLiteral("INV-%1").arg(i));
    const qint64 orphan = add(9999, "2024-06-01T10:00:00", QStringLiteral("final"), false, QStringLiteral("X-1"));

    // The lower-case "smi" has to match "Ann Smith" regardless of case. A page holds 25 rows, so
    // her 30 sales fill the first page and leave 5 at offset 25, while countSells ignores paging
    // and reports 30.
    EXPECT_EQ(list({}, QStringLiteral("smi")).size(), 25);
    EXPECT_EQ(awaitTask(dao_->countSells(std::nullopt, QStringLiteral("smi"), QStringLiteral("sell"))), 30);
    EXPECT_EQ(list({}, QStringLiteral("smi"), 25).size(), 5);
    // Invoice search matches part of the text: INV-5 itself plus INV-50 to INV-59 make 11.
    EXPECT_EQ(awaitTask(dao_->countSells(std::nullopt, QStringLiteral("INV-5"), QStringLiteral("sell"))), 11);
    // An empty search and an empty payment status add no condition.
    SellListFilter emptyPayment;
    emptyPayment.paymentStatus = QString();
    // The 60 numbered sales and the orphan make 61. A condition built from either empty text would
    // lower this count.
    EXPECT_EQ(awaitTask(dao_->countSells(std::nullopt, QString(), QStringLiteral("sell"), emptyPayment)), 61);
    // A sale whose customer row is missing is listed, but no name finds it.
    EXPECT_EQ(list({}).first(), orphan);
    EXPECT_FALSE(list({}, QStringLiteral("Ann")).contains(orphan));
    // Search text is a bound value, not SQL.
    EXPECT_EQ(awaitTask(dao_->countSells(std::nullopt, QStringLiteral("' OR 1=1 --"), QStringLiteral("sell"))), 0);
}

TEST_F(SellDaoTest, EndDateIncludesTheWholeDay)
{
    const qint64 late = add(ann_, "2024-03-05T23:59:30", QStringLiteral("final"));
    add(ann_, "2024-03-06T00:00:00", QStringLiteral("final"));
    const qint64 early = add(ann_, "2024-03-04T09:00:00", QStringLiteral("final"));
    SellListFilter f;
    // The time of day in endDate must not matter. With 08:00 given, the sale at 23:59:30 that day
    // still counts and the one at midnight starting the next day does not.
    f.endDate = at("2024-03-05T08:00:00");
    EXPECT_EQ(list(f), (QList<qint64>{late, early}));
    // startDate joins the endDate that is still set, leaving a range of one day that drops the
    // sale of 4 March.
    f.startDate = at("2024-03-05T00:00:00");
    EXPECT_EQ(list(f), QList<qint64>{late});
    f = {};
    f.contactLocalId = bob_;
    EXPECT_TRUE(list(f).isEmpty());
}

TEST_F(SellDaoTest, UpsertStoresServerCopiesInPlaceAndSparesUnsentChanges)
{
    // The same companion is sent again throughout this test with changed totals. Its server id 500
    // is what ties each upsert to the row stored first.
    SellsTableCompanion copy = sale(ann_, at("2024-03-01T10:00:00"), QStringLiteral("final"), 500);
    const auto first = awaitTask(dao_->upsertSellWithLines(copy, {line(1, 1), line(2, 2)}));
    EXPECT_EQ(first.kind, SellDao::UpsertResult::Inserted);
    // The payment is stored on its own, so localSellId has to be filled in by hand. It is there to
    // show that a later upsert of the sale leaves payments alone.
    awaitTask(payments_->batchInsert({[&] {
        auto p = payment(3);
        p.localSellId = first.localId;
        return p;
    }()}));

    // The second copy replaces the lines as a set: products 1 and 2 go and only product 3 remains.
    // The row keeps its local id, so the payment attached to it still belongs to the sale.
    copy.finalTotal = 42.0;
    const auto second = awaitTask(dao_->upsertSellWithLines(copy, {line(3, 5)}));
    EXPECT_EQ(second.kind, SellDao::UpsertResult::Updated);
    EXPECT_EQ(second.localId, first.localId);
    EXPECT_EQ(awaitTask(dao_->getSellByServerId(500))->finalTotal, 42.0);
    const auto lines = linesOf(first.localId);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().productLocalId, 3);
    EXPECT_EQ(awaitTask(payments_->getPaymentsForSell(first.localId)).size(), 1);

    // An edit made here waits to be sent: a download does not overwrite it.
    run([id = first.localId](Connection& c) {
        SellsTableCompanion edit;
        edit.needsSync = true;
        edit.finalTotal = 50.0;
        return sellsTable.update(c, edit, sellsTable.col(&SellDbEntity::localId) == id);
    });
    // The total of 1.0 and the empty line list would both be visible if they were applied. The row
    // must stay at 50.0 and keep its one line, so header and lines are spared together.
    copy.finalTotal = 1.0;
    EXPECT_EQ(awaitTask(dao_->upsertSellWithLines(copy, {})).kind, SellDao::UpsertResult::KeptLocalChange);
    EXPECT_EQ(awaitTask(dao_->getSellByServerId(500))->finalTotal, 50.0);
    EXPECT_EQ(linesOf(first.localId).size(), 1);
    // ... while the answer to our own replay does.
    EXPECT_EQ(awaitTask(dao_->upsertSellWithLines(copy, {}, true)).kind, SellDao::UpsertResult::Updated);
    EXPECT_EQ(awaitTask(dao_->getSellByServerId(500))->finalTotal, 1.0);
    EXPECT_TRUE(linesOf(first.localId).isEmpty());

    // Deleted here: a download never brings it back.
    awaitTask(dao_->markSellAsDeletedLocally(first.localId));
    EXPECT_EQ(awaitTask(dao_->upsertSellWithLines(copy, {})).kind, SellDao::UpsertResult::KeptLocalChange);
    EXPECT_TRUE(awaitTask(dao_->getSellByServerId(500))->isDeletedLocally);
}

TEST_F(SellDaoTest, LookupsWithLinesFindTheCustomer)
{
    SellsTableCompanion s = sale(9999, at("2024-03-01T10:00:00"), QStringLiteral("final"), 77);
    // The local contact id 9999 matches no customer, while server id 301 is Bob's. Only a lookup
    // that uses the server id can find him.
    s.contactServerId = std::optional<qint64>(301);
    const qint64 id = insert(s, {line(1, 1), line(2, 1)});
    const auto byServer = awaitTask(dao_->getSellWithLinesByServerId(77));
    ASSERT_TRUE(byServer);
    EXPECT_EQ(byServer->lines.size(), 2);
    ASSERT_TRUE(byServer->customer);
    EXPECT_EQ(byServer->customer->localId, bob_);
    const auto byLocal = awaitTask(dao_->getSellWithLinesByLocalId(id));
    ASSERT_TRUE(byLocal);
    // The lookup by local id goes by the local contact id alone, so the same sale comes back
    // without a customer. A missing customer does not make the sale itself missing.
    EXPECT_FALSE(byLocal->customer);
    EXPECT_FALSE(awaitTask(dao_->getSellWithLinesByLocalId(id + 100)));
}

TEST_F(SellDaoTest, DeletionsAndClearingKeepWhatWaitsToBeSent)
{
    const qint64 synced = insert(sale(ann_, at("2024-03-01T10:00:00"), QStringLiteral("final"), 10), {line(1, 1)});
    const qint64 other = insert(sale(ann_, at("2024-03-01T10:00:00"), QStringLiteral("final"), 11), {line(1, 1)});
    const qint64 unsent = insert(sale(ann_, at("2024-03-02T10:00:00")), {line(1, 1)});

    // An empty list must delete nothing, and an id that matches no sale, such as 12345, must not
    // stop the deletion of 11.
    awaitTask(dao_->deleteSellsAndRelatedDataByServerIds({}));
    awaitTask(dao_->deleteSellsAndRelatedDataByServerIds({11, 12345}));
    EXPECT_FALSE(awaitTask(dao_->getSellByLocalId(other)));
    EXPECT_TRUE(linesOf(other).isEmpty());

    // Only the sale without a server id counts as unsynced. That same state is what carries it and
    // its line through the clearing below.
    EXPECT_EQ(awaitTask(dao_->getUnsyncedSellsOnly()).size(), 1);
    awaitTask(dao_->clearAllSellsAndLines());
    EXPECT_FALSE(awaitTask(dao_->getSellByLocalId(synced)));
    EXPECT_TRUE(awaitTask(dao_->getSellByLocalId(unsent)));
    EXPECT_EQ(linesOf(unsent).size(), 1);

    // Deleted here but not yet synced: not removed after sync.
    EXPECT_EQ(awaitTask(dao_->markSellAsDeletedLocally(unsent)), 1);
    // Once marked as deleted, the sale leaves the list of unsynced sales although it was never
    // sent. deleteSyncedDeletedSell then removes 0 rows, because it needs the sale to be synced as
    // well as marked.
    EXPECT_TRUE(awaitTask(dao_->getUnsyncedSellsOnly()).isEmpty());
    EXPECT_EQ(awaitTask(dao_->deleteSyncedDeletedSell(unsent)), 0);
    EXPECT_EQ(awaitTask(dao_->markSellAsDeletedLocally(unsent + 100)), 0);
}

TEST_F(SellDaoTest, RemovingALocalSaleDropsItsQueuedOperations)
{
    const qint64 id = insert(sale(ann_, at("2024-03-01T10:00:00")));
    // The contact entry reuses the sale's id on purpose, because local ids of different tables can
    // coincide. Removal has to match entity type and id together, and it takes the entry in
    // processing state too.
    auto queue = [id](Connection& c) {
        queuedOperationsTable.insert(c, QueuedOperationsTableCompanion::insert(QStringLiteral("createSell"), QStringLiteral("Sell"), id));
        queuedOperationsTable.insert(c, QueuedOperationsTableCompanion::insert(
                                            QStringLiteral("deleteSell"), QStringLiteral("Sell"), id, {}, {},
                                            QueuedOperation::kStatusProcessing));
        queuedOperationsTable.insert(c, QueuedOperationsTableCompanion::insert(QStringLiteral("createContact"), QStringLiteral("Contact"), id));
    };
    run(queue);
    awaitTask(dao_->deleteLocalSellAndQueueEntry(id));
    EXPECT_FALSE(awaitTask(dao_->getSellByLocalId(id)));
    const auto left = run([](Connection& c) { return queuedOperationsTable.select(c); });
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().entityType, QStringLiteral("Contact"));
}

TEST_F(SellDaoTest, OfflineSaleStoresRowLinesAndPaymentsTogether)
{
    const qint64 id = awaitTask(dao_->insertSellWithLinesAndPayments(sale(ann_, at("2024-03-01T10:00:00")),
                                                                      {line(1, 2), line(2, 1)}, {payment(5), payment(7)}));
    EXPECT_EQ(linesOf(id).size(), 2);
    const auto pays = awaitTask(payments_->getPaymentsForSell(id));
    ASSERT_EQ(pays.size(), 2);
    // payment() leaves localSellId unset, so the DAO has to fill in the id of the new row.
    EXPECT_EQ(pays.first().localSellId, id);

    // A payment that fails its check rolls the whole sale back.
    auto bad = payment(1);
    // An empty Value means that the field was not given, which is different from an empty string.
    bad.method = Value<QString>();
    EXPECT_THROW(awaitTask(dao_->insertSellWithLinesAndPayments(sale(ann_, at("2024-03-02T10:00:00")), {line(1, 1)}, {bad})),
                 DataException);
    // The count is still 1, the sale stored first, so the row written for the failed sale did not
    // survive the exception.
    EXPECT_EQ(awaitTask(dao_->countSells(std::nullopt, std::nullopt, QStringLiteral("sell"))), 1);
}

// However a sale row goes (a deletion the server confirmed, a copy given up
// for the sale a replay adopts, a refresh, a local removal), its lines and
// payments go with it: nothing is left pointing at a row that is gone.
TEST_F(SellDaoTest, EveryWayASaleGoesTakesItsLinesAndPaymentsWithIt)
{
    // Each case removes one stored sale by a different route. The callback receives both ids
    // because some routes go by the local id and others by the server id.
    struct Case {
        const char* name;
        std::function<void(SellDao&, AppDatabase&, qint64 localId, qint64 serverId)> remove;
    };
    const Case cases[] = {
        {"by_server_id", [](SellDao& dao, AppDatabase&, qint64, qint64 serverId) {
             awaitTask(dao.deleteSellsAndRelatedDataByServerIds({serverId}));
         }},
        {"given_up_for_an_adopted_sale", [](SellDao&, AppDatabase& db, qint64, qint64 serverId) {
             auto work = [serverId](Connection& c) { SellDao::deleteSellsByServerIdsIn(c, {serverId}, true, 999999); };
             awaitTask(db.run(work));
         }},
        {"no_longer_on_the_server", [](SellDao&, AppDatabase& db, qint64, qint64) {
             // The empty list names no sale to keep, so every synced sale goes. The test sale is
             // included because its server id makes sale() mark it as synced.
             auto work = [](Connection& c) { return SellDao::deleteSyncedSellsNotInIn(c, {}); };
             awaitTask(db.run(work));
         }},
        {"cleared", [](SellDao& dao, AppDatabase&, qint64, qint64) { awaitTask(dao.clearAllSellsAndLines()); }},
        {"deletion_confirmed", [](SellDao& dao, AppDatabase& db, qint64 localId, qint64) {
             // Setting the flag in SQL changes nothing else in the row, so the sale stays synced
             // and deleteSyncedDeletedSell accepts it.
             auto mark = [localId](Connection& c) {
                 c.execute(QStringLiteral("UPDATE sells_table SET is_deleted_locally = 1 WHERE local_id = ?"), {localId});
             };
             awaitTask(db.run(mark));
             EXPECT_EQ(awaitTask(dao.deleteSyncedDeletedSell(localId)), 1);
         }},
        {"removed_here", [](SellDao& dao, AppDatabase&, qint64 localId, qint64) {
             awaitTask(dao.deleteLocalSellAndQueueEntry(localId));
         }},
    };
    qint64 serverId = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a server id of its own, 501 for the first, so no case can run into a
        // sale left over from the one before.
        ++serverId;
        const qint64 id = awaitTask(dao_->insertSellWithLinesAndPayments(
            sale(ann_, at("2024-03-01T10:00:00"), QStringLiteral("final"), serverId), {line(1, 1)}, {payment(5), payment(7)}));
        ASSERT_EQ(awaitTask(payments_->getPaymentsForSell(id)).size(), 2);
        c.remove(*dao_, *db_, id, serverId);
        EXPECT_FALSE(awaitTask(dao_->getSellByLocalId(id)));
        EXPECT_TRUE(linesOf(id).isEmpty());
        EXPECT_TRUE(awaitTask(payments_->getPaymentsForSell(id)).isEmpty());
        // SQLite returns one row per broken reference here, so an empty result covers all tables,
        // including those that the checks above do not read.
        EXPECT_TRUE(run([](Connection& conn) { return conn.select(QStringLiteral("PRAGMA foreign_key_check")); }).isEmpty());
    }
}

} // namespace
