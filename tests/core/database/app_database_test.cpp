// AppDatabase: the worker, awaiting from coroutines, transactions, change
// announcements and query streams.

#include "db_test_support.h"

#include "core/database/database_exception.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

using AppDatabaseTest = DatabaseTest;

struct CountingDao {
    explicit CountingDao(AppDatabase& db) : db(db) { ++built; }
    AppDatabase& db;
    // Counts for the whole process and is not reset, so another test that builds this type would
    // upset the exact numbers that DaoMembersAreCreatedOnceAndKept expects.
    static inline int built = 0;
};

// Takes a copy and sorts it, so that the comparisons of announced table names do not depend on the
// order in which the tables are listed.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

TEST_F(AppDatabaseTest, OpensLazilyWithThePragmasAndWithoutForeignKeys)
{
    auto db = makeDatabase();
    // Must come before the first run: making the object creates no file, the first statement does.
    EXPECT_FALSE(QFileInfo::exists(path()));

    const SqlRow pragmas = await(db->run([](Connection& c) {
        return c.select(QStringLiteral("SELECT (SELECT journal_mode FROM pragma_journal_mode), "
                                       "(SELECT timeout FROM pragma_busy_timeout), "
                                       "(SELECT synchronous FROM pragma_synchronous), "
                                       "(SELECT foreign_keys FROM pragma_foreign_keys)"))
            .value(0);
    }));
    EXPECT_TRUE(QFileInfo::exists(path()));
    EXPECT_EQ(pragmas.at(0).toString(), QStringLiteral("wal"));
    // In milliseconds: a statement waits up to 30 seconds for a lock held by another connection.
    EXPECT_EQ(pragmas.at(1).toInt64(), 30000);
    // SQLite's number for synchronous = NORMAL.
    EXPECT_EQ(pragmas.at(2).toInt64(), 1);
    EXPECT_EQ(pragmas.at(3).toInt64(), 0);
}

TEST_F(AppDatabaseTest, UnusedDatabaseLeavesNoFileAndTheDefaultFileIsInDocuments)
{
    {
        // Lives and ends without a single statement, so its destructor must not open the file
        // either.
        AppDatabase unused(DatabaseOptions{path(), testSchema()});
    }
    EXPECT_FALSE(QFileInfo::exists(path()));

    // An empty path selects the default file, which lies outside the test's temporary folder. That
    // is why this test removes it by hand, before and after.
    AppDatabase db(DatabaseOptions{{}, testSchema()});
    const QString expected =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/morquent_offline_db_v1.sqlite");
    EXPECT_EQ(db.path(), expected);
    // A file left by an earlier run would make the existence check below pass without proving
    // anything.
    QFile::remove(expected);
    await(db.run([](Connection& c) { return itemsTable.count(c); }));
    await(db.run([](Connection& c) { return itemsTable.count(c); }));
    EXPECT_TRUE(QFileInfo::exists(expected));
    // Two statements ran, yet one line is expected: the path is logged when the file is opened,
    // not for each statement.
    const QStringList logged = capturedLog().take().filter(QStringLiteral("[DB Connection] path: "));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(expected));
    db.close();
    QFile::remove(expected);
}

TEST_F(AppDatabaseTest, RunsOnTheWorkerAndResumesOnTheCallersThread)
{
    auto db = makeDatabase();
    QThread* worker = nullptr;
    // The coroutine reaches its captures through this lambda object, so the lambda has a name and
    // outlives the await. A temporary lambda would be gone while the coroutine was still
    // suspended.
    auto task = [&]() -> QCoro::Task<QThread*> {
        // The work returns its thread instead of storing it, so the variable is written after the
        // resume, on the caller's thread, and the two threads share nothing.
        worker = co_await db->run([](Connection&) { return QThread::currentThread(); });
        co_return QThread::currentThread();
    };
    QThread* resumedOn = await(task());
    EXPECT_NE(worker, QThread::currentThread());
    EXPECT_EQ(resumedOn, QThread::currentThread());
}

