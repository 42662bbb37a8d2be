// Expense updates and deletes, and the category writes, against the sandbox:
// what is sent, stored and queued online, offline and when the server fails
// or refuses; and their replay, each change reaching the server once.
#include "core/database/core_dao_providers.h"
#include "core/database/queued_operation_dao.h"
#include "core/session/auth_provider.h"
#include "core/sync/sync_registry.h"
#include "features/expenses/database/expense_categories_table.h"
#include "features/expenses/database/expenses_table.h"
#include "features/expenses/providers/expense_providers.h"
#include "features/expenses/service/expense_category_service.h"
#include "features/expenses/service/expense_service.h"
#include "features/expenses/sync/expense_sync_handler.h"
#include "features/schema/app_schema.h"
#include "sandbox_server/fault_switches.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/sandbox_client.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// No record, or a body that is not a JSON object, comes back as an empty object. A field read from
// it then has its default value, so a comparison fails in the ordinary way and no empty optional
// is dereferenced.
QJsonObject bodyOf(const std::optional<sandbox::RequestRecord>& record)
{
    return record ? QJsonDocument::fromJson(QByteArray::fromStdString(record->body)).object() : QJsonObject();
}

// Ids follow one convention in these tests: a positive id is the server's, and a negative one is
// the negated localId of a row the server has not numbered yet. A local row 7, for instance, is
// addressed as -7, which is why the tests negate an id before they look a row up by localId.
class ExpenseWritesTest : public SandboxTest
{
protected:
    // googletest constructs the fixture before it calls SetUp, so the schema and the sign-in are
    // chosen by the time any set-up step runs.
    ExpenseWritesTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
    }
    // Replaces two providers: the registry is filled before its ownership moves into the
    // container, and the user notifier starts out authenticated, so code that asks for the current
    // user gets business 1 without a login form.
    void configure(ProviderContainer& container) override
    {
        auto registry = std::make_unique<SyncRegistry>();
        registerExpenseSync(*registry);
        container.overrideWith(syncRegistryProvider, std::move(registry));
        // The sandbox's administrator of business 1.
        User admin;
        admin.id = 1;
        admin.username = QStringLiteral("admin");
        admin.businessId = 1;
        container.overrideWith(loggedInUserProvider, std::make_unique<LoggedInUserNotifier>(AuthState::authenticated(admin)));
    }
    ExpenseRepository& expenses() { return container().read(expenseRepositoryProvider); }
    ExpenseCategoryRepository& categories() { return container().read(expensecategoryRepositoryProvider); }
    // Reads the table itself with no filter, so rows hidden by a pending delete and second copies
    // of one expense are both seen. Going through the repository could mask either.
    QList<ExpenseDbEntity> rows()
    {
        return db().runBlocking([](Connection& c) { return expensesTable.select(c); });
    }
    QList<ExpenseCategoryDbEntity> categoryRows()
    {
        return db().runBlocking([](Connection& c) { return expenseCategoriesTable.select(c); });
    }
    // Gives the first row with the name, hidden ones included, which lets a test look at
    // isDeletedLocally. Where two rows may share a name, as after a download beside a kept row, it
    // does not tell them apart, and such tests collect the rows instead.
    std::optional<ExpenseCategoryDbEntity> categoryNamed(const QString& name)
    {
        for (const ExpenseCategoryDbEntity& r : categoryRows())
            if (r.name == name)
                return r;
        return std::nullopt;
    }
    // Everything not completed counts, so an operation already claimed as processing is still
    // listed. An empty result therefore means that nothing is left to send for that entity.
    QList<QueuedOperation> queued(const QString& entity = QStringLiteral("Expense"))
    {
        return db().runBlocking([entity](Connection& c) {
            return queuedOperationsTable.select(
                c, Query(queuedOperationsTable.col(&QueuedOperation::entityType) == entity
                         && queuedOperationsTable.col(&QueuedOperation::status) != QueuedOperation::kStatusCompleted));
        });
    }
    // Carries no payment, so the whole amount stays due on the server. The fixed date matters to
    // the list query in the first test, which starts on the same day.
    static QJsonObject payload(double amount, const QString& ref = QStringLiteral("Bill #9"))
    {
        return QJsonObject{{QStringLiteral("location_id"), 1},
                           {QStringLiteral("transaction_date"), QStringLiteral("2025-04-01 10:00:00")},
                           {QStringLiteral("final_total"), amount},
                           {QStringLiteral("expense_for"), 1},
                           {QStringLiteral("ref_no"), ref}};
    }
    // A server expense stored here as its copy.
    qint64 serverExpense()
    {
        // Must come before the create, or the id returned would be a local negative one. The
        // connection is left on, so a test that wants to be offline switches it off after this
        // call.
        setConnected(true);
        QJsonObject data = payload(10);
        // The payment of 10 covers the total of 10, and gives the details test a cash line to
        // find.
        data.insert(QStringLiteral("payment"),
                    QJsonArray{QJsonObject{{QStringLiteral("amount"), 10}, {QStringLiteral("method"), QStringLiteral("cash")}}});
        return awaitTask(expenses().createExpense(data)).id;
    }
    // The count runs on through a test, so callers take it before a step and compare it
    // afterwards.
    int puts() { return server().stats().requestCount("/expense/", "PUT"); }
    // With no parent given, parent_id is sent as null and the category is a root. A positive
    // parent is a server id, and a negated localId names a parent that has not been sent yet.
    static QJsonObject category(const QString& name, QJsonValue parent = QJsonValue(), const QString& code = QString())
    {
        return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("code"), code}, {QStringLiteral("parent_id"), parent}};
    }
};

