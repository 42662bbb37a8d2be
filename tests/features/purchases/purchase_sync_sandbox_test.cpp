// Purchases against the sandbox: the replay of queued purchases (booked once
// whatever becomes of the answer), edits and deletes, the details online, and
// the stock on both sides after a replay.

#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "core/sync/sync_registry.h"
#include "features/products/repositories/product_repository.h"
#include "features/products/service/products_service.h"
#include "features/purchases/providers/purchase_providers.h"
#include "features/purchases/providers/purchase_return_providers.h"
#include "features/purchases/repositories/purchase_return_repository.h"
#include "features/purchases/repositories/purchase_repository.h"
#include "features/purchases/service/purchase_api_service.h"
#include "features/purchases/sync/purchase_sync_handler.h"
#include "features/schema/app_schema.h"
#include "purchase_rows.h"
#include "test_support/sandbox_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A provider reference for calling the sync registry's hooks as the engine does.
struct RefProbe {
    // Borrowed from the container that created the probe, so it must not be used after that
    // container is gone.
    Ref* ref = nullptr;
};
// Reading this provider from a container makes the container run the callback with its own Ref,
// whose address the probe keeps. The full refresh test takes it from there to run a sync step by
// hand.
const Provider<RefProbe> refProbeProvider{QStringLiteral("purchaseTestRefProbe"),
                                          [](Ref& ref) { return std::make_unique<RefProbe>(RefProbe{&ref}); }};

// Joins a local database and the sandbox server in one fixture. Purchases are saved through
// repository_, which queues them, and reach the server when a test calls replayQueue; the stock
// helpers then read either side. Tests compare stock before and after, since replays change both
// sides for good within a test.
class PurchaseSandboxTest : public SandboxTest
{
protected:
    // Set in the constructor because GoogleTest runs it before SetUp, so the schema and the
    // sign-in are in place when the base fixture starts.
    PurchaseSandboxTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
    }

    // Replaces the registry with one holding just what registerPurchaseSyncSteps adds, so other
    // features' steps take no part. The container takes ownership of it.
    void configure(ProviderContainer& container) override
    {
        auto registry = std::make_unique<SyncRegistry>();
        registerPurchaseSyncSteps(*registry);
        container.overrideWith(syncRegistryProvider, std::move(registry));
    }

    void SetUp() override
    {
        // The base goes first: the lines below already use its database and container.
        SandboxTest::SetUp();
        db().runBlocking([](Connection& c) { storePurchaseRows(c); });
        // The context holds callbacks and not values, so the repository sees a change of online_
        // made in the middle of a test.
        PurchaseRepositoryContext context;
        context.signedInUser = [] { return std::optional(std::make_pair(qint64(1), qint64(1))); };
        context.isConnected = [this] { return online_; };
        context.service = [this]() -> PurchaseApiService& { return service(); };
        repository_ = std::make_unique<PurchaseRepository>(db(), std::move(context));
    }

    PurchaseApiService& service() { return container().read(purchaseServiceProvider); }

    // Returns the local row's integer id, not the server's and not the model's text localId. It
    // arrives as a JSON number, hence the conversion through double.
    qint64 save(const PurchaseCreateModel& m)
    {
        return qint64(awaitTask(repository_->createPurchase(m)).value(QStringLiteral("localIntId")).toDouble());
    }
    // Counts by the id made on this side, which also finds a purchase whose answer was lost. A
    // count tells a double booking (2) from a single one (1), which a mere lookup would not.
    long long serverPurchases(const QString& reference)
    {
        return serverRow("SELECT COUNT(*) AS n FROM purchases WHERE local_id = ?", {reference.toStdString()})->value("n").toInteger();
    }
    // An aggregate without GROUP BY gives one row even when nothing matches, so the result can be
    // dereferenced, and COALESCE makes an absent stock 0.
    double serverStock(qint64 variation, qint64 location)
    {
        return serverRow("SELECT COALESCE(SUM(qty_available), 0) AS q FROM variation_location_details WHERE variation_id = ? "
                         "AND location_id = ?",
                         {variation, location})
            ->value("q")
            .toDouble();
    }
    double stock(qint64 variation, qint64 location)
    {
        return db().runBlocking([=](Connection& c) { return localStock(c, variation, location); });
    }
    // Gives the server id only when the row is marked synced with nothing pending. An empty result
    // can thus mean no such row, a row still waiting, or a row without a server id.
    std::optional<qint64> storedServerId(qint64 id)
    {
        return db().runBlocking([id](Connection& c) -> std::optional<qint64> {
            const auto v = c.scalar(QStringLiteral("SELECT server_id FROM purchases_table WHERE id = ? AND is_synced = 1 AND "
                                                   "needs_sync = 0"),
                                    {id});
            if (!v || v->isNull())
                return std::nullopt;
            return v->toInt64();
        });
    }

    std::unique_ptr<PurchaseRepository> repository_;
    // Read by the repository alone. replayQueue and the service still reach the sandbox while this
    // is false, so tests can replay without switching it back.
    bool online_ = true;
};

