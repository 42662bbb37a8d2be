// Thirty purchases saved offline are replayed against a sandbox that loses
// answers after booking (connection cut, answer late past the client's
// time-out, half an answer), fails with 5xx and refuses or cuts the look-up
// by which a replay asks whether a purchase is booked, while the client
// process is killed three times. The server's own reference guard is off:
// only the client keeps a purchase from being booked twice. Every purchase
// must end on the server once with all its lines, and the stock here must
// equal the sandbox's.

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "features/purchases/repositories/purchase_repository.h"
#include "features/schema/app_schema.h"
#include "purchase_rows.h"
#include "sandbox_server/fault_switches.h"
#include "sandbox_server/sandbox_server.h"
#include "test_support/sandbox_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr int kPurchases = 30;
constexpr int kKills = 3;

// What the test remembers of each purchase saved offline: the reference the server stores as
// local_id, the id of the row here and the number of lines. After the replay it is compared with
// both databases.
struct Expected {
    QString reference;
    qint64 id = 0;
    int lines = 0;
};

class PurchaseReliability : public SandboxTest
{
protected:
    // The test starts the server itself, with its own data folder, so the fixture must not start
    // one first.
    PurchaseReliability() { setup_.serverAtSetUp = false; }

    // Cycles through six kinds of fault, so n = 0 to 5 brings each up once and n = 6 starts over.
    // Four hit the POST that books a purchase, two hit the GET that looks it up.
    static sandbox::FaultRule fault(int n)
    {
        switch (n % 6) {
        case 0: return sandbox::FaultRule::dropAfterRead(1, "/purchases").onlyFor("POST");
        // The delay has to stay longer than the replay client's time-out; a shorter one would lose
        // no answer.
        case 1: return sandbox::FaultRule::slowAfterRead(1600, 1, "/purchases").onlyFor("POST");
        case 2: return sandbox::FaultRule::fail(503, 1, "/purchases").onlyFor("POST");
        case 3: return sandbox::FaultRule::malformed(1, "/purchases").onlyFor("GET");
        case 4: return sandbox::FaultRule::malformed(1, "/purchases").onlyFor("POST");
        default: return sandbox::FaultRule::fail(500, 1, "/purchases").onlyFor("GET");
        }
    }

    // The sandbox makes its purchase tables with the first purchase call.
    long long booked()
    {
        // Counting in a table that does not exist yet would be an error, so before the first
        // purchase call the answer is 0.
        if (!serverRow("SELECT 1 AS x FROM sqlite_master WHERE name = 'purchases'"))
            return 0;
        return serverRow("SELECT COUNT(*) AS n FROM purchases WHERE local_id IS NOT NULL")->value("n").toInteger();
    }
    double serverStock(qint64 variation)
    {
        return serverRow("SELECT COALESCE(SUM(qty_available), 0) AS q FROM variation_location_details WHERE variation_id = ? "
                         "AND location_id = 1",
                         {variation})
            ->value("q")
            .toDouble();
    }
};

