// Fifty sales made offline are replayed against a sandbox server that loses
// answers after booking the sale (connection cut, answer late past the
// client's time-out, half an answer), fails with 5xx and cuts connections,
// and cuts, refuses or holds back its answer to the look-up by which a
// replay asks whether a sale is booked already, while the client process is
// killed at random points of the replay. The server's own reference guard is
// off: only the client keeps a sale from being booked twice. Every sale must
// end on the server exactly once, with all its lines and payments, and none
// may be left unsynced here. Then: a client killed while it sends the last
// sale leaves it to the next start, which sends it without anyone asking;
// and a till killed within a few milliseconds of the pay click books each
// cart once and never brings a stored sale's cart back.

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "features/contacts/database/customers_table.h"
#include "core/http/api_client.h"
#include "features/pos/repositories/cash_register_totals.h"
#include "features/pos/repositories/pos_repository.h"
#include "features/products/database/products_table.h"
#include "features/products/database/variation_location_details_table.h"
#include "features/products/database/variations_table.h"
#include "features/schema/app_schema.h"
#include "features/sell/service/sell_service.h"
#include "sandbox_server/fault_switches.h"
#include "sandbox_server/sandbox_server.h"
#include "test_support/sandbox_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

constexpr int kSales = 50;
constexpr int kKills = 3;

// The sandbox's products at location 1 as the downloads leave them here:
// product id, variation id, price with tax.
struct Item {
    int productId;
    int variationId;
    double price;
};
constexpr Item kItems[] = {{1, 1, 16.05}, {3, 5, 1.61}, {4, 6, 42.8}};

struct ExpectedSale {
    QString reference;
    qint64 localId = 0;
    int lines = 0;
    double paid = 0;
};

struct Figures {
    int starts = 0;
    int kills = 0;
    int faults = 0;
    qint64 ms = 0;
};

QString fourDecimals(double v) { return QString::number(v, 'f', 4); }

class SellReliability : public SandboxTest
{
protected:
    SellReliability() { setup_.serverAtSetUp = false; }

    void seedLocalStore(AppDatabase& db)
    {
        db.runBlocking([](Connection& c) {
            for (const auto& [id, name, isDefault] :
                 {std::tuple{1, "Walk-In Customer", true}, std::tuple{2, "Jamie Rivera", false}}) {
                CustomersTableCompanion customer;
                customer.serverId = std::optional<qint64>(id);
                customer.name = QString::fromLatin1(name);
                customer.type = QStringLiteral("customer");
                customer.isDefault = isDefault;
                customer.isSynced = true;
                customersTable.insert(c, customer);
            }
            for (const Item& item : kItems) {
                ProductsTableCompanion p;
                p.serverId = std::optional<qint64>(item.productId);
                p.name = QStringLiteral("Product %1").arg(item.productId);
                p.sku = QStringLiteral("SKU%1").arg(item.productId);
                p.type = QStringLiteral("single");
                p.enableStock = true;
                p.businessId = qint64(1);
                p.isInactive = false;
                p.notForSelling = false;
                p.isSynced = true;
                p.needsSync = false;
                const qint64 local = productsTable.insert(c, p);
                VariationsCompanion v;
                v.serverId = std::optional<qint64>(item.variationId);
                v.productLocalId = local;
                v.productServerId = std::optional<qint64>(item.productId);
                v.name = QStringLiteral("DUMMY");
                v.sellPriceIncTax = std::optional<double>(item.price);
                variationsTable.insert(c, v);
                VariationLocationDetailsTableCompanion s;
                s.productId = item.productId;
                s.productLocalId = local;
                s.productVariationId = qint64(item.productId);
                s.variationServerId = std::optional<qint64>(item.variationId);
                s.locationId = qint64(1);
                s.qtyAvailable = 100000.0;
                variationLocationDetailsTable.insert(c, s);
            }
        });
    }

