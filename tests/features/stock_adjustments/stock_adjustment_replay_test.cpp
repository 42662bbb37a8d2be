// Stock adjustments against the sandbox and a scripted server: stored and
// queued offline or online, replayed once even when the answer was lost,
// deleted locally or on the server, and downloaded page by page without
// losing what was made or deleted here; the stock stored here follows what
// is made here.
#include "core/database/queued_operation.h"
#include "core/sync/sync_registry.h"
#include "features/business_locations/business_test_support.h"
#include "features/schema/app_schema.h"
#include "features/stock_adjustments/database/stock_adjustment_dao.h"
#include "features/stock_adjustments/providers/stock_adjustment_providers.h"
#include "features/stock_adjustments/repositories/stock_adjustment_repository.h"
#include "features/stock_adjustments/service/stock_adjustment_service.h"
#include "core/http/api_client.h"
#include "features/stock_movements/stock_test_support.h"
#include "features/stock_adjustments/sync/stock_adjustment_sync_handler.h"
#include "sandbox_server/fault_switches.h"
#include "sandbox_server/sandbox_database.h"
#include "test_support/sandbox_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using businesstest::ScriptedClient;

class StockAdjustmentTest : public stocktest::StockSandboxTest
{
protected:
    StockAdjustmentTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
    }
    void configure(ProviderContainer& container) override
    {
        auto registry = std::make_unique<SyncRegistry>();
        registerStockAdjustmentSync(*registry);
        container.overrideWith(syncRegistryProvider, std::move(registry));
    }
    // The screens' repository, without the sync service starting on its own:
    // the tests replay the queue themselves.
    StockAdjustmentRepository& repository()
    {
        if (!repository_)
            repository_ = std::make_unique<StockAdjustmentRepository>(
                container().read(stockAdjustmentServiceProvider), dao(), [this] { return connected_; }, nullptr);
        return *repository_;
    }
    void setOnline(bool online) { connected_ = online; }
    StockAdjustmentDao& dao() { return container().read(stockAdjustmentDaoProvider); }
    QList<StockAdjustmentDbEntity> rows()
    {
        return db().runBlocking([](Connection& c) { return stockAdjustmentsTable.select(c); });
    }
    QList<StockAdjustmentLineDbEntity> lines()
    {
        return db().runBlocking([](Connection& c) { return stockAdjustmentLinesTable.select(c); });
    }
    long long serverCount()
    {
        return serverRow("SELECT COUNT(*) AS n FROM stock_adjustments")->value(QStringLiteral("n")).toInteger();
    }
    StockAdjustment createOne(double quantity = 3)
    {
        const QList<AdjustmentLineItem> items{{QStringLiteral("Espresso Beans 1kg"), QStringLiteral("DUMMY"), 1, 1, quantity, 12.0}};
        return awaitTask(repository().createStockAdjustment(1, QStringLiteral("abnormal"), items, QStringLiteral("Broken bags"), 4.5));
    }

    bool connected_ = true;
    std::unique_ptr<StockAdjustmentRepository> repository_;
};

TEST_F(StockAdjustmentTest, ACreateIsStoredWithItsLinesAndQueuedEvenOnline)
{
    setOnline(true);
    const StockAdjustment made = createOne();
    ASSERT_EQ(rows().size(), 1);
    const StockAdjustmentDbEntity row = rows().first();
    EXPECT_EQ(made.id, -row.localId); // a local-only adjustment is never a server id
    EXPECT_FALSE(made.isSynced);
    EXPECT_DOUBLE_EQ(row.finalTotal, 36.0);
    EXPECT_TRUE(row.needsSync);
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines().first().localAdjustmentId, row.localId);

    const QList<QueuedOperation> ops = queued();
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops[0].operationType, QStringLiteral("createAdjustment"));
    const QJsonObject payload = QJsonDocument::fromJson(ops[0].payload->toUtf8()).object();
    for (const char* gone : {"local_id", "server_id", "is_synced", "needs_sync", "is_deleted_locally", "last_modified_offline"})
        EXPECT_FALSE(payload.contains(QLatin1String(gone))) << gone;
    EXPECT_EQ(payload.value(QStringLiteral("adjustment_type")).toString(), QStringLiteral("abnormal"));
    EXPECT_DOUBLE_EQ(payload.value(QStringLiteral("total_amount_recovered")).toDouble(), 4.5);
    const QJsonObject line = payload.value(QStringLiteral("products")).toArray().first().toObject();
    EXPECT_EQ(line.keys(), (QStringList{"product_id", "product_name", "quantity", "unit_price", "variation_id", "variation_name"}));
    EXPECT_EQ(serverCount(), 3); // nothing posted by the create itself
}

