// The network comes and goes (offline and back, three times) while each server
// call of the sale road waits on the sandbox: the online sale, the receipt
// fetch, the replay of a queued sale, a return, the register's opening and
// close, an expense. The calls run through the objects the providers hand
// out, as the screens run them. None may run on in freed memory: each ends
// with its work on the server and here exactly once, the sale's stock and
// register figures counted once, and the objects that ran the calls are
// the ones still handed out afterwards.

#include "features/sell/sell_sandbox_fixture.h"

#include "core/session/auth_provider.h"
#include "core/sync/sync_handler.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/cash_register/database/cash_register_dao.h"
#include "features/cash_register/database/cash_register_tables.h"
#include "features/cash_register/providers/cash_register_providers.h"
#include "features/cash_register/sync/cash_register_sync_handler.h"
#include "features/expenses/providers/expense_providers.h"
#include "features/expenses/repositories/expense_repository.h"
#include "features/expenses/sync/expense_sync_handler.h"
#include "features/pos/providers/pos_sale_providers.h"
#include "features/pos/repositories/cash_register_totals.h"
#include "features/pos/repositories/pos_repository.h"
#include "features/sell_return/providers/sell_return_providers.h"
#include "features/sell_return/repositories/sell_return_repository.h"
#include "features/sell_return/sync/sell_return_sync_handler.h"
#include "core/session/user.h"
#include "sandbox_server/fault_switches.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// An offline sale adds its amounts to the user's open register, inside the
// sale's own transaction, as the application wires it.
class OpenRegisterTotals : public CashRegisterTotals
{
public:
    // Works on the connection it is given and opens no transaction of its own, so the totals are
    // kept or rolled back together with the sale.
    bool addSaleTotals(Connection& connection, qint64 userId, const Amounts& amounts) override
    {
        return CashRegisterDetailsDao::addSaleToOpenRegisterIn(connection, userId, amounts.cash, amounts.card, amounts.other);
    }
};

User cashier()
{
    User u;
    u.id = 1;
    u.firstName = QStringLiteral("Alex");
    u.lastName = QStringLiteral("Morgan");
    return u;
}

// Each test notes what the server or the local store holds, runs one call through duringFlaps,
// then compares both sides. The counts are taken over whole tables or types as well as by id, so a
// duplicate stored under another id is caught too.
class SellReliabilityUnderFlaps : public SellSandboxTest
{
protected:
    // Long enough to outlast any machine; ended early once the flaps are done.
    static constexpr int kHoldMs = 20000;

