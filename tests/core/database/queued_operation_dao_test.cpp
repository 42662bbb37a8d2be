// The operation queue: its row, companion and every DAO operation.

#include "db_test_support.h"

#include "core/database/database_exception.h"
#include "core/database/queued_operation_dao.h"

#include <QJsonDocument>

namespace {

using Companion = QueuedOperationsTableCompanion;

// Only the queue table is declared. New rows go in through the DAO, while row() and force() work
// on the table directly, so a DAO method is not checked by means of another one.
class QueuedOperationDaoTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        auto schema = std::make_shared<Schema>(1);
        schema->table(queuedOperationsTable);
        db = makeDatabase(schema);
    }
    QueuedOperationDao& dao() { return db->queuedOperationDao(); }

    // Returns the new row's id. Repeated calls with the default arguments are allowed and give
    // rows alike in entity, local id and operation, told apart by that id.
    qint64 add(const QString& entity = QStringLiteral("Sell"), qint64 localId = 1,
               const QString& op = QStringLiteral("createSell"))
    {
        return await(dao().addOperation(Companion::insert(op, entity, localId, QStringLiteral("{}"))));
    }
    // Dereferences the result without a check, so the id must belong to an existing row.
    QueuedOperation row(qint64 id)
    {
        return *db->runBlocking([id](Connection& c) {
            return queuedOperationsTable.selectOne(c, queuedOperationsTable.col(&QueuedOperation::id) == id);
        });
    }
    // Sets columns the DAO never writes directly (creation time, status) for a fixture.
    void force(qint64 id, const QString& status, qint64 createdAt = -1)
    {
        db->runBlocking([=](Connection& c) {
            // Only the fields set in the companion are updated. With createdAt left at -1 the
            // creation time stays as it was; 0 is a real time, the start of 1970, and is written.
            Companion change;
            change.status = status;
            if (createdAt >= 0)
                change.createdAt = QDateTime::fromSecsSinceEpoch(createdAt);
            queuedOperationsTable.update(c, change, queuedOperationsTable.col(&QueuedOperation::id) == id);
        });
    }
    // Keeps the order of the rows, so comparing two id lists also checks the sorting.
    static QList<qint64> ids(const QList<QueuedOperation>& rows)
    {
        QList<qint64> out;
        for (const QueuedOperation& r : rows)
            out.append(r.id);
        return out;
    }

    std::unique_ptr<AppDatabase> db;
};

TEST_F(QueuedOperationDaoTest, ANewRowGetsTheEngineDefaults)
{
    // Both sides are compared in whole seconds. With milliseconds, a row stamped in the same
    // second could seem older than this moment.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const qint64 id = await(dao().addOperation(Companion::insert(QStringLiteral("createContact"), QStringLiteral("Customer"), 9)));
    const QueuedOperation op = row(id);
    EXPECT_EQ(op.status, QStringLiteral("pending"));
    EXPECT_EQ(op.retryCount, 0);
    EXPECT_EQ(op.failureReason, std::nullopt);
    EXPECT_EQ(op.payload, std::nullopt);
    EXPECT_EQ(op.serverEntityId, std::nullopt);
    EXPECT_GE(op.createdAt.toSecsSinceEpoch(), before);
    EXPECT_LE(op.createdAt.toSecsSinceEpoch(), QDateTime::currentSecsSinceEpoch());
    EXPECT_EQ(op.localEntityId, 9);

    // Ids only grow, even after deletes.
    await(dao().deleteOperationByLocalEntity(QStringLiteral("Customer"), 9));
    // The table is empty again at this point, so a key taken as "highest plus one" would hand out
    // the deleted id a second time. If the first row had id 1, this one must get at least 2.
    EXPECT_GT(add(), id);
}

TEST_F(QueuedOperationDaoTest, AnInsertWithoutARequiredColumnFailsAndWritesNothing)
{
    // Filled field by field because Companion::insert demands a local entity id, the very column
    // left out here.
    Companion partial;
    partial.operationType = QStringLiteral("createSell");
    partial.entityType = QStringLiteral("Sell");
    try {
        await(dao().addOperation(partial));
        FAIL() << "no error";
    } catch (const DatabaseException& e) {
        EXPECT_TRUE(e.isConstraintViolation());
    }
    // A new row starts as pending, so finding no pending row shows that the failed insert left
    // nothing behind.
    EXPECT_FALSE(await(dao().hasPendingOperations()));
}

TEST_F(QueuedOperationDaoTest, StatusChangesKeepOrReplaceTheReasonAsAsked)
{
    const qint64 id = add();
    EXPECT_EQ(await(dao().updateOperationStatus(id, QStringLiteral("failed"), QStringLiteral("timeout"))), 1);
    // Without a third argument the stored reason is not touched, so "timeout" survives the change
    // to processing. Passing a reason replaces it, as the next call does with "422".
    EXPECT_EQ(await(dao().updateOperationStatus(id, QStringLiteral("processing"))), 1);
    EXPECT_EQ(row(id).failureReason, QStringLiteral("timeout"));
    await(dao().updateOperationStatus(id, QStringLiteral("failed"), QStringLiteral("422")));
    EXPECT_EQ(row(id).failureReason, QStringLiteral("422"));
    // An id with no row is not an error; the count of changed rows is 0.
    EXPECT_EQ(await(dao().updateOperationStatus(id + 100, QStringLiteral("failed"))), 0);
}

