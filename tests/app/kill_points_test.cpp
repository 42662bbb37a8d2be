// A client killed with SIGKILL in the middle of writing an offline record, or
// while a record is being replayed (the server has booked it, this computer
// has not stored the answer or marked the operation done), loses nothing and
// books nothing twice. The client is a child process (kill_point_client)
// that stops at a named statement of its database and is killed there; a
// second run on the same database and sandbox finishes the work, and the
// records are counted on both sides.

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "features/purchases/purchase_rows.h"
#include "features/schema/app_schema.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/wait.h"
#include "test_support/walk_in_customer.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct ChildRun {
    bool killed = false; // stopped at the statement and killed there
    int exitCode = -1;   // when it ended by itself
    QString statement;
};

// What this computer holds, checked for whole records.
struct LocalState {
    int sales = 0, purchases = 0, transfers = 0;
    QStringList broken; // a record without lines or operation, an operation without record
};

class KillPointsTest : public SandboxTest
{
protected:
    QString database() const { return dir_.filePath(QStringLiteral("client.sqlite")); }

    void seed()
    {
        std::unique_ptr<AppDatabase> db = app_schema::createDatabase(database());
        db->runBlocking([](Connection& c) {
            storePurchaseRows(c);
            storeWalkInCustomer(c);
        });
    }

    // The client in `mode`, killed at the `occurrence`-th statement matching `pattern` (none: runs to its end).
    ChildRun run(const QString& mode, const QString& pattern = {}, int occurrence = 1)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args{database(), QString::fromStdString(server().baseUrl()), kSecret, mode};
        if (!pattern.isEmpty())
            args << pattern << QString::number(occurrence);
        QByteArray out;
        QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] { out += child.readAllStandardOutput(); });
        child.start(QStringLiteral(KILL_POINT_CLIENT), args);
        EXPECT_TRUE(child.waitForStarted(10000));
        ChildRun result;
        // The sandbox answers on this thread: its events run while the child works.
        EXPECT_TRUE(waitUntil([&] { return child.state() == QProcess::NotRunning || out.contains("KILLPOINT"); }, 120000));
        if (out.contains("KILLPOINT") && child.state() != QProcess::NotRunning) {
            child.kill(); // SIGKILL
            EXPECT_TRUE(child.waitForFinished(10000));
            result.killed = true;
            result.statement = QString::fromUtf8(out.mid(out.indexOf("KILLPOINT")).split('\n').first());
        } else {
            result.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
        }
        return result;
    }

    // `queuedEach`: nothing was sent yet, so every record has its one create queued.
    LocalState local(bool queuedEach)
    {
        std::unique_ptr<AppDatabase> db = app_schema::createDatabase(database());
        return db->runBlocking([queuedEach](Connection& c) {
            LocalState s;
            auto count = [&c](const char* sql) { return int(c.scalar(QString::fromLatin1(sql))->toInt64()); };
            s.sales = count("SELECT COUNT(*) FROM sells_table");
            s.purchases = count("SELECT COUNT(*) FROM purchases_table");
            s.transfers = count("SELECT COUNT(*) FROM stock_transfers_table");
            struct Kind {
                const char* entity;
                const char* records;
                const char* key;
                const char* lines;
                const char* lineKey;
            };
            const Kind kinds[] = {{"Sell", "sells_table", "local_id", "sell_lines_table", "local_sell_id"},
                                  {"Purchase", "purchases_table", "id", "purchase_lines_table", "transaction_id"},
                                  {"StockTransfer", "stock_transfers_table", "local_id", "stock_transfer_lines_table",
                                   "local_stock_transfer_id"}};
            for (const Kind& k : kinds) {
                const QString records = QString::fromLatin1(k.records), key = QString::fromLatin1(k.key);
                for (const SqlRow& row : c.select(QStringLiteral("SELECT r.%1 AS id, (SELECT COUNT(*) FROM %2 l WHERE l.%3 = r.%1) AS lines, "
                                                                 "(SELECT COUNT(*) FROM queued_operations_table q WHERE q.entity_type = ? "
                                                                 "AND q.local_entity_id = r.%1) AS ops FROM %4 r")
                                                      .arg(key, QString::fromLatin1(k.lines), QString::fromLatin1(k.lineKey), records),
                                                  {QString::fromLatin1(k.entity)})) {
                    const long long ops = row.value(QStringLiteral("ops")).toInt64();
                    if (row.value(QStringLiteral("lines")).toInt64() == 0 || ops > 1 || (queuedEach && ops != 1))
                        s.broken << QStringLiteral("%1 %2: %3 lines, %4 operations")
                                        .arg(records, row.value(QStringLiteral("id")).toString(),
                                             row.value(QStringLiteral("lines")).toString(), row.value(QStringLiteral("ops")).toString());
                }
                const auto orphans = c.scalar(QStringLiteral("SELECT COUNT(*) FROM queued_operations_table q WHERE q.entity_type = ? "
                                                             "AND NOT EXISTS (SELECT 1 FROM %1 r WHERE r.%2 = q.local_entity_id)")
                                                  .arg(records, key),
                                              {QString::fromLatin1(k.entity)});
                if (orphans->toInt64() != 0)
                    s.broken << QStringLiteral("%1 operations without their record").arg(QString::fromLatin1(k.entity));
            }
            return s;
        });
    }

    long long onServer(const std::string& sql) { return serverRow(sql)->value(QStringLiteral("n")).toInteger(); }
    long long serverSales() { return onServer("SELECT COUNT(*) AS n FROM transactions WHERE type = 'sell'"); }
    long long serverPurchases() { return onServer("SELECT COUNT(*) AS n FROM purchases"); }
    long long serverTransfers() { return onServer("SELECT COUNT(*) AS n FROM stock_transfers"); }
    double serverStock(int variation, int location)
    {
        return serverRow("SELECT COALESCE(SUM(qty_available), 0) AS q FROM variation_location_details WHERE variation_id = ? "
                         "AND location_id = ?",
                         {variation, location})
            ->value(QStringLiteral("q"))
            .toDouble();
    }
};