TEST_F(StockAdjustmentTest, AReplayWhoseAnswerWasLostIsBookedOnce)
{
    setOnline(false);
    createOne(3);
    const double before = serverStock(1, 1);
    server().faults().add(sandbox::FaultRule::dropAfterRead(1, "/stock-adjustments").onlyFor("POST"));
    EXPECT_ANY_THROW(replayQueue(QStringLiteral("StockAdjustment")));
    EXPECT_EQ(serverCount(), 4); // the server booked it; the client never heard
    EXPECT_EQ(replayQueue(QStringLiteral("StockAdjustment")), 1);
    EXPECT_EQ(serverCount(), 4);
    EXPECT_EQ(server().stats().requestCount("/stock-adjustments", "POST"), 1);
    EXPECT_DOUBLE_EQ(serverStock(1, 1), before - 3);
    const StockAdjustmentDbEntity row = rows().first();
    ASSERT_TRUE(row.serverId);
    EXPECT_TRUE(row.isSynced);
    EXPECT_FALSE(row.needsSync);
    EXPECT_EQ(lines().first().adjustmentServerId, row.serverId);
    // Adopted from the server's list, it takes the reference the server gave it.
    const auto serverRef = [&](qint64 id) {
        return serverRow("SELECT ref_no FROM stock_adjustments WHERE id = ?", {id})->value(QStringLiteral("ref_no")).toString();
    };
    EXPECT_FALSE(serverRef(*row.serverId).isEmpty());
    EXPECT_EQ(row.refNo, serverRef(*row.serverId));

    // Booked at the first post, it takes the reference from the answer.
    createOne(1);
    EXPECT_EQ(replayQueue(QStringLiteral("StockAdjustment")), 1);
    const QList<StockAdjustmentDbEntity> both = rows();
    ASSERT_EQ(both.size(), 2);
    for (const StockAdjustmentDbEntity& r : both) {
        ASSERT_TRUE(r.serverId);
        EXPECT_EQ(r.refNo, serverRef(*r.serverId));
    }
}

TEST_F(StockAdjustmentTest, ADownloadBetweenALostAnswerAndItsReplayLeavesOneRow)
{
    // The list is opened after the server booked the adjustment but before
    // the replay heard of it: the download stores the server's copy, and the
    // replay that adopts it must not stall on that copy's server id.
    setOnline(false);
    createOne(3);
    server().faults().add(sandbox::FaultRule::dropAfterRead(1, "/stock-adjustments").onlyFor("POST"));
    EXPECT_ANY_THROW(replayQueue(QStringLiteral("StockAdjustment")));
    setOnline(true);
    awaitTask(repository().downloadAll());
    // The listed copy is the one made here: it is shown once, as the server's.
    const qint64 booked = serverRow("SELECT MAX(id) AS id FROM stock_adjustments")->value(QStringLiteral("id")).toInteger();
    ASSERT_EQ(rows().size(), 4);
    const auto listsItOnce = [&] {
        const QList<StockAdjustment> listed = awaitTask(repository().getCachedAdjustments());
        EXPECT_EQ(listed.size(), 4);
        EXPECT_EQ(std::count_if(listed.cbegin(), listed.cend(), [](const StockAdjustment& a) { return a.id < 0; }), 0);
        const auto mine = std::find_if(listed.cbegin(), listed.cend(), [booked](const StockAdjustment& a) { return a.id == booked; });
        ASSERT_NE(mine, listed.cend());
        EXPECT_EQ(mine->products.size(), 1);
    };
    listsItOnce();

    EXPECT_EQ(replayQueue(QStringLiteral("StockAdjustment")), 1);
    EXPECT_EQ(queued().first().status, QueuedOperation::kStatusCompleted);
    EXPECT_EQ(serverCount(), 4);
    EXPECT_EQ(server().stats().requestCount("/stock-adjustments", "POST"), 1);
    listsItOnce();
}

