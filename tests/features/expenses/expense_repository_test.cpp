// Creating an expense against the sandbox: posted online and stored as the
// server's copy; stored and queued offline or when the server fails; a
// refusal on the merits reaches the caller and nothing is queued. The
// categories come down as a tree and are read from the table offline.
#include "core/database/queued_operation_dao.h"
#include "core/sync/sync_registry.h"
#include "features/expenses/database/expense_categories_table.h"
#include "features/expenses/database/expenses_table.h"
#include "features/expenses/providers/expense_providers.h"
#include "features/expenses/service/expense_service.h"
#include "features/expenses/sync/expense_sync_handler.h"
#include "features/schema/app_schema.h"
#include "sandbox_server/fault_switches.h"
#include "test_support/sandbox_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new object of this class for each test, so setup_ is filled in afresh by the
// constructor and nothing set in one test's fixture reaches the next.
class ExpenseRepositoryTest : public SandboxTest
{
protected:
    ExpenseRepositoryTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
    }
    // A registry with just the expense sync registered takes the container's place for it, so
    // queued expenses find their handler on replay without the other features being set up.
    void configure(ProviderContainer& container) override
    {
        auto registry = std::make_unique<SyncRegistry>();
        registerExpenseSync(*registry);
        container.overrideWith(syncRegistryProvider, std::move(registry));
    }
    ExpenseRepository& repository() { return container().read(expenseRepositoryProvider); }
    // Reads the table directly instead of through the repository, so a test compares what was
    // stored with what createExpense returned.
    QList<ExpenseDbEntity> rows()
    {
        return db().runBlocking([](Connection& c) { return expensesTable.select(c); });
    }
    // Takes the whole queue with no filter on status. The replay test depends on that: it still
    // finds its operation here after the queue has been replayed.
    QList<QueuedOperation> queued()
    {
        return db().runBlocking([](Connection& c) { return queuedOperationsTable.select(c); });
    }
    // There is no "payment" key on purpose: its absence lets the tests see whether the service
    // added one. The amount varies per test, and 0 is the value the server refuses.
    static QJsonObject payload(double amount)
    {
        return QJsonObject{{QStringLiteral("location_id"), 1},
                           {QStringLiteral("transaction_date"), QStringLiteral("2025-03-03 14:05:09")},
                           {QStringLiteral("final_total"), amount},
                           {QStringLiteral("ref_no"), QStringLiteral("Bill #7")}};
    }
};

TEST_F(ExpenseRepositoryTest, OnlineItIsPostedAndTheServersCopyStored)
{
    setConnected(true);
    const Expense created = awaitTask(repository().createExpense(payload(12.5)));
    EXPECT_GT(created.id, 0);
    EXPECT_DOUBLE_EQ(created.finalTotal, 12.5);

    const auto record = lastRecord("/expense");
    ASSERT_TRUE(record);
    const QJsonObject sent = QJsonDocument::fromJson(QByteArray::fromStdString(record->body)).object();
    EXPECT_EQ(sent.value(QStringLiteral("payment")), QJsonValue(QJsonArray())); // added when absent
    EXPECT_EQ(sent.value(QStringLiteral("transaction_date")).toString(), QStringLiteral("2025-03-03 14:05:09"));
    // 12.5 has an exact binary form, so plain equality holds here.
    EXPECT_EQ(serverRow("SELECT final_total FROM expenses WHERE id = ?", {created.id})->value(QStringLiteral("final_total")).toDouble(), 12.5);

    const QList<ExpenseDbEntity> stored = rows();
    ASSERT_EQ(stored.size(), 1);
    // The row carries the server's id at once, and the two flags below must be opposites: a synced
    // row has nothing left to send.
    EXPECT_EQ(stored[0].serverId, created.id);
    EXPECT_TRUE(stored[0].isSynced);
    EXPECT_FALSE(stored[0].needsSync);
    EXPECT_EQ(stored[0].refNo, QStringLiteral("Bill #7"));
    EXPECT_TRUE(queued().isEmpty());
}