    // A sale as the point of sale sends it: one to three lines, paid in one
    // or two payments (some only in part).
    static QJsonObject payload(QRandomGenerator& random, int n, int& lines, double& paid)
    {
        QJsonArray products;
        double total = 0;
        lines = 1 + int(random.bounded(3));
        for (int i = 0; i < lines; ++i) {
            const Item& item = kItems[(n + i) % 3];
            const int quantity = 1 + int(random.bounded(4));
            total += quantity * item.price;
            products.append(QJsonObject{{"product_id", item.productId}, {"variation_id", item.variationId},
                                        {"quantity", quantity}, {"unit_price", fourDecimals(item.price)},
                                        {"unit_price_inc_tax", fourDecimals(item.price)}});
        }
        QJsonArray payments;
        if (n % 5 == 0) { // a part paid now, the rest owed
            paid = std::round(total * 50) / 100;
            payments.append(QJsonObject{{"amount", fourDecimals(paid)}, {"method", "cash"}});
        } else if (n % 2 == 0) { // card and cash
            const double card = std::floor(total / 2);
            paid = total;
            payments.append(QJsonObject{{"amount", fourDecimals(card)}, {"method", "card"}});
            payments.append(QJsonObject{{"amount", fourDecimals(total - card)}, {"method", "cash"}});
        } else {
            paid = total;
            payments.append(QJsonObject{{"amount", fourDecimals(total)}, {"method", "cash"}});
        }
        return QJsonObject{{"location_id", 1}, {"contact_id", 1 + n % 2}, {"status", "final"},
                           {"final_total", fourDecimals(total)}, {"products", products}, {"payments", payments}};
    }

    // One fault on the sale calls, in turn: the answer lost after the booking
    // (cut, late past the client's time-out, cut in half), a 5xx, a cut
    // connection before anything was read; and on the look-up of a sale's
    // reference, a cut body, a refusal and an answer past the time-out.
    static sandbox::FaultRule fault(int n)
    {
        switch (n % 9) {
        case 0: return sandbox::FaultRule::dropAfterRead(1, "/sell");
        case 1: return sandbox::FaultRule::slowAfterRead(1600, 1, "/sell");
        case 2: return sandbox::FaultRule::fail(503, 1, "/sell");
        case 3: return sandbox::FaultRule::malformed(1, "/new_sell");
        case 4: return sandbox::FaultRule::malformed(1, "/sell");
        case 5: return sandbox::FaultRule::fail(403, 1, "/new_sell");
        case 6: return sandbox::FaultRule::fail(500, 1, "/sell");
        case 7: return sandbox::FaultRule::slowAfterRead(1600, 1, "/new_sell");
        default: return sandbox::FaultRule::drop(1, "/sell");
        }
    }

    // The client process on the database file of `runDir`, in `mode`.
    // `readOutput`: its standard output is kept for the test to read.
    void startClient(QProcess& child, const QString& runDir, const QStringList& mode, bool readOutput = false)
    {
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (!readOutput)
            child.setStandardOutputFile(QProcess::nullDevice());
        child.start(QStringLiteral(SELL_REPLAY_CLIENT),
                    QStringList{runDir + QStringLiteral("/client.sqlite"), QString::fromStdString(server().baseUrl()), kSecret,
                                runDir + QStringLiteral("/logs")}
                        + mode);
        ASSERT_TRUE(child.waitForStarted(5000));
    }

    // Waits for the client's end (at most `ms`); its exit code, or -1.
    static int finish(QProcess& child, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (child.state() != QProcess::NotRunning && clock.elapsed() < ms) {
            child.waitForFinished(5);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(5000);
            return -1;
        }
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    }

    QString startRun(const char* name)
    {
        const QString runDir = dir_.filePath(QString::fromLatin1(name));
        QDir().mkpath(runDir);
        sandbox::SandboxOptions options = serverOptions();
        options.dataDir = (runDir + QStringLiteral("/sandbox")).toStdString();
        startServer(options);
        server().faults().setSaleReferenceGuard(false);
        return runDir;
    }

