// A sale through the point of sale's repository and actions against the
// sandbox: booked online with its local copy, or kept offline (server out of
// reach, answer lost) and replayed to exactly one sale on the server.

#include "features/sell/sell_sandbox_fixture.h"
#include "pos_test_support.h"

#include "features/business_locations/providers/business_location_providers.h"
#include "features/pos/providers/pos_actions.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/providers/pos_sale_providers.h"
#include "features/pos/repositories/pos_repository.h"
#include "features/products/repositories/product_repository.h"
#include "features/products/service/products_service.h"
#include "features/sales_commission_agents/providers/sales_commission_agent_providers.h"
#include "features/sales_commission_agents/repositories/sales_commission_agent_repository.h"
#include "features/sales_commission_agents/providers/sales_commission_agent_providers.h"
#include "sandbox_server/fault_switches.h"

using namespace postest;

namespace {

class PosSandboxSaleTest : public SellSandboxTest
{
protected:
    void configure(ProviderContainer& container) override
    {
        SellSandboxTest::configure(container);
        container.overrideWithBuild<CartNotifier>(cartProvider, [](Ref&) {
            CartContext context;
            context.loadCustomers = []() -> QCoro::Task<QList<Contact>> {
                co_return QList<Contact>{customer(1, QStringLiteral("Walk-In Customer"), true)};
            };
            return std::make_unique<CartNotifier>(context);
        });
    }

    PosRepository repository(bool online)
    {
        PosRepositoryContext context;
        context.online = [online] { return online; };
        context.currentUserId = [] { return std::optional<qint64>(1); };
        return PosRepository(service(), db(), registers_, context);
    }

    // Two packs of product 1 for customer 2, paid in cash, as the cart sends it.
    static QJsonObject saleBody()
    {
        QJsonObject p = payload(QString());
        p.remove("terminal_invoice_no");
        return p;
    }
    static SaleRequest sale() { return SaleRequest::fromPayload(saleBody()); }

    QString queuedReference(qint64 localId)
    {
        return db().runBlocking([localId](Connection& c) {
            const QString text =
                c.scalar(QStringLiteral("SELECT payload FROM queued_operations_table WHERE local_entity_id = ? AND "
                                        "operation_type = 'createSell'"),
                         {localId})
                    ->toString();
            return QJsonDocument::fromJson(text.toUtf8()).object().value("terminal_invoice_no").toString();
        });
    }

    qint64 count(const QString& sql, const SqlArgs& args = {})
    {
        return db().runBlocking([sql, args](Connection& c) { return c.scalar(sql, args)->toInt64(); });
    }

    double localStock()
    {
        return db().runBlocking([](Connection& c) {
            return c.scalar(QStringLiteral("SELECT qty_available FROM variation_location_details_table WHERE "
                                           "variation_server_id = 1 AND location_id = 1"))
                ->toDouble();
        });
    }

    // The rows this computer holds for a server sale, as text, without what
    // differs from one sale to the next (row ids, server ids, numbers, times).
    std::string storedCopy(qint64 serverId)
    {
        return db().runBlocking([serverId](Connection& c) {
            auto strip = [](QJsonObject o, std::initializer_list<const char*> keys) {
                if (o.contains("serverId"))
                    o.insert("hasServerId", !o.value("serverId").isNull());
                for (const char* k : keys)
                    o.remove(QLatin1String(k));
                return o;
            };
            const auto sale = sellsTable.selectOne(c, Query(sellsTable.col(&SellDbEntity::serverId) == serverId));
            if (!sale)
                return std::string("none");
            QJsonArray lines;
            for (const SellLineDbEntity& l :
                 sellLinesTable.select(c, Query(sellLinesTable.col(&SellLineDbEntity::localSellId) == sale->localId)))
                lines.append(strip(l.toJson(), {"localId", "localSellId", "serverSellId", "serverId"}));
            QJsonArray payments;
            for (const SellPaymentLineDbEntity& p : sellPaymentLinesTable.select(
                     c, Query(sellPaymentLinesTable.col(&SellPaymentLineDbEntity::localSellId) == sale->localId)))
                payments.append(strip(p.toJson(), {"localId", "localSellId", "serverSellId", "serverId", "paidOn", "paymentRefNo"}));
            const QJsonObject all{
                {"sale", strip(sale->toJson(), {"localId", "serverId", "invoiceNo", "transactionDate", "lastModifiedOffline"})},
                {"lines", lines},
                {"payments", payments}};
            return QJsonDocument(all).toJson().toStdString();
        });
    }

