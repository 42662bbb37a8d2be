// Replaying the register's queued operations against the sandbox: an offline
// shift (open, sales, close) reaches the server with the right totals; a
// queued opening that meets the server's own open register adopts it and the
// counted figures still reach the server.

#include "register_fixture.h"
#include "test_support/sandbox_client.h"

#include "core/session/auth_provider.h"
#include "features/pos/repositories/pos_repository.h"
#include "core/session/user.h"
#include "features/sell/sell_sandbox_fixture.h"
#include "features/sell/providers/sell_providers.h"
#include "features/sell/sync/sell_sync_handler.h"
#include "core/database/core_dao_providers.h"

#include <QJsonArray>

namespace {

// The start-up's register totals: the user's open register takes the sale.
class OpenRegisterTotals : public CashRegisterTotals
{
public:
    // Works on the connection it is handed, so the totals belong to whatever transaction the
    // caller has open there. The user id selects the register, and the DAO's answer is passed on
    // unchanged.
    bool addSaleTotals(Connection& c, qint64 userId, const Amounts& a) override
    {
        return CashRegisterDetailsDao::addSaleToOpenRegisterIn(c, userId, a.cash, a.card, a.other, a.credit);
    }
};

class RegisterSyncTest : public RegisterSandboxTest
{
protected:
    void configure(ProviderContainer& container) override
    {
        RegisterSandboxTest::configure(container);
        // A replayed shift mixes register operations with sales, so the registry needs the steps
        // of both features.
        auto registry = std::make_unique<SyncRegistry>();
        registerCashRegisterSync(*registry);
        registerSellSyncSteps(*registry);
        // Ownership moves to the container; the local pointer is empty from here on.
        container.overrideWith(syncRegistryProvider, std::move(registry));
        container.overrideWith(cashRegisterTotalsProvider, std::unique_ptr<CashRegisterTotals>(new OpenRegisterTotals));
        // The replay reconciles through the signed-in user's register: the
        // sandbox's administrator, whose register repo() opens.
        User admin;
        // Must match the user id that sell() gives its repository, or the sales would be counted
        // for someone other than the owner of the open register.
        admin.id = 1;
        admin.username = QStringLiteral("admin");
        container.overrideWith(loggedInUserProvider, std::make_unique<LoggedInUserNotifier>(AuthState::authenticated(admin)));
    }

    // The sandbox's customer 2 and product 1 (variation 1, location 1) as the downloads leave them.
    void SetUp() override
    {
        // The base class has to set up the database before the sale rows can be written to it.
        RegisterSandboxTest::SetUp();
        db().runBlocking([](Connection& c) { storeSandboxSaleRows(c, false); });
    }

    // A sale of two packs (32.10), paid as given, completed while offline.
    void sellOffline(QJsonArray payments)
    {
        // Two at 16.05 with tax make 32.10. The payments may add up to more than that, the surplus
        // being change.
        sell(QJsonObject{{"location_id", 1}, {"contact_id", 2}, {"status", "final"}, {"final_total", "32.1000"},
                         {"products", QJsonArray{QJsonObject{{"product_id", 1}, {"variation_id", 1}, {"quantity", 2},
                                                             {"unit_price", "15.0000"}, {"unit_price_inc_tax", "16.0500"}}}},
                         {"payments", payments}},
             false);
    }
    // A sale of 4.83 with nothing paid: the till's credit sale.
    void sellOnCredit(bool online)
    {
        // 4.5140 plus 0.3160 tax gives 4.83, and the empty payment list leaves the whole sum as
        // credit.
        sell(QJsonObject{{"location_id", 1}, {"contact_id", 2}, {"status", "final"}, {"final_total", "4.8300"},
                         {"products", QJsonArray{QJsonObject{{"product_id", 1}, {"variation_id", 1}, {"quantity", 1},
                                                             {"unit_price", "4.5140"}, {"item_tax", "0.3160"}}}},
                         {"payments", QJsonArray{}}},
             online);
    }
    // Builds a repository for this one sale. Its online flag comes from the argument and not from
    // online_, so a test has to keep the two in step.
    void sell(const QJsonObject& payload, bool online)
    {
        PosRepositoryContext context;
        context.online = [online] { return online; };
        context.currentUserId = [] { return std::optional<qint64>(1); };
        // Each sale a second after the last, as at a real till.
        const QDateTime at = QDateTime::currentDateTime().addSecs(++sales_);
        // The time is fixed when the context is made, so each reading of the clock within one sale
        // gives the same moment.
        context.now = [at] { return at; };
        PosRepository pos(container().read(sellServiceProvider), db(), container().read(cashRegisterTotalsProvider), context);
        awaitTask(pos.createSell(SaleRequest::fromPayload(payload)));
    }
    int sales_ = 0;