    // Sales made offline through the point of sale's own path, in a fresh
    // client database of `runDir`.
    QList<ExpectedSale> offlineSales(const QString& runDir, QRandomGenerator& random, int count)
    {
        QList<ExpectedSale> expected;
        std::unique_ptr<AppDatabase> db = app_schema::createDatabase(runDir + QStringLiteral("/client.sqlite"));
        seedLocalStore(*db);
        ApiClient unused{ApiClientOptions{}};
        SellService service(unused);
        NoCashRegisterTotals registers;
        PosRepository repository(service, *db, registers, PosRepositoryContext{});
        for (int n = 0; n < count; ++n) {
            ExpectedSale e;
            const QJsonObject sale = payload(random, n, e.lines, e.paid);
            const SellDetailsModel stored = awaitTask(repository.createSell(SaleRequest::fromPayload(sale)));
            EXPECT_LT(stored.id, 0);
            e.localId = -stored.id;
            e.reference = db->runBlocking([localId = e.localId](Connection& c) {
                const QString text =
                    c.scalar(QStringLiteral("SELECT payload FROM queued_operations_table WHERE local_entity_id = ?"), {localId})
                        ->toString();
                return QJsonDocument::fromJson(text.toUtf8()).object().value("terminal_invoice_no").toString();
            });
            EXPECT_TRUE(e.reference.startsWith("OFFLINE-"));
            expected.append(e);
        }
        return expected;
    }

    // Every expected sale once on the server with its lines and payments, and
    // once here as that sale; nothing left to send; no line or payment here
    // pointing at a sale row that is gone.
    void expectEverySaleOnceEverywhere(const QString& runDir, const QList<ExpectedSale>& expected)
    {
        std::unique_ptr<AppDatabase> db = app_schema::createDatabase(runDir + QStringLiteral("/client.sqlite"));
        for (const ExpectedSale& e : expected) {
            SCOPED_TRACE(e.reference.toStdString());
            const auto booked = serverRow("SELECT id, invoice_no, (SELECT COUNT(*) FROM transaction_sell_lines l WHERE "
                                          "l.transaction_id = t.id) AS lines, (SELECT COALESCE(SUM(amount), 0) FROM "
                                          "transaction_payments p WHERE p.transaction_id = t.id) AS paid, (SELECT COUNT(*) "
                                          "FROM transactions d WHERE d.terminal_invoice_no = t.terminal_invoice_no) AS copies "
                                          "FROM transactions t WHERE terminal_invoice_no = ?",
                                          {e.reference.toStdString()});
            ASSERT_TRUE(booked);
            EXPECT_EQ(booked->value("copies").toInteger(), 1);
            EXPECT_EQ(booked->value("lines").toInteger(), e.lines);
            EXPECT_NEAR(booked->value("paid").toDouble(), e.paid, 0.0001);
            const auto local = db->runBlocking([localId = e.localId](Connection& c) {
                return c.select(QStringLiteral("SELECT server_id, invoice_no, is_synced, needs_sync FROM sells_table WHERE local_id = ?"),
                                {localId});
            });
            ASSERT_EQ(local.size(), 1);
            EXPECT_EQ(local[0].value("server_id").toInt64(), booked->value("id").toInteger());
            EXPECT_EQ(local[0].value("invoice_no").toString(), booked->value("invoice_no").toString());
            EXPECT_EQ(local[0].value("is_synced").toInt64(), 1);
            EXPECT_EQ(local[0].value("needs_sync").toInt64(), 0);
        }
        expectNothingLeftAndNoOrphans(*db);
    }

    static void expectNothingLeftAndNoOrphans(AppDatabase& db)
    {
        const qint64 open = db.runBlocking([](Connection& c) {
            return c.scalar(QStringLiteral("SELECT COUNT(*) FROM queued_operations_table WHERE status <> 'completed'"))->toInt64();
        });
        EXPECT_EQ(open, 0);
        const qsizetype orphans =
            db.runBlocking([](Connection& c) { return c.select(QStringLiteral("PRAGMA foreign_key_check")).size(); });
        EXPECT_EQ(orphans, 0);
    }

    long long bookedSales()
    {
        return serverRow("SELECT COUNT(*) AS n FROM transactions WHERE terminal_invoice_no LIKE 'OFFLINE-%'")
            ->value("n")
            .toInteger();
    }
};