// An expense booked through "/expense" is a row of the expenses list (the
// purchase-side list of kind expense), numbered by the server, and that
// list's delete removes it and nothing else: expenses and purchases never
// share an id.
TEST_F(ExpenseWritesTest, ABookedExpenseIsListedAmongTheExpensesAndDeletedFromThere)
{
    setConnected(true);
    QJsonObject data = payload(21);
    // With the reference taken out, the number has to come from the server, which is what the EP
    // prefix checked below shows.
    data.remove(QStringLiteral("ref_no"));
    data.insert(QStringLiteral("expense_category_id"), 1);
    data.insert(QStringLiteral("expense_sub_category_id"), 2);
    const qint64 id = awaitTask(expenses().createExpense(data)).id;
    EXPECT_TRUE(serverRow("SELECT ref_no FROM expenses WHERE id = ?", {id})->value(QStringLiteral("ref_no")).toString().startsWith("EP"));

    // The raw client talks to the server's API directly, so what follows is judged by the server's
    // answers and not by the app's local tables.
    rawSignIn();
    // Sends a new request at each call, so the same lambda shows the row before the delete and its
    // absence after it. Both returns spell out the optional type because a lambda without a
    // declared return type needs them to agree.
    const auto listed = [&] {
        const QJsonArray rows =
            rawClient().api("GET", "/purchases-list?list=expense&start_date=2025-04-01&per_page=500").data().toArray();
        for (const QJsonValue& v : rows)
            if (v.toObject().value(QStringLiteral("id")).toInteger() == id)
                return std::optional<QJsonObject>(v.toObject());
        return std::optional<QJsonObject>();
    };
    const std::optional<QJsonObject> row = listed();
    ASSERT_TRUE(row);
    // The id must be unknown to both purchase tables. If a purchase shared it, the delete by id
    // further down could hit the wrong record.
    EXPECT_FALSE(serverRow("SELECT id FROM purchases WHERE id = ?", {id}));
    EXPECT_FALSE(serverRow("SELECT id FROM purchase_list_rows WHERE id = ?", {id}));
    EXPECT_EQ(row->value(QStringLiteral("category")).toString(), QStringLiteral("Utilities"));
    EXPECT_EQ(row->value(QStringLiteral("sub_category")).toString(), QStringLiteral("Electricity"));
    EXPECT_DOUBLE_EQ(row->value(QStringLiteral("final_total")).toDouble(), 21);
    EXPECT_DOUBLE_EQ(row->value(QStringLiteral("payment_due")).toDouble(), 21); // nothing paid

    // Taken before the delete and compared after it: an unchanged count shows that the
    // purchase-side route removed no purchase while it removed the expense.
    const long long purchases = serverRow("SELECT COUNT(*) AS n FROM purchases")->value(QStringLiteral("n")).toInteger();
    EXPECT_EQ(rawClient().api("POST", "/purchases-workflow/" + std::to_string(id) + "/delete", "{}").status, 200);
    EXPECT_FALSE(listed());
    EXPECT_EQ(rawClient().api("GET", "/expense/" + std::to_string(id)).status, 404);
    EXPECT_EQ(serverRow("SELECT COUNT(*) AS n FROM purchases")->value(QStringLiteral("n")).toInteger(), purchases);
}

// One expense goes through all five cases in turn. A 422 is the server's decision, so it is thrown
// to the caller and nothing is queued; a 500, a dropped connection or being offline says nothing
// about the data, so the edit is kept and queued once.
TEST_F(ExpenseWritesTest, AnUpdateIsSavedOnlineRefusedOrQueued)
{
    const qint64 id = serverExpense();
    struct Case {
        const char* name;
        bool connected;
        int fault; // 0 none, -1 drop, else the status answered
        bool refused;
        bool queuedOne;
    };
    for (const Case& c : {Case{"online", true, 0, false, false}, Case{"refused", true, 422, true, false},
                          Case{"server error", true, 500, false, true}, Case{"unreachable", true, -1, false, true},
                          Case{"offline", false, 0, false, true}}) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty queue. Without this, the update left by the server error
        // would still be there in the unreachable case and blur its count of one.
        db().runBlocking([](Connection& conn) { queuedOperationsTable.deleteWhere(conn, {}); });
        setConnected(c.connected);
        if (c.fault > 0)
            server().faults().add(sandbox::FaultRule::fail(c.fault, 1, "/expense/"));
        else if (c.fault < 0)
            server().faults().add(sandbox::FaultRule::drop(1, "/expense/"));
        // Gives 20 online and offline, 442 for the refusal, 520 for the server error and 19 when
        // unreachable. As 20 comes up twice, the case name sent as the reference is what sets
        // those two apart.
        const double amount = 20 + c.fault;
        try {
            // A queued update returns normally with the same server id, just as a saved one does;
            // the refusal is the one outcome that arrives as an exception.
            const Expense saved = awaitTask(expenses().updateExpense(id, payload(amount, QString::fromLatin1(c.name))));
            EXPECT_FALSE(c.refused);
            EXPECT_EQ(saved.id, id);
        } catch (const ExpenseRefusedException& e) {
            EXPECT_TRUE(c.refused) << e.message().toStdString();
            EXPECT_EQ(e.status(), 422);
        }
        const ExpenseDbEntity row = rows().first();
        const QList<QueuedOperation> ops = queued();
        // After a refusal the only thing checked is that nothing waits for replay, since sending
        // the same data again would meet the same answer. The row checks below are for edits that
        // were accepted or kept.
        if (c.refused) {
            EXPECT_TRUE(ops.isEmpty());
            continue;
        }
        EXPECT_DOUBLE_EQ(row.finalTotal, amount);
        EXPECT_EQ(row.refNo, QString::fromLatin1(c.name));
        // needsSync and the queue have to agree: set with exactly one operation waiting, clear
        // with none.
        EXPECT_EQ(row.needsSync, c.queuedOne);
        ASSERT_EQ(ops.size(), c.queuedOne ? 1 : 0);
        if (c.queuedOne) {
            EXPECT_EQ(ops[0].operationType, QStringLiteral("updateExpense"));
            // The operation carries both ids: the server's as text, to address the request, and
            // the local one, to find the row again.
            EXPECT_EQ(ops[0].serverEntityId, QString::number(id));
            EXPECT_EQ(ops[0].localEntityId, row.localId);
        } else {
            EXPECT_DOUBLE_EQ(serverRow("SELECT final_total FROM expenses WHERE id = ?", {id})->value(QStringLiteral("final_total")).toDouble(), amount);
        }
    }
}