// The download lands while the replay's post is on its way: the server has
// booked the adjustment, the row here has no id yet. The download adopts the
// row by what was sent, and the replay then marks that same row.
TEST_F(StockAdjustmentTest, ADownloadBetweenAReplaysPostAndItsMarkLeavesOneRow)
{
    setOnline(false);
    createOne(2);
    const long long before = serverCount();
    bool landed = false;
    client().addInterceptor(std::make_unique<stocktest::BeforeThePostIsAnswered>(QStringLiteral("/stock-adjustments"),
                                                                                 [&]() -> QCoro::Task<void> {
                                                                                     setOnline(true);
                                                                                     co_await repository().downloadAll();
                                                                                     landed = true;
                                                                                 }));
    EXPECT_EQ(replayQueue(QStringLiteral("StockAdjustment")), 1);
    ASSERT_TRUE(landed) << "the download ran before the mark";
    ASSERT_EQ(serverCount(), before + 1);
    const qint64 booked = serverRow("SELECT MAX(id) AS id FROM stock_adjustments")->value(QStringLiteral("id")).toInteger();
    const QList<StockAdjustmentDbEntity> stored = rows();
    EXPECT_EQ(stored.size(), before + 1) << "each of the server's adjustments once, this one among them";
    EXPECT_EQ(std::count_if(stored.cbegin(), stored.cend(), [&](const StockAdjustmentDbEntity& r) { return r.serverId == booked; }), 1);
    EXPECT_EQ(std::count_if(stored.cbegin(), stored.cend(), [](const StockAdjustmentDbEntity& r) { return !r.serverId; }), 0);
    EXPECT_EQ(replayQueue(QStringLiteral("StockAdjustment")), 0) << "nothing left to send";
    EXPECT_EQ(server().stats().requestCount("/stock-adjustments", "POST"), 1);
}

TEST_F(StockAdjustmentTest, TheIdsOfALocalOnlyAndAServerAdjustmentNeverCollide)
{
    // Server adjustment 1 and local row 1: details and delete of the local
    // one never reach the server's record of the same number.
    setOnline(true);
    const StockAdjustment local = createOne();
    ASSERT_EQ(-local.id, 1);
    const StockAdjustment shown = awaitTask(repository().getAdjustmentDetails(local.id));
    EXPECT_EQ(shown.id, local.id);
    EXPECT_EQ(shown.products.size(), 1);
    const StockAdjustment remote = awaitTask(repository().getAdjustmentDetails(1));
    EXPECT_EQ(remote.refNo, QStringLiteral("SA2024/0001"));
    EXPECT_TRUE(remote.isSynced);

    awaitTask(repository().deleteStockAdjustment(local));
    EXPECT_EQ(server().stats().requestCount("/stock-adjustments/1", "DELETE"), 0);
    EXPECT_EQ(serverCount(), 3);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(queued().isEmpty());

    // One read from the server counts as synced: its delete goes there.
    const double before = serverStock(1, 1);
    awaitTask(repository().deleteStockAdjustment(remote));
    EXPECT_EQ(serverCount(), 2);
    EXPECT_DOUBLE_EQ(serverStock(1, 1), before + 2); // the stock it removed is back
}