// Each case saves a purchase, lets the first answer go wrong where the case says so, and replays
// until the queue is empty. The cases share one database and one server, so stock is measured from
// the start of each case.
TEST_F(PurchaseSandboxTest, AReplayedPurchaseIsBookedOnceWithItsStockWhateverBecomesOfTheAnswer)
{
    struct Case {
        const char* name;
        std::optional<sandbox::FaultRule> firstAnswer; // what becomes of the first attempt's answer
        // Whether the server itself checks purchase references. With it off, the single booking
        // expected below has to come from the client's side of the replay.
        bool serverGuard;
    };
    const Case cases[] = {
        {"answered", std::nullopt, true},
        {"dropped after booking, the server without its guard", sandbox::FaultRule::dropAfterRead(1, "/purchases").onlyFor("POST"), false},
        {"5xx after booking", sandbox::FaultRule::malformed(1, "/purchases").onlyFor("POST"), false},
        {"dropped, the server's guard on", sandbox::FaultRule::dropAfterRead(1, "/purchases").onlyFor("POST"), true},
    };
    for (const Case& c : cases) {
        // A rule or guard setting from the case before would otherwise carry over into this one.
        server().faults().clear();
        server().faults().setPurchaseReferenceGuard(c.serverGuard);
        const double localBefore = stock(1, 1), serverBefore = serverStock(1, 1);
        // 2 at 20.00 in unit 4, the dozen: 24 pieces of variation 5 and not 2.
        PurchaseLineInput dozens = purchaseLine(3, 5, 2, 20.0);
        dozens.subUnitId = 4;
        const PurchaseCreateModel m = purchaseModel({purchaseLine(1, 1, 5, 11.0), dozens});
        const qint64 id = save(m);
        // Checked before any replay: saving alone moves the local stock.
        EXPECT_DOUBLE_EQ(stock(1, 1), localBefore + 5) << c.name << ": raised at once";
        if (c.firstAnswer) {
            server().addFault(*c.firstAnswer);
            // The failure has to surface as an exception and leave the operation queued. The
            // server has booked by now, so the next replay meets a purchase that already exists.
            EXPECT_ANY_THROW(replayQueue("Purchase")) << c.name;
            EXPECT_EQ(serverPurchases(*m.localId), 1) << c.name << ": booked, the answer lost";
            // The local row must not pass for synced while its server id is unknown.
            EXPECT_FALSE(storedServerId(id)) << c.name;
        }
        // The return value is the number of operations carried out: 1 for the purchase still
        // queued, then 0 because it has left the queue.
        EXPECT_EQ(replayQueue("Purchase"), 1) << c.name;
        EXPECT_EQ(replayQueue("Purchase"), 0) << c.name << ": nothing left";
        EXPECT_EQ(serverPurchases(*m.localId), 1) << c.name;
        const auto booked = serverRow("SELECT id FROM purchases WHERE local_id = ?", {m.localId->toStdString()});
        ASSERT_TRUE(booked) << c.name;
        // Even when the first answer was lost, the row ends up with the id of the purchase booked
        // then.
        EXPECT_EQ(storedServerId(id), std::optional<qint64>(booked->value("id").toInteger())) << c.name;
        // One purchase row alone would not show lines that were dropped or booked twice; the model
        // has two lines, so exactly two are expected.
        EXPECT_EQ(serverRow("SELECT COUNT(*) AS n FROM purchase_lines WHERE transaction_id = ?", {booked->value("id").toInteger()})
                      ->value("n")
                      .toInteger(),
                  2)
            << c.name << ": with all its lines";
        // A second booking would show here as 10 instead of 5.
        EXPECT_DOUBLE_EQ(serverStock(1, 1) - serverBefore, 5.0) << c.name;
        // Compares whole stocks and not differences. From 60 pieces, 2 dozen make 84 after the
        // first case; a side that added 2 instead of 24 would break the match.
        EXPECT_DOUBLE_EQ(serverStock(5, 1), stock(5, 1)) << c.name << ": the dozens agree on both sides";
    }
}