// While the create is still waiting, an edit is merged into it: the queue keeps one createExpense,
// now with the edited data. One POST thus carries 27 and "Edited", and the first version with 18
// never reaches the server.
TEST_F(ExpenseWritesTest, AnOfflineEditOfAnUnsentExpenseRewritesItsCreateAndIsPostedOnce)
{
    setConnected(false);
    const Expense local = awaitTask(expenses().createExpense(payload(18)));
    // The negative id shows that the row is known only here, which the rest of the test depends
    // on.
    ASSERT_LT(local.id, 0);
    // Online or not, an expense the server does not know is never put.
    setConnected(true);
    const int before = puts();
    awaitTask(expenses().updateExpense(local.id, payload(27, QStringLiteral("Edited"))));
    EXPECT_EQ(puts(), before);
    const QList<QueuedOperation> ops = queued();
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops[0].operationType, QStringLiteral("createExpense"));

    EXPECT_EQ(replayQueue(QStringLiteral("Expense")), 1);
    const ExpenseDbEntity row = rows().first();
    ASSERT_TRUE(row.serverId);
    const auto onServer = serverRow("SELECT final_total, ref_no FROM expenses WHERE id = ?", {*row.serverId});
    EXPECT_DOUBLE_EQ(onServer->value(QStringLiteral("final_total")).toDouble(), 27);
    EXPECT_EQ(onServer->value(QStringLiteral("ref_no")).toString(), QStringLiteral("Edited"));
    EXPECT_EQ(server().stats().requestCount("/expense", "POST"), 1);
    EXPECT_EQ(puts(), before);
}

// Once a create has been claimed its payload may already be on the wire, so rewriting it could
// lose the edit. The edit becomes an updateExpense of its own, which can go out only after the
// create has given the row a server id.
TEST_F(ExpenseWritesTest, AnUpdateQueuedWhileItsCreateWasBeingSentFollowsIt)
{
    setConnected(false);
    const Expense local = awaitTask(expenses().createExpense(payload(18)));
    // The create is on its way (claimed by the queue): the edit is queued after it.
    const QueuedOperation create = queued().first();
    // Sets by hand the status that a running replay would set, so the edit meets a claimed create
    // without any race in the test.
    awaitTask(container().read(queuedOperationDaoProvider).updateOperationStatus(create.id, QueuedOperation::kStatusProcessing));
    awaitTask(expenses().updateExpense(local.id, payload(33, QStringLiteral("Later"))));
    QList<QueuedOperation> ops = queued();
    ASSERT_EQ(ops.size(), 2);
    const QueuedOperation update = ops[1];
    EXPECT_EQ(update.operationType, QStringLiteral("updateExpense"));
    // At this moment there is no server id to store. The handler has to find it through the local
    // row when the update is finally sent.
    EXPECT_FALSE(update.serverEntityId);

    setConnected(true);
    // The operations are handed over one by one, and the update first on purpose: false means it
    // could not be done yet and stays for later, not that it failed.
    EXPECT_FALSE(handleQueued(update)); // waits for the create
    EXPECT_TRUE(handleQueued(create));
    // The server's answer to the create still holds the old reference. Writing it over the row
    // would lose the waiting edit, so the row must still read "Later" here.
    EXPECT_EQ(rows().first().refNo, QStringLiteral("Later")) << "the newer edit is kept over the server's copy";
    EXPECT_TRUE(handleQueued(update)); // goes to the id the create gave the row
    const ExpenseDbEntity row = rows().first();
    EXPECT_EQ(serverRow("SELECT ref_no FROM expenses WHERE id = ?", {*row.serverId})->value(QStringLiteral("ref_no")).toString(),
              QStringLiteral("Later"));
    EXPECT_FALSE(row.needsSync);
}