TEST_F(QueuedOperationDaoTest, RetryCountsAndTheTwoWaysBackToPending)
{
    // Both rows get the same history, three retries and then a failure with the same reason, so
    // any difference at the end comes from the way they return to pending.
    const qint64 a = add(QStringLiteral("Sell"), 1);
    const qint64 b = add(QStringLiteral("Sell"), 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(await(dao().incrementRetryCount(a)), 1);
        await(dao().incrementRetryCount(b));
    }
    EXPECT_EQ(await(dao().incrementRetryCount(999)), 0);
    await(dao().updateOperationStatus(a, QStringLiteral("failed"), QStringLiteral("gave up")));
    await(dao().updateOperationStatus(b, QStringLiteral("failed"), QStringLiteral("gave up")));

    // One row: pending, reason cleared, count kept.
    EXPECT_EQ(await(dao().retryFailedOperation(a)), 1);
    EXPECT_EQ(row(a).status, QStringLiteral("pending"));
    EXPECT_EQ(row(a).retryCount, 3);
    EXPECT_EQ(row(a).failureReason, std::nullopt);

    // Every failed row: pending, count reset, reason kept.
    EXPECT_EQ(await(dao().resetFailedOperations()), 1);
    EXPECT_EQ(row(b).status, QStringLiteral("pending"));
    EXPECT_EQ(row(b).retryCount, 0);
    EXPECT_EQ(row(b).failureReason, QStringLiteral("gave up"));
}

TEST_F(QueuedOperationDaoTest, PendingRowsComeOldestFirstTenAtATimeInQueueOrderWithinASecond)
{
    // 25 pending rows over three seconds, queued out of time order, plus rows in other states.
    QList<qint64> all;
    for (int i = 0; i < 25; ++i) {
        const qint64 id = add(QStringLiteral("Sell"), i);
        // Times run against the queue order: i = 0, 1, 2 get seconds 1002, 1001, 1000, and then
        // the pattern repeats. The ten oldest are therefore the eight rows at 1000 (i = 2, 5, ...
        // 23), followed by i = 1 and 4 from second 1001.
        force(id, QStringLiteral("pending"), 1000 + (2 - i % 3));
        all.append(id);
    }
    // These two are older than all the pending rows, so they would head the result if the status
    // were not filtered.
    force(add(), QStringLiteral("failed"), 1);
    force(add(), QStringLiteral("processing"), 1);

    QList<qint64> expected = all;
    // The sort must be stable: `all` is in queue order, and rows of the same second have to keep
    // it. The comparison reads creation times back from the database, not from the loop's formula.
    std::stable_sort(expected.begin(), expected.end(), [&](qint64 x, qint64 y) {
        return row(x).createdAt < row(y).createdAt;
    });
    const QList<QueuedOperation> pending = await(dao().getPendingOperations());
    EXPECT_EQ(ids(pending), expected.mid(0, 10));
    for (const QueuedOperation& op : pending)
        EXPECT_EQ(op.status, QStringLiteral("pending"));
}

TEST_F(QueuedOperationDaoTest, CountsAndFlagsLookAtTheRightStatuses)
{
    EXPECT_EQ(await(dao().countOpenOperations()), 0);
    const qint64 p1 = add();
    const qint64 p2 = add();
    force(p1, QStringLiteral("processing"));
    force(p2, QStringLiteral("processing"));
    // With both rows in processing nothing is pending, yet both count as open.
    EXPECT_FALSE(await(dao().hasPendingOperations()));
    EXPECT_EQ(await(dao().countOpenOperations()), 2);
    EXPECT_EQ(await(dao().getProcessingOperations()).size(), 2);

    force(add(), QStringLiteral("failed"));
    force(add(), QStringLiteral("completed"));
    add();
    EXPECT_TRUE(await(dao().hasPendingOperations()));
    EXPECT_TRUE(await(dao().hasFailedOperations()));
    // Two processing, one failed and one pending row make 4; the completed one is not open.
    // Deleting it below therefore leaves the count unchanged.
    EXPECT_EQ(await(dao().countOpenOperations()), 4);

    EXPECT_EQ(await(dao().deleteAllCompletedOperations()), 1);
    EXPECT_EQ(await(dao().countOpenOperations()), 4);
}