// Killed while each record's rows are being stored (the sale's lines, the
// purchase's queued operation, the transfer's lines): what was stored before
// it is whole, the record itself is absent, and nothing is queued for it.
TEST_F(KillPointsTest, ARecordCutOffMidWriteIsWholeOrAbsent)
{
    struct Case {
        const char* name;
        const char* statement;
        int sales, purchases, transfers; // left whole
    };
    const Case cases[] = {
        {"the sale's lines", R"(^INSERT\b.*\bINTO "?sell_lines_table)", 0, 0, 0},
        {"the purchase's queued operation", R"(^INSERT\b.*\bINTO "?queued_operations_table.*'Purchase')", 1, 0, 0},
        {"the transfer's lines", R"(^INSERT\b.*\bINTO "?stock_transfer_lines_table)", 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(database() + QString::fromLatin1(suffix));
        seed();
        const ChildRun cut = run(QStringLiteral("write"), QString::fromLatin1(c.statement));
        ASSERT_TRUE(cut.killed) << "the client never reached " << c.name;
        const LocalState after = local(true);
        EXPECT_EQ(after.broken, QStringList());
        EXPECT_EQ(after.sales, c.sales);
        EXPECT_EQ(after.purchases, c.purchases);
        EXPECT_EQ(after.transfers, c.transfers);
    }
    // Started again, the client writes on the same store as if nothing had happened.
    EXPECT_EQ(run(QStringLiteral("write")).exitCode, 0);
    const LocalState whole = local(true);
    EXPECT_EQ(whole.broken, QStringList());
    EXPECT_EQ(whole.sales, 2);
    EXPECT_EQ(whole.purchases, 2);
    EXPECT_EQ(whole.transfers, 1);
}

// Killed after the server booked each record and before this computer
// stored the answer, and once more after the answer was stored but before
// the operation was marked done; started again, the replay ends with each
// record once on the server and the stock moved once.
TEST_F(KillPointsTest, AReplayKilledBetweenTheServersAnswerAndItsMarkBooksEachRecordOnce)
{
    // Only the client keeps a record from being booked twice.
    server().faults().setSaleReferenceGuard(false);
    server().faults().setPurchaseReferenceGuard(false);
    seed();
    ASSERT_EQ(run(QStringLiteral("write")).exitCode, 0);
    const long long sales = serverSales(), purchases = serverPurchases(), transfers = serverTransfers();
    const long long lastSale = onServer("SELECT COALESCE(MAX(id), 0) AS n FROM transactions");
    const double beans = serverStock(1, 1), croissantsHere = serverStock(5, 1), croissantsThere = serverStock(5, 2);

    struct Kill {
        const char* name;
        const char* statement;
        int occurrence;
        long long sales, purchases, transfers; // booked on the server when it is killed
    };
    // Oldest first: the run after a kill first finishes the record it left.
    const Kill kills[] = {
        {"the sale's answer", R"(^(INSERT|UPDATE|DELETE)\b[^(]*\bsell(s|_lines)_table)", 1, 1, 0, 0},
        {"the purchase's answer", R"(^(INSERT|UPDATE|DELETE)\b[^(]*\bpurchases?(_lines)?_table)", 1, 1, 1, 0},
        {"the transfer's mark, after the purchase's", R"(^UPDATE "?queued_operations_table.*'completed')", 2, 1, 1, 1},
    };
    for (const Kill& k : kills) {
        SCOPED_TRACE(k.name);
        const ChildRun cut = run(QStringLiteral("replay"), QString::fromLatin1(k.statement), k.occurrence);
        ASSERT_TRUE(cut.killed) << "the replay never reached " << k.name;
        EXPECT_EQ(serverSales() - sales, k.sales) << cut.statement.toStdString();
        EXPECT_EQ(serverPurchases() - purchases, k.purchases) << cut.statement.toStdString();
        EXPECT_EQ(serverTransfers() - transfers, k.transfers) << cut.statement.toStdString();
    }
    EXPECT_EQ(run(QStringLiteral("replay")).exitCode, 0);

    EXPECT_EQ(serverSales() - sales, 1);
    EXPECT_EQ(serverPurchases() - purchases, 1);
    EXPECT_EQ(serverTransfers() - transfers, 1);
    // Each record moved the stock once: the sale's two pieces are in its lines
    // and out of the stock, the purchase's five in it.
    EXPECT_DOUBLE_EQ(serverRow("SELECT COALESCE(SUM(l.quantity), 0) AS q FROM transaction_sell_lines l JOIN transactions t "
                               "ON t.id = l.transaction_id WHERE t.type = 'sell' AND l.variation_id = 1 AND t.id > ?",
                               {lastSale})
                         ->value(QStringLiteral("q"))
                         .toDouble(),
                     2);
    EXPECT_DOUBLE_EQ(serverStock(1, 1), beans + 5 - 2);
    EXPECT_DOUBLE_EQ(serverStock(5, 1), croissantsHere - 3);
    EXPECT_DOUBLE_EQ(serverStock(5, 2), croissantsThere + 3);
    const LocalState after = local(false);
    EXPECT_EQ(after.broken, QStringList());
    EXPECT_EQ(after.sales, 1);
    EXPECT_EQ(after.purchases, 1);
    EXPECT_EQ(after.transfers, 1);
}

} // namespace