// The expense is dated back, behind the hundreds the demo booked since: the
// replay finds it by its reference, or without one by reading the list back
// to its date, and never books it a second time.
TEST_F(ExpenseWritesTest, AReplayedCreateWhoseAnswerWasLostIsAdoptedNotBookedTwice)
{
    struct Case {
        const char* name;
        bool withReference;
    };
    for (const Case& c : {Case{"with a reference", true}, Case{"without one", false}}) {
        SCOPED_TRACE(c.name);
        QJsonObject data = payload(64, QStringLiteral("Lost answer"));
        // The second case can be recognised only by its amount. 64.25 differs from the 64 booked
        // in the first pass, and it is exact in binary floating point, so the equality in the SQL
        // below is reliable.
        if (!c.withReference) {
            data.remove(QStringLiteral("ref_no"));
            data.insert(QStringLiteral("final_total"), 64.25);
        }
        const auto matching = [&] {
            return server().database().rows(c.withReference ? "SELECT id FROM expenses WHERE ref_no = 'Lost answer'"
                                                            : "SELECT id FROM expenses WHERE final_total = 64.25");
        };
        setConnected(false);
        const Expense made = awaitTask(expenses().createExpense(data));
        setConnected(true);
        // The server reads and carries out the request, and then the answer is dropped. The client
        // sees a failure although the expense exists, as the count of one after the throw
        // confirms.
        server().faults().add(sandbox::FaultRule::dropAfterRead(1, "/expense"));
        EXPECT_ANY_THROW(replayQueue(QStringLiteral("Expense")));
        EXPECT_EQ(matching().size(), 1);
        // The second replay reports the operation as done while the server still has a single
        // match: it took over the booked expense instead of posting again.
        EXPECT_EQ(replayQueue(QStringLiteral("Expense")), 1);
        ASSERT_EQ(matching().size(), 1) << "booked once";
        // Looked up by the local id because the second pass leaves two expenses in the table. The
        // id that createExpense returned is negated to get it, for example -5 gives localId 5.
        const auto row = db().runBlocking([id = -made.id](Connection& conn) {
            return expensesTable.selectOne(conn, Query(expensesTable.col(&ExpenseDbEntity::localId) == id));
        });
        ASSERT_TRUE(row);
        // The row must hold the id of the one expense the server booked, so later edits and
        // deletes reach that record.
        EXPECT_EQ(row->serverId, matching()[0].toObject().value("id").toInteger());
    }
}

// A replayed create, posted or adopted after a lost answer, leaves the row
// holding what the server made of it: the reference number it gave.
TEST_F(ExpenseWritesTest, AReplayedCreateKeepsTheServersReferenceNumber)
{
    for (const bool answerLost : {false, true}) {
        SCOPED_TRACE(answerLost ? "adopted" : "posted");
        setConnected(false);
        // The two passes use different amounts, so the expense posted in the first is not a twin
        // of the one to be adopted in the second.
        QJsonObject data = payload(answerLost ? 91 : 92);
        data.remove(QStringLiteral("ref_no"));
        const Expense local = awaitTask(expenses().createExpense(data));
        ASSERT_LT(local.id, 0);
        setConnected(true);
        // Only the second pass loses its answer. The replay after it must then succeed by
        // adoption, where the first pass succeeds by a plain post; the expectations below are the
        // same for both.
        if (answerLost) {
            server().faults().add(sandbox::FaultRule::dropAfterRead(1, "/expense"));
            EXPECT_ANY_THROW(replayQueue(QStringLiteral("Expense")));
        }
        EXPECT_EQ(replayQueue(QStringLiteral("Expense")), 1);
        const auto row = awaitTask(container().read(expenseDaoProvider).getExpenseByLocalId(-local.id));
        ASSERT_TRUE(row && row->serverId);
        const auto onServer = serverRow("SELECT ref_no FROM expenses WHERE id = ?", {*row->serverId});
        ASSERT_TRUE(onServer);
        EXPECT_FALSE(onServer->value(QStringLiteral("ref_no")).toString().isEmpty());
        // The local row began without a reference, so equality with the server's non-empty one
        // means that it was copied back after the replay.
        EXPECT_EQ(row->refNo, onServer->value(QStringLiteral("ref_no")).toString());
        EXPECT_FALSE(row->needsSync);
    }
}