    // The till's sale actions over `repo`, reading a sale's details from the
    // sales repository and starting no sync of their own.
    PosActions till(PosRepository& repo)
    {
        PosActionsContext context;
        context.cart = [this]() -> CartNotifier& { return container().read(cartProvider); };
        context.selectedLocationId = [] { return std::optional<int>(1); };
        context.editingSale = [] { return std::optional<SellDetailsModel>(); };
        context.repository = [&repo]() -> PosRepository& { return repo; };
        context.customerOverdue = [](qint64) -> QCoro::Task<QJsonObject> { co_return QJsonObject{}; };
        context.fetchSellDetails = [this](qint64 id) { return container().read(sellRepositoryProvider).getSellDetails(id); };
        return PosActions(context);
    }

    // Two packs of product 1 for customer 2 in the cart, as the cashier rings them.
    void ringUp()
    {
        CartNotifier& cart = container().read(cartProvider);
        cart.setCustomer(customer(2, QStringLiteral("Jamie Rivera")));
        cart.addItem(product(1, QStringLiteral("Espresso Beans 1kg")), variation(1, 16.05), 1, 2, true);
    }

    // The body of the queued operation of that type for a sale kept here.
    QJsonObject queuedBody(qint64 localId, const QString& operation)
    {
        return db().runBlocking([localId, operation](Connection& c) {
            const QString text = c.scalar(QStringLiteral("SELECT payload FROM queued_operations_table WHERE local_entity_id = ? "
                                                         "AND operation_type = ?"),
                                          {localId, operation})
                                     .value_or(SqlValue(QString()))
                                     .toString();
            return QJsonDocument::fromJson(text.toUtf8()).object();
        });
    }

    // What the sales add to the cashier's open register here.
    struct RecordingRegisters : CashRegisterTotals {
        bool addSaleTotals(Connection&, qint64 userId, const Amounts& a) override
        {
            cash.append({userId, a.cash});
            return true;
        }
        QList<QPair<qint64, double>> cash;
    };
    RecordingRegisters registers_;
};

TEST_F(PosSandboxSaleTest, AnOnlineSaleIsBookedOnceAndStoredHereWithTheServersNumber)
{
    PosRepository repo = repository(true);
    const SellDetailsModel booked = awaitTask(repo.createSell(sale()));
    ASSERT_GT(booked.id, 0);
    EXPECT_FALSE(booked.invoiceNo.startsWith("OFFLINE-"));
    EXPECT_EQ(booked.paymentStatus, "paid");
    const auto row = serverRow("SELECT invoice_no, terminal_invoice_no, final_total FROM transactions WHERE id = ?",
                               {static_cast<long long>(booked.id)});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("invoice_no").toString(), booked.invoiceNo);
    EXPECT_TRUE(row->value("terminal_invoice_no").toString().startsWith("OFFLINE-"));
    EXPECT_NEAR(row->value("final_total").toDouble(), 32.10, 1e-9);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sells_table WHERE server_id = ? AND invoice_no = ? AND is_synced = 1 AND "
                    "needs_sync = 0",
                    {booked.id, booked.invoiceNo}),
              1);
    // The local copy holds the payments the server booked: a receipt printed
    // from it shows what was paid.
    const auto paid = serverRow("SELECT SUM(amount) AS paid FROM transaction_payments WHERE transaction_id = ?",
                                {static_cast<long long>(booked.id)});
    ASSERT_TRUE(paid);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sell_payment_lines_table p JOIN sells_table s ON s.local_id = p.local_sell_id "
                    "WHERE s.server_id = ? AND p.server_id IS NOT NULL AND ABS(p.amount - ?) < 1e-9",
                    {booked.id, paid->value("paid").toDouble()}),
              1);
    EXPECT_EQ(localStock(), 38.0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM queued_operations_table"), 0);
    // Counted in the open register here too: a shift closed offline later
    // expects this cash in the drawer.
    ASSERT_EQ(registers_.cash.size(), 1);
    EXPECT_EQ(registers_.cash[0].first, 1);
    EXPECT_NEAR(registers_.cash[0].second, 32.10, 1e-9);
}