    void configure(ProviderContainer& container) override
    {
        // Filled before it is handed over, because the container takes ownership of it. The replay
        // test later looks up its "Sell" handler among these registrations.
        auto registry = std::make_unique<SyncRegistry>();
        registerSellSyncSteps(*registry);
        registerSellReturnSync(*registry);
        registerCashRegisterSync(*registry);
        registerExpenseSync(*registry);
        container.overrideWith(syncRegistryProvider, std::move(registry));
        container.overrideWith(loggedInUserProvider, std::make_unique<LoggedInUserNotifier>(AuthState::authenticated(cashier())));
        // Built as a pointer to the base class, the type named here for the override, where
        // make_unique would give a pointer to OpenRegisterTotals.
        container.overrideWith(cashRegisterTotalsProvider, std::unique_ptr<CashRegisterTotals>(new OpenRegisterTotals));
        // The register's screens ask for the user's rights; the cashier may do all here.
        container.overrideWith(userAuthProfileSourceProvider, std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                                                                  [](ProviderContainer&) -> QCoro::Task<QJsonObject> {
                                                                      // Answers on the spot without asking the server, so
                                                                      // reading the rights adds no request of its own
                                                                      // while a test holds another one.
                                                                      co_return QJsonObject{{"isSuperadmin", true}};
                                                                  }}));
    }

    // Beside the fixture's rows: product 3, the second line of the sandbox's sale 1.
    void SetUp() override
    {
        // Comes first, since the insert below needs the database that the base fixture provides.
        SellSandboxTest::SetUp();
        db().runBlocking([](Connection& c) {
            ProductsTableCompanion p;
            p.serverId = std::optional<qint64>(3);
            p.name = QStringLiteral("Paper Cups");
            p.sku = QStringLiteral("MH0003");
            p.type = QStringLiteral("single");
            p.businessId = qint64(1);
            p.enableStock = true;
            p.isInactive = false;
            p.notForSelling = false;
            p.isSynced = true;
            p.needsSync = false;
            productsTable.insert(c, p);
        });
        // Each test starts online. duringFlaps also ends on a connected state, so a second call in
        // the same test starts from the same point.
        setConnected(true);
    }

    // Holds the next `method` request to `path` on the server, starts the
    // call, flaps the network while the request is held, lets the answer go
    // and waits for the call's end.
    void duringFlaps(const std::string& path, const std::string& method, const std::function<QCoro::Task<void>()>& call)
    {
        // The previous hold was ended by an interrupt. The register test comes through here twice,
        // and its second request must be held afresh, not let go by the interrupt of the first.
        server().faults().resetInterrupt();
        // Tied to the method as well as the path, so that another kind of request to the same path
        // does not use up the rule meant for the call under test.
        server().addFault(sandbox::FaultRule::delay(kHoldMs, path, 1).onlyFor(method));
        // A QCoro task starts running at once, up to its first real wait. The lambdas passed in
        // are coroutines that reach their captures through the function object, so that object has
        // to live until the task ends. It does, because the task is awaited before this method
        // returns.
        QCoro::Task<void> running = call();
        // The rule leaves the list when a request has met it. Waiting for that puts the flaps in
        // the middle of the call; flapping sooner could hit a request that was not sent yet.
        ASSERT_TRUE(waitUntil([this] { return server().faults().rules().empty(); }, kHoldMs))
            << method << " " << path << " never reached the server";
        // Events are processed after each switch, so whatever reacts to the network through the
        // event loop runs for every change, while the call is still waiting. Without this, going
        // offline and back could pass unnoticed.
        for (int i = 0; i < 3; ++i) {
            setConnected(false);
            QCoreApplication::processEvents();
            setConnected(true);
            QCoreApplication::processEvents();
        }
        // Ends the hold now; otherwise every call would last the full 20 seconds.
        server().faults().interrupt();
        awaitTask(std::move(running));
    }

    // The result is read without a check, which holds for COUNT(*) because it gives a row even
    // when nothing matches. Other queries passed here must do the same.
    qint64 count(const QString& sql, const SqlArgs& args = {})
    {
        return db().runBlocking([sql, args](Connection& c) { return c.scalar(sql, args)->toInt64(); });
    }
    // No aggregate here, so the stock row of variation 1 at location 1 must exist before this is
    // called.
    double localStock()
    {
        return db().runBlocking([](Connection& c) {
            return c.scalar(QStringLiteral("SELECT qty_available FROM variation_location_details_table WHERE "
                                           "variation_server_id = 1 AND location_id = 1"))
                ->toDouble();
        });
    }
    // Adds up the cash sales of open registers only. SUM over no rows is NULL, which COALESCE
    // turns into 0, so the call also works with no register open. Once a register is closed its
    // sales no longer count here.
    double registerCash()
    {
        return db().runBlocking([](Connection& c) {
            return c.scalar(QStringLiteral("SELECT COALESCE(SUM(d.total_cash_sales), 0) FROM cash_register_details_table d "
                                           "JOIN cash_registers_table r ON r.local_id = d.cash_register_local_id "
                                           "WHERE r.status = 'open'"))
                ->toDouble();
        });
    }
    // The query must name its count "n", the key that is read from the row.
    long long serverCount(const std::string& sql, const sandbox::SqlArgs& args = {})
    {
        return serverRow(sql, args)->value("n").toInteger();
    }
    // Asks the container each time and keeps no reference, so the tests see the notifier that is
    // handed out at that moment.
    CashRegisterNotifier& registers() { return container().read(cashRegisterProvider); }
    // Opens the register before any request is held, so this part runs undisturbed and the sale
    // that follows finds an open register for its figures.
    void openRegister()
    {
        awaitTask(registers().openRegister(1, 100));
        ASSERT_TRUE(registers().current());
    }
};