// An online create whose answer was lost is kept and queued as one that may
// be booked: its replay adopts the booked expense, also when the list was read
// meanwhile and brought the server's copy in beside the row kept here.
TEST_F(ExpenseWritesTest, AnOnlineCreateWhoseAnswerWasLostIsBookedOnce)
{
    setConnected(true);
    const auto onServer = [this] {
        return serverRow("SELECT COUNT(*) AS n FROM expenses WHERE ref_no = 'Dropped answer'")->value(QStringLiteral("n")).toInt();
    };
    // Limited to POST, so that the single fault is spent on the create and cannot be used up by a
    // read.
    server().faults().add(sandbox::FaultRule::dropAfterRead(1, "/expense").onlyFor("POST"));
    // Collects every row with the reference, because the number of copies is the point: two after
    // the list is read, one after the replay.
    const auto here = [this] {
        QList<ExpenseDbEntity> out;
        for (const ExpenseDbEntity& r : rows())
            if (r.refNo == QStringLiteral("Dropped answer"))
                out.append(r);
        return out;
    };
    // The lost answer does not surface as an exception. The caller gets an expense with a negative
    // id, as for one made offline, and its create is queued.
    const Expense kept = awaitTask(expenses().createExpense(payload(77, QStringLiteral("Dropped answer"))));
    ASSERT_LT(kept.id, 0) << "kept here when the answer was lost";
    ASSERT_EQ(onServer(), 1) << "the server booked it";
    // The list read for it (the demo's newer expenses fill the first pages) brings the server's copy in.
    awaitTask(expenses().getExpenses(1, 50, QStringLiteral("Dropped answer")));
    // This is the state the replay has to resolve: the kept row without a server id, and the
    // downloaded one with it.
    ASSERT_EQ(here().size(), 2);

    EXPECT_EQ(replayQueue(QStringLiteral("Expense")), 1);
    EXPECT_EQ(onServer(), 1) << "not booked twice";
    const auto booked = serverRow("SELECT id FROM expenses WHERE ref_no = 'Dropped answer'");
    const QList<ExpenseDbEntity> stored = here();
    ASSERT_EQ(stored.size(), 1) << "the downloaded copy gives way to the row kept here";
    // The surviving row keeps its localId, so anything that still refers to the negative id finds
    // the same expense.
    EXPECT_EQ(stored[0].localId, -kept.id);
    EXPECT_EQ(stored[0].serverId, booked->value(QStringLiteral("id")).toInteger());
    EXPECT_FALSE(stored[0].needsSync);
    EXPECT_TRUE(queued().isEmpty());
}

// The same for a category: the tree read again before the replay brings the
// booked copy in, and the replay adopts it rather than posting again.
TEST_F(ExpenseWritesTest, AnOnlineCategoryCreateWhoseAnswerWasLostIsBookedOnce)
{
    setConnected(true);
    // The tree is loaded first so that category 1, the parent of the new one, is already in the
    // local table.
    awaitTask(categories().getExpenseCategoriesTree());
    const auto onServer = [this] {
        return serverRow("SELECT COUNT(*) AS n FROM expense_categories WHERE name = 'Postage'")->value(QStringLiteral("n")).toInt();
    };
    server().faults().add(sandbox::FaultRule::dropAfterRead(1, "/expense-categories").onlyFor("POST"));
    awaitTask(categories().createExpenseCategory(category(QStringLiteral("Postage"), 1)));
    ASSERT_EQ(onServer(), 1) << "the server booked it";
    // Noted before the tree is read again. After that read the server's copy has the same name,
    // and a lookup by name could give either row.
    const qint64 keptLocal = categoryNamed(QStringLiteral("Postage"))->localId;
    awaitTask(categories().getExpenseCategoriesTree());

    EXPECT_EQ(replayQueue(QStringLiteral("ExpenseCategory")), 1);
    EXPECT_EQ(onServer(), 1) << "not booked twice";
    const auto booked = serverRow("SELECT id FROM expense_categories WHERE name = 'Postage'");
    QList<ExpenseCategoryDbEntity> postage;
    for (const ExpenseCategoryDbEntity& r : categoryRows())
        if (r.name == QLatin1String("Postage"))
            postage.append(r);
    ASSERT_EQ(postage.size(), 1);
    EXPECT_EQ(postage[0].localId, keptLocal);
    EXPECT_EQ(postage[0].serverId, booked->value(QStringLiteral("id")).toInteger());
    // The merge of the two rows must not lose the place in the tree.
    EXPECT_EQ(postage[0].parentId, 1);
    EXPECT_TRUE(queued(QStringLiteral("ExpenseCategory")).isEmpty());
}

// An expense may name a category that has no server id yet. Its handler then reports false without
// sending anything, and once the id is known it puts that in the request alone, leaving the queued
// payload as it was stored.
TEST_F(ExpenseWritesTest, ALocalCategoryIdWaitsForItsServerIdAndThePayloadStays)
{
    // Inserted straight into the table with no queued create, so nothing sends this category by
    // itself and the test decides when it gets its server id.
    const qint64 localCategory = db().runBlocking([](Connection& c) {
        ExpenseCategoriesTableCompanion row;
        row.name = QStringLiteral("Petty cash");
        row.needsSync = true;
        return expenseCategoriesTable.insert(c, row);
    });
    setConnected(false);
    QJsonObject data = payload(12);
    // The negated localId is how a payload names a category the server does not know.
    data.insert(QStringLiteral("expense_category_id"), -double(localCategory));
    awaitTask(expenses().createExpense(data));
    const QueuedOperation op = queued().first();
    setConnected(true);
    const int posts = server().stats().requestCount("/expense", "POST");
    EXPECT_FALSE(handleQueued(op));
    // The unchanged count shows that the wait was decided before any request. A negative category
    // id must not reach the server.
    EXPECT_EQ(server().stats().requestCount("/expense", "POST"), posts);

    db().runBlocking([localCategory](Connection& c) {
        ExpenseCategoriesTableCompanion synced;
        synced.serverId = std::optional<qint64>(4);
        expenseCategoriesTable.update(c, synced, expenseCategoriesTable.col(&ExpenseCategoryDbEntity::localId) == localCategory);
    });
    EXPECT_TRUE(handleQueued(op));
    // The request carried 4, the id just given to the category, in place of the negative one.
    EXPECT_EQ(bodyOf(lastRecord("/expense")).value(QStringLiteral("expense_category_id")).toInt(), 4);
    // handleQueued leaves the operation in the queue, so it can be read back here and compared
    // with its state before sending.
    const QueuedOperation after = queued().first();
    EXPECT_EQ(after.payload, op.payload);
}