TEST_F(QueuedOperationDaoTest, DeletesAndLookupsMatchEntityTypeLocalIdAndOperation)
{
    add(QStringLiteral("Unit"), 5, QStringLiteral("createUnit"));
    add(QStringLiteral("Unit"), 5, QStringLiteral("updateUnit"));
    add(QStringLiteral("Unit"), 6, QStringLiteral("updateUnit"));
    add(QStringLiteral("Brand"), 5, QStringLiteral("updateBrand"));
    // Type, local id and operation must all match, so of the three Unit rows only the update for
    // id 5 goes. That leaves one Unit row with id 5 for the next delete, which ignores the
    // operation.
    EXPECT_EQ(await(dao().deleteOperationByLocalEntityAndType(QStringLiteral("Unit"), 5, QStringLiteral("updateUnit"))), 1);
    EXPECT_EQ(await(dao().deleteOperationByLocalEntity(QStringLiteral("Unit"), 5)), 1);
    EXPECT_EQ(await(dao().deleteOperationByLocalEntity(QStringLiteral("unit"), 6)), 0); // case-sensitive

    const qint64 sell = add(QStringLiteral("Sell"), 5);
    add(QStringLiteral("Sell"), 7);
    // The Brand row with local id 5 is still in the table but is not returned, so the lookup
    // doesn't go by local id alone. An id without a row, here 8, is simply skipped.
    EXPECT_EQ(ids(await(dao().getOperationsByLocalEntityIds({5, 8}))), QList<qint64>{sell});
    // An empty list matches nothing; it does not mean "no filter".
    EXPECT_TRUE(await(dao().getOperationsByLocalEntityIds({})).isEmpty());
}

TEST_F(QueuedOperationDaoTest, TheSortedWatchDropsCompletedRowsAtTheNextWrite)
{
    const qint64 older = add();
    // Moves the first row far into the past. Otherwise both rows could fall in the same second and
    // the order would not show that creation time decides it.
    force(older, QStringLiteral("pending"), 100);
    const qint64 newer = add();
    // Declared before the subscription and so destroyed after it, because the listener writes to
    // this list by reference.
    QList<QList<qint64>> lists;
    WatchSubscription sub = dao().watchAllOperationsSorted().listen([&](const QList<QueuedOperation>& rows) {
        lists.append(ids(rows));
    });
    // The first list must have arrived before the write below, so that the two results stay
    // separate. The assertion also guards last(), which needs a list that isn't empty.
    ASSERT_TRUE(spinUntil([&] { return lists.size() == 1; }));
    EXPECT_EQ(lists.last(), (QList<qint64>{newer, older}));

    await(dao().updateOperationStatus(newer, QStringLiteral("completed")));
    ASSERT_TRUE(spinUntil([&] { return lists.size() == 2; }));
    EXPECT_EQ(lists.last(), QList<qint64>{older});
}

TEST_F(QueuedOperationDaoTest, RowFormsEqualityAndCompanionInsert)
{
    QueuedOperation op;
    op.id = 3;
    op.operationType = QStringLiteral("createSell");
    op.entityType = QStringLiteral("Sell");
    op.localEntityId = 12;
    op.payload = QStringLiteral("{\"a\":1}");
    op.status = QStringLiteral("pending");
    // Held in local time on purpose: the JSON number must still be the UTC instant, 1704067200
    // seconds times 1000.
    op.createdAt = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).toLocalTime();

    const QJsonObject json = queuedOperationsTable.json(op);
    EXPECT_EQ(json.value(QStringLiteral("createdAt")).toInteger(), 1704067200000);
    // A null column is written out as JSON null. A key that was left out would give an undefined
    // value, for which isNull() is false.
    EXPECT_TRUE(json.value(QStringLiteral("serverEntityId")).isNull());
    EXPECT_TRUE(json.contains(QStringLiteral("failureReason")));
    EXPECT_EQ(json.value(QStringLiteral("payload")).toString(), QStringLiteral("{\"a\":1}"));
    // Only the beginning is compared, up to the creation time, whose value here depends on the
    // machine's time zone.
    EXPECT_TRUE(queuedOperationsTable.text(op).startsWith(QStringLiteral("QueuedOperation(id: 3, operationType: createSell, entityType: Sell, localEntityId: 12, serverEntityId: null, payload: {\"a\":1}, status: pending, retryCount: 0, createdAt: ")));

    QueuedOperation same = op;
    EXPECT_EQ(same, op);
    EXPECT_EQ(queuedOperationsTable.hash(same), queuedOperationsTable.hash(op));
    // A null QString inside the optional is still a value, so the row now differs from one whose
    // reason is nullopt.
    same.failureReason = QString();
    EXPECT_NE(same, op);

    const Companion c = Companion::insert(QStringLiteral("createSell"), QStringLiteral("Sell"), 4, QStringLiteral("{}"));
    // Fields that insert() leaves absent are not written, which lets the engine fill in the id,
    // status, retry count and creation time.
    EXPECT_FALSE(c.id.present());
    EXPECT_FALSE(c.status.present());
    EXPECT_FALSE(c.retryCount.present());
    EXPECT_FALSE(c.createdAt.present());
    EXPECT_FALSE(c.serverEntityId.present());
    // The star unwraps only the outer Value; what remains is the nullable payload, so it is
    // compared with an optional.
    EXPECT_EQ(*c.payload, std::optional<QString>(QStringLiteral("{}")));
    EXPECT_TRUE(queuedOperationsTable.text(c).startsWith(QStringLiteral("QueuedOperationsTableCompanion(id: Value.absent(), operationType: Value(createSell)")));
}

} // namespace
