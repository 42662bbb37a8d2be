// A process killed in the middle of a large write transaction leaves a file
// that opens cleanly and holds none of that transaction.

#include "db_test_support.h"

#include <QProcess>
#include <QThread>

#include <csignal>
#include <cstdio>

namespace {

const char* const kChildEnv = "POS_DB_CRASH_CHILD_FILE";

// Run as a child process by the test below: commits one row, then writes
// rows inside one transaction until it is killed.
TEST(DatabaseCrashChild, WritesUntilKilled)
{
    const QString file = qEnvironmentVariable(kChildEnv);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the child of DatabaseCrash.KilledWriterLeavesNoPartOfItsTransaction";
    AppDatabase db(DatabaseOptions{file, testSchema()});
    db.runBlocking([](Connection& c) { itemsTable.insert(c, item(QStringLiteral("committed"))); });
    db.runBlocking([](Connection& c) {
        c.transaction([&] {
            for (int i = 0;; ++i) {
                ItemsCompanion comp = item(QStringLiteral("uncommitted-%1").arg(i));
                comp.note = QString(200, QLatin1Char('x'));
                itemsTable.insert(c, comp);
                if (i == 20000) {
                    std::printf("WRITING\n");
                    std::fflush(stdout);
                }
                if (i > 20000)
                    QThread::usleep(50);
            }
        });
    });
}

TEST(DatabaseCrash, KilledWriterLeavesNoPartOfItsTransaction)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("crash.sqlite"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildEnv), file);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DatabaseCrashChild.*")});
    ASSERT_TRUE(child.waitForStarted(5000));
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // The bound only ends a child that hangs: under the sanitizers on a busy
    // machine its 20,000 rows take well over 20 s.
    while (!out.contains("WRITING") && clock.elapsed() < 180000 && child.state() == QProcess::Running) {
        child.waitForReadyRead(100);
        out += child.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("WRITING")) << out.toStdString();
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(5000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    AppDatabase db(DatabaseOptions{file, testSchema()});
    EXPECT_EQ(db.runBlocking([](Connection& c) { return c.scalar(QStringLiteral("PRAGMA integrity_check"))->toString(); }),
              QStringLiteral("ok"));
    const QList<ItemRow> rows = db.runBlocking([](Connection& c) { return itemsTable.select(c); });
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].name, QStringLiteral("committed"));
    // Still writable afterwards.
    EXPECT_GT(db.runBlocking([](Connection& c) { return itemsTable.insert(c, item(QStringLiteral("after"))); }), 0);
}

} // namespace