// A delete made offline hides the row and keeps it until the server has confirmed, so a download
// that still lists the expense finds the mark and respects it. An expense that was never sent has
// nothing to confirm and goes at once, together with its create.
TEST_F(ExpenseWritesTest, DeletesGoOnlineOrWaitHiddenAndDownloadsNeverUndoThem)
{
    const qint64 id = serverExpense();
    setConnected(false);
    awaitTask(expenses().deleteExpense(id));
    ASSERT_EQ(queued().size(), 1);
    EXPECT_EQ(queued().first().operationType, QStringLiteral("deleteExpense"));
    EXPECT_TRUE(rows().first().isDeletedLocally);
    // The recent-expenses download still lists it: it stays deleted here.
    setConnected(true);
    awaitTask(expenses().cacheRecentExpenses());
    // Each comparison adds 0 or 1, so the sum is the number of hidden rows with this server id. It
    // must still be one after the download.
    int hidden = 0;
    for (const ExpenseDbEntity& r : rows())
        hidden += r.serverId == id && r.isDeletedLocally;
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(replayQueue(QStringLiteral("Expense")), 1);
    EXPECT_FALSE(serverRow("SELECT id FROM expenses WHERE id = ?", {id}));
    // After the replay the row is gone altogether and not merely hidden; rows() would show it
    // otherwise.
    for (const ExpenseDbEntity& r : rows())
        EXPECT_NE(r.serverId, id);

    // Never sent: removed here with its queued create, nothing asked of the server.
    setConnected(false);
    const Expense local = awaitTask(expenses().createExpense(payload(5)));
    awaitTask(expenses().deleteExpense(local.id));
    EXPECT_TRUE(queued().isEmpty());
}

// Online the details are the server's; offline the stored copy answers, and an id that is in
// neither place raises an AppException instead of giving an empty expense.
TEST_F(ExpenseWritesTest, DetailsComeFromTheServerOrTheLocalCopy)
{
    const qint64 id = serverExpense();
    const Expense online = awaitTask(expenses().getExpenseDetails(id));
    EXPECT_EQ(online.expenseForId(), 1);
    ASSERT_EQ(online.paymentLines.size(), 1);
    EXPECT_EQ(online.paymentLines[0].method, QStringLiteral("cash"));
    setConnected(false);
    EXPECT_EQ(awaitTask(expenses().getExpenseDetails(id)).finalTotal, 10);
    EXPECT_THROW(awaitTask(expenses().getExpenseDetails(987654)), AppException);

    setConnected(true);
    // Three expenses match and the page size is 2, so the page holds 2 rows while the total in the
    // meta data stays 3.
    const ExpensePage page = awaitTask(expenses().getExpenses(1, 2, QStringLiteral("EP2024")));
    EXPECT_EQ(page.data.size(), 2);
    EXPECT_EQ(page.meta.value(QStringLiteral("total")).toInt(), 3);
    // Checks that the search text went out in the request, so the filtering was asked of the
    // server.
    const auto record = lastRecord("/expense");
    EXPECT_NE(record->query.find("search=EP2024"), std::string::npos);
}

// A single online write touches just its own row: the create adds one to the count and the update
// adds none. A refusal is thrown with the server's own wording and leaves the queue empty.
TEST_F(ExpenseWritesTest, CategoryWritesOnlineKeepTheRestAndRefusalsAreShown)
{
    setConnected(true);
    // Without this download the table would be empty, and the counts could not show whether the
    // other categories survive a write.
    awaitTask(categories().getExpenseCategoriesTree());
    const int before = int(categoryRows().size());
    awaitTask(categories().createExpenseCategory(category(QStringLiteral("Rent"))));
    EXPECT_EQ(int(categoryRows().size()), before + 1);
    const auto rent = categoryNamed(QStringLiteral("Rent"));
    ASSERT_TRUE(rent && rent->serverId);
    awaitTask(categories().updateExpenseCategory(*rent->serverId, category(QStringLiteral("Rent & rates"), 1)));
    EXPECT_EQ(int(categoryRows().size()), before + 1);
    EXPECT_EQ(categoryNamed(QStringLiteral("Rent & rates"))->parentId, 1);

    // A name the server will not take: its words reach the form, nothing is queued.
    try {
        // Two blanks are sent as the name. The failure line after it runs only if the server
        // accepts them.
        awaitTask(categories().createExpenseCategory(category(QStringLiteral("  "))));
        ADD_FAILURE() << "expected the server's refusal";
    } catch (const AppException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("The name field is required."))) << e.message().toStdString();
    }
    EXPECT_TRUE(queued(QStringLiteral("ExpenseCategory")).isEmpty());

    // Deleting a root deletes its sub-categories here too.
    awaitTask(categories().deleteExpenseCategory(1));
    EXPECT_FALSE(categoryNamed(QStringLiteral("Electricity")));
    EXPECT_FALSE(categoryNamed(QStringLiteral("Rent & rates")));
}