TEST_F(SellReliability, EveryOfflineSaleEndsOnTheServerOnceDespiteLostAnswersAndKills)
{
    QElapsedTimer clock;
    clock.start();
    Figures f;
    const quint32 seed = 20260315;
    QRandomGenerator random(seed);
    const QString runDir = startRun("run");
    const QList<ExpectedSale> expected = offlineSales(runDir, random, kSales);
    ASSERT_EQ(expected.size(), kSales);

    // The replay: the client is started again after each kill; the kills fall
    // at random points between bookings, the faults (one kind after the
    // other) after a random few requests served cleanly. Counted in requests,
    // not in time, so that a slow build meets the same mix of faults as a
    // fast one and still gets through.
    int exitCode = -1;
    long long killAt = 3 + random.bounded(8);
    int armFaultAt = -1; // the request count at which the next fault is armed; -1 none
    int armedAt = 0;
    constexpr int kFaultPatience = 12;
    while (f.starts < kKills + 10 && exitCode != 0) {
        QProcess child;
        startClient(child, runDir, {});
        ++f.starts;
        QElapsedTimer life;
        life.start();
        std::optional<qint64> killTime;
        while (child.state() != QProcess::NotRunning) {
            child.waitForFinished(5);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // A fault waits for the sale calls most of the time.
            const int served = server().stats().totalRequests();
            if (server().faults().rules().empty()) {
                if (armFaultAt < 0) {
                    armFaultAt = served + 1 + int(random.bounded(4));
                } else if (served >= armFaultAt) {
                    server().addFault(fault(f.faults++));
                    armedAt = served;
                    armFaultAt = -1;
                }
            } else if (served - armedAt > kFaultPatience) {
                // A look-up fault waits for a look-up that may not come (no
                // attempt left in doubt): the next kind gets its turn.
                server().clearFaults();
            }
            if (f.kills < kKills && !killTime && bookedSales() >= killAt)
                killTime = life.elapsed() + random.bounded(40); // somewhere in the next call or store
            if (killTime && life.elapsed() >= *killTime && child.state() == QProcess::Running) {
                child.kill();
                child.waitForFinished(5000);
                ++f.kills;
                killAt = bookedSales() + 4 + random.bounded(8);
                break;
            }
        }
        if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
            exitCode = 0;
    }
    server().clearFaults();
    f.ms = clock.elapsed();

    EXPECT_EQ(exitCode, 0) << "the client finished its queue";
    EXPECT_EQ(f.kills, kKills);
    EXPECT_GE(f.faults, 12) << "the kinds of fault came up in turn";
    EXPECT_EQ(bookedSales(), kSales) << "no sale booked twice, none missing";
    expectEverySaleOnceEverywhere(runDir, expected);
    std::printf("[sales replay] %d sales, %lld booked, %d client starts, %d kills, %d faults armed, %lld ms\n", kSales,
                bookedSales(), f.starts, f.kills, f.faults, static_cast<long long>(f.ms));
    std::fflush(stdout);
    stopServer();
}

