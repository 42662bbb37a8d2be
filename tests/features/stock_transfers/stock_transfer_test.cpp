// Stock transfers against the sandbox and a scripted server: every write is
// stored and queued in one transaction; the queue rules of edits and deletes;
// the replay books each transfer once and follows the server's stock; the
// stock stored here follows what is made here; a transfer whose answer was
// lost is listed once; the dialog's quantity rule at the sending location.
#include "core/database/core_dao_providers.h"
#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/http/api_client.h"
#include "core/sync/sync_registry.h"
#include "features/business_locations/business_test_support.h"
#include "features/stock_movements/stock_test_support.h"
#include "features/products/database/products_table.h"
#include "features/products/database/variations_table.h"
#include "features/schema/app_schema.h"
#include "features/stock_transfers/database/stock_transfer_dao.h"
#include "features/stock_transfers/providers/stock_transfer_providers.h"
#include "features/stock_transfers/repositories/stock_transfer_repository.h"
#include "features/stock_transfers/service/stock_transfer_service.h"
#include "features/stock_transfers/sync/stock_transfer_sync_handler.h"
#include "features/stock_transfers/views/stock_transfers_screen_desktop.h"
#include "generated/l10n/s.h"
#include "sandbox_server/fault_switches.h"
#include "sandbox_server/sandbox_database.h"
#include "test_support/sandbox_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using businesstest::ScriptedClient;

TEST(StockTransferText, CompletedReadsForBothWordsInAnyCase)
{
    const S& en = S::forLanguage(l10n::Language::En);
    const S& ar = S::forLanguage(l10n::Language::Ar);
    for (const char* s : {"final", "completed", "FINAL", "Completed"}) {
        EXPECT_TRUE(stock_transfer_text::isCompleted(QString::fromLatin1(s))) << s;
        EXPECT_EQ(stockTransferStatusText(en, QString::fromLatin1(s)), QStringLiteral("Completed")) << s;
        EXPECT_EQ(stockTransferStatusText(ar, QString::fromLatin1(s)), ar.stockTransfer_status_completed()) << s;
    }
    EXPECT_EQ(stockTransferStatusText(en, QStringLiteral("IN_TRANSIT")), QStringLiteral("In Transit"));
    EXPECT_EQ(stockTransferStatusText(ar, QStringLiteral("in_transit")), ar.stockTransfer_status_inTransit());
    EXPECT_EQ(stockTransferStatusText(en, QStringLiteral("Pending")), QStringLiteral("Pending"));
    // A status the program does not know is shown as stored.
    EXPECT_EQ(stockTransferStatusText(ar, QStringLiteral("cancelled")), QStringLiteral("cancelled"));
}

TEST(StockTransferText, AQuantityAboveTheSendingStockIsRefusedAndTheSumCounts)
{
    const StockTransferLineItem three{QStringLiteral("Beans"), QStringLiteral("DUMMY"), 1, 1, 3, 12};
    StockTransferLineItem two = three;
    two.quantity = 2;
    QList<StockTransferLineItem> lines;
    ASSERT_TRUE(stock_transfer_text::addQuantity(lines, three, 4));
    EXPECT_FALSE(stock_transfer_text::addQuantity(lines, two, 4)); // 5 > 4
    EXPECT_DOUBLE_EQ(lines[0].quantity, 3);
    ASSERT_TRUE(stock_transfer_text::addQuantity(lines, two, 5));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines[0].quantity, 5); // merged
}

class StockTransferTest : public stocktest::StockSandboxTest
{
protected:
    StockTransferTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
    }
    void configure(ProviderContainer& container) override
    {
        auto registry = std::make_unique<SyncRegistry>();
        registerStockTransferSync(*registry);
        container.overrideWith(syncRegistryProvider, std::move(registry));
    }
    StockTransferDao& dao() { return container().read(stockTransferDaoProvider); }
    StockTransferRepository& repository()
    {
        if (!repository_)
            repository_ = std::make_unique<StockTransferRepository>(container().read(stockTransferServiceProvider), dao(),
                                                                    [this] { return online_; }, nullptr, [] { return qint64(1); });
        return *repository_;
    }
    QList<StockTransferDbEntity> rows()
    {
        return db().runBlocking([](Connection& c) { return stockTransfersTable.select(c); });
    }
    QList<StockTransferLineDbEntity> lines()
    {
        return db().runBlocking([](Connection& c) { return stockTransferLinesTable.select(c); });
    }
    long long serverCount() { return serverRow("SELECT COUNT(*) AS n FROM stock_transfers")->value(QStringLiteral("n")).toInteger(); }
    static StockTransferRepository::Input input(double quantity, const QString& status = QStringLiteral("completed"))
    {
        StockTransferRepository::Input in;
        in.fromLocationId = 1;
        in.toLocationId = 2;
        in.status = status;
        in.shippingCharges = 2.5;
        in.additionalNotes = QStringLiteral("Restock");
        in.products = {{QStringLiteral("Espresso Beans 1kg"), QStringLiteral("DUMMY"), 1, 1, quantity, 12.0}};
        return in;
    }
    StockTransfer localTransfer() { return repository().fromRow(rows().first()); }
    // No transfer stored here and nothing queued.
    void forgetTransfers()
    {
        awaitTask(db().run([](Connection& c) {
            stockTransferLinesTable.deleteAll(c);
            stockTransfersTable.deleteAll(c);
            queuedOperationsTable.deleteAll(c);
        }));
    }

    bool online_ = false;
    std::unique_ptr<StockTransferRepository> repository_;
};