// However the first attempt fares, the sale is kept here under its client
// reference and the replay after reconnecting books it exactly once.
TEST_F(PosSandboxSaleTest, ASaleKeptOfflineIsReplayedOnceAfterReconnecting)
{
    struct Case {
        const char* name;
        bool online;
        std::function<void()> before;
        bool bookedAtOnce;
        bool serverStopped = false;
    };
    const Case cases[] = {
        {"offline", false, [] {}, false},
        {"server_down", true, [this] { stopServer(); }, false, true},
        {"answer_lost", true, [this] {
             server().faults().setSaleReferenceGuard(false);
             server().addFault(sandbox::FaultRule::dropAfterRead(1, "/sell"));
         }, true},
    };
    double stock = localStock();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        PosRepository repo = repository(c.online);
        const SellDetailsModel kept = awaitTask(repo.createSell(sale()));
        ASSERT_LT(kept.id, 0);
        EXPECT_TRUE(kept.invoiceNo.startsWith("OFFLINE-"));
        stock -= 2;
        EXPECT_EQ(localStock(), stock) << "an offline sale lowers the stock here";
        const QString reference = queuedReference(-kept.id);
        ASSERT_TRUE(reference.startsWith("OFFLINE-"));
        if (c.serverStopped)
            startServer();
        EXPECT_EQ(serverSales(reference), c.bookedAtOnce ? 1 : 0);

        EXPECT_EQ(replayQueue("Sell"), 1);
        EXPECT_EQ(replayQueue("Sell"), 0) << "nothing left to send";
        EXPECT_EQ(serverSales(reference), 1);
        const auto booked = serverRow("SELECT id, invoice_no FROM transactions WHERE terminal_invoice_no = ?",
                                      {reference.toStdString()});
        ASSERT_TRUE(booked);
        EXPECT_EQ(localServerId(-kept.id), std::optional<qint64>(booked->value("id").toInteger()));
        server().clearFaults();
    }
}

// The catalogue downloaded while an offline sale waits for its replay: the
// local stock keeps the sale, and agrees with the server's after it.
TEST_F(PosSandboxSaleTest, ACatalogueDownloadBeforeTheReplayKeepsTheOfflineSalesStock)
{
    ProductDownloadGate gate;
    ProductRepositoryContext context;
    context.online = [] { return true; };
    context.locations = []() -> QCoro::Task<QList<BusinessLocation>> {
        BusinessLocation main;
        main.id = 1;
        co_return QList<BusinessLocation>{main};
    };
    ProductRepository catalogue(container().read(productServiceProvider), db(), gate, context);
    awaitTask(catalogue.forceFullProductSync());
    const double booked = serverRow("SELECT qty_available AS q FROM variation_location_details WHERE variation_id = 1 AND "
                                    "location_id = 1")
                              ->value("q")
                              .toDouble();
    ASSERT_DOUBLE_EQ(localStock(), booked);
    PosRepository offline = repository(false);
    awaitTask(offline.createSell(sale()));
    awaitTask(catalogue.forceFullProductSync());
    EXPECT_DOUBLE_EQ(localStock(), booked - 2) << "the download keeps what the queued sale took";
    EXPECT_EQ(replayQueue("Sell"), 1);
    // The server takes the sold goods out of its stock when it books the sale.
    EXPECT_DOUBLE_EQ(serverRow("SELECT qty_available AS q FROM variation_location_details WHERE variation_id = 1 AND "
                               "location_id = 1")
                         ->value("q")
                         .toDouble(),
                     booked - 2);
    awaitTask(catalogue.forceFullProductSync());
    EXPECT_DOUBLE_EQ(localStock(), booked - 2) << "counted once after the replay, as the server counts it";
}

