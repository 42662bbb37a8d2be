// Fifty sales made offline are replayed against a sandbox server that loses
// answers after booking the sale (connection cut, answer late past the
// client's time-out, half an answer), fails with 5xx and cuts connections,
// while the client process is killed at random points of the replay. The
// server's own reference guard is off: only the client keeps a sale from
// being booked twice. Every sale must end on the server exactly once, with
// all its lines and payments, and none may be left unsynced here.

#include "core/database/app_database.h"
#include "core/database/connection.h"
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
    // connection before anything was read.
    static sandbox::FaultRule fault(int n)
    {
        switch (n % 6) {
        case 0: return sandbox::FaultRule::dropAfterRead(1, "/sell");
        case 1: return sandbox::FaultRule::slowAfterRead(1600, 1, "/sell");
        case 2: return sandbox::FaultRule::fail(503, 1, "/sell");
        case 3: return sandbox::FaultRule::malformed(1, "/sell");
        case 4: return sandbox::FaultRule::fail(500, 1, "/sell");
        default: return sandbox::FaultRule::drop(1, "/sell");
        }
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
    const QString runDir = dir_.filePath(QStringLiteral("run"));
    QDir().mkpath(runDir);
    sandbox::SandboxOptions options = serverOptions();
    options.dataDir = (runDir + QStringLiteral("/sandbox")).toStdString();
    startServer(options);
    server().faults().setSaleReferenceGuard(false);

    // The sales, made offline through the point of sale's own path.
    const QString dbPath = runDir + QStringLiteral("/client.sqlite");
    QList<ExpectedSale> expected;
    {
        std::unique_ptr<AppDatabase> db = app_schema::createDatabase(dbPath);
        seedLocalStore(*db);
        ApiClient unused{ApiClientOptions{}};
        SellService service(unused);
        NoCashRegisterTotals registers;
        PosRepository repository(service, *db, registers, PosRepositoryContext{});
        for (int n = 0; n < kSales; ++n) {
            ExpectedSale e;
            const QJsonObject sale = payload(random, n, e.lines, e.paid);
            const SellDetailsModel stored = awaitTask(repository.createSell(sale));
            ASSERT_LT(stored.id, 0);
            e.localId = -stored.id;
            e.reference = db->runBlocking([localId = e.localId](Connection& c) {
                const QString text =
                    c.scalar(QStringLiteral("SELECT payload FROM queued_operations_table WHERE local_entity_id = ?"), {localId})
                        ->toString();
                return QJsonDocument::fromJson(text.toUtf8()).object().value("terminal_invoice_no").toString();
            });
            ASSERT_TRUE(e.reference.startsWith("OFFLINE-"));
            expected.append(e);
        }
    }

    // The replay: the client is started again after each kill; the kills fall
    // at random points between bookings, the faults (one kind after the
    // other) after a random few requests served cleanly. Counted in requests,
    // not in time, so that a slow build meets the same mix of faults as a
    // fast one and still gets through.
    int exitCode = -1;
    long long killAt = 3 + random.bounded(8);
    std::optional<int> armFaultAt;
    while (f.starts < kKills + 10 && exitCode != 0) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.setStandardOutputFile(QProcess::nullDevice());
        child.start(QStringLiteral(SELL_REPLAY_CLIENT),
                    {dbPath, QString::fromStdString(server().baseUrl()), kSecret, runDir + QStringLiteral("/logs")});
        ASSERT_TRUE(child.waitForStarted(5000));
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
                if (!armFaultAt)
                    armFaultAt = served + 1 + int(random.bounded(4));
                else if (served >= *armFaultAt) {
                    server().addFault(fault(f.faults++));
                    armFaultAt.reset();
                }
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
    EXPECT_GE(f.faults, 12) << "every kind of fault came up twice";
    EXPECT_EQ(bookedSales(), kSales) << "no sale booked twice, none missing";
    std::unique_ptr<AppDatabase> db = app_schema::createDatabase(dbPath);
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
    const qint64 open = db->runBlocking([](Connection& c) {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM queued_operations_table WHERE status <> 'completed'"))->toInt64();
    });
    EXPECT_EQ(open, 0);
    std::printf("[sales replay] %d sales, %lld booked, %d client starts, %d kills, %d faults armed, %lld ms\n", kSales,
                bookedSales(), f.starts, f.kills, f.faults, static_cast<long long>(f.ms));
    std::fflush(stdout);
    stopServer();
}

} // namespace