TEST_F(StockTransferTest, TheQueueFollowsEditsAndDeletes)
{
    awaitTask(repository().createStockTransfer(input(3)));
    ASSERT_EQ(rows().size(), 1);
    EXPECT_DOUBLE_EQ(rows()[0].finalTotal, 38.5);
    ASSERT_EQ(queued().size(), 1);
    const StockTransfer local = localTransfer();
    EXPECT_LT(local.id, 0);
    const QDateTime date = rows()[0].transactionDate;

    // Editing a transfer the server has not got rewrites its pending create.
    awaitTask(repository().updateStockTransfer(local, input(4)));
    ASSERT_EQ(queued().size(), 1);
    EXPECT_EQ(queued()[0].operationType, QStringLiteral("createStockTransfer"));
    const QJsonObject payload = QJsonDocument::fromJson(queued()[0].payload->toUtf8()).object();
    EXPECT_DOUBLE_EQ(payload.value(QStringLiteral("products")).toArray()[0].toObject().value(QStringLiteral("quantity")).toDouble(), 4);
    EXPECT_EQ(rows()[0].transactionDate, date); // an edit keeps the date
    EXPECT_EQ(lines().size(), 1);

    // Deleting it drops its operations without a call, and says it is gone.
    EXPECT_EQ(awaitTask(repository().deleteStockTransfer(localTransfer())), StockTransferRepository::Deleted::removedHere);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(queued().isEmpty());

    // A transfer the server has: an edit queues an update, a delete a delete.
    online_ = true;
    const StockTransfer seeded = awaitTask(repository().getStockTransferDetails(2));
    online_ = false;
    awaitTask(repository().updateStockTransfer(seeded, input(1, QStringLiteral("pending"))));
    ASSERT_EQ(queued().size(), 1);
    EXPECT_EQ(queued()[0].operationType, QStringLiteral("updateStockTransfer"));
    EXPECT_EQ(queued()[0].serverEntityId, QStringLiteral("2"));
    EXPECT_EQ(QDateTime(rows()[0].transactionDate), seeded.transactionDate);
    // Connected again before the edit is sent: the details are the edit, not
    // the server's older copy.
    online_ = true;
    EXPECT_EQ(awaitTask(repository().getStockTransferDetails(2)).additionalNotes, QStringLiteral("Restock"));
    online_ = false;
    EXPECT_EQ(awaitTask(repository().deleteStockTransfer(seeded)), StockTransferRepository::Deleted::queuedForServer);
    ASSERT_EQ(queued().size(), 1);
    EXPECT_EQ(queued()[0].operationType, QStringLiteral("deleteStockTransfer"));
    // Hidden from the server's list while its deletion waits.
    online_ = true;
    const StockTransferRepository::Page page = awaitTask(repository().getStockTransfers(1));
    EXPECT_TRUE(std::none_of(page.transfers.cbegin(), page.transfers.cend(), [](const StockTransfer& t) { return t.id == 2; }));
}

// 3 × 0.6 is 1.7999999999999998 in binary: the queued payload and the row
// carry 1.8, as the sale payloads round their amounts.
TEST_F(StockTransferTest, TheTotalIsRoundedAsSalesRoundTheirs)
{
    StockTransferRepository::Input in = input(3);
    in.shippingCharges = 0;
    in.products[0].unitPrice = 0.6;
    awaitTask(repository().createStockTransfer(in));
    const QJsonObject payload = QJsonDocument::fromJson(queued()[0].payload->toUtf8()).object();
    EXPECT_EQ(payload.value(QStringLiteral("final_total")).toDouble(), 1.8);
    EXPECT_EQ(rows()[0].finalTotal, 1.8);
}