// The server's copy of a sale is stored by one routine, whichever path
// brings it: the answer to a sale made online, the replay of a sale kept
// offline, a read of a sale's details. The same sale leaves the same rows.
TEST_F(PosSandboxSaleTest, TheServersCopyOfASaleLeavesTheSameRowsWhicheverPathStoresIt)
{
    setConnected(true);
    const SellDetailsModel online = awaitTask(repository(true).createSell(sale()));
    ASSERT_GT(online.id, 0);
    const SellDetailsModel kept = awaitTask(repository(false).createSell(sale()));
    ASSERT_LT(kept.id, 0);
    ASSERT_EQ(replayQueue("Sell"), 1);
    const std::optional<qint64> replayed = localServerId(-kept.id);
    ASSERT_TRUE(replayed);
    QJsonObject elsewhere = saleBody();
    elsewhere.insert("terminal_invoice_no", "TILL-2-0001");
    const qint64 read = SellDetailsModel::fromJson(awaitTask(service().createSell(elsewhere))).id;
    ASSERT_TRUE(awaitTask(container().read(sellRepositoryProvider).getSellDetails(read)));

    const std::string stored = storedCopy(online.id);
    ASSERT_NE(stored, "none");
    EXPECT_EQ(storedCopy(*replayed), stored) << "the replay of a sale kept offline";
    EXPECT_EQ(storedCopy(read), stored) << "a read of the details";
    EXPECT_EQ(count("SELECT COUNT(*) FROM sells_table"), 3) << "each sale once";
    EXPECT_EQ(count("SELECT COUNT(*) FROM sell_payment_lines_table WHERE server_id IS NULL"), 0)
        << "the payments kept offline gave way to the server's";
}

// A sale completed at the till reaches the repository as the request its
// cart made, read once. Booked online, kept after its answer was lost, or
// kept offline, it is one sale on the server under the reference its first
// post carried, its stock is taken once here, and the server's copy leaves
// the same rows whichever way it came back.
TEST_F(PosSandboxSaleTest, ASaleCompletedAtTheTillIsOneSaleWithTheSameRowsWhateverBecameOfItsPost)
{
    struct Case {
        const char* name;
        bool online;
        bool answerLost;
    };
    const Case cases[] = {{"online", true, false}, {"answer_lost", true, true}, {"offline", false, false}};
    setConnected(true);
    const long long salesBefore =
        serverRow("SELECT COUNT(*) AS n FROM transactions WHERE type = 'sell'")->value("n").toInteger();
    double stock = localStock();
    std::optional<std::string> firstCopy;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answerLost) {
            server().faults().setSaleReferenceGuard(false);
            server().addFault(sandbox::FaultRule::dropAfterRead(1, "/sell"));
        }
        PosRepository repo = repository(c.online);
        PosActions actions = till(repo);
        ringUp();
        const SellDetailsModel done =
            awaitTask(actions.finalizeAndCreateSell({{{"amount", 32.10}, {"method", "cash"}}}));
        server().clearFaults();
        stock -= 2;
        EXPECT_EQ(localStock(), stock) << "the stock is taken once here";
        EXPECT_EQ(count("SELECT COUNT(*) FROM app_settings WHERE key LIKE 'pos_sale_in_flight:%'"), 0);
        EXPECT_TRUE(container().read(cartProvider).state().items.isEmpty());
        qint64 serverId = done.id;
        if (done.id < 0) {
            EXPECT_TRUE(!c.online || c.answerLost);
            const QString reference = queuedReference(-done.id);
            ASSERT_TRUE(reference.startsWith("OFFLINE-"));
            EXPECT_EQ(serverSales(reference), c.answerLost ? 1 : 0) << "the post carried the reference that is queued";
            ASSERT_EQ(replayQueue("Sell"), 1);
            EXPECT_EQ(serverSales(reference), 1);
            serverId = localServerId(-done.id).value_or(0);
        }
        EXPECT_EQ(done.id > 0, c.online && !c.answerLost);
        ASSERT_GT(serverId, 0);
        const std::string stored = storedCopy(serverId);
        ASSERT_NE(stored, "none");
        if (!firstCopy)
            firstCopy = stored;
        EXPECT_EQ(stored, *firstCopy);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM sells_table"), 3);
    EXPECT_EQ(serverRow("SELECT COUNT(*) AS n FROM transactions WHERE type = 'sell'")->value("n").toInteger(),
              salesBefore + 3);
    EXPECT_EQ(localStock(), stock) << "no replay took stock again";
}

