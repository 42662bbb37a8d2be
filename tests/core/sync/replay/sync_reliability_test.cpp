// The queue replayed against a sandbox server that drops, delays and fails a
// share of the calls, by a client process that is killed at random points:
// every operation must end booked exactly once on the server, none lost, and
// no operation may be sent again after its success was recorded.

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "replay/replay_schema.h"
#include "sandbox_server/sandbox_server.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/sandbox_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdio>

namespace {

constexpr int kOperations = 200;

// Any method other than POST or DELETE is sent as GET. A failed call gives an empty object, from
// which figures read as 0 and the key list as empty, so the comparison of keys in runOnce then
// fails.
QJsonObject control(sandbox::SandboxServer& server, const char* method, const std::string& path,
                    const QJsonObject& body = {})
{
    httplib::Client client("127.0.0.1", server.port());
    client.set_keep_alive(false);
    httplib::Result r = std::string(method) == "POST"
                            ? client.Post(path, QJsonDocument(body).toJson().toStdString(), "application/json")
                            : (std::string(method) == "DELETE" ? client.Delete(path) : client.Get(path));
    if (!r)
        return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object();
}

// Kills, starts and drops are counted by the test itself; leftOpen is read from the client's
// database, and the delivery and booking figures come from the server.
struct RunFigures {
    int kills = 0;
    int starts = 0;
    int drops = 0;
    qint64 deliveries = 0;
    qint64 duplicates = 0;
    qint64 resentAfterOk = 0;
    qint64 lostAnswers = 0;
    qint64 booked = 0;
    qint64 leftOpen = 0;
    qint64 ms = 0;
};

// Only the server side of the shared fixture: the client is a process of its own.
class SyncReliability : public SandboxTest
{
protected:
    // runOnce starts a server for each seed, with a data folder of that run, so none may be
    // running beforehand.
    SyncReliability() { setup_.serverAtSetUp = false; }
    RunFigures runOnce(quint32 seed);
};

RunFigures SyncReliability::runOnce(quint32 seed)
{
    RunFigures f;
    QElapsedTimer clock;
    clock.start();
    // Each run has a folder (server data, client database, logs) of its own.
    const QString runDir = dir_.filePath(QStringLiteral("run-%1").arg(seed));
    QDir().mkpath(runDir);
        sandbox::SandboxOptions options = serverOptions();
    options.dataDir = (runDir + QStringLiteral("/sandbox")).toStdString();
    startServer(options);
    sandbox::SandboxServer& server = this->server();
    control(server, "DELETE", "/__sandbox/test-entities");
    control(server, "POST", "/__sandbox/test-entities/chaos",
            {{"seed", int(seed)}, {"reject_before", 0.08}, {"lose_after", 0.05}, {"slow_after", 0.04}, {"slow_ms", 1300}});

    // The queue: 200 operations, each with its own key.
    const QString dbPath = runDir + QStringLiteral("/client.sqlite");
    // The keys that must be found on the server at the end, no more and no fewer.
    QSet<QString> keys;
    {
        // The block closes this connection before the client process opens the same file.
        AppDatabase db(DatabaseOptions{dbPath, replaySchema()});
        QList<QueuedOperationsTableCompanion> rows;
        for (int i = 0; i < kOperations; ++i) {
            const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
            keys.insert(key);
            const QString payload = QString::fromUtf8(
                QJsonDocument(QJsonObject{{"client_key", key}, {"name", QStringLiteral("Entity %1").arg(i)}})
                    .toJson(QJsonDocument::Compact));
            // Local ids run from 1 to 200 without repeats, so no operation has to wait behind
            // another of its record.
            rows.append(QueuedOperationsTableCompanion::insert(QStringLiteral("createTestEntity"), kTestEntityType, i + 1,
                                                               std::optional<QString>(payload)));
        }
        // One transaction means one commit in place of 200, and a queue that is filled completely
        // or not at all.
        db.runBlocking([&](Connection& c) {
            c.transaction([&] {
                for (const auto& row : rows)
                    queuedOperationsTable.insert(c, row);
            });
        });
    }

    // The seed fixes the planned number of kills, 3 to 5. Where a kill or drop lands in the
    // client's work still depends on timing.
    QRandomGenerator random(seed);
    const int plannedKills = 3 + int(random.bounded(3));
    int exitCode = -1;
    // The limit of 90 seconds is checked only between client starts. When it runs out, exitCode is
    // still -1 and the check after the loop fails.
    while (clock.elapsed() < 90000) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.setStandardOutputFile(QProcess::nullDevice());
        child.start(QStringLiteral(SYNC_REPLAY_CLIENT),
                    {dbPath, QString::fromStdString(server.baseUrl()), kSecret, runDir + QStringLiteral("/logs")});
        if (!child.waitForStarted(5000))
            break;
        ++f.starts;
        const bool killThisTime = f.kills < plannedKills;
        // Between 150 and 1049 ms after the start.
        const int killAfter = 150 + int(random.bounded(900));
        QElapsedTimer life;
        life.start();
        // The first drop is armed 100 to 399 ms into the client's life, later ones 200 to 599 ms
        // apart.
        qint64 nextDrop = 100 + random.bounded(300);
        while (child.state() != QProcess::NotRunning) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            child.waitForFinished(10);
            if (life.elapsed() >= nextDrop) {
                // Arms a single drop for a coming call; f.drops counts those armed, whether or not
                // a call met them.
                server.addFault(sandbox::FaultRule::drop(1, "/test-entities"));
                ++f.drops;
                nextDrop += 200 + random.bounded(400);
            }
            // The client may have ended during the wait above. Checking the state again keeps
            // f.kills to clients that were still running, which matters because it is the upper
            // limit for resent operations below.
            if (killThisTime && life.elapsed() >= killAfter && child.state() == QProcess::Running) {
                child.kill();
                // The process must be gone before the next one opens the same database, and before
                // its exit status is read.
                child.waitForFinished(5000);
                ++f.kills;
                break;
            }
        }
        // A killed client reports a crash exit and one that gave up a nonzero code; neither
        // matches here, so the outer loop starts another on the same database.
        if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && !killThisTime) {
            exitCode = 0;
            break;
        }
        // A client that was due to be killed but finished its queue first also ends the run.
        if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0) {
            exitCode = 0;
            break;
        }
    }
    // Removes drops that were armed but not used up before the figures are fetched.
    server.clearFaults();

    const QJsonObject stats = control(server, "GET", "/__sandbox/test-entities");
    f.booked = stats.value("entities").toInteger();
    f.deliveries = stats.value("deliveries").toInteger();
    f.duplicates = stats.value("duplicates").toInteger();
    f.resentAfterOk = stats.value("resent_after_ok").toInteger();
    f.lostAnswers = stats.value("lost_answers").toInteger();
    QSet<QString> bookedKeys;
    for (const QJsonValue& k : stats.value("keys").toArray())
        bookedKeys.insert(k.toObject().value("client_key").toString());
    EXPECT_EQ(exitCode, 0) << "the client finished its queue";
    // Comparing the sets catches a lost operation as well as a key the test never queued.
    EXPECT_EQ(bookedKeys, keys) << "every operation is booked on the server, and nothing else";
    {
        AppDatabase db(DatabaseOptions{dbPath, replaySchema()});
        f.leftOpen = db.runBlocking([](Connection& c) {
            // Counts whatever is not completed, so a failed row is as wrong here as a pending or
            // processing one.
            return c.scalar(QStringLiteral("SELECT COUNT(*) FROM queued_operations_table WHERE status <> 'completed'"))
                ->toInt64();
        });
    }
    EXPECT_EQ(f.leftOpen, 0);
    // A success the client had recorded is never sent again; a resend after a
    // delivered answer can only come from a kill between the answer and its record.
    EXPECT_LE(f.resentAfterOk, f.kills);
    f.ms = clock.elapsed();
    stopServer();
    return f;
}

TEST_F(SyncReliability, EveryOperationIsBookedOnceDespiteFaultsAndKills)
{
    // A failed check in runOnce does not stop the loop; the other seeds still run, and the trace
    // tells which one failed.
    for (quint32 seed : {11u, 23u, 37u}) {
        SCOPED_TRACE(seed);
        const RunFigures f = runOnce(seed);
        std::printf("[replay] seed %u: %d operations, %lld booked, %d client starts, %d kills, %d connection drops armed, "
                    "%lld answers lost by the server, %lld deliveries, %lld duplicate deliveries (absorbed by the key), "
                    "%lld resent after a delivered success, %lld left open, %lld ms\n",
                    seed, kOperations, static_cast<long long>(f.booked), f.starts, f.kills, f.drops,
                    static_cast<long long>(f.lostAnswers), static_cast<long long>(f.deliveries),
                    static_cast<long long>(f.duplicates), static_cast<long long>(f.resentAfterOk),
                    static_cast<long long>(f.leftOpen), static_cast<long long>(f.ms));
        // Pushes the line out at once, so the figures are not held in the buffer while the next
        // seed runs.
        std::fflush(stdout);
    }
}

} // namespace