TEST_F(StockTransferTest, AReplayIsBookedOnceAndTheServersStockFollows)
{
    awaitTask(repository().createStockTransfer(input(3)));
    const double from = serverStock(1, 1), to = serverStock(1, 2);
    server().faults().add(sandbox::FaultRule::dropAfterRead(1, "/stock-transfers").onlyFor("POST"));
    EXPECT_ANY_THROW(replayQueue(QStringLiteral("StockTransfer")));
    EXPECT_EQ(serverCount(), 3);
    EXPECT_EQ(replayQueue(QStringLiteral("StockTransfer")), 1);
    EXPECT_EQ(serverCount(), 3);
    EXPECT_DOUBLE_EQ(serverStock(1, 1), from - 3);
    EXPECT_DOUBLE_EQ(serverStock(1, 2), to + 3);
    ASSERT_TRUE(rows()[0].serverId);
    EXPECT_TRUE(rows()[0].isSynced);
    // Adopted from the server's list, it takes the reference the server gave it.
    const auto serverRef = [&](qint64 id) {
        return serverRow("SELECT ref_no FROM stock_transfers WHERE id = ?", {id})->value(QStringLiteral("ref_no")).toString();
    };
    EXPECT_EQ(rows()[0].refNo, serverRef(*rows()[0].serverId));
    EXPECT_FALSE(serverRef(*rows()[0].serverId).isEmpty());

    // Its deletion is answered 204 without a body, and the stock goes back.
    awaitTask(repository().deleteStockTransfer(localTransfer()));
    EXPECT_EQ(replayQueue(QStringLiteral("StockTransfer")), 1);
    EXPECT_EQ(serverCount(), 2);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_DOUBLE_EQ(serverStock(1, 1), from);
    EXPECT_DOUBLE_EQ(serverStock(1, 2), to);

    // Booked at the first post, it takes the reference from the answer.
    awaitTask(repository().createStockTransfer(input(1)));
    EXPECT_EQ(replayQueue(QStringLiteral("StockTransfer")), 1);
    ASSERT_EQ(rows().size(), 1);
    ASSERT_TRUE(rows()[0].serverId);
    EXPECT_EQ(rows()[0].refNo, serverRef(*rows()[0].serverId));
}

// A server fault is not the transfer's: a pass of the queue tries it once
// and leaves it for the next, which books it once the server answers again.
TEST_F(StockTransferTest, AServerFaultLeavesTheTransferForTheNextPassWhichBooksItOnce)
{
    awaitTask(repository().createStockTransfer(input(3)));
    const long long before = serverCount();
    server().faults().add(sandbox::FaultRule::fail(500, -1, "/stock-transfers").onlyFor("POST"));
    const QueueProcessor::Left left = runQueuePass();
    EXPECT_EQ(left.laterPass, 1);
    EXPECT_EQ(left.failed, 0);
    ASSERT_EQ(queued().size(), 1);
    EXPECT_EQ(queued().first().status, QueuedOperation::kStatusPending);
    EXPECT_EQ(queued().first().retryCount, 1) << "tried once in the pass, not three times";
    EXPECT_EQ(serverCount(), before);

    server().faults().clear();
    EXPECT_EQ(runQueuePass().total(), 0);
    EXPECT_EQ(serverCount(), before + 1);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_TRUE(rows()[0].serverId);
    EXPECT_TRUE(rows()[0].isSynced);
}