// An edit of a stored sale made at the till while the server is out of
// reach: the note changes here at once, the edit is queued as the body the
// cart made, its payment naming the stored payment it edits, and its replay
// brings the server's sale to it without a second sale.
TEST_F(PosSandboxSaleTest, AnEditMadeOfflineAtTheTillIsKeptAndReplayedAsMade)
{
    setConnected(true);
    const SellDetailsModel booked = awaitTask(repository(true).createSell(sale()));
    ASSERT_GT(booked.id, 0);
    ASSERT_EQ(booked.paymentLines.size(), 1);
    ASSERT_TRUE(booked.paymentLines[0].id);
    const qint64 localId = count("SELECT local_id FROM sells_table WHERE server_id = ?", {booked.id});

    PosRepository offline = repository(false);
    PosActions actions = till(offline);
    ringUp();
    CartNotifier& cart = container().read(cartProvider);
    cart.setSaleNote(QStringLiteral("Leave at the back door"));
    cart.setPayments(QList<QJsonObject>{{{"amount", 32.10}, {"method", "cash"}}});
    const SellDetailsModel edited = awaitTask(actions.updateSell(booked, std::nullopt));
    EXPECT_EQ(edited.id, booked.id);
    EXPECT_EQ(edited.sellNote, QStringLiteral("Leave at the back door"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sells_table WHERE local_id = ? AND additional_notes = 'Leave at the back door' "
                    "AND needs_sync = 1",
                    {localId}),
              1);
    const QJsonObject queued = queuedBody(localId, "updateSell");
    EXPECT_EQ(queued.value("sale_note").toString(), "Leave at the back door");
    const QJsonArray payments = queued.value("payments").toArray();
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0].toObject().value("payment_id").toInteger(), *booked.paymentLines[0].id);

    ASSERT_EQ(replayQueue("Sell"), 1);
    const auto row = serverRow("SELECT additional_notes FROM transactions WHERE id = ?", {static_cast<long long>(booked.id)});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("additional_notes").toString(), "Leave at the back door");
    EXPECT_EQ(serverRow("SELECT COUNT(*) AS n FROM transaction_payments WHERE transaction_id = ?",
                        {static_cast<long long>(booked.id)})
                  ->value("n")
                  .toInteger(),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sells_table"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sells_table WHERE local_id = ? AND needs_sync = 0", {localId}), 1);
}