TEST_F(AppDatabaseTest, OwnedValuesTravelAsArgumentsOrInANamedClosure)
{
    auto db = makeDatabase();
    const QString name = QStringLiteral("passed along");
    const QList<int> qtys = {4, 5};
    auto body = [&]() -> QCoro::Task<qint64> {
        // This closure captures nothing: the name and the list follow it as arguments and reach
        // the work as its second and third parameters.
        co_await db->transaction(
            [](Connection& c, const QString& n, const QList<int>& q) {
                // Inserts "passed along4" and "passed along5". The pattern "passed along%" below
                // matches both, hence the count of 2.
                for (int v : q) {
                    ItemsCompanion comp = item(n + QString::number(v));
                    comp.qty = v;
                    itemsTable.insert(c, comp);
                }
            },
            name, qtys);
        // A local of the coroutine, so the closure and its own copy of the name stay alive in the
        // coroutine's frame until the awaited run is finished.
        auto work = [name](Connection& c) { return itemsTable.count(c, itemsTable.col(&ItemRow::name).like(name + u'%')); };
        co_return co_await db->run(work);
    };
    EXPECT_EQ(await(body()), 2);
}

TEST_F(AppDatabaseTest, EngineAndCallerFailuresReachTheAwaitingCoroutine)
{
    auto db = makeDatabase();
    await(db->run([](Connection& c) { itemsTable.insert(c, item(QStringLiteral("one"))); }));
    try {
        // The same name a second time breaks the UNIQUE rule. The failure arises on the worker and
        // must arrive here with its type kept, so that it can be caught as a DatabaseException.
        await(db->run([](Connection& c) { itemsTable.insert(c, item(QStringLiteral("one"))); }));
        FAIL() << "no error";
    } catch (const DatabaseException& e) {
        EXPECT_TRUE(e.isConstraintViolation());
        EXPECT_TRUE(e.message().contains(QStringLiteral("UNIQUE"))) << e.message().toStdString();
    }
    // The return type is spelled out because a body that only throws would otherwise be deduced as
    // void. An exception that has nothing to do with the database keeps its own text on the way
    // back.
    EXPECT_EQ(failureOf(db->run([](Connection&) -> int { throw std::runtime_error("caller's own"); })),
              QStringLiteral("caller's own"));
    EXPECT_EQ(failureOf(db->run([](Connection& c) { return c.execute(QStringLiteral("SELEKT 1")); })),
              QStringLiteral("near \"SELEKT\": syntax error"));
    // The database goes on working after failures.
    EXPECT_EQ(await(db->run([](Connection& c) { return itemsTable.count(c); })), 1);
}

TEST_F(AppDatabaseTest, TransactionRollsBackOnFailureAndHoldsOtherStatementsOff)
{
    auto db = makeDatabase();
    // The insert of "a" succeeds before the throw, so the count of 0 below shows that it was
    // undone.
    EXPECT_FALSE(failureOf(db->transaction([](Connection& c) {
                     itemsTable.insert(c, item(QStringLiteral("a")));
                     throw AppException(QStringLiteral("stop"));
                 })).isEmpty());
    EXPECT_EQ(await(db->run([](Connection& c) { return itemsTable.count(c); })), 0);

    // A read issued while a slow transaction runs sees all of it or nothing, never half.
    std::atomic<bool> started{false};
    // The pause between the two inserts leaves time for a read to slip in. The read is issued
    // second but awaited first: 2 means it saw both x and y, while 1 would be half a transaction.
    // The closure holds a reference to the flag, so the transaction must be finished before this
    // test returns.
    auto slow = db->transaction([&](Connection& c) {
        itemsTable.insert(c, item(QStringLiteral("x")));
        started = true;
        QThread::msleep(80);
        itemsTable.insert(c, item(QStringLiteral("y")));
    });
    auto read = db->run([](Connection& c) { return itemsTable.count(c); });
    EXPECT_EQ(await(std::move(read)), 2);
    await(std::move(slow));
    EXPECT_TRUE(started);
}