// Sent, booked, its answer lost, then edited here: the pending create takes
// the edit and keeps what was sent, so the replay (or the list) finds the
// booked transfer by it instead of booking a second one, and the edit then
// goes to that transfer.
TEST_F(StockTransferTest, AnEditAfterALostAnswerRewritesTheCreateAndFollowsTheBookedTransfer)
{
    for (const bool throughTheList : {false, true}) {
        SCOPED_TRACE(throughTheList ? "adopted by the list" : "adopted by the replay");
        forgetTransfers();
        online_ = false;
        const long long before = serverCount();
        const int posts = server().stats().requestCount("/stock-transfers", "POST");
        awaitTask(repository().createStockTransfer(input(3)));
        server().faults().add(sandbox::FaultRule::dropAfterRead(1, "/stock-transfers").onlyFor("POST"));
        EXPECT_ANY_THROW(replayQueue(QStringLiteral("StockTransfer")));
        ASSERT_EQ(serverCount(), before + 1) << "the server booked it";
        const qint64 bookedId = serverRow("SELECT MAX(id) AS id FROM stock_transfers")->value(QStringLiteral("id")).toInteger();
        // As the queue leaves an attempt that failed: pending again, its failure noted.
        const qint64 opId = queued()[0].id;
        awaitTask(container().read(queuedOperationDaoProvider).updateOperationStatus(opId, QueuedOperation::kStatusPending,
                                                                                      QStringLiteral("answer lost")));

        awaitTask(repository().updateStockTransfer(localTransfer(), input(2)));
        ASSERT_EQ(queued().size(), 1);
        EXPECT_EQ(queued()[0].operationType, QStringLiteral("createStockTransfer"));

        if (throughTheList) {
            online_ = true;
            awaitTask(repository().getStockTransfers(1));
            EXPECT_EQ(rows()[0].serverId, std::optional<qint64>(bookedId));
        }
        if (throughTheList) {
            EXPECT_EQ(replayQueue(QStringLiteral("StockTransfer")), 2); // the create, adopted already, and its edit
        } else {
            EXPECT_EQ(replayQueue(QStringLiteral("StockTransfer")), 1); // the create: adopted, its edit queued
            EXPECT_EQ(rows()[0].serverId, std::optional<qint64>(bookedId));
            EXPECT_EQ(replayQueue(QStringLiteral("StockTransfer")), 1); // the edit
        }
        EXPECT_EQ(serverCount(), before + 1) << "not booked twice";
        EXPECT_DOUBLE_EQ(serverRow("SELECT quantity FROM stock_transfer_lines WHERE transfer_id = ?", {bookedId})
                             ->value(QStringLiteral("quantity"))
                             .toDouble(),
                         2);
        EXPECT_EQ(server().stats().requestCount("/stock-transfers", "POST"), posts + 1);
        // The kept versions never reach the server.
        const auto put = lastRecord("/stock-transfers/" + std::to_string(bookedId));
        ASSERT_TRUE(put);
        EXPECT_EQ(put->body.find("__sent_versions"), std::string::npos);
        awaitTask(repository().deleteStockTransfer(localTransfer()));
        replayQueue(QStringLiteral("StockTransfer"));
    }
}

TEST_F(StockTransferTest, ATransferWhoseAnswerWasLostIsListedOnce)
{
    // Saved online, sent, booked by the server, its answer lost: until its
    // replay adopts the server's record, the list would show both.
    online_ = true;
    awaitTask(repository().createStockTransfer(input(3)));
    server().faults().add(sandbox::FaultRule::dropAfterRead(1, "/stock-transfers").onlyFor("POST"));
    EXPECT_ANY_THROW(replayQueue(QStringLiteral("StockTransfer")));
    ASSERT_EQ(serverCount(), 3);
    const qint64 booked = serverRow("SELECT MAX(id) AS id FROM stock_transfers")->value(QStringLiteral("id")).toInteger();
    // One made since and never sent is no server record: it is listed as it is.
    awaitTask(repository().createStockTransfer(input(1)));

    const StockTransferRepository::Page page = awaitTask(repository().getStockTransfers(1));
    EXPECT_EQ(page.transfers.size(), 4);
    EXPECT_EQ(std::count_if(page.transfers.cbegin(), page.transfers.cend(), [](const StockTransfer& t) { return t.id < 0; }), 1);
    EXPECT_EQ(std::count_if(page.transfers.cbegin(), page.transfers.cend(), [&](const StockTransfer& t) { return t.id == booked; }), 1);
    // Adopted as that record: its details, edits and deletes reach it.
    EXPECT_EQ(rows()[0].serverId, std::optional<qint64>(booked));
    EXPECT_TRUE(rows()[0].isSynced);
    EXPECT_EQ(rows()[0].refNo, serverRow("SELECT ref_no FROM stock_transfers WHERE id = ?", {booked})->value("ref_no").toString());
    EXPECT_FALSE(rows()[1].serverId);

    // Its replay sends nothing again; the other one is posted.
    EXPECT_EQ(replayQueue(QStringLiteral("StockTransfer")), 2);
    EXPECT_EQ(serverCount(), 4);
    EXPECT_EQ(server().stats().requestCount("/stock-transfers", "POST"), 2);
}