// The catalogue downloaded while an offline purchase waits for its replay:
// the local stock keeps the purchase, and agrees with the server's after it.
TEST_F(PurchaseSandboxTest, ACatalogueDownloadBeforeTheReplayKeepsTheOfflinePurchasesStock)
{
    ProductDownloadGate gate;
    ProductRepositoryContext context;
    context.online = [] { return true; };
    // The catalogue is given both locations of the sandbox, with nothing but their ids filled in.
    context.locations = []() -> QCoro::Task<QList<BusinessLocation>> {
        QList<BusinessLocation> both;
        for (int id : {1, 2}) {
            BusinessLocation l;
            l.id = id;
            both.append(l);
        }
        co_return both;
    };
    // Works on the same local database as repository_, so its download meets the stock the queued
    // purchase has changed.
    ProductRepository catalogue(container().read(productServiceProvider), db(), gate, context);
    awaitTask(catalogue.forceFullProductSync());
    const double server = serverStock(1, 1);
    // The first download has to bring both sides level, as everything below counts from this one
    // figure; the test stops here if they differ.
    ASSERT_DOUBLE_EQ(stock(1, 1), server);

    // Takes only the purchase repository offline. The catalogue's own context still answers
    // online, so it can download while the purchase waits.
    online_ = false;
    const PurchaseCreateModel m = purchaseModel({purchaseLine(1, 1, 5, 11.0)});
    save(m);
    // The server does not know the purchase yet and sends its stock without the 5. Writing that
    // figure over the local one would lose them.
    awaitTask(catalogue.forceFullProductSync());
    EXPECT_DOUBLE_EQ(stock(1, 1), server + 5) << "the download keeps what the queued purchase added";
    // localStock sums its rows, so a download that added a second row instead of updating the
    // first could go unnoticed there. This checks the row count itself.
    EXPECT_EQ(db().runBlocking([](Connection& c) {
                  return c.scalar(QStringLiteral("SELECT COUNT(*) FROM variation_location_details_table d JOIN variations v "
                                                 "ON v.local_id = d.variation_local_id WHERE v.server_id = 1 AND "
                                                 "d.location_id = 1"))
                      ->toInt64();
              }),
              1);

    online_ = true;
    EXPECT_EQ(replayQueue("Purchase"), 1);
    EXPECT_DOUBLE_EQ(serverStock(1, 1), server + 5);
    EXPECT_DOUBLE_EQ(stock(1, 1), serverStock(1, 1));
    // Now the server's figure includes the 5. If the download still added them for the replayed
    // purchase, the local stock would be 5 too high.
    awaitTask(catalogue.forceFullProductSync());
    EXPECT_DOUBLE_EQ(stock(1, 1), serverStock(1, 1)) << "counted once after the replay";
}