TEST_F(SellReliabilityUnderFlaps, AnOnlineSaleIsStoredOnceWithItsStockAndRegisterFigures)
{
    openRegister();
    // Sales already on the server are counted first, because the check afterwards is for one more,
    // not for a fixed total.
    const long long sales = serverCount("SELECT COUNT(*) AS n FROM transactions WHERE type = 'sell'");
    // The address is kept to compare after the flaps. If a change of network made the provider
    // build a new repository, the call would be left running in an object that is no longer the
    // one handed out.
    PosRepository* repository = &container().read(posRepositoryProvider);
    std::optional<SellDetailsModel> booked;
    QJsonObject body = payload(QString());
    // The key is taken out altogether, so the request is built from a payload that has no such
    // field.
    body.remove("terminal_invoice_no");
    const SaleRequest sale = SaleRequest::fromPayload(body);
    // The result is assigned after the co_await, so it stays empty if the call never gets that
    // far, and the check for it below fails.
    duringFlaps("/sell", "POST", [&]() -> QCoro::Task<void> { booked = co_await repository->createSell(sale); });

    EXPECT_EQ(&container().read(posRepositoryProvider), repository) << "the repository was rebuilt under the sale";
    ASSERT_TRUE(booked);
    ASSERT_GT(booked->id, 0) << "booked online, not kept offline";
    EXPECT_EQ(serverCount("SELECT COUNT(*) AS n FROM transactions WHERE type = 'sell'"), sales + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sells_table WHERE server_id = ? AND is_synced = 1", {booked->id}), 1);
    // Counts all sales whatever their server id, so an offline copy stored beside the booked one
    // would make this 2 even though the check above still passes.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sells_table WHERE type = 'sell'"), 1);
    // The stock with the sale taken off once; a second deduction would leave less than 38.
    EXPECT_EQ(localStock(), 38.0);
    // 32.10 has no exact binary form and the figure comes from a sum, hence the small tolerance. A
    // sale counted twice would give 64.20.
    EXPECT_NEAR(registerCash(), 32.10, 1e-9);
    // An empty queue shows that the sale did not also fall back to the offline road, from where it
    // would be sent again.
    EXPECT_EQ(count("SELECT COUNT(*) FROM queued_operations_table"), 0);
}

TEST_F(SellReliabilityUnderFlaps, TheReceiptFetchStoresTheServersCopyOnce)
{
    SellRepository* repository = &container().read(sellRepositoryProvider);
    std::optional<SellDetailsModel> details;
    duringFlaps("/sell/1", "GET", [&]() -> QCoro::Task<void> { details = co_await repository->getSellDetails(1); });

    EXPECT_EQ(&container().read(sellRepositoryProvider), repository) << "the repository was rebuilt under the fetch";
    ASSERT_TRUE(details);
    EXPECT_EQ(details->id, 1);
    // Keeps the comparison of line counts below from passing as 0 against 0.
    EXPECT_FALSE(details->sellLines.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM sells_table WHERE server_id = 1"), 1);
    // The stored lines must match the number in the answer. A copy stored twice under the same
    // sale would double them.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sell_lines_table l JOIN sells_table s ON s.local_id = l.local_sell_id "
                    "WHERE s.server_id = 1"),
              qint64(details->sellLines.size()));
}

TEST_F(SellReliabilityUnderFlaps, TheReplayOfAQueuedSaleBooksItOnceAndKeepsItsStock)
{
    const QString reference = QStringLiteral("OFFLINE-260316-101500-flap");
    const qint64 localId = queueOfflineSale(reference);
    // Read before the replay starts, and first() needs at least one entry, which the offline sale
    // has just queued.
    const QueuedOperation op = db().runBlocking([](Connection& c) { return queuedOperationsTable.select(c).first(); });
    // Taken after the offline sale was stored, so its own deduction is already in the figure. The
    // replay must leave exactly this value.
    const double stock = localStock();
    ISyncHandler* handler = registeredHandler(QStringLiteral("Sell"));
    ASSERT_TRUE(handler);
    bool done = false;
    // The handler is called directly with the operation, not through a sync run. The test
    // therefore checks the handler's answer and the sale, and says nothing about the queue entry.
    duringFlaps("/sell", "POST", [&]() -> QCoro::Task<void> { done = co_await handler->handle(op); });

    EXPECT_TRUE(done);
    EXPECT_EQ(serverSales(reference), 1);
    // The row made offline, found by its local id, now carries a server id. Together with the
    // single count below, this shows that the answer was merged into it.
    EXPECT_TRUE(localServerId(localId));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sells_table WHERE type = 'sell'"), 1) << "adopted, not stored beside";
    EXPECT_EQ(localStock(), stock) << "the replay lowers no stock a second time";
}