// Offline, the list shows the server's transfers as it last saw them online
// (the copy kept of its first page) together with those stored here: the
// one made here and sent since is listed once, the one not sent yet too.
TEST_F(StockTransferTest, OfflineTheListKeepsTheServersTransfersSeenOnline)
{
    session().setCacheOwner(QStringLiteral("1")); // as the sign-in does
    online_ = true;
    const StockTransferRepository::Page seen = awaitTask(repository().getStockTransfers(1));
    ASSERT_FALSE(seen.offline);
    ASSERT_GE(seen.transfers.size(), 1);
    // Made here and booked after the copy was saved.
    awaitTask(repository().createStockTransfer(input(2)));
    ASSERT_EQ(replayQueue(QStringLiteral("StockTransfer")), 1);
    const qint64 booked = *rows().first().serverId;

    online_ = false;
    setConnected(false);
    awaitTask(repository().createStockTransfer(input(1)));
    const StockTransferRepository::Page page = awaitTask(repository().getStockTransfers(1));
    EXPECT_TRUE(page.offline);
    QList<qint64> ids;
    for (const StockTransfer& t : page.transfers)
        ids.append(t.id);
    for (const StockTransfer& t : seen.transfers)
        EXPECT_EQ(ids.count(t.id), 1) << t.id;
    EXPECT_EQ(ids.count(booked), 1);
    EXPECT_EQ(std::count_if(ids.cbegin(), ids.cend(), [](qint64 id) { return id < 0; }), 1);
    EXPECT_EQ(ids.size(), seen.transfers.size() + 2);

    // The whole listing the screen shows says the same.
    const StockTransferRepository::Listing listing = awaitTask(repository().getAllStockTransfers());
    EXPECT_TRUE(listing.offline);
    EXPECT_EQ(listing.transfers.size(), ids.size());
}

// A refresh that lands between a replay's post and its mark finds the server
// holding the transfer and the row here without its id: it either adopts the
// row (the list's first page) or stores the server's record beside it (a
// copy kept here, as an edit of the listed record does). Either way the replay
// marks the row made here as that record: one transfer here, one on the
// server, the replay done and never sent again.
TEST_F(StockTransferTest, ARefreshBetweenAReplaysPostAndItsMarkLeavesOneTransfer)
{
    enum class Refresh { theList, aStoredCopy };
    for (const Refresh refresh : {Refresh::theList, Refresh::aStoredCopy}) {
        SCOPED_TRACE(refresh == Refresh::theList ? "the list's first page" : "a copy stored here");
        forgetTransfers();
        online_ = false;
        const long long before = serverCount();
        const int posts = server().stats().requestCount("/stock-transfers", "POST");
        awaitTask(repository().createStockTransfer(input(2)));
        bool landed = false;
        client().addInterceptor(std::make_unique<stocktest::BeforeThePostIsAnswered>(QStringLiteral("/stock-transfers"), [&, refresh]() -> QCoro::Task<void> {
            const qint64 booked = serverRow("SELECT MAX(id) AS id FROM stock_transfers")->value(QStringLiteral("id")).toInteger();
            if (refresh == Refresh::theList) {
                online_ = true;
                const StockTransferRepository::Page page = co_await repository().getStockTransfers(1);
                EXPECT_EQ(std::count_if(page.transfers.cbegin(), page.transfers.cend(),
                                        [&](const StockTransfer& t) { return t.id == booked || t.id < 0; }),
                          1);
            } else {
                const StockTransferDbEntity mine = rows().first();
                StockTransfersTableCompanion copy;
                copy.serverId = std::optional<qint64>(booked);
                copy.fromLocationId = mine.fromLocationId;
                copy.toLocationId = mine.toLocationId;
                copy.status = mine.status;
                copy.transactionDate = mine.transactionDate;
                copy.refNo = std::optional<QString>(QStringLiteral("ST-COPY"));
                copy.shippingCharges = mine.shippingCharges;
                copy.finalTotal = mine.finalTotal;
                copy.additionalNotes = mine.additionalNotes;
                copy.createdBy = mine.createdBy;
                co_await dao().storeServerCopy(copy, QList<StockTransferLinesTableCompanion>{});
            }
            landed = true;
        }));

        EXPECT_EQ(replayQueue(QStringLiteral("StockTransfer")), 1);
        ASSERT_TRUE(landed) << "the refresh ran before the mark";
        ASSERT_EQ(serverCount(), before + 1);
        const qint64 booked = serverRow("SELECT MAX(id) AS id FROM stock_transfers")->value(QStringLiteral("id")).toInteger();
        ASSERT_EQ(rows().size(), 1) << "no second row for the same transfer";
        EXPECT_EQ(rows()[0].serverId, std::optional<qint64>(booked));
        EXPECT_TRUE(rows()[0].isSynced);
        EXPECT_EQ(lines().size(), 1u) << "the lines made here stay, once";
        EXPECT_EQ(replayQueue(QStringLiteral("StockTransfer")), 0) << "nothing left to send";
        EXPECT_EQ(server().stats().requestCount("/stock-transfers", "POST"), posts + 1);
    }
}