// Covers a parent and its child both made offline. The parent has to be posted first, and the
// child's negative parent id has to be replaced by the id the parent receives, on the server and
// in the local table.
TEST_F(ExpenseWritesTest, CategoriesMadeOfflineReachTheServerOnceWithTheirParents)
{
    setConnected(true);
    awaitTask(categories().getExpenseCategoriesTree());
    setConnected(false);
    awaitTask(categories().createExpenseCategory(category(QStringLiteral("Vehicles"))));
    // Used negated from here on: as the parent of "Fuel" and as the id for the edit of the unsent
    // category.
    const qint64 parentLocal = categoryNamed(QStringLiteral("Vehicles"))->localId;
    // Made here, it belongs to the business as the downloaded ones do.
    const std::optional<qint64> business = categoryRows().first().businessId;
    ASSERT_TRUE(business);
    EXPECT_EQ(categoryNamed(QStringLiteral("Vehicles"))->businessId, business);
    awaitTask(categories().createExpenseCategory(category(QStringLiteral("Fuel"), -double(parentLocal))));
    awaitTask(categories().updateExpenseCategory(-parentLocal, category(QStringLiteral("Vehicles & fleet"), QJsonValue(), QStringLiteral("VF"))));
    awaitTask(categories().updateExpenseCategory(4, category(QStringLiteral("Cleaning supplies"))));
    // What waits is the create of the parent with its new name and code, the create of "Fuel", and
    // the update of category 4, which the server already knows.
    ASSERT_EQ(queued(QStringLiteral("ExpenseCategory")).size(), 3); // the edit of Vehicles went into its create

    // Offline the tree already shows the sub-category under its unsent parent.
    const QList<ExpenseCategory> offline = awaitTask(container().read(expenseCategoryDaoProvider).getAllCategoriesAsTree());
    bool nested = false;
    // Name and child count must hold for the same root; a child attached to another category does
    // not satisfy it.
    for (const ExpenseCategory& root : offline)
        nested |= root.name == QLatin1String("Vehicles & fleet") && root.subCategories.size() == 1;
    EXPECT_TRUE(nested);

    setConnected(true);
    EXPECT_EQ(replayQueue(QStringLiteral("ExpenseCategory")), 3);
    const auto parent = serverRow("SELECT id, code FROM expense_categories WHERE name = 'Vehicles & fleet'");
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->value(QStringLiteral("code")).toString(), QStringLiteral("VF"));
    const auto fuel = serverRow("SELECT parent_id FROM expense_categories WHERE name = 'Fuel'");
    EXPECT_EQ(fuel->value(QStringLiteral("parent_id")).toInteger(), parent->value(QStringLiteral("id")).toInteger());
    EXPECT_TRUE(serverRow("SELECT id FROM expense_categories WHERE id = 4 AND name = 'Cleaning supplies'"));
    // Here the sub-category names its parent by the server id now, and stays in the tree.
    EXPECT_EQ(categoryNamed(QStringLiteral("Fuel"))->parentId, parent->value(QStringLiteral("id")).toInteger());
    const QList<ExpenseCategory> tree = awaitTask(categories().getExpenseCategoriesTree());
    nested = false;
    for (const ExpenseCategory& root : tree)
        nested |= root.name == QLatin1String("Vehicles & fleet") && root.subCategories.size() == 1;
    EXPECT_TRUE(nested);
    // Replayed again, nothing is posted twice.
    EXPECT_EQ(replayQueue(QStringLiteral("ExpenseCategory")), 0);
    EXPECT_EQ(serverRow("SELECT COUNT(*) AS n FROM expense_categories WHERE name = 'Fuel'")->value(QStringLiteral("n")).toInt(), 1);
}

// One queued delete of the root stands for the whole subtree: locally the children are hidden with
// it, and on the server they disappear when the root is deleted.
TEST_F(ExpenseWritesTest, AnOfflineCategoryDeleteHidesTheSubtreeAndADownloadKeepsItHidden)
{
    setConnected(true);
    awaitTask(categories().getExpenseCategoriesTree());
    setConnected(false);
    awaitTask(categories().deleteExpenseCategory(1));
    const QList<QueuedOperation> ops = queued(QStringLiteral("ExpenseCategory"));
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops[0].operationType, QStringLiteral("deleteCategory"));
    EXPECT_EQ(ops[0].serverEntityId, QStringLiteral("1"));
    setConnected(true);
    // The server still has category 1 at this point, so the download brings it again. The pending
    // delete has to win, which leaves "Cleaning" as the only root.
    const QList<ExpenseCategory> tree = awaitTask(categories().getExpenseCategoriesTree());
    ASSERT_EQ(tree.size(), 1);
    EXPECT_EQ(tree[0].name, QStringLiteral("Cleaning"));
    EXPECT_EQ(replayQueue(QStringLiteral("ExpenseCategory")), 1);
    // Category 2 lies below category 1 and no delete was queued for it, so its absence comes from
    // the delete of its parent.
    EXPECT_FALSE(serverRow("SELECT id FROM expense_categories WHERE id = 2"));
    EXPECT_FALSE(categoryNamed(QStringLiteral("Utilities")));
    EXPECT_FALSE(categoryNamed(QStringLiteral("Water")));
}