TEST_F(PurchaseReliability, EveryOfflinePurchaseIsBookedOnceAndTheStockAgreesDespiteLostAnswersAndKills)
{
    QElapsedTimer clock;
    clock.start();
    // With a fixed seed the saved quantities are the same on every run. The later draws depend on
    // timing, so kills and faults fall differently.
    QRandomGenerator random(20261216);
    const QString runDir = dir_.filePath(QStringLiteral("run"));
    QDir().mkpath(runDir);
    sandbox::SandboxOptions options = serverOptions();
    options.dataDir = (runDir + QStringLiteral("/sandbox")).toStdString();
    startServer(options);
    server().faults().setPurchaseReferenceGuard(false);

    QList<Expected> expected;
    {
        // The block ends by destroying the repository and then the database, so this process has
        // let go of the file before the first client opens it.
        std::unique_ptr<AppDatabase> db = app_schema::createDatabase(runDir + QStringLiteral("/client.sqlite"));
        db->runBlocking([](Connection& c) { storePurchaseRows(c); });
        PurchaseRepositoryContext context;
        context.signedInUser = [] { return std::optional(std::make_pair(qint64(1), qint64(1))); };
        PurchaseRepository repository(*db, context);
        for (int n = 0; n < kPurchases; ++n) {
            QList<PurchaseLineInput> lines{purchaseLine(1, 1, 1 + random.bounded(5), 11.0)};
            // Even n adds a second line of 1 to 3 dozens, so 15 purchases have two lines and 15
            // have one.
            if (n % 2 == 0) {
                PurchaseLineInput dozens = purchaseLine(3, 5, 1 + random.bounded(3), 18.0);
                dozens.subUnitId = 4;
                lines.append(dozens);
            }
            const PurchaseCreateModel m = purchaseModel(lines);
            const QJsonObject saved = awaitTask(repository.createPurchase(m));
            expected.append({*m.localId, qint64(saved.value("localIntId").toDouble()), int(lines.size())});
        }
    }

    int starts = 0, kills = 0, faults = 0, exitCode = -1;
    // The first kill waits for 3 to 8 booked purchases, so the client dies with part of its queue
    // sent.
    long long killAt = 3 + random.bounded(6);
    int armFaultAt = -1; // the request count at which the next fault is armed; -1 none
    // Allows 13 starts: three clients to be killed and ten more that may give up with an error. A
    // clean exit ends the loop.
    while (starts < kKills + 10 && exitCode != 0) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.setStandardOutputFile(QProcess::nullDevice());
        // Each start gets the same database file, so a new client goes on from what the killed one
        // had stored.
        child.start(QStringLiteral(REPLAY_CLIENT),
                    QStringList{runDir + QStringLiteral("/client.sqlite"), QString::fromStdString(server().baseUrl()), kSecret,
                                runDir + QStringLiteral("/logs")});
        ASSERT_TRUE(child.waitForStarted(5000));
        ++starts;
        QElapsedTimer life;
        life.start();
        std::optional<qint64> killTime;
        while (child.state() != QProcess::NotRunning) {
            child.waitForFinished(5);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const int served = server().stats().totalRequests();
            // A new fault is planned only when the last one is used up. With 10 requests served it
            // is armed once the count reaches a number from 11 to 14.
            if (server().faults().rules().empty()) {
                if (armFaultAt < 0) {
                    armFaultAt = served + 1 + int(random.bounded(4));
                } else if (served >= armFaultAt) {
                    server().addFault(fault(faults++));
                    armFaultAt = -1;
                }
            }
            // The kill comes up to 39 ms after the threshold is seen, so it can land between the
            // booking on the server and the client's note of it.
            if (kills < kKills && !killTime && booked() >= killAt)
                killTime = life.elapsed() + random.bounded(40);
            if (killTime && life.elapsed() >= *killTime && child.state() == QProcess::Running) {
                child.kill();
                child.waitForFinished(5000);
                ++kills;
                // Counts on from what is booked now. At the largest draws the thresholds are about
                // 8, 17 and 26, so three kills fit into 30 purchases.
                killAt = booked() + 4 + random.bounded(6);
                break;
            }
        }
        // A killed client does not end with NormalExit, so exitCode stays -1 and another client is
        // started.
        if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
            exitCode = 0;
    }
    server().clearFaults();

    EXPECT_EQ(exitCode, 0) << "the client finished its queue";
    EXPECT_EQ(kills, kKills);
    EXPECT_GE(faults, 6) << "every kind of fault came up";
    EXPECT_EQ(booked(), kPurchases) << "none booked twice, none missing";
    std::unique_ptr<AppDatabase> db = app_schema::createDatabase(runDir + QStringLiteral("/client.sqlite"));
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.reference.toStdString());
        const auto row = serverRow("SELECT id, (SELECT COUNT(*) FROM purchase_lines l WHERE l.transaction_id = p.id) AS lines "
                                   "FROM purchases p WHERE local_id = ?",
                                   {e.reference.toStdString()});
        ASSERT_TRUE(row);
        EXPECT_EQ(row->value("lines").toInteger(), e.lines);
        // Only a row no longer waiting to be sent matches, and its server_id must be the id under
        // which the server booked this reference.
        const qint64 local = db->runBlocking([id = e.id](Connection& c) {
            return c.scalar(QStringLiteral("SELECT server_id FROM purchases_table WHERE id = ? AND needs_sync = 0"), {id})->toInt64();
        });
        EXPECT_EQ(local, row->value("id").toInteger());
    }
    // Variation 1 is bought in single pieces and variation 5 in dozens, so both ways of counting
    // stock are compared.
    for (const qint64 variation : {1, 5})
        EXPECT_DOUBLE_EQ(db->runBlocking([variation](Connection& c) { return localStock(c, variation, 1); }), serverStock(variation))
            << "variation " << variation;
    std::printf("[purchases replay] %d purchases, %lld booked, %d client starts, %d kills, %d faults armed, %lld ms\n",
                kPurchases, booked(), starts, kills, faults, static_cast<long long>(clock.elapsed()));
    std::fflush(stdout);
    stopServer();
}

} // namespace