TEST_F(SellReliabilityUnderFlaps, AReturnIsMadeOnceOnTheServerAndHere)
{
    // Fetched before the flaps, since the return needs both the request and the sale it belongs
    // to. Only the POST is under test.
    const SellDetailsModel sale = awaitTask(service().getSellDetails(1));
    const QJsonObject request{{"transactionId", 1},
                              {"transactionDate", QJsonValue()},
                              {"invoiceNo", QJsonValue()},
                              {"discountAmount", QJsonValue()},
                              {"discountType", "fixed"},
                              {"products", QJsonArray{QJsonObject{{"sellLineId", 1}, {"quantity", 1}, {"unitPriceIncTax", QJsonValue()}},
                                                      QJsonObject{{"sellLineId", 2}, {"quantity", 0}, {"unitPriceIncTax", QJsonValue()}}}}};
    // The sandbox may hold returns already, so the check below is for one more than this.
    const long long returns = serverCount("SELECT COUNT(*) AS n FROM transactions WHERE type = 'sell_return'");
    SellReturnRepository* repository = &container().read(sellReturnRepositoryProvider);
    std::optional<SellDetailsModel> made;
    duringFlaps("/sell-return", "POST",
                [&]() -> QCoro::Task<void> { made = co_await repository->createSellReturn(request, sale); });

    EXPECT_EQ(&container().read(sellReturnRepositoryProvider), repository) << "the repository was rebuilt under the return";
    ASSERT_TRUE(made);
    EXPECT_GT(made->id, 0);
    EXPECT_EQ(serverCount("SELECT COUNT(*) AS n FROM transactions WHERE type = 'sell_return'"), returns + 1);
    // Looks for the server's id together with a cleared sync flag: a return kept for later sending
    // would not match.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sells_table WHERE type = 'sell_return' AND server_id = ? AND needs_sync = 0",
                    {made->id}),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM queued_operations_table"), 0);
}

TEST_F(SellReliabilityUnderFlaps, TheRegisterOpensAndClosesOnce)
{
    const long long registersBefore = serverCount("SELECT COUNT(*) AS n FROM cash_registers");
    CashRegisterNotifier* notifier = &registers();
    duringFlaps("/cash-register", "POST", [&]() -> QCoro::Task<void> { co_await notifier->openRegister(1, 100); });
    ASSERT_TRUE(registers().current());
    // A copy, not a reference, because closing changes what current() gives while the id is still
    // needed for the path and the checks below.
    const CashRegister opened = *registers().current();
    EXPECT_GT(opened.id, 0);
    EXPECT_EQ(serverCount("SELECT COUNT(*) AS n FROM cash_registers"), registersBefore + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cash_registers_table WHERE status = 'open' AND server_id = ?", {opened.id}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cash_registers_table"), 1);

    // Read again after the first round of flaps, so the closing runs through the notifier handed
    // out now.
    notifier = &registers();
    // The path holds the server's id of the register, known only once the opening is done. That is
    // why the two calls are held separately.
    duringFlaps("/cash-register/" + std::to_string(opened.id), "PUT", [&]() -> QCoro::Task<void> {
        co_await notifier->closeRegister(std::nullopt, 150);
    });
    EXPECT_EQ(serverRow("SELECT status FROM cash_registers WHERE id = ?", {static_cast<long long>(opened.id)})
                  ->value("status")
                  .toString(),
              QStringLiteral("close"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM cash_registers_table WHERE status = 'close' AND server_id = ?", {opened.id}), 1);
    // Still one row in all: the close changed the row that the opening made and added none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cash_registers_table"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM queued_operations_table"), 0);
    // Accepts both outcomes, no current register or one that is no longer open. The first test
    // also guards the access in the second.
    EXPECT_FALSE(registers().current() && registers().current()->isOpen());
}

TEST_F(SellReliabilityUnderFlaps, AnExpenseIsPostedOnceAndStoredHere)
{
    // The sandbox makes its expense tables at the first expense call.
    const bool hasTable = serverRow("SELECT COUNT(*) AS n FROM sqlite_master WHERE name = 'expenses'")->value("n").toInteger() > 0;
    // Counting in a missing table would fail, so the count starts at 0 then. After the call the
    // table exists, and the same check for one more holds in both cases.
    const long long expenses = hasTable ? serverCount("SELECT COUNT(*) AS n FROM expenses") : 0;
    ExpenseRepository* repository = &container().read(expenseRepositoryProvider);
    std::optional<Expense> created;
    const QJsonObject expense{{"location_id", 1}, {"transaction_date", "2025-03-03 14:05:09"}, {"final_total", 12.5},
                              {"ref_no", "Bill #7"}};
    duringFlaps("/expense", "POST", [&]() -> QCoro::Task<void> { created = co_await repository->createExpense(expense); });

    EXPECT_EQ(&container().read(expenseRepositoryProvider), repository) << "the repository was rebuilt under the expense";
    ASSERT_TRUE(created);
    EXPECT_GT(created->id, 0);
    EXPECT_EQ(serverCount("SELECT COUNT(*) AS n FROM expenses"), expenses + 1);
    // Matches on the id from the answer and the synced flag, so an expense kept only for later
    // sending would not count.
    EXPECT_EQ(count("SELECT COUNT(*) FROM expenses_table WHERE server_id = ? AND is_synced = 1", {created->id}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM queued_operations_table"), 0);
}

} // namespace