TEST_F(PosSandboxSaleTest, CompletingOnlineReadsTheFullSaleForTheReceipt)
{
    setConnected(true);
    container().read(selectedLocationIdProvider).set(1);
    CartNotifier& cart = container().read(cartProvider);
    cart.setCustomer(customer(2, QStringLiteral("Jamie Rivera")));
    cart.addItem(product(1, QStringLiteral("Espresso Beans 1kg")), variation(1, 16.05), 1, 2, true);
    PosActions& actions = container().read(posActionsProvider);
    countSaleWrites();
    const SellDetailsModel done =
        awaitTask(actions.finalizeAndCreateSell({{{"amount", 32.10}, {"method", "cash"}}}));
    ASSERT_GT(done.id, 0);
    const auto read = lastRecord("/sell/" + std::to_string(done.id));
    ASSERT_TRUE(read) << "the full details were fetched";
    EXPECT_EQ(read->method, "GET");
    // The details are the copy the sale's answer stored already: its rows
    // are written once, not again for the receipt.
    EXPECT_EQ(writesTo("sells_table"), 1);
    EXPECT_EQ(writesTo("sell_lines_table"), 1);
    EXPECT_EQ(writesTo("sell_payment_lines_table"), 1);
    EXPECT_FALSE(lastRecord("/sell/" + std::to_string(done.id) + "/add-payment")) << "a paid sale is not settled";
    EXPECT_FALSE(container().read(posSaleNoticeProvider).state());
    EXPECT_TRUE(cart.state().items.isEmpty());
}

// A sale the server shows as not quite paid is settled, the settled details
// become the receipt's, and the cashier hears of it.
TEST_F(PosSandboxSaleTest, ASettledRemainderReplacesTheDetailsAndIsTold)
{
    container().read(selectedLocationIdProvider).set(1);
    CartNotifier& cart = container().read(cartProvider);
    PosRepository repo = repository(true);
    QList<double> totals;
    QStringList notices;
    PosActionsContext context;
    context.cart = [&]() -> CartNotifier& { return cart; };
    context.selectedLocationId = [] { return std::optional<int>(1); };
    context.editingSale = [] { return std::optional<SellDetailsModel>(); };
    context.repository = [&]() -> PosRepository& { return repo; };
    context.customerOverdue = [](qint64) -> QCoro::Task<QJsonObject> { co_return QJsonObject{}; };
    context.fetchSellDetails = [](qint64 id) -> QCoro::Task<std::optional<SellDetailsModel>> {
        SellDetailsModel partial;
        partial.id = id;
        partial.paymentStatus = QStringLiteral("partial");
        co_return partial;
    };
    context.settleResidual = [&](qint64 id, QList<QJsonObject>, double total) -> QCoro::Task<std::optional<SettledResidual>> {
        totals.append(total);
        SettledResidual settled;
        settled.details.id = id;
        settled.details.paymentStatus = QStringLiteral("paid");
        settled.notice = QStringLiteral("settled");
        co_return settled;
    };
    context.notice = [&](QString text) { notices << text; };
    PosActions actions(context);
    cart.setCustomer(customer(2, QStringLiteral("Jamie Rivera")));
    cart.addItem(product(1, QStringLiteral("Espresso Beans 1kg")), variation(1, 16.05), 1, 2, true);
    const SellDetailsModel done = awaitTask(actions.finalizeAndCreateSell({{{"amount", 32.10}, {"method", "cash"}}}));
    EXPECT_GT(done.id, 0);
    EXPECT_EQ(done.paymentStatus, "paid");
    ASSERT_EQ(totals.size(), 1);
    EXPECT_NEAR(totals[0], 32.10, 1e-9);
    EXPECT_EQ(notices, QStringList{"settled"});
}

} // namespace

namespace {

// The sale replay with the commission agents' replay beside it, as the
// start-up registers them.
class PosSaleAgentTest : public PosSandboxSaleTest
{
protected:
    PosSaleAgentTest() { setup_.connectivityService = true; }

    void configure(ProviderContainer& container) override
    {
        PosSandboxSaleTest::configure(container);
        auto registry = std::make_unique<SyncRegistry>();
        registerSellSyncSteps(*registry);
        registerSalesCommissionAgentSyncSteps(*registry);
        container.overrideWith(syncRegistryProvider, std::move(registry));
    }

    void SetUp() override
    {
        PosSandboxSaleTest::SetUp();
        ASSERT_TRUE(waitUntil([this] { return container().read(connectivityProvider).state().hasValue(); }, 5000));
    }