// The client is killed while it sends the last unsent sale, after the server
// booked it and before the answer came: the operation is left "processing".
// Started again, nobody asks for a sync; its own start-up task must find the
// operation of a process that ended, send it again, and adopt the booked sale.
TEST_F(SellReliability, ASaleLeftBeingSentByAKilledClientIsSentAgainAtTheNextStart)
{
    QRandomGenerator random(20260316);
    const QString runDir = startRun("stuck");
    const QList<ExpectedSale> expected = offlineSales(runDir, random, 2);
    ASSERT_EQ(expected.size(), 2);
    // Each post is booked and answered 0.8 s later, within the client's time-out.
    server().addFault(sandbox::FaultRule::slowAfterRead(800, 2, "/sell").onlyFor("POST"));
    {
        QProcess child;
        startClient(child, runDir, {});
        QElapsedTimer clock;
        clock.start();
        while (child.state() != QProcess::NotRunning && bookedSales() < 2 && clock.elapsed() < 30000) {
            child.waitForFinished(5);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        ASSERT_EQ(child.state(), QProcess::Running) << "killed while the last sale waits for its answer";
        child.kill();
        child.waitForFinished(5000);
    }
    server().clearFaults();
    server().faults().setSaleReferenceGuard(false);
    {
        std::unique_ptr<AppDatabase> db = app_schema::createDatabase(runDir + QStringLiteral("/client.sqlite"));
        const QString left = db->runBlocking([localId = expected.last().localId](Connection& c) {
            return c.scalar(QStringLiteral("SELECT status FROM queued_operations_table WHERE local_entity_id = ?"), {localId})
                ->toString();
        });
        ASSERT_EQ(left, QueuedOperation::kStatusProcessing);
    }
    QProcess again;
    startClient(again, runDir, {QStringLiteral("service")});
    EXPECT_EQ(finish(again, 40000), 0) << "the start-up task sent what the killed client left";
    EXPECT_EQ(bookedSales(), 2);
    expectEverySaleOnceEverywhere(runDir, expected);
    stopServer();
}

// A till is killed at a random moment within a few milliseconds of the pay
// click of each cart: before the sale is recorded, while its post is on its
// way, after the server booked it, after it was stored here. Started again,
// the till keeps a sale left on its way, and a cart it restores the cashier
// rings again. Each cart ends as one sale on the server and one here, and a
// cart whose sale was stored never comes back.
TEST_F(SellReliability, ACartPaidAroundAKillIsBookedOnceAndNeverComesBack)
{
    constexpr int kCarts = 12;
    QRandomGenerator random(20260317);
    const QString runDir = startRun("till");
    {
        std::unique_ptr<AppDatabase> db = app_schema::createDatabase(runDir + QStringLiteral("/client.sqlite"));
        seedLocalStore(*db);
    }
    int restored = 0;
    int kills = 0;
    auto ring = [&](int cart, bool kill) {
        QProcess child;
        startClient(child, runDir, {QStringLiteral("till"), QString::number(cart)}, true);
        QElapsedTimer clock;
        clock.start();
        std::optional<qint64> killTime;
        QByteArray out;
        while (child.state() != QProcess::NotRunning && clock.elapsed() < 60000) {
            child.waitForReadyRead(5);
            out += child.readAllStandardOutput();
            if (kill && !killTime && out.contains(QByteArray("pay ") + QByteArray::number(cart) + '\n'))
                killTime = clock.elapsed() + random.bounded(50);
            if (killTime && clock.elapsed() >= *killTime) {
                if (child.state() == QProcess::Running)
                    ++kills;
                child.kill();
                break;
            }
        }
        child.waitForFinished(10000);
        out += child.readAllStandardOutput();
        restored += int(out.count("restored "));
        return killTime ? 0 : (child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1);
    };
    for (int cart = 1; cart <= kCarts; ++cart)
        ring(cart, true);
    EXPECT_EQ(ring(0, false), 0) << "the last start sent everything left";
    EXPECT_EQ(kills, kCarts);

    std::unique_ptr<AppDatabase> db = app_schema::createDatabase(runDir + QStringLiteral("/client.sqlite"));
    for (int cart = 1; cart <= kCarts; ++cart) {
        SCOPED_TRACE(cart);
        const std::string note = "cart-" + std::to_string(cart);
        const auto booked = serverRow("SELECT COUNT(*) AS n, MIN(id) AS id FROM transactions WHERE additional_notes = ?", {note});
        ASSERT_TRUE(booked);
        EXPECT_EQ(booked->value("n").toInteger(), 1) << "booked once";
        const qint64 here = db->runBlocking([id = booked->value("id").toInteger()](Connection& c) {
            return c.scalar(QStringLiteral("SELECT COUNT(*) FROM sells_table WHERE server_id = ? AND is_synced = 1"), {id})
                ->toInt64();
        });
        EXPECT_EQ(here, 1) << "stored here once, as the server's sale";
    }
    const qint64 rows = db->runBlocking(
        [](Connection& c) { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM sells_table"))->toInt64(); });
    EXPECT_EQ(rows, kCarts);
    const qint64 leftovers = db->runBlocking([](Connection& c) {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM app_settings WHERE key = 'pos_autosave_cart' OR key LIKE "
                                       "'pos_sale_in_flight:%'"))
            ->toInt64();
    });
    EXPECT_EQ(leftovers, 0);
    expectNothingLeftAndNoOrphans(*db);
    std::printf("[till kills] %d carts, %d kills, %d carts restored and rung again\n", kCarts, kills, restored);
    std::fflush(stdout);
    stopServer();
}

} // namespace