// With the sandbox's catalogue stored here: what its stock figures do.
using StockTransferLocalStockTest = stocktest::WithCatalogue<StockTransferTest>;

TEST_F(StockTransferLocalStockTest, TheStockStoredHereFollowsTheTransfersMadeHere)
{
    const double from = localStock(1, 1), to = localStock(1, 2);
    ASSERT_DOUBLE_EQ(from, serverStock(1, 1));
    ASSERT_DOUBLE_EQ(to, serverStock(1, 2));

    // Saved offline: out of the sending location and, completed, into the receiving one.
    awaitTask(repository().createStockTransfer(input(3)));
    EXPECT_DOUBLE_EQ(localStock(1, 1), from - 3);
    EXPECT_DOUBLE_EQ(localStock(1, 2), to + 3);
    // An edit undoes the old lines first; a pending transfer has not arrived.
    awaitTask(repository().updateStockTransfer(localTransfer(), input(2, QStringLiteral("pending"))));
    EXPECT_DOUBLE_EQ(localStock(1, 1), from - 2);
    EXPECT_DOUBLE_EQ(localStock(1, 2), to);

    // Sent: the server's stock follows; the stock here is not moved again,
    // neither by the replay nor by the server's figures downloaded after it.
    EXPECT_EQ(replayQueue(QStringLiteral("StockTransfer")), 1);
    EXPECT_DOUBLE_EQ(localStock(1, 1), from - 2);
    stocktest::downloadCatalogue(container());
    EXPECT_DOUBLE_EQ(serverStock(1, 1), from - 2);
    EXPECT_DOUBLE_EQ(localStock(1, 1), from - 2);
    EXPECT_DOUBLE_EQ(localStock(1, 2), to);

    // Made here and sent: an edit and a delete still move the stock here, once.
    awaitTask(repository().updateStockTransfer(localTransfer(), input(1)));
    EXPECT_DOUBLE_EQ(localStock(1, 1), from - 1);
    EXPECT_DOUBLE_EQ(localStock(1, 2), to + 1);
    awaitTask(repository().deleteStockTransfer(localTransfer()));
    EXPECT_DOUBLE_EQ(localStock(1, 1), from);
    EXPECT_DOUBLE_EQ(localStock(1, 2), to);
    EXPECT_EQ(replayQueue(QStringLiteral("StockTransfer")), 1); // the delete (it took the unsent edit's place)
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_DOUBLE_EQ(localStock(1, 1), from);
    EXPECT_DOUBLE_EQ(serverStock(1, 1), from);
    EXPECT_DOUBLE_EQ(serverStock(1, 2), to);

}

// A transfer of the server's: the stock stored here came from the server's
// figures, which count it as the server holds it, so an edit or a delete
// made here moves the difference at once (the till sells against it), and
// neither the replay nor the next download of the catalogue moves it again.
TEST_F(StockTransferLocalStockTest, AServerTransferEditedOrDeletedHereMovesTheDifferenceOnce)
{
    // ST2024/0002: pending, 10 of variation 5 from the second location to the first.
    const double kiosk = localStock(5, 2), store = localStock(5, 1);
    ASSERT_DOUBLE_EQ(kiosk, serverStock(5, 2));
    ASSERT_DOUBLE_EQ(store, serverStock(5, 1));
    online_ = true;
    const StockTransfer seeded = awaitTask(repository().getStockTransferDetails(2));
    ASSERT_EQ(seeded.sellLines.size(), 1);
    StockTransferRepository::Input completed;
    completed.fromLocationId = 2;
    completed.toLocationId = 1;
    completed.status = QStringLiteral("completed");
    completed.products = {{QStringLiteral("Milk"), QStringLiteral("DUMMY"), 3, 5, 10, 0.6}};
    awaitTask(repository().updateStockTransfer(seeded, completed));
    EXPECT_DOUBLE_EQ(localStock(5, 2), kiosk); // it had left already
    EXPECT_DOUBLE_EQ(localStock(5, 1), store + 10);

    EXPECT_EQ(replayQueue(QStringLiteral("StockTransfer")), 1);
    EXPECT_DOUBLE_EQ(serverStock(5, 1), store + 10);
    EXPECT_DOUBLE_EQ(localStock(5, 1), store + 10);
    stocktest::downloadCatalogue(container());
    EXPECT_DOUBLE_EQ(localStock(5, 1), store + 10);
    EXPECT_DOUBLE_EQ(localStock(5, 2), kiosk);

    // Edited again offline: the difference from what was sent.
    online_ = false;
    StockTransferRepository::Input fewer = completed;
    fewer.products[0].quantity = 4;
    awaitTask(repository().updateStockTransfer(seeded, fewer));
    EXPECT_DOUBLE_EQ(localStock(5, 2), kiosk + 6);
    EXPECT_DOUBLE_EQ(localStock(5, 1), store + 4);
    online_ = true;
    EXPECT_EQ(replayQueue(QStringLiteral("StockTransfer")), 1);
    EXPECT_DOUBLE_EQ(serverStock(5, 2), kiosk + 6);
    EXPECT_DOUBLE_EQ(serverStock(5, 1), store + 4);

    // ST2024/0001 (completed, 5 of variation 1 from the first location to the
    // second), deleted from the list: its stock goes back, once.
    const double first = localStock(1, 1), second = localStock(1, 2);
    const StockTransferRepository::Page page = awaitTask(repository().getStockTransfers(1));
    const auto listed = std::find_if(page.transfers.cbegin(), page.transfers.cend(), [](const StockTransfer& t) { return t.id == 1; });
    ASSERT_NE(listed, page.transfers.cend());
    awaitTask(repository().deleteStockTransfer(*listed));
    EXPECT_DOUBLE_EQ(localStock(1, 1), first + 5);
    EXPECT_DOUBLE_EQ(localStock(1, 2), second - 5);
    EXPECT_EQ(replayQueue(QStringLiteral("StockTransfer")), 1);
    EXPECT_DOUBLE_EQ(serverStock(1, 1), first + 5);
    EXPECT_DOUBLE_EQ(localStock(1, 1), first + 5);
    EXPECT_DOUBLE_EQ(localStock(1, 2), second - 5);
}