// Takes one purchase through its life: an update that comes too early, the booking, an edit that
// changes location, and a delete the server answers with 404. Operations built by hand go straight
// to the handler and never enter the queue, so the replay counts cover the saved ones only.
TEST_F(PurchaseSandboxTest, EditsWaitForTheServerIdAndDeletesOfGonePurchasesAreDone)
{
    const qint64 id = save(purchaseModel({purchaseLine(1, 1, 5, 11.0)}));
    // An update queued without a server id waits while the create has not gone through.
    const QueuedOperation early{0, QStringLiteral("updatePurchase"), QStringLiteral("Purchase"), id, std::nullopt,
                                QStringLiteral("{\"contact_id\":4,\"location_id\":1,\"status\":\"received\","
                                               "\"exchange_rate\":1,\"purchases\":[]}")};
    // False means not done yet, as opposed to the exception for an operation that cannot be
    // handled.
    EXPECT_FALSE(handleQueued(early));
    ASSERT_EQ(replayQueue("Purchase"), 1);
    const qint64 serverId = *storedServerId(id);

    // Taken after the booking, so the differences below belong to the edit alone.
    const double server1 = serverStock(1, 1), server2 = serverStock(1, 2), local1 = stock(1, 1), local2 = stock(1, 2);
    // The edit replaces 5 pieces at location 1 with 8 at location 2. The old quantity leaves its
    // old location (-5) and the new one enters the other (+8).
    awaitTask(repository_->updatePurchase(serverId, purchaseModel({purchaseLine(1, 1, 8, 11.0)}, 2)));
    EXPECT_DOUBLE_EQ(stock(1, 1) - local1, -5.0);
    EXPECT_DOUBLE_EQ(stock(1, 2) - local2, 8.0);
    EXPECT_EQ(replayQueue("Purchase"), 1);
    EXPECT_DOUBLE_EQ(serverStock(1, 1) - server1, -5.0) << "the edit moved the server's stock the same way";
    EXPECT_DOUBLE_EQ(serverStock(1, 2) - server2, 8.0);

    QueuedOperation remove{0, QStringLiteral("deletePurchase"), QStringLiteral("Purchase"), id, QStringLiteral("987654")};
    EXPECT_TRUE(handleQueued(remove)) << "a purchase the server does not know (404) counts as deleted";
    // The local row has to go as well, although the server had nothing to delete.
    EXPECT_FALSE(awaitTask(container().read(purchaseDaoProvider).getPurchaseByLocalIntId(id)));

    QueuedOperation odd = remove;
    // Operation types must match exactly: this lower-case spelling is refused with an exception
    // and not reported as done.
    odd.operationType = QStringLiteral("createpurchase");
    EXPECT_THROW(handleQueued(odd), AppException);
}

TEST_F(PurchaseSandboxTest, DetailsComeFromTheServerAndAPurchaseNotStoredHereCanBeEdited)
{
    // The argument is the server's id, here of a purchase the sandbox is seeded with.
    const PurchaseDetails seeded = awaitTask(repository_->getPurchaseDetails(1));
    EXPECT_EQ(seeded.data.refNo, QStringLiteral("PO2024/0001"));
    ASSERT_EQ(seeded.data.purchaseLines.size(), 2);
    // Asserted because the next line dereferences it. The second line was bought in dozens, so its
    // sub-unit has to come along.
    ASSERT_TRUE(seeded.data.purchaseLines[1].subUnit);
    EXPECT_EQ(seeded.data.purchaseLines[1].subUnit->shortName, QStringLiteral("dz"));
    EXPECT_EQ(seeded.data.paymentLines.size(), 2);
    ASSERT_TRUE(seeded.data.tax);
    EXPECT_EQ(seeded.data.tax->id, 2);

    // Seeded purchase 1 was never downloaded here: the edit stores the server's copy first.
    const double before = stock(1, 1);
    awaitTask(repository_->updatePurchase(1, purchaseModel({purchaseLine(1, 1, 7, 12.0)})));
    // The local stock of 40 becomes 42. Without the server's copy the old 5 would be unknown and
    // the result would be 47.
    EXPECT_DOUBLE_EQ(stock(1, 1), before - 5 + 7) << "the server's 5 taken out, the edit's 7 put in";
    EXPECT_EQ(replayQueue("Purchase"), 1);
    EXPECT_DOUBLE_EQ(serverRow("SELECT quantity FROM purchase_lines WHERE transaction_id = 1 AND variation_id = 1")
                         ->value("quantity")
                         .toDouble(),
                     7.0);

    // The server's purchase came with two lines and the edit left one, so a single line shows that
    // the edited copy is what is read offline.
    online_ = false;
    EXPECT_EQ(awaitTask(repository_->getPurchaseDetails(1)).data.purchaseLines.size(), 1) << "offline, from the local copy";
}