TEST_F(AppDatabaseTest, AnnouncesEachCommittedTransactionOnceAndNothingForARollback)
{
    auto db = makeDatabase();
    QSignalSpy spy(db.get(), &AppDatabase::tablesChanged);

    await(db->transaction([](Connection& c) {
        QList<ItemsCompanion> many;
        for (int i = 0; i < 200; ++i)
            many.append(item(QStringLiteral("i%1").arg(i)));
        // 200 items and one part in a single transaction make 201 new rows but one signal, which
        // names two tables.
        itemsTable.insertAll(c, many);
        partsTable.insert(c, PartsCompanion{{}, qint64(1), QStringLiteral("p")});
    }));
    ASSERT_TRUE(spinUntil([&] { return spy.count() >= 1; }));
    // The wait above ends at the first signal. This pause gives a surplus second one time to show
    // up before the count is checked.
    spinFor(30);
    ASSERT_EQ(spy.count(), 1);
    // Taking the signal out also empties the spy, so the later checks count from 0.
    EXPECT_EQ(sorted(spy.takeFirst().at(0).toStringList()), (QStringList{QStringLiteral("items"), QStringLiteral("parts")}));

    // The returned text is not needed: failureOf is used here to run the transaction to its end
    // and keep the exception from leaving the test.
    failureOf(db->transaction([](Connection& c) {
        itemsTable.insert(c, item(QStringLiteral("never")));
        throw AppException(QStringLiteral("rolled back"));
    }));
    await(db->run([](Connection& c) { return itemsTable.count(c); })); // reads announce nothing either
    spinFor(30);
    EXPECT_EQ(spy.count(), 0);

    // Two statements outside a transaction are two commits.
    await(db->run([](Connection& c) {
        itemsTable.insert(c, item(QStringLiteral("s1")));
        itemsTable.insert(c, item(QStringLiteral("s2")));
    }));
    EXPECT_TRUE(spinUntil([&] { return spy.count() == 2; }));
}

TEST_F(AppDatabaseTest, DeletesAreAnnouncedWithTheTablesThatReferenceTheParent)
{
    auto db = makeDatabase();
    await(db->run([](Connection& c) { itemsTable.insert(c, item(QStringLiteral("a"))); }));
    QSignalSpy spy(db.get(), &AppDatabase::tablesChanged);

    // A DELETE without WHERE, which the engine would otherwise do in one sweep.
    await(db->run([](Connection& c) { c.execute(QStringLiteral("DELETE FROM items")); }));
    ASSERT_TRUE(spinUntil([&] { return spy.count() == 1; }));
    // One delete names three tables, so that a stream watching only parts or part_notes is also
    // told when items go.
    EXPECT_EQ(sorted(spy.takeFirst().at(0).toStringList()),
              (QStringList{QStringLiteral("items"), QStringLiteral("part_notes"), QStringLiteral("parts")}));

    // Foreign keys are not enforced: the child rows stay.
    await(db->run([](Connection& c) {
        // The part gets the real id of "b", so deleting all items leaves it pointing at nothing.
        // The count of 1 below shows that the delete did not cascade.
        const qint64 id = itemsTable.insert(c, item(QStringLiteral("b")));
        partsTable.insert(c, PartsCompanion{{}, id, QStringLiteral("child")});
        itemsTable.deleteAll(c);
    }));
    EXPECT_EQ(await(db->run([](Connection& c) { return partsTable.count(c); })), 1);

    // An update of the parent concerns only the parent.
    spinFor(20);
    // The three statements above were commits of their own. Their signals must have arrived and
    // been dropped here, or they would be counted with those of the next step.
    spy.clear();
    await(db->run([](Connection& c) {
        itemsTable.insert(c, item(QStringLiteral("c")));
        ItemsCompanion change;
        change.qty = 1;
        itemsTable.update(c, change, {});
    }));
    // The insert is signal 0 and the update, whose empty filter takes in every row, is signal 1.
    // Only the latter is examined.
    ASSERT_TRUE(spinUntil([&] { return spy.count() == 2; }));
    EXPECT_EQ(spy.at(1).at(0).toStringList(), QStringList{QStringLiteral("items")});
}

TEST_F(AppDatabaseTest, StreamDeliversNowAndAfterWritesToItsTablesOnly)
{
    auto db = makeDatabase();
    // The listed names decide which writes run the query again. A query that reads a table missing
    // from the list would not follow changes to that table.
    auto stream = db->stream<qint64>({QStringLiteral("items")}, [](Connection& c) { return itemsTable.count(c); });
    QList<qint64> seen;
    // The subscription has to be kept: listening lasts as long as this object does, and resetting
    // it below ends the deliveries.
    WatchSubscription sub = stream.listen([&](const qint64& n) { seen.append(n); });
    ASSERT_TRUE(spinUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen, QList<qint64>{0});

    await(db->run([](Connection& c) { itemsTable.insert(c, item(QStringLiteral("a"))); }));
    ASSERT_TRUE(spinUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen.last(), 1);

    // A write to a table that is not on the list. Since nothing should happen, there is no
    // condition to wait for, only a fixed pause.
    await(db->run([](Connection& c) { partsTable.insert(c, PartsCompanion{{}, qint64(1), QStringLiteral("p")}); }));
    spinFor(40);
    EXPECT_EQ(seen.size(), 2);

    sub.reset();
    await(db->run([](Connection& c) { itemsTable.insert(c, item(QStringLiteral("b"))); }));
    spinFor(40);
    EXPECT_EQ(seen.size(), 2);
}