TEST_F(ExpenseRepositoryTest, OfflineOrAFailingServerStoresAndQueuesIt)
{
    struct Case {
        const char* name;
        bool connected;
        // Above 0 this is the HTTP status the sandbox fails with; below 0 the request is dropped
        // without an answer.
        int serverStatus; // 0: no fault
    };
    for (const Case& c : {Case{"offline", false, 0}, Case{"server error", true, 500}, Case{"no answer", true, -1}}) {
        SCOPED_TRACE(c.name);
        // The three cases share one database. Without emptying both tables, the second case would
        // find two rows and two operations and its size checks would fail.
        db().runBlocking([](Connection& conn) {
            expensesTable.deleteWhere(conn, {});
            queuedOperationsTable.deleteWhere(conn, {});
        });
        setConnected(c.connected);
        if (c.serverStatus > 0)
            server().faults().add(sandbox::FaultRule::fail(c.serverStatus, 1, "/expense"));
        else if (c.serverStatus < 0)
            server().faults().add(sandbox::FaultRule::drop(1, "/expense"));
        QJsonObject withCategory = payload(40);
        withCategory.insert(QStringLiteral("expense_category_id"), 1);
        withCategory.insert(QStringLiteral("expense_sub_category_id"), 2);
        const Expense local = awaitTask(repository().createExpense(withCategory));

        const QList<ExpenseDbEntity> stored = rows();
        ASSERT_EQ(stored.size(), 1);
        // With no server id yet, the returned expense is known by its negated local id: a row with
        // localId 1 comes back as id -1. The sign keeps it apart from the server's ids, which are
        // above 0.
        EXPECT_EQ(local.id, -stored[0].localId);
        EXPECT_FALSE(stored[0].serverId);
        EXPECT_TRUE(stored[0].needsSync);
        EXPECT_FALSE(stored[0].isSynced);
        // The payload says nothing about a payment status; the local copy is stored as paid all
        // the same.
        EXPECT_EQ(stored[0].paymentStatus, QStringLiteral("paid"));
        // The payload's date text is parsed into a real date and time, with the seconds kept.
        EXPECT_EQ(stored[0].transactionDate, QDateTime(QDate(2025, 3, 3), QTime(14, 5, 9)));
        EXPECT_DOUBLE_EQ(stored[0].finalTotal, 40);
        // Opened again before its replay, it shows what it was for.
        EXPECT_EQ(stored[0].expenseCategoryId, std::optional<qint64>(1));
        EXPECT_EQ(stored[0].expenseSubCategoryId, std::optional<qint64>(2));
        EXPECT_EQ(local.expenseCategoryId, std::optional<qint64>(1));

        const QList<QueuedOperation> ops = queued();
        ASSERT_EQ(ops.size(), 1);
        EXPECT_EQ(ops[0].operationType, QStringLiteral("createExpense"));
        EXPECT_EQ(ops[0].entityType, QStringLiteral("Expense"));
        // The operation points at the stored row through its local id, which is the one key the
        // row has until the server answers.
        EXPECT_EQ(ops[0].localEntityId, stored[0].localId);
        EXPECT_EQ(ops[0].status, QStringLiteral("pending"));
        const QJsonObject queuedPayload = QJsonDocument::fromJson(ops[0].payload->toUtf8()).object();
        EXPECT_EQ(queuedPayload.value(QStringLiteral("ref_no")).toString(), QStringLiteral("Bill #7"));
        // A post that was tried carries the "payment" the service added.
        EXPECT_EQ(queuedPayload.contains(QStringLiteral("payment")), c.connected);
    }
}

TEST_F(ExpenseRepositoryTest, AQueuedExpenseReachesTheServerOnReplay)
{
    setConnected(false);
    const Expense local = awaitTask(repository().createExpense(payload(18)));
    setConnected(true);
    // One operation was queued while offline, so exactly one is replayed.
    EXPECT_EQ(replayQueue(QStringLiteral("Expense")), 1);
    const QList<ExpenseDbEntity> stored = rows();
    ASSERT_EQ(stored.size(), 1);
    // The replay updates the row that was already there: its local id is unchanged, and the id
    // handed out earlier still leads to it.
    EXPECT_EQ(-stored[0].localId, local.id);
    ASSERT_TRUE(stored[0].serverId);
    EXPECT_TRUE(stored[0].isSynced);
    EXPECT_FALSE(stored[0].needsSync);
    const auto onServer = serverRow("SELECT final_total, ref_no FROM expenses WHERE id = ?", {*stored[0].serverId});
    ASSERT_TRUE(onServer);
    EXPECT_EQ(onServer->value(QStringLiteral("ref_no")).toString(), QStringLiteral("Bill #7"));
    // Replayed again (a retry after a lost answer), it is not posted twice.
    const QueuedOperation op = queued().first();
    // The handler reports success for an expense that already went through. Had it posted again,
    // the count below would be 2.
    EXPECT_TRUE(handleQueued(op));
    EXPECT_EQ(serverRow("SELECT COUNT(*) AS n FROM expenses WHERE ref_no = 'Bill #7'")->value(QStringLiteral("n")).toInt(), 1);
}