namespace {

// What a record holds reads as the server sent it: every key of the
// server's answer that the record writes back has the server's value (numbers
// as numbers, an amount in text as its number, nothing as the record's
// fallback; nested records and lists key by key).
void expectSameValues(const QJsonValue& server, const QJsonValue& record, const QString& path)
{
    // Walks both values together and extends the path at each key and index, so a failure names
    // the exact spot. Keys the record does not write back are passed over, so they go unreported.
    if (server.isObject() && record.isObject()) {
        const QJsonObject s = server.toObject(), r = record.toObject();
        for (auto it = s.begin(); it != s.end(); ++it)
            if (r.contains(it.key()))
                expectSameValues(it.value(), r.value(it.key()), path + QLatin1Char('.') + it.key());
    } else if (server.isArray() && record.isArray()) {
        const QJsonArray s = server.toArray(), r = record.toArray();
        // Guards the indexing below. A fatal failure in this helper ends only the current call;
        // the comparison of the other keys goes on.
        ASSERT_EQ(s.size(), r.size()) << qPrintable(path);
        for (qsizetype i = 0; i < s.size(); ++i)
            expectSameValues(s[i], r[i], path + QStringLiteral("[%1]").arg(i));
    } else if (server.isDouble() && record.isDouble()) {
        EXPECT_DOUBLE_EQ(server.toDouble(), record.toDouble()) << qPrintable(path);
    } else if (server.isString() && record.isDouble()) {
        // An amount the server writes as a decimal text reads as its number.
        EXPECT_DOUBLE_EQ(server.toString().toDouble(), record.toDouble()) << qPrintable(path);
    } else if (server.isNull()) {
        // None given: the record holds none, or the fallback its list names.
        const QJsonValue fallbacks[] = {QJsonValue(), QJsonValue(QStringLiteral("credit")), QJsonValue(0), QJsonValue(QString())};
        // The fallbacks apply to whatever key is null: nothing, "credit", 0 or an empty text are
        // accepted, and any other value fails.
        EXPECT_TRUE(std::find(std::begin(fallbacks), std::end(fallbacks), record) != std::end(fallbacks)) << qPrintable(path);
    } else {
        // Takes the remaining pairs, such as text with text or values of different types.
        // QJsonValue equality includes the type, so a server number kept as text fails here.
        EXPECT_EQ(server, record) << qPrintable(path) << ": " << qPrintable(QJsonDocument(QJsonArray{server, record}).toJson(QJsonDocument::Compact));
    }
}

} // namespace