TEST_F(AppDatabaseTest, AStreamTiedToAnOwnerStopsWithIt)
{
    auto db = makeDatabase();
    int deliveries = 0;
    auto owner = std::make_unique<QObject>();
    // Nothing is kept from this call: the owner holds the listener in place, so it goes on after
    // the temporary stream object is gone and ends when the owner is destroyed.
    db->stream<qint64>({QStringLiteral("items")}, [](Connection& c) { return itemsTable.count(c); })
        .listen(owner.get(), [&](const qint64&) { ++deliveries; });
    ASSERT_TRUE(spinUntil([&] { return deliveries == 1; }));
    await(db->run([](Connection& c) { itemsTable.insert(c, item(QStringLiteral("a"))); }));
    ASSERT_TRUE(spinUntil([&] { return deliveries == 2; }));
    owner.reset();
    await(db->run([](Connection& c) { itemsTable.insert(c, item(QStringLiteral("b"))); }));
    spinFor(40);
    EXPECT_EQ(deliveries, 2);
}

TEST_F(AppDatabaseTest, StreamCatchesUpAfterABurstOfCommitsAndEndsWithTheLatestResult)
{
    auto db = makeDatabase();
    QList<qint64> seen;
    // The sleep makes the query slow, so that commits arrive while an earlier run of it is still
    // under way.
    auto sub = db->stream<qint64>({QStringLiteral("items")}, [](Connection& c) {
                     QThread::msleep(5);
                     return itemsTable.count(c);
                 }).listen([&](const qint64& n) { seen.append(n); });
    ASSERT_TRUE(spinUntil([&] { return !seen.isEmpty(); }));
    for (int i = 0; i < 20; ++i)
        db->runBlocking([i](Connection& c) { itemsTable.insert(c, item(QStringLiteral("b%1").arg(i))); });
    // The emptiness check comes first because last() must not be called on an empty list.
    ASSERT_TRUE(spinUntil([&] { return !seen.isEmpty() && seen.last() == 20; }));
    spinFor(60);
    EXPECT_EQ(seen.last(), 20);
    EXPECT_LT(seen.size(), 22); // re-runs are coalesced, never queued one per commit behind a slow query
    // The count only grows here, so a smaller number after a larger one would mean that an
    // outdated result was delivered late.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(AppDatabaseTest, StreamReportsAQueryFailureToItsErrorHandler)
{
    auto db = makeDatabase();
    QString error;
    auto sub = db->stream<int>({QStringLiteral("items")}, [](Connection& c) {
                     return int(c.scalar(QStringLiteral("SELECT missing_column FROM items"))->toInt64());
                 }).listen([](const int&) {}, [&](std::exception_ptr e) {
        // The handler gets an exception_ptr, which says nothing about its type. Throwing it again
        // is how the type and message are recovered.
        try {
            std::rethrow_exception(e);
        } catch (const DatabaseException& d) {
            error = d.message();
        }
    });
    ASSERT_TRUE(spinUntil([&] { return !error.isEmpty(); }));
    EXPECT_TRUE(error.contains(QStringLiteral("missing_column")));
}

TEST_F(AppDatabaseTest, AFailedOpenReachesTheCallerAndALaterStatementTriesAgain)
{
    // The database below is given the same name, so its first statement finds a directory and
    // cannot open it.
    QDir(dir.path()).mkdir(QStringLiteral("blocker")); // a directory where the file should be
    auto db = makeDatabase(testSchema(), QStringLiteral("blocker"));
    EXPECT_FALSE(failureOf(db->run([](Connection& c) { return itemsTable.count(c); })).isEmpty());
    QDir(dir.path()).rmdir(QStringLiteral("blocker"));
    // The same object succeeds once the directory is gone: a failed open is not remembered, and
    // the next statement tries afresh. The new file has no rows, hence 0.
    EXPECT_EQ(await(db->run([](Connection& c) { return itemsTable.count(c); })), 0);

    AppDatabase noSchema(DatabaseOptions{path(QStringLiteral("other.sqlite")), nullptr});
    // The error is expected only if there is no application schema to fall back on, so a test
    // program that has one skips this check.
    if (!applicationSchema()) {
        EXPECT_EQ(failureOf(noSchema.run([](Connection& c) { return c.userVersion(); })),
                  QStringLiteral("The local database has no schema."));
    }
}

TEST_F(AppDatabaseTest, CloseFinishesQueuedWorkAndLaterStatementsFail)
{
    auto db = makeDatabase();
    // Not awaited before close() is called, so the work is still queued or running then. Its
    // result must arrive all the same: a row id above 0.
    auto pending = db->run([](Connection& c) {
        QThread::msleep(30);
        return itemsTable.insert(c, item(QStringLiteral("last")));
    });
    db->close();
    EXPECT_GT(await(std::move(pending)), 0);
    EXPECT_EQ(failureOf(db->run([](Connection& c) { return itemsTable.count(c); })),
              QStringLiteral("The local database is closed."));

    // A second object on the same file finds the one row, so the work finished during the close
    // was really stored.
    auto reopened = makeDatabase();
    EXPECT_EQ(reopened->runBlocking([](Connection& c) { return itemsTable.count(c); }), 1);
}

TEST_F(AppDatabaseTest, DaoMembersAreCreatedOnceAndKept)
{
    auto db = makeDatabase();
    // Opening the database object builds no DAO; the first request for one does.
    EXPECT_EQ(CountingDao::built, 0);
    CountingDao& a = db->dao<CountingDao>();
    CountingDao& b = db->dao<CountingDao>();
    // The same address, not merely an equal object: callers may keep the reference between
    // requests.
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(CountingDao::built, 1);
    EXPECT_EQ(&a.db, db.get());
}

} // namespace