TEST_F(StockAdjustmentTest, ADownloadTakesEveryPageAndAFailedPageClearsNothing)
{
    sandbox::SandboxDatabase& sdb = server().database();
    for (int i = 0; i < 247; ++i)
        sdb.exec("INSERT INTO stock_adjustments (business_id, location_id, ref_no, transaction_date, adjustment_type, final_total) "
                 "VALUES (1, 2, ?, ?, 'normal', 1.0)",
                 {QStringLiteral("BULK%1").arg(i).toStdString(),
                  QDateTime(QDate(2023, 1, 1), QTime(0, 0)).addSecs(i * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()});
    setOnline(true);
    awaitTask(repository().downloadAll());
    EXPECT_EQ(rows().size(), 250);
    EXPECT_EQ(server().stats().requestCount("/stock-adjustments", "GET"), 3);
    // The downloaded lines point at rows that exist here, and read back with
    // their adjustment, once, after a second download too.
    const auto orphans = [this] {
        return db().runBlocking([](Connection& c) { return c.select(QStringLiteral("PRAGMA foreign_key_check")).size(); });
    };
    EXPECT_EQ(orphans(), 0);
    ASSERT_FALSE(lines().isEmpty());
    const qsizetype downloadedLines = lines().size();
    awaitTask(repository().downloadAll());
    EXPECT_EQ(lines().size(), downloadedLines);
    EXPECT_EQ(orphans(), 0);
    setOnline(false);
    EXPECT_EQ(awaitTask(repository().getAdjustmentDetails(1)).products.size(),
              serverRow("SELECT COUNT(*) AS n FROM stock_adjustment_lines WHERE adjustment_id = 1")->value("n").toInteger());
    setOnline(true);

    // Made here, deleted here: both survive a later download.
    createOne();
    const StockAdjustment seeded = awaitTask(repository().getAdjustmentDetails(2));
    setOnline(false);
    awaitTask(repository().deleteStockAdjustment(seeded));
    // The oldest record (page 3) cannot be read: nothing is cleared.
    sdb.exec("UPDATE stock_adjustments SET transaction_date = '0000-00-00 00:00:00' WHERE ref_no = 'BULK0'");
    setOnline(true);
    const int before = server().stats().requestCount("/stock-adjustments", "GET");
    EXPECT_ANY_THROW(awaitTask(repository().downloadAll()));
    EXPECT_EQ(server().stats().requestCount("/stock-adjustments", "GET"), before + 3);
    EXPECT_EQ(rows().size(), 251);
    sdb.exec("UPDATE stock_adjustments SET transaction_date = '2023-01-01 00:00:00' WHERE ref_no = 'BULK0'");
    awaitTask(repository().downloadAll());
    const QList<StockAdjustment> listed = awaitTask(repository().getCachedAdjustments());
    EXPECT_EQ(listed.size(), 250); // 249 of the server's (one deleted here stays hidden) + the local one
    EXPECT_EQ(std::count_if(listed.cbegin(), listed.cend(), [](const StockAdjustment& a) { return a.id == 2; }), 0);
    EXPECT_EQ(std::count_if(listed.cbegin(), listed.cend(), [](const StockAdjustment& a) { return a.id < 0; }), 1);
    const QList<QueuedOperation> ops = queued();
    EXPECT_EQ(std::count_if(ops.cbegin(), ops.cend(), [](const QueuedOperation& o) {
                  return o.operationType == QLatin1String("deleteAdjustment") && o.serverEntityId == QStringLiteral("2");
              }),
              1);
}

// With the sandbox's catalogue stored here: what its stock figures do (of
// the variation the adjustments take, at their location).
class StockAdjustmentLocalStockTest : public stocktest::WithCatalogue<StockAdjustmentTest>
{
protected:
    double localStock() { return WithCatalogue::localStock(1, 1); }
};

TEST_F(StockAdjustmentLocalStockTest, TheStockStoredHereFollowsTheAdjustmentsMadeHere)
{
    const double before = localStock();
    ASSERT_DOUBLE_EQ(before, serverStock(1, 1));
    setOnline(false);
    const StockAdjustment dropped = createOne(3);
    EXPECT_DOUBLE_EQ(localStock(), before - 3);
    awaitTask(repository().deleteStockAdjustment(dropped)); // never sent
    EXPECT_DOUBLE_EQ(localStock(), before);

    // Sent: the server's stock follows; the stock here is not moved again,
    // neither by the replay nor by the downloads after it.
    createOne(2);
    EXPECT_EQ(replayQueue(QStringLiteral("StockAdjustment")), 1);
    EXPECT_DOUBLE_EQ(serverStock(1, 1), before - 2);
    EXPECT_DOUBLE_EQ(localStock(), before - 2);
    setOnline(true);
    awaitTask(repository().downloadAll());
    stocktest::downloadCatalogue(container());
    EXPECT_DOUBLE_EQ(localStock(), before - 2);

    // Deleted (online, after the download replaced its row): back, once.
    const qint64 booked = serverRow("SELECT MAX(id) AS id FROM stock_adjustments")->value(QStringLiteral("id")).toInteger();
    awaitTask(repository().deleteStockAdjustment(awaitTask(repository().getAdjustmentDetails(booked))));
    EXPECT_DOUBLE_EQ(serverStock(1, 1), before);
    EXPECT_DOUBLE_EQ(localStock(), before);

    // One of the server's that this computer did not make (2 taken out):
    // its figures came with the catalogue, so deleted here, offline, its
    // lines go back at once; neither its replay nor the downloads after it
    // move them again.
    setOnline(false);
    awaitTask(repository().deleteStockAdjustment(awaitTask(repository().getAdjustmentDetails(1))));
    EXPECT_DOUBLE_EQ(localStock(), before + 2);
    setOnline(true);
    EXPECT_EQ(replayQueue(QStringLiteral("StockAdjustment")), 1);
    EXPECT_DOUBLE_EQ(serverStock(1, 1), before + 2);
    awaitTask(repository().downloadAll());
    stocktest::downloadCatalogue(container());
    EXPECT_DOUBLE_EQ(localStock(), before + 2);
}

TEST_F(StockAdjustmentLocalStockTest, ARefusedAdjustmentGivesItsStockBackOnce)
{
    const double before = localStock();
    setOnline(false);
    createOne(4);
    EXPECT_DOUBLE_EQ(localStock(), before - 4);
    server().faults().add(sandbox::FaultRule::fail(422, 2, "/stock-adjustments").onlyFor("POST"));
    EXPECT_ANY_THROW(replayQueue(QStringLiteral("StockAdjustment")));
    EXPECT_DOUBLE_EQ(localStock(), before);
    EXPECT_ANY_THROW(replayQueue(QStringLiteral("StockAdjustment")));
    EXPECT_DOUBLE_EQ(localStock(), before);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_FALSE(rows()[0].serverId); // still here, listed as not sent

    // Booked by a later attempt: counted again, once.
    EXPECT_EQ(replayQueue(QStringLiteral("StockAdjustment")), 1);
    EXPECT_DOUBLE_EQ(localStock(), before - 4);
    EXPECT_DOUBLE_EQ(serverStock(1, 1), before - 4);

    // Refused, then deleted here: nothing more comes back.
    const StockAdjustment refused = createOne(1);
    server().faults().add(sandbox::FaultRule::fail(422, 1, "/stock-adjustments").onlyFor("POST"));
    EXPECT_ANY_THROW(replayQueue(QStringLiteral("StockAdjustment")));
    EXPECT_DOUBLE_EQ(localStock(), before - 4);
    awaitTask(repository().deleteStockAdjustment(refused));
    EXPECT_DOUBLE_EQ(localStock(), before - 4);
}

// The handler's outcome for each answer of a scripted server.
class StockAdjustmentHandlerTest : public StockAdjustmentTest
{
protected:
    QueuedOperation queuedCreate()
    {
        setOnline(false);
        createOne();
        return queued().first();
    }
    static QByteArray body(QJsonValue success, std::optional<int> id)
    {
        QJsonObject o;
        if (!success.isUndefined())
            o.insert(QStringLiteral("success"), success);
        if (id)
            o.insert(QStringLiteral("data"), QJsonObject{{QStringLiteral("id"), *id}});
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    }
    ScriptedClient scripted;
};

TEST_F(StockAdjustmentHandlerTest, CreateOutcomes)
{
    struct Case {
        const char* name;
        int status;
        QJsonValue success;
        std::optional<int> id;
        bool done; // else an error
    };
    const Case cases[] = {
        {"201 true with id", 201, true, 31, true},
        {"200 one with id", 200, 1, 32, true},
        {"201 false", 201, false, 33, false},
        {"201 without success", 201, QJsonValue(QJsonValue::Undefined), 34, false},
        {"202 true", 202, true, 35, false},
        {"500", 500, true, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().runBlocking([](Connection& conn) {
            stockAdjustmentsTable.deleteAll(conn);
            stockAdjustmentLinesTable.deleteAll(conn);
            queuedOperationsTable.deleteAll(conn);
        });
        const QueuedOperation op = queuedCreate();
        StockAdjustmentService service(*scripted.client);
        StockAdjustmentSyncHandler handler(service, dao());
        scripted.answer(c.status, body(c.success, c.id));
        if (c.done) {
            EXPECT_TRUE(awaitTask(handler.handle(op)));
            EXPECT_EQ(rows().first().serverId, std::optional<qint64>(*c.id));
        } else {
            EXPECT_ANY_THROW(awaitTask(handler.handle(op)));
            EXPECT_FALSE(rows().first().serverId);
        }
    }
}

TEST_F(StockAdjustmentHandlerTest, ACreateAnsweredWithoutAnIdAdoptsTheListedTwin)
{
    const QueuedOperation op = queuedCreate();
    const QJsonObject payload = QJsonDocument::fromJson(op.payload->toUtf8()).object();
    const QString date = payload.value(QStringLiteral("transaction_date")).toString().replace(QLatin1Char(' '), QLatin1Char('T'));
    auto listed = [&](int id, double quantity) {
        return QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("transactionDate"), date},
                           {QStringLiteral("locationId"), 1},
                           {QStringLiteral("adjustmentType"), QStringLiteral("abnormal")},
                           {QStringLiteral("finalTotal"), 36.0},
                           {QStringLiteral("products"),
                            QJsonArray{QJsonObject{{QStringLiteral("variationId"), 1}, {QStringLiteral("quantity"), quantity}}}}};
    };
    auto page = [](QJsonArray data) {
        return QJsonObject{{QStringLiteral("data"), data},
                           {QStringLiteral("links"), QJsonObject{}},
                           {QStringLiteral("meta"), QJsonObject{{QStringLiteral("lastPage"), 1}}}};
    };
    StockAdjustmentService service(*scripted.client);
    StockAdjustmentSyncHandler handler(service, dao());
    // Another adjustment of that second with other lines is not it.
    scripted.answer(201, body(true, std::nullopt));
    scripted.answer(200, page({listed(40, 2)}));
    EXPECT_ANY_THROW(awaitTask(handler.handle(op)));
    EXPECT_FALSE(rows().first().serverId);

    scripted.answer(201, body(true, std::nullopt));
    scripted.answer(200, page({listed(40, 2), listed(41, 3)}));
    EXPECT_TRUE(awaitTask(handler.handle(op)));
    EXPECT_EQ(rows().first().serverId, std::optional<qint64>(41));
}