// Both answers of the server, the details and the latest purchases, read
// into their records and written back: nothing read is lost or changed, and
// the same purchase reads alike in both.
TEST_F(PurchaseSandboxTest, TheServersTwoAnswersReadIntoTheirRecordsAndBackUnchanged)
{
    // Fetched as raw JSON, so the record can be checked against what the server sent and not just
    // against itself.
    const ApiResponse answer = awaitTask(client().get(QStringLiteral("/purchases/1")));
    ASSERT_EQ(answer.statusCode, 200);
    const PurchaseDetails details = PurchaseDetails::fromJson(answer.data.toObject());
    // The round trip finds a field that is read but not written back. A value misread on the way
    // in would survive it, which is why the server's own values are compared next.
    EXPECT_EQ(PurchaseDetails::fromJson(details.toJson()), details);
    expectSameValues(answer.data.toObject().value(QStringLiteral("data")), details.data.toJson(), QStringLiteral("details"));
    ASSERT_EQ(details.data.purchaseLines.size(), 2);
    ASSERT_EQ(details.data.paymentLines.size(), 2);

    // The demo's purchases are booked over the last weeks: dated now, the seeded one is among the latest.
    server().database().exec("UPDATE purchases SET transaction_date = ? WHERE id = 1",
                             {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()});
    const QJsonArray latest = awaitTask(service().getLatestPurchasesWithDetails());
    ASSERT_FALSE(latest.isEmpty());
    std::optional<PurchaseWithDetails> first;
    for (const QJsonValue& element : latest) {
        const PurchaseWithDetails p = PurchaseWithDetails::fromJson(element.toObject());
        EXPECT_EQ(PurchaseWithDetails::fromJson(p.toJson()), p);
        // Equal records must hash alike, or lookups in a QHash or QSet would miss them.
        EXPECT_EQ(qHash(PurchaseWithDetails::fromJson(p.toJson())), qHash(p));
        expectSameValues(element, p.toJson(), QStringLiteral("latest %1").arg(p.id));
        if (p.id == 1)
            first = p;
    }
    ASSERT_TRUE(first) << "the seeded purchase is among the latest";
    EXPECT_EQ(first->refNo, details.data.refNo);
    EXPECT_DOUBLE_EQ(first->finalTotal, details.data.finalTotal);
    EXPECT_EQ(first->contact.id, details.data.contact.id);
    // The sizes have to agree before the loop indexes both lists.
    ASSERT_EQ(first->purchaseLines.size(), details.data.purchaseLines.size());
    for (qsizetype i = 0; i < first->purchaseLines.size(); ++i) {
        EXPECT_DOUBLE_EQ(first->purchaseLines[i].quantity, details.data.purchaseLines[i].quantity);
        EXPECT_EQ(first->purchaseLines[i].purchasePrice, details.data.purchaseLines[i].purchasePrice);
        EXPECT_EQ(first->purchaseLines[i].subUnit, details.data.purchaseLines[i].subUnit);
    }
}

// Goods sent back leave the stock here as they leave the server's, in the
// unit they were bought in (a dozen is twelve pieces on both sides).
TEST_F(PurchaseSandboxTest, AReturnTakesTheGoodsOutOfBothStocksInTheUnitTheyWereBoughtIn)
{
    // The service comes through a callback, while the database is handed over as a pointer to the
    // fixture's own.
    PurchaseReturnRepository returns([this]() -> PurchaseReturnService& { return container().read(purchaseReturnServiceProvider); },
                                     &db());
    const PurchaseReturn original = awaitTask(returns.getOriginalPurchaseForReturn(1));
    // The lines are optional; with none the list is empty, found stays false and the assertion
    // after the loop stops the test.
    QList<PurchaseReturnLine> lines = original.originalPurchaseLinesForReturn.value_or(QList<PurchaseReturnLine>{});
    bool found = false;
    for (PurchaseReturnLine& l : lines)
        if (l.variationId == 5) {
            EXPECT_EQ(l.subUnitId, 4);
            // One in the line's own unit. The other lines keep a return quantity of 0 and are left
            // out of the request.
            l.returnQuantity = 1; // of the 2 dozen bought
            found = true;
        }
    ASSERT_TRUE(found);
    const double here = stock(5, 1);
    const double there = serverStock(5, 1);
    const QJsonObject request = purchaseReturnRequest(1, QDateTime::currentDateTime(), QStringLiteral("RET-DZ"), lines, original.taxId);
    awaitTask(returns.createPurchaseReturn(request, original.refNo, original.locationId, lines));
    // One dozen leaves as 12 pieces. A side that ignored the sub-unit would drop by 1 only.
    EXPECT_DOUBLE_EQ(serverStock(5, 1), there - 12);
    EXPECT_DOUBLE_EQ(stock(5, 1), here - 12);
}