    // Every open operation, oldest first, through its handler, as the queue
    // does (each read afresh: a replay may re-point a later one).
    void replayAll()
    {
        // The size is read again on each pass because a handler may change the queue. Completed
        // operations are skipped and not expected to vanish, which keeps the index in step.
        for (qsizetype i = 0; i < queued().size(); ++i) {
            const QueuedOperation op = queued().at(i);
            if (op.status == QueuedOperation::kStatusCompleted)
                continue;
            // A failed ASSERT returns from this helper, not from the calling test, which then goes
            // on to its own checks.
            ASSERT_TRUE(handleQueued(op)) << op.operationType.toStdString();
            // The handler does not settle the operation's status; the test does it in the queue's
            // place.
            awaitTask(container().read(queuedOperationDaoProvider).updateOperationStatus(op.id, QueuedOperation::kStatusCompleted));
        }
    }
};

TEST_F(RegisterSyncTest, AnOfflineShiftReachesTheServerWithItsTotals)
{
    online_ = false;
    const CashRegister reg = awaitTask(repo().openRegister(1, 100));
    sellOffline({QJsonObject{{"amount", "50"}, {"method", "cash"}}}); // 32.10 kept, the rest handed back
    sellOffline({QJsonObject{{"amount", "32.1"}, {"method", "card"}}});
    const auto shift = awaitTask(repo().checkOpenRegister());
    ASSERT_TRUE(shift);
    EXPECT_DOUBLE_EQ(shift->totalCashSales, 32.1);
    EXPECT_DOUBLE_EQ(shift->totalCardSales, 32.1);
    // 100 at the start plus 32.10 in cash gives 132.10. The card sale leaves the drawer as it was,
    // and of the 50 handed over only the price counts.
    EXPECT_DOUBLE_EQ(shift->expectedCash, 132.1);
    // Still offline, so the close is queued behind the opening and both sales. The 1 is the number
    // of card slips, and the cheque count is left out.
    awaitTask(repo().closeRegister(*shift, 132.1, 1, std::nullopt, QStringLiteral("end of day")));

    online_ = true;
    // The order matters: the opening gets the server's id for the register, and the close cannot
    // be sent without one.
    replayAll();

    const auto stored = row(*reg.localId);
    ASSERT_TRUE(stored->serverId);
    const qint64 serverId = *stored->serverId;
    EXPECT_EQ(stored->status, QStringLiteral("close"));
    EXPECT_TRUE(stored->isSynced);
    EXPECT_FALSE(stored->needsSync);
    const QJsonObject onServer = *serverRegister(serverId);
    EXPECT_EQ(onServer.value("status").toString(), QStringLiteral("close"));
    EXPECT_DOUBLE_EQ(onServer.value("closing_amount").toDouble(), 132.1);
    EXPECT_EQ(onServer.value("total_card_slips").toInteger(), 1);
    EXPECT_EQ(onServer.value("closing_note").toString(), QStringLiteral("end of day"));

    // The server's own view of the shift: its transactions give the same totals.
    const CashRegisterPage page = awaitTask(container().read(cashRegisterServiceProvider).getCashRegisters(1, 25));
    ASSERT_EQ(page.data.size(), 1);
    const CashRegister seen = page.data[0];
    EXPECT_EQ(seen.id, serverId);
    EXPECT_DOUBLE_EQ(seen.initialCash, 100);
    EXPECT_DOUBLE_EQ(seen.totalCashSales, 50) << "the server books the tendered payment";
    EXPECT_DOUBLE_EQ(seen.totalCardSales, 32.1);
    // The server returns this amount as text with four decimals, so it is compared as a string.
    EXPECT_EQ(seen.closingAmount, QStringLiteral("132.1000"));
    EXPECT_EQ(setting("lastRegisterStatus"), QStringLiteral("close"));
}

TEST_F(RegisterSyncTest, AnOfflineSaleAddsToAnOnlineOpenedRegister)
{
    // Opened while online, so the register is already on the server and the sale below is the one
    // thing it has not seen.
    const CashRegister reg = awaitTask(repo().openRegister(1, 20));
    online_ = false;
    sellOffline({QJsonObject{{"amount", "32.1"}, {"method", "cheque"}}});
    const auto t = totals(*reg.localId);
    ASSERT_TRUE(t);
    // A cheque is neither cash nor card and is counted under other sales.
    EXPECT_DOUBLE_EQ(t->totalOtherSales, 32.1);
    EXPECT_DOUBLE_EQ(t->initialCash, 20);
    // Marks totals that hold a sale added here while offline.
    EXPECT_TRUE(t->lastModifiedOffline);
}

TEST_F(RegisterSyncTest, ACreditSaleCountsInItsShiftOnlineAndOffline)
{
    const CashRegister reg = awaitTask(repo().openRegister(1, 20));
    sellOnCredit(true);
    // Online, this check brings the figures of the server's register; the offline one below
    // answers from the shift kept here.
    auto shift = awaitTask(repo().checkOpenRegister());
    ASSERT_TRUE(shift);
    EXPECT_DOUBLE_EQ(shift->totalCreditSales, 4.83) << "the server's register counts it";
    EXPECT_DOUBLE_EQ(shift->expectedCash, 20) << "credit brings no cash";

    online_ = false;
    sellOnCredit(false);
    shift = awaitTask(repo().checkOpenRegister());
    ASSERT_TRUE(shift);
    // 4.83 twice is 9.66: the offline sale is added to the figure that the online check stored,
    // not started from zero.
    EXPECT_DOUBLE_EQ(shift->totalCreditSales, 9.66) << "the offline one adds to the shift kept here";
    EXPECT_DOUBLE_EQ(shift->expectedCash, 20);

    // Replayed, the server's register holds both, and so the next check.
    online_ = true;
    replayAll();
    shift = awaitTask(repo().checkOpenRegister());
    ASSERT_TRUE(shift);
    // The same id shows that the replay added to the register already open and did not open a
    // second one.
    EXPECT_EQ(shift->id, reg.id);
    EXPECT_NEAR(shift->totalCreditSales, 9.66, 1e-9);
    // Nothing was paid, so the credit must not turn up under another kind of sale as well.
    EXPECT_DOUBLE_EQ(shift->totalCashSales + shift->totalCardSales + shift->totalOtherSales, 0);
}

TEST_F(RegisterSyncTest, AConflictingOpeningAdoptsTheServersRegisterAndTheCloseFollowsIt)
{
    online_ = false;
    const CashRegister local = awaitTask(repo().openRegister(1, 100));
    // Opening and closing are both queued before the server hears of either, so the close knows
    // its register by the local id alone.
    awaitTask(repo().closeRegister(local, 90, std::nullopt, std::nullopt, std::nullopt));
    // Meanwhile the user opened a register at the same location elsewhere.
    rawSignIn();
    // Goes to the server past the app's own repository, so the local database knows nothing of
    // this register when the replay starts.
    ASSERT_EQ(rawClient().api("POST", "/cash-register", R"({"location_id":1,"status":"open","initial_amount":"60.0"})").status, 201);
    const long long serverId = serverRow("SELECT id FROM cash_registers")->value("id").toInteger();

    online_ = true;
    // The queued opening meets the open register and takes over its id. The queued close is then
    // pointed at that id, which is why the operations have to be read again between steps.
    replayAll();

    EXPECT_FALSE(row(*local.localId)) << "the local duplicate is gone";
    EXPECT_FALSE(totals(*local.localId)) << "and its totals with it";
    const QList<QueuedOperation> ops = queued();
    // The opening and the close are both still listed: adopting the register removes the local
    // rows, not the queue entries.
    ASSERT_EQ(ops.size(), 2);
    EXPECT_EQ(ops[1].serverEntityId, QString::number(serverId));
    const QJsonObject closed = *serverRegister(serverId);
    EXPECT_EQ(closed.value("status").toString(), QStringLiteral("close"));
    // The 90 counted offline arrives on the register opened elsewhere, so the cashier's count is
    // not lost with the local duplicate.
    EXPECT_DOUBLE_EQ(closed.value("closing_amount").toDouble(), 90);
    EXPECT_EQ(serverRegisterCount(), 1);
}

TEST_F(RegisterSyncTest, AConflictTheServerCannotExplainStaysQueued)
{
    online_ = false;
    const CashRegister local = awaitTask(repo().openRegister(1, 100));
    online_ = true;
    // The server reports a conflict although it holds no open register, so there is nothing to
    // adopt and the error has to come out of the handler.
    server().addFault(sandbox::FaultRule::fail(409, 1, "/cash-register"));
    const QueuedOperation open = queued().at(0);
    EXPECT_THROW(handleQueued(open), CashRegisterApiException);
    // The operation may be tried again later and still needs its local row.
    EXPECT_TRUE(row(*local.localId)) << "the register being replayed is never deleted";
}

TEST_F(RegisterSyncTest, BrokenOperationsFailWithTheirOwnMessages)
{
    // An empty optional stands for a value the operation does not have, which differs from text
    // that cannot be used, such as abc for a server id.
    struct Case {
        QString type;
        std::optional<QString> payload;
        std::optional<QString> serverId;
        QString message;
    };
    // A close without a payload also lacks a server id, yet the payload is what gets reported: it
    // is checked first.
    const QList<Case> cases{
        {"openRegister", std::nullopt, std::nullopt, "Payload missing for openRegister"},
        {"closeRegister", std::nullopt, std::nullopt, "Payload missing for closeRegister"},
        {"closeRegister", QStringLiteral("{\"closing_amount\":1.0}"), std::nullopt,
         "Cannot sync closeRegister for localId 77. Server ID is unknown."},
        {"closeRegister", QStringLiteral("{\"closing_amount\":1.0}"), QStringLiteral("abc"),
         "Invalid serverId in queue for closeRegister: abc"},
        {"reopenRegister", QStringLiteral("{}"), std::nullopt, "Unsupported CashRegister operation: reopenRegister"},
    };
    for (const Case& c : cases) {
        QueuedOperation op;
        op.operationType = c.type;
        op.entityType = QStringLiteral("CashRegister");
        // Belongs to no register made in this test; it serves to show that the message names the
        // local id.
        op.localEntityId = 77;
        op.payload = c.payload;
        op.serverEntityId = c.serverId;
        // EXPECT_THROW would check the type alone; catching the exception lets the message be
        // compared too.
        try {
            handleQueued(op);
            ADD_FAILURE() << c.message.toStdString();
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    QueuedOperation typed;
    typed.operationType = QStringLiteral("openRegister");
    typed.entityType = QStringLiteral("CashRegister");
    // The id is the text "1" and not a number. It is not converted: a payload with the wrong type
    // is refused.
    typed.payload = QStringLiteral("{\"location_id\":\"1\",\"initial_amount\":5.0}");
    EXPECT_THROW(handleQueued(typed), DataTypeError);
}

} // namespace