TEST_F(StockTransferLocalStockTest, ARefusedTransferGivesItsStockBackOnce)
{
    const double from = localStock(1, 1), to = localStock(1, 2);
    // Sold elsewhere meanwhile: the server holds less than the stock stored here says.
    server().database().exec("UPDATE variation_location_details SET qty_available = 1 WHERE variation_id = 1 AND location_id = 1");
    awaitTask(repository().createStockTransfer(input(3)));
    EXPECT_DOUBLE_EQ(localStock(1, 1), from - 3);

    // Refused at the replay, again and again: its stock is back here, once.
    EXPECT_ANY_THROW(replayQueue(QStringLiteral("StockTransfer")));
    EXPECT_DOUBLE_EQ(localStock(1, 1), from);
    EXPECT_DOUBLE_EQ(localStock(1, 2), to);
    EXPECT_ANY_THROW(replayQueue(QStringLiteral("StockTransfer")));
    EXPECT_DOUBLE_EQ(localStock(1, 1), from);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_FALSE(rows()[0].serverId); // still here, to be mended or deleted

    // Booked by a later attempt once the server holds enough: counted again.
    server().database().exec("UPDATE variation_location_details SET qty_available = 10 WHERE variation_id = 1 AND location_id = 1");
    EXPECT_EQ(replayQueue(QStringLiteral("StockTransfer")), 1);
    EXPECT_DOUBLE_EQ(localStock(1, 1), from - 3);
    EXPECT_DOUBLE_EQ(localStock(1, 2), to + 3);
    EXPECT_DOUBLE_EQ(serverStock(1, 1), 7);

    // Refused, then deleted here: nothing more comes back.
    server().database().exec("UPDATE variation_location_details SET qty_available = 1 WHERE variation_id = 1 AND location_id = 1");
    awaitTask(repository().createStockTransfer(input(2)));
    EXPECT_ANY_THROW(replayQueue(QStringLiteral("StockTransfer")));
    EXPECT_DOUBLE_EQ(localStock(1, 1), from - 3);
    const QList<StockTransferDbEntity> all = rows();
    const auto refused = std::find_if(all.cbegin(), all.cend(), [](const StockTransferDbEntity& r) { return !r.serverId; });
    ASSERT_NE(refused, all.cend());
    awaitTask(repository().deleteStockTransfer(repository().fromRow(*refused)));
    EXPECT_DOUBLE_EQ(localStock(1, 1), from - 3);
    EXPECT_DOUBLE_EQ(localStock(1, 2), to + 3);
}