TEST_F(ExpenseRepositoryTest, ARefusalReachesTheCallerAndNothingIsQueued)
{
    setConnected(true);
    try {
        // The connection is up and an amount of 0 is sent, so the answer comes from the server and
        // not from a local check.
        awaitTask(repository().createExpense(payload(0)));
        FAIL() << "expected a refusal";
    } catch (const ExpenseRefusedException& e) {
        // Unlike the 500 in the failing server test, a 422 judges the data itself. Sending the
        // same expense later would meet the same answer, so neither a row nor an operation may
        // remain.
        EXPECT_EQ(e.status(), 422);
        EXPECT_EQ(e.message(), QStringLiteral("Failed to create expense: The final total must be greater than 0."));
    }
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(queued().isEmpty());
}

TEST_F(ExpenseRepositoryTest, ALocalFailureIsTheOnlyFailureOffline)
{
    setConnected(false);
    QJsonObject bad = payload(5);
    // Inserting under an existing key replaces it, so the amount is now the text "5" where a
    // number is needed, and storing the expense fails.
    bad.insert(QStringLiteral("final_total"), QStringLiteral("5"));
    try {
        awaitTask(repository().createExpense(bad));
        FAIL() << "expected a failure";
    } catch (const AppException& e) {
        // Just the prefix is compared, because the rest is the text of the underlying error.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Failed to save expense locally: "))) << e.message().toStdString();
    }
    // The failure leaves nothing half done: no row without an operation and no operation without a
    // row.
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(queued().isEmpty());
}

TEST_F(ExpenseRepositoryTest, CategoriesComeDownAsATreeAndStayForOfflineUse)
{
    setConnected(true);
    ExpenseCategoryRepository& categories = container().read(expensecategoryRepositoryProvider);
    const QList<ExpenseCategory> tree = awaitTask(categories.getExpenseCategoriesTree());
    // Roots by name; another business's category is not listed.
    ASSERT_EQ(tree.size(), 2);
    EXPECT_EQ(tree[0].name, QStringLiteral("Cleaning"));
    EXPECT_EQ(tree[1].name, QStringLiteral("Utilities"));
    ASSERT_EQ(tree[1].subCategories.size(), 2);
    EXPECT_EQ(tree[1].subCategories[0].name, QStringLiteral("Electricity"));

    // Flattening puts each root before its children and marks a child with "-- ", so two roots and
    // two children give four entries.
    QStringList flat;
    for (const ExpenseCategory& c : flattenExpenseCategories(tree))
        flat << c.name;
    EXPECT_EQ(flat, (QStringList{QStringLiteral("Cleaning"), QStringLiteral("Utilities"), QStringLiteral("-- Electricity"),
                                 QStringLiteral("-- Water")}));

    // A category made here and not sent yet stays through the next download.
    db().runBlocking([](Connection& c) {
        // Written straight into the table with no server id. Parent 4 is "Cleaning", which is why
        // the row turns up below the first root further down.
        ExpenseCategoriesTableCompanion local;
        local.name = QStringLiteral("Petty cash");
        local.parentId = std::optional<qint64>(4);
        local.needsSync = true;
        expenseCategoriesTable.insert(c, local);
    });
    awaitTask(categories.getExpenseCategoriesTree());
    setConnected(false);
    // Being marked offline and having no server to reach leaves the table as the one source for
    // the tree.
    stopServer();
    const QList<ExpenseCategory> offline = awaitTask(categories.getExpenseCategoriesTree());
    ASSERT_EQ(offline.size(), 2);
    ASSERT_EQ(offline[0].subCategories.size(), 1);
    EXPECT_EQ(offline[0].subCategories[0].name, QStringLiteral("Petty cash"));
    // A category without a server id shows its negated local id, as a stored expense does.
    EXPECT_LT(offline[0].subCategories[0].id, 0);
}

} // namespace