// The server refuses a deletion when it is replayed (still in use): the
// category shows again here with everything that was hidden below it.
TEST_F(ExpenseWritesTest, ARefusedReplayedCategoryDeleteShowsTheSubtreeAgain)
{
    setConnected(true);
    awaitTask(categories().getExpenseCategoriesTree());
    setConnected(false);
    awaitTask(categories().deleteExpenseCategory(1));
    // Makes sure that the child was hidden to begin with; otherwise the checks after the refusal
    // would hold without anything being restored.
    ASSERT_TRUE(categoryNamed(QStringLiteral("Water"))->isDeletedLocally);
    setConnected(true);
    // Limited to DELETE, so the 409 meets the replayed delete and no other request.
    server().faults().add(sandbox::FaultRule::fail(409, 1, "/expense-categories/").onlyFor("DELETE"));
    EXPECT_ANY_THROW(replayQueue(QStringLiteral("ExpenseCategory")));
    for (const char* name : {"Utilities", "Electricity", "Water"})
        EXPECT_FALSE(categoryNamed(QString::fromLatin1(name))->isDeletedLocally) << name;
    // Read through the DAO and not the repository, so no download can fill the tree and pass for a
    // restored one.
    const QList<ExpenseCategory> tree = awaitTask(container().read(expenseCategoryDaoProvider).getAllCategoriesAsTree());
    ASSERT_EQ(tree.size(), 2);
    // "Utilities" is the second root here, after "Cleaning", and must have both "Electricity" and
    // "Water" below it again.
    EXPECT_EQ(tree[1].subCategories.size(), 2);
    EXPECT_TRUE(serverRow("SELECT id FROM expense_categories WHERE id = 2"));
}

// The tree's first download is a step of the initial sync: a list the server
// cannot give fails the step (which the sync retries and then reports), and
// a good one fills the table.
TEST_F(ExpenseWritesTest, TheInitialSyncStepFailsWhenTheTreeCannotBeDownloaded)
{
    setConnected(true);
    // A registry of its own, filled by the same registration function as the app's, from which the
    // step is picked by its key.
    SyncRegistry registry;
    registerExpenseSync(registry);
    std::optional<InitialSyncStep> step;
    for (const InitialSyncStep& s : registry.steps(InitialSyncPhase::FirstGroup))
        if (s.key == QLatin1String("sync_step_fetching_expense_categories"))
            step = s;
    ASSERT_TRUE(step);
    // Passed to the step by reference, so it is declared outside the provider and outlives both
    // tasks.
    InitialSyncRun run;
    std::optional<QCoro::Task<void>> task;
    // The step needs a Ref, which a provider's build function receives. The function starts the
    // task and parks it outside for the test to await; the int it returns has no use of its own.
    const Provider<int> runner{QStringLiteral("categoryStepRunner"), [&](Ref& ref) {
                                   task.emplace(step->task(ref, run));
                                   return std::make_unique<int>(0);
                               }};
    // The fault has to be in place before the provider is read, since a QCoro task starts running
    // as soon as it is created.
    server().faults().add(sandbox::FaultRule::fail(500, 1, "/expense-categories").onlyFor("GET"));
    container().read(runner);
    EXPECT_ANY_THROW(awaitTask(std::move(*task)));
    // A failed download leaves the table empty, with no partial tree behind it.
    EXPECT_TRUE(categoryRows().isEmpty());

    // Makes the next read run the build function again, which puts a fresh task in place of the
    // one already awaited. The fault was for one request, so this time the download succeeds.
    container().invalidate(runner);
    container().read(runner);
    awaitTask(std::move(*task));
    EXPECT_TRUE(categoryNamed(QStringLiteral("Water")));
}

// The server is out of reach while the machine still has its network (the
// probes say so): a category change is kept and queued at once, without a
// request that could only wait for its time-out, and the tree is read from
// the table.
TEST_F(ExpenseWritesTest, OutOfReachACategoryChangeIsQueuedWithoutAskingTheServer)
{
    setConnected(true);
    awaitTask(categories().getExpenseCategoriesTree());
    // Changes only what the app believes about the connection. The sandbox goes on running, so a
    // request sent in spite of it would be counted.
    container().read(connectivityStateProvider).set(ConnectivityState::data(ConnectivityResult::none));
    // Taken after the tree download, so any rise comes from the two changes or the tree read
    // below.
    const int before = server().stats().requestCount("/expense-categories", "");
    awaitTask(categories().createExpenseCategory(category(QStringLiteral("Postage"))));
    awaitTask(categories().updateExpenseCategory(4, category(QStringLiteral("Cleaning supplies"))));
    // "Utilities", "Cleaning" and the new "Postage" make three roots; the rename of category 4
    // adds none.
    EXPECT_EQ(awaitTask(categories().getExpenseCategoriesTree()).size(), 3);
    EXPECT_EQ(server().stats().requestCount("/expense-categories", ""), before);
    const QList<QueuedOperation> ops = queued(QStringLiteral("ExpenseCategory"));
    ASSERT_EQ(ops.size(), 2);
    // No request went out, so neither change can already be on the server. That sets them apart
    // from a create whose answer was lost, which may have been booked.
    for (const QueuedOperation& op : ops)
        EXPECT_FALSE(entity_kit::mayHaveReachedServer(op)) << op.operationType.toStdString();
}

} // namespace