// An edit's payments reach the server, which keeps them in place of the old ones.
TEST_F(PurchaseSandboxTest, AnEditedPurchasesPaymentsReplaceTheServersAndSetItsPaymentStatus)
{
    // 5 at 12.00 make 60.00, which the cash payment below covers exactly, so the status has to
    // become paid.
    PurchaseCreateModel edit = purchaseModel({purchaseLine(1, 1, 5, 12.0)});
    PaymentLine cash(QStringLiteral("cash"), QStringLiteral("2024-03-06 10:00:00"));
    cash.amount = QStringLiteral("60.0");
    edit.payment = QList<PaymentLine>{cash};
    awaitTask(repository_->updatePurchase(1, edit));
    EXPECT_EQ(replayQueue("Purchase"), 1);
    // The seeded purchase had payments of 50.00 and 30.00. Had the new one been added to them,
    // this would give 3 payments and 140.00.
    const auto paid = serverRow("SELECT COUNT(*) AS n, SUM(amount) AS s FROM purchase_payments WHERE transaction_id = 1");
    EXPECT_EQ(paid->value("n").toInteger(), 1);
    EXPECT_DOUBLE_EQ(paid->value("s").toDouble(), 60.0);
    EXPECT_EQ(serverRow("SELECT payment_status AS s FROM purchases WHERE id = 1")->value("s").toString(), QStringLiteral("paid"));
    // The local row is read on its own, since the server's status alone does not show that this
    // side took it over.
    EXPECT_EQ(db().runBlocking([](Connection& c) {
                  return c.scalar(QStringLiteral("SELECT payment_status FROM purchases_table WHERE server_id = 1"))->toString();
              }),
              QStringLiteral("paid"))
        << "60.00 paid for 60.00";
}

// A purchase saved here, partly paid and without a reference: once replayed
// the row holds the server's payment status and the number the server gave
// it, and its local details still list the payment (shown paid, not due).
TEST_F(PurchaseSandboxTest, AReplayedPurchaseKeepsItsPaymentsAndTakesTheServersStatusAndNumber)
{
    online_ = false;
    // 5 at 11.00 make 55.00, of which 20.00 are paid below: partial on both sides.
    PurchaseCreateModel m = purchaseModel({purchaseLine(1, 1, 5, 11.0)});
    m.refNo.reset();
    PaymentLine cash(QStringLiteral("cash"), QStringLiteral("2024-03-05 14:30:00"));
    cash.amount = QStringLiteral("20.0");
    m.payment = QList<PaymentLine>{cash};
    const qint64 id = save(m);
    EXPECT_EQ(replayQueue("Purchase"), 1);
    // Found by the local id, as there is no reference to search for and the server's id is not
    // known here yet.
    const auto booked = serverRow("SELECT id, ref_no, payment_status FROM purchases WHERE local_id = ?", {m.localId->toStdString()});
    ASSERT_TRUE(booked);
    EXPECT_EQ(booked->value("payment_status").toString(), QStringLiteral("partial"));
    ASSERT_FALSE(booked->value("ref_no").toString().isEmpty()) << "the server numbers a purchase entered without one";
    const auto row = db().runBlocking([id](Connection& c) { return PurchaseDao::byIdIn(c, id); });
    ASSERT_TRUE(row);
    EXPECT_EQ(row->paymentStatus, QStringLiteral("partial"));
    EXPECT_EQ(row->refNo, std::optional<QString>(booked->value("ref_no").toString()));
    // Looked up by the server's id, so this works only once the replay has stored that id in the
    // local row.
    const std::optional<PurchaseDetails> local = awaitTask(repository_->localPurchaseDetails(booked->value("id").toInteger()));
    ASSERT_TRUE(local);
    // The payment was entered here before the booking; the replay must not drop it when it updates
    // the row.
    ASSERT_EQ(local->data.paymentLines.size(), 1);
    EXPECT_DOUBLE_EQ(local->data.paymentLines[0].amount.toDouble(), 20.0);
    EXPECT_EQ(local->data.paymentStatus, QStringLiteral("partial"));
}