    // An agent made while the adapters report no connection: its negated local id.
    qint64 agentMadeOffline(const QString& firstName)
    {
        setConnected(false);
        const SalesCommissionAgent made = awaitTask(container().read(salesCommissionAgentRepositoryProvider)
                                                        .create({{"first_name", firstName}, {"cmmsn_percent", 4.0}}));
        EXPECT_LT(made.id.value_or(0), 0);
        return made.id.value_or(0);
    }

    // A sale naming the agent, kept here and queued; its local id.
    qint64 saleNaming(qint64 agentId, bool online)
    {
        QJsonObject p = saleBody();
        p.insert("commission_agent", double(agentId));
        const SellDetailsModel kept = awaitTask(repository(online).createSell(SaleRequest::fromPayload(p)));
        EXPECT_LT(kept.id, 0) << "queued behind its agent";
        return -kept.id;
    }

    QJsonValue serverAgentOf(qint64 localSale)
    {
        const auto booked = serverRow("SELECT commission_agent FROM transactions WHERE terminal_invoice_no = ?",
                                      {queuedReference(localSale).toStdString()});
        return booked ? booked->value("commission_agent") : QJsonValue(QJsonValue::Undefined);
    }
};

// A sale made while its agent exists only here (made offline, sold offline, or
// sold online before the agent was sent) waits for the agent's replay without
// a failed attempt and then names the agent by its server id.
TEST_F(PosSaleAgentTest, ASaleNamesAnAgentMadeOfflineByItsServerId)
{
    const qint64 lina = agentMadeOffline("Lina");
    const qint64 offlineSale = saleNaming(lina, false);
    const qint64 onlineSale = saleNaming(lina, true);
    setConnected(true);

    EXPECT_EQ(replayQueue("Sell"), 0) << "the sales wait for their agent";
    EXPECT_EQ(serverSales(queuedReference(offlineSale)), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM queued_operations_table WHERE entity_type = 'Sell' AND retry_count > 0"), 0);

    EXPECT_EQ(replayQueue("SalesCommissionAgent"), 1);
    EXPECT_EQ(replayQueue("Sell"), 2);
    const auto agent = serverRow("SELECT id FROM sales_commission_agents WHERE first_name = 'Lina'");
    ASSERT_TRUE(agent);
    EXPECT_EQ(serverAgentOf(offlineSale).toInteger(), agent->value("id").toInteger());
    EXPECT_EQ(serverAgentOf(onlineSale).toInteger(), agent->value("id").toInteger());
}

// An agent deleted here before it was ever sent exists nowhere: the sale goes
// without it. One whose create failed for good fails the sale with a reason
// that names the agent, instead of sending it without its agent.
TEST_F(PosSaleAgentTest, ASaleWhoseAgentNeverReachesTheServer)
{
    const qint64 gone = agentMadeOffline("Gone");
    const qint64 withoutAgent = saleNaming(gone, false);
    awaitTask(container().read(salesCommissionAgentRepositoryProvider).remove(gone));
    const qint64 refused = agentMadeOffline("Refused");
    const qint64 blocked = saleNaming(refused, false);
    db().runBlocking([refused](Connection& c) {
        c.execute(QStringLiteral("UPDATE queued_operations_table SET status = 'failed', retry_count = 3 WHERE "
                                 "entity_type = 'SalesCommissionAgent' AND local_entity_id = ?"),
                  {-refused});
    });
    setConnected(true);

    QString reason;
    try {
        replayQueue("Sell");
    } catch (const AppException& e) {
        reason = e.message();
    }
    EXPECT_TRUE(reason.contains("commission agent with local ID " + QString::number(-refused))) << reason.toStdString();
    EXPECT_EQ(serverSales(queuedReference(withoutAgent)), 1);
    EXPECT_TRUE(serverAgentOf(withoutAgent).isNull());
    EXPECT_EQ(serverSales(queuedReference(blocked)), 0);
}

} // namespace