TEST_F(StockAdjustmentHandlerTest, DeleteAndUpdateOutcomes)
{
    StockAdjustmentService service(*scripted.client);
    StockAdjustmentSyncHandler handler(service, dao());
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        bool done; // else an error
    };
    const Case cases[] = {{"500", 500, "{}", false},
                          {"404", 404, R"({"message":"gone"})", true},
                          {"204 without body", 204, "", true},
                          {"200 success", 200, R"({"success":true,"msg":"deleted"})", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().runBlocking([](Connection& conn) {
            stockAdjustmentsTable.deleteAll(conn);
            stockAdjustmentLinesTable.deleteAll(conn);
            queuedOperationsTable.deleteAll(conn);
        });
        awaitTask(repository().downloadAll());
        awaitTask(dao().deleteOfflineAdjustment(3, true));
        const QueuedOperation op = queued().last();
        EXPECT_EQ(op.operationType, QStringLiteral("deleteAdjustment"));
        scripted.answer(c.status, c.body);
        auto hasServerRow = [this] {
            const QList<StockAdjustmentDbEntity> left = rows();
            return std::any_of(left.cbegin(), left.cend(), [](const StockAdjustmentDbEntity& r) { return r.serverId == 3; });
        };
        auto hasLines = [this] {
            const QList<StockAdjustmentLineDbEntity> left = lines();
            return std::any_of(left.cbegin(), left.cend(), [](const StockAdjustmentLineDbEntity& l) { return l.adjustmentServerId == 3; });
        };
        if (c.done) {
            EXPECT_TRUE(awaitTask(handler.handle(op)));
            EXPECT_FALSE(hasServerRow());
            EXPECT_FALSE(hasLines()); // the row goes with its lines
        } else {
            EXPECT_ANY_THROW(awaitTask(handler.handle(op)));
            EXPECT_TRUE(hasServerRow());
        }
    }
    QueuedOperation update;
    update.operationType = QStringLiteral("updateAdjustment");
    update.entityType = QStringLiteral("StockAdjustment");
    update.localEntityId = 1;
    update.payload = QStringLiteral("{}");
    EXPECT_FALSE(awaitTask(handler.handle(update))); // no server id yet: later
}

} // namespace