TEST_F(PurchaseSandboxTest, TheFullRefreshStoresTheLatestPurchases)
{
    // Runs the purchase download as a single step of the initial sync, without the rest of the
    // sync around it.
    const QList<InitialSyncStep> steps = container().read(syncRegistryProvider).steps(InitialSyncPhase::SecondGroup);
    // Searched by key and not by position, so further steps in the group do not disturb the test.
    const auto step = std::find_if(steps.cbegin(), steps.cend(),
                                   [](const InitialSyncStep& s) { return s.key == QStringLiteral("sync_step_caching_purchases"); });
    ASSERT_NE(step, steps.cend());
    // Ties the step to the right to view purchases.
    EXPECT_EQ(step->rights, QStringList{QStringLiteral("purchase.view")});
    Ref& ref = *container().read(refProbeProvider).ref;
    InitialSyncRun run;
    // The demo's purchases are booked over the last weeks: dated now, the two seeded ones are among the latest.
    server().database().exec("UPDATE purchases SET transaction_date = ? WHERE id IN (1, 2)",
                             {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()});
    // The task takes the Ref and the run by reference, so both have to live until it has finished.
    awaitTask(step->task(ref, run));
    const auto rows = db().runBlocking([](Connection& c) {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM purchases_table WHERE server_id IN (1, 2) AND is_synced = 1"))->toInt64();
    });
    EXPECT_EQ(rows, 2);
    // Offline, PO2024/0001 reads as the server describes it: what an edit
    // opened here keeps and what an invoice printed here shows.
    const PurchaseData online = awaitTask(repository_->getPurchaseDetails(1)).data;
    // Switched only after the online copy has been fetched, as the same call now answers from the
    // local database.
    online_ = false;
    const PurchaseData local = awaitTask(repository_->getPurchaseDetails(1)).data;
    EXPECT_EQ(local.discountType, online.discountType);
    EXPECT_DOUBLE_EQ(local.discountAmount, online.discountAmount);
    ASSERT_TRUE(local.tax);
    EXPECT_EQ(local.tax->id, 2);
    EXPECT_EQ(local.payTermNumber, 30);
    EXPECT_EQ(local.shippingDetails, QStringLiteral("Pallet"));
    EXPECT_EQ(local.paymentStatus, QStringLiteral("partial"));
    EXPECT_EQ(local.paymentLines.size(), 2) << "50.00 and 30.00 paid";
    ASSERT_EQ(local.purchaseLines.size(), online.purchaseLines.size());
    for (int i = 0; i < local.purchaseLines.size(); ++i) {
        // Both copies are turned into the input form an edit works with, so the comparison covers
        // what an edit would start from.
        PurchaseLineInput here = PurchaseLineInput::fromPurchaseLine(local.purchaseLines[i]);
        PurchaseLineInput there = PurchaseLineInput::fromPurchaseLine(online.purchaseLines[i]);
        // The line ids, names and the variation's current prices differ by source; what was bought does not.
        here.tempId = there.tempId;
        here.sellingPriceIncTax = there.sellingPriceIncTax;
        here.tempProductName = there.tempProductName;
        EXPECT_EQ(here, there) << i;
    }
    // Purchase 2 shows both outcomes of a local lookup: its supplier has no row here and gets a
    // placeholder name, while its location was stored in SetUp and keeps its own.
    const PurchaseDetails offline = awaitTask(repository_->getPurchaseDetails(2));
    EXPECT_EQ(offline.data.contact.name, QStringLiteral("Unknown Supplier")) << "supplier 6 is not stored here";
    EXPECT_EQ(offline.data.location.name, QStringLiteral("Harbour Airport"));
}

} // namespace