#ifdef Q_OS_UNIX
#include "test_support/file_modes.h"

namespace {

// The database holds sales, customers and queued passwords: on a machine that
// several people sign in to, it and the journal files beside it are for the
// user who runs the program only, also when an older run left them open.
TEST(DatabaseFileModesTest, TheDatabaseItsJournalAndItsFolderAreTheUsersOnly)
{
    // With this mask new files would normally get 0644 and new folders 0755, so the 0600 and 0700
    // below must come from the database code and not from the settings of the machine.
    file_modes::ScopedUmask mask(022);
    QTemporaryDir dir;
    // Neither folder exists yet in the fresh temporary directory, so opening has to create both
    // levels, and both are checked.
    const QString path = dir.filePath(QStringLiteral("Documents/pos/offline.sqlite"));
    auto schema = std::make_shared<Schema>(1);
    // Run on every open, the second one below included, so it must tolerate a table that is
    // already there.
    schema->onOpenSql(QStringLiteral("CREATE TABLE IF NOT EXISTS t (x TEXT)"));
    {
        // The modes are checked inside this block because SQLite normally removes the -wal and
        // -shm files when the last connection closes. The insert comes first, since the files
        // appear with the first statement.
        AppDatabase db(DatabaseOptions{path, schema});
        awaitTask(db.run([](Connection& c) { c.execute(QStringLiteral("INSERT INTO t VALUES ('sale')")); }));
        for (const char* suffix : {"", "-wal", "-shm"})
            EXPECT_EQ(file_modes::of(path + QLatin1String(suffix)), 0600) << suffix;
        EXPECT_EQ(file_modes::of(dir.filePath(QStringLiteral("Documents/pos"))), 0700);
        EXPECT_EQ(file_modes::of(dir.filePath(QStringLiteral("Documents"))), 0700);
    }

    // An older run's files, readable by all: narrowed on the next open.
    for (const char* suffix : {"", "-wal", "-shm"})
        if (file_modes::of(path + QLatin1String(suffix)) >= 0)
            file_modes::set(path + QLatin1String(suffix), 0644);
    AppDatabase db(DatabaseOptions{path, schema});
    // Opening waits for the first statement, so this read has to come before the modes are checked
    // again.
    const QList<SqlRow> rows =
        awaitTask(db.run([](Connection& c) { return c.select(QStringLiteral("SELECT x FROM t")); }));
    ASSERT_EQ(rows.size(), 1) << "what the file held is still there";
    for (const char* suffix : {"", "-wal", "-shm"})
        EXPECT_EQ(file_modes::of(path + QLatin1String(suffix)), 0600) << suffix;
}

} // namespace
#endif