TEST_F(StockTransferTest, IdsOfALocalAndAServerTransferNeverCollide)
{
    awaitTask(repository().createStockTransfer(input(1)));
    ASSERT_EQ(rows()[0].localId, 1);
    online_ = true;
    const StockTransfer local = awaitTask(repository().getStockTransferDetails(-1));
    EXPECT_EQ(local.sellLines.size(), 1);
    const StockTransfer remote = awaitTask(repository().getStockTransferDetails(1));
    EXPECT_EQ(remote.refNo, QStringLiteral("ST2024/0001"));
    online_ = false;
    EXPECT_ANY_THROW(awaitTask(repository().getStockTransferDetails(-5)));
}

TEST_F(StockTransferTest, TheLinesOfATransferMadeHereAreNamedFromTheStoredCatalogue)
{
    db().runBlocking([](Connection& c) {
        ProductsTableCompanion p;
        p.serverId = std::optional<qint64>(1);
        p.name = QStringLiteral("Espresso Beans 1kg");
        p.type = QStringLiteral("variable");
        p.enableStock = true;
        p.businessId = qint64(1);
        p.isInactive = false;
        p.notForSelling = false;
        p.isSynced = true;
        p.needsSync = false;
        VariationsCompanion v;
        v.serverId = std::optional<qint64>(1);
        v.productLocalId = productsTable.insert(c, p);
        v.productServerId = std::optional<qint64>(1);
        v.name = QStringLiteral("Dark roast");
        variationsTable.insert(c, v);
    });
    StockTransferRepository::Input in = input(2);
    in.products.append({QStringLiteral("Unknown here"), QStringLiteral("DUMMY"), 8, 9, 1, 3.0});
    awaitTask(repository().createStockTransfer(in));
    // The screens' repository reads the names the lines do not keep.
    const StockTransfer shown = awaitTask(container().read(stockTransferRepositoryProvider).getStockTransferDetails(localTransfer().id));
    ASSERT_EQ(shown.sellLines.size(), 2);
    EXPECT_EQ(shown.sellLines[0].productName, QStringLiteral("Espresso Beans 1kg"));
    EXPECT_EQ(shown.sellLines[0].variationName, QStringLiteral("Dark roast"));
    EXPECT_EQ(shown.sellLines[1].productName, QStringLiteral("Product 8")); // not in the catalogue stored here
    EXPECT_EQ(shown.sellLines[1].variationName, QStringLiteral("Variation 9"));
}

TEST_F(StockTransferTest, HandlerOutcomes)
{
    ScriptedClient scripted;
    StockTransferService service(*scripted.client);
    StockTransferSyncHandler handler(service, dao());
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        bool done;
    };
    const Case creates[] = {{"201 true with id", 201, R"({"success":true,"data":{"id":51}})", true},
                            {"200 one with id", 200, R"({"success":1,"data":{"id":52}})", true},
                            {"201 false", 201, R"({"success":false,"data":{"id":53}})", false},
                            {"201 without success", 201, R"({"data":{"id":54}})", false},
                            {"422", 422, R"({"message":"no stock"})", false}};
    for (const Case& c : creates) {
        SCOPED_TRACE(c.name);
        db().runBlocking([](Connection& conn) {
            stockTransfersTable.deleteAll(conn);
            stockTransferLinesTable.deleteAll(conn);
            queuedOperationsTable.deleteAll(conn);
        });
        awaitTask(repository().createStockTransfer(input(1)));
        scripted.answer(c.status, c.body);
        if (c.done)
            EXPECT_TRUE(awaitTask(handler.handle(queued().first())));
        else
            EXPECT_ANY_THROW(awaitTask(handler.handle(queued().first())));
        EXPECT_EQ(rows().first().serverId.has_value(), c.done);
    }
    const Case deletes[] = {{"204 without body", 204, "", true}, {"404", 404, R"({"message":"gone"})", true}, {"500", 500, "{}", false}};
    for (const Case& c : deletes) {
        SCOPED_TRACE(c.name);
        db().runBlocking([](Connection& conn) {
            stockTransfersTable.deleteAll(conn);
            stockTransferLinesTable.deleteAll(conn);
            queuedOperationsTable.deleteAll(conn);
        });
        awaitTask(repository().createStockTransfer(input(1)));
        awaitTask(dao().markAsSynced(rows().first().localId, 77));
        awaitTask(repository().deleteStockTransfer(localTransfer()));
        scripted.answer(c.status, c.body);
        if (c.done) {
            EXPECT_TRUE(awaitTask(handler.handle(queued().first())));
            EXPECT_TRUE(rows().isEmpty());
            EXPECT_TRUE(lines().isEmpty());
        } else {
            EXPECT_ANY_THROW(awaitTask(handler.handle(queued().first())));
            EXPECT_EQ(rows().size(), 1);
        }
    }
}

} // namespace
