// Saving and editing purchases on a file database: stock, prices, the queued
// operation, what a refused or failed save leaves, and the local details.

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "features/purchases/database/purchase_dao.h"
#include "features/purchases/repositories/purchase_repository.h"
#include "features/schema/app_schema.h"
#include "purchase_rows.h"
#include "test_support/await_task.h"
#include "test_support/logging.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives each test a new database file with the shared purchase rows and a repository that is
// offline. Tests save through the repository and then read the tables directly, so they check what
// was stored and not only what was answered.
class PurchaseRepositoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureLogging();
        ASSERT_TRUE(dir_.isValid());
        db_ = app_schema::createDatabase(dir_.filePath(QStringLiteral("purchases.sqlite")));
        db_->runBlocking([](Connection& c) { storePurchaseRows(c); });
        PurchaseRepositoryContext context;
        // Reads signedIn_ at every call, so a test can sign the user out halfway by clearing the
        // flag.
        context.signedInUser = [this]() -> std::optional<std::pair<qint64, qint64>> {
            if (!signedIn_)
                return std::nullopt;
            return std::make_pair(qint64(1), qint64(1));
        };
        context.isConnected = [] { return false; };
        // Nothing is sent from here; the calls are only counted, so a queued operation stays in
        // the table for the test to read.
        context.startSync = [this] { ++syncStarts_; };
        repository_ = std::make_unique<PurchaseRepository>(*db_, std::move(context));
    }

    double stock(qint64 variation, qint64 location)
    {
        return db_->runBlocking([=](Connection& c) { return localStock(c, variation, location); });
    }
    // The result is dereferenced unchecked, so the query must return a row. A COUNT does so even
    // for an empty table.
    qint64 count(const QString& sql)
    {
        return db_->runBlocking([sql](Connection& c) { return c.scalar(sql)->toInt64(); });
    }
    double number(const QString& sql)
    {
        return db_->runBlocking([sql](Connection& c) { return c.scalar(sql)->toDouble(); });
    }
    // Returns the id of the local row. The repository's methods address a purchase by this id with
    // a minus sign, and by its server id without one.
    qint64 create(const PurchaseCreateModel& m)
    {
        return qint64(awaitTask(repository_->createPurchase(m)).value(QStringLiteral("localIntId")).toDouble());
    }
    // Marks row `id` as the server's purchase `serverId`, as a replayed create leaves it.
    void markSent(qint64 id, qint64 serverId)
    {
        // Completes every queued operation, not just the one of row `id`, so call it before
        // queueing anything that should stay pending. Afterwards an edit of this purchase queues
        // an update instead of rewriting the create.
        db_->runBlocking([=](Connection& c) {
            c.execute(QStringLiteral("UPDATE purchases_table SET server_id = ?, needs_sync = 0, is_synced = 1 WHERE id = ?"),
                      {serverId, id});
            c.execute(QStringLiteral("UPDATE queued_operations_table SET status = 'completed'"));
        });
    }
    // The snapshot of every table a save writes.
    QString snapshot()
    {
        // Joins the tables into one string, so two states can be compared with a single EXPECT_EQ.
        // Only the columns named here count: a changed status of a queued operation, for example,
        // does not show.
        return db_->runBlocking([](Connection& c) {
            QString s;
            for (const char* sql : {"SELECT group_concat(id || ':' || final_total) FROM purchases_table",
                                    "SELECT group_concat(id || ':' || quantity) FROM purchase_lines_table",
                                    "SELECT group_concat(local_id || ':' || qty_available || '@' || location_id) FROM "
                                    "variation_location_details_table",
                                    "SELECT group_concat(local_id || ':' || default_purchase_price || '/' || sell_price_inc_tax) "
                                    "FROM variations",
                                    "SELECT group_concat(id || ':' || operation_type) FROM queued_operations_table"}) {
                // group_concat over an empty table gives NULL, which is written as "-" so that the
                // part keeps its place in the string.
                const auto v = c.scalar(QString::fromLatin1(sql));
                s += (v && !v->isNull() ? v->toString() : QStringLiteral("-")) + QLatin1Char('|');
            }
            return s;
        });
    }

    // Declared before the database and the repository, so it is destroyed after them and the
    // folder is removed only when the file is closed.
    QTemporaryDir dir_;
    std::unique_ptr<AppDatabase> db_;
    std::unique_ptr<PurchaseRepository> repository_;
    bool signedIn_ = true;
    int syncStarts_ = 0;
};

TEST_F(PurchaseRepositoryTest, ACreateStoresTheRowsRaisesTheStockSetsThePricesAndQueuesItsReference)
{
    // Worth 10 x 4.5 = 45 before tax. It sets its own selling price, while the croissants below
    // leave theirs out, so both price rules are covered.
    PurchaseLineInput espresso = purchaseLine(1, 1, 10, 4.5);
    espresso.itemTax = 0.5;
    espresso.sellingPriceIncTax = 9.99;
    espresso.lotNumber = QStringLiteral("LOT-1");
    espresso.expDate = QStringLiteral("2025-02-01");
    PurchaseLineInput croissants = purchaseLine(3, 5, 2.5, 2.0);
    croissants.subUnitId = 4; // dozens
    PurchaseCreateModel m = purchaseModel({espresso, croissants});
    m.discountType = QStringLiteral("percentage");
    m.discountAmount = 10.0;
    m.taxId = 2;
    const QJsonObject answer = awaitTask(repository_->createPurchase(m));
    const qint64 id = qint64(answer.value(QStringLiteral("localIntId")).toDouble());
    EXPECT_EQ(answer.value(QStringLiteral("localId")).toString(), *m.localId);
    // One save asks for one sync, even though the repository is offline.
    EXPECT_EQ(syncStarts_, 1);

    // Location 1 starts with 40 pieces of variation 1 and 60 of variation 5, so 10 more make 50.
    EXPECT_DOUBLE_EQ(stock(1, 1), 50.0);
    EXPECT_DOUBLE_EQ(stock(5, 1), 60.0 + 2.5 * 12) << "a line in dozens moves 12 pieces per dozen";
    // The line's purchase price becomes the variation's default for later purchases.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT default_purchase_price FROM variations WHERE server_id = 1")), 4.5);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT sell_price_inc_tax FROM variations WHERE server_id = 1")), 9.99);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT sell_price_inc_tax FROM variations WHERE server_id = 5")), 2.0)
        << "a line without a selling price keeps the stored one";
    // 45 + 5 before tax, 5 item tax, 5 discount, 7% of 45 order tax.
    EXPECT_NEAR(number(QStringLiteral("SELECT total_before_tax FROM purchases_table")), 50.0, 1e-9);
    // Item tax is per unit, 10 x 0.5 = 5. Order tax is taken after the discount, 7% of 50 - 5 =
    // 45, which gives 3.15.
    EXPECT_NEAR(number(QStringLiteral("SELECT tax_amount FROM purchases_table")), 5.0 + 3.15, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("SELECT final_total FROM purchases_table")), 50.0 + 8.15 - 5.0, 1e-9);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM purchase_lines_table WHERE lot_number = 'LOT-1' AND exp_date IS NOT NULL")), 1);
    // A new purchase waits for its first sending: it has no server id yet, and with no payments it
    // is due in full.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM purchases_table WHERE needs_sync = 1 AND is_synced = 0 AND "
                                   "payment_status = 'due' AND server_id IS NULL")),
              1);

    const auto op = db_->runBlocking([](Connection& c) { return queuedOperationsTable.selectOne(c); });
    ASSERT_TRUE(op);
    EXPECT_EQ(op->operationType, QStringLiteral("createPurchase"));
    EXPECT_EQ(op->localEntityId, id);
    // The payload alone must be enough to rebuild the purchase for sending. Its local_id is the
    // reference by which a replay recognises a purchase already booked.
    const QJsonObject payload = QJsonDocument::fromJson(op->payload->toUtf8()).object();
    EXPECT_EQ(payload.value(QStringLiteral("local_id")).toString(), *m.localId);
    PurchaseCreateModel read = PurchaseCreateModel::fromJson(payload);
    EXPECT_EQ(read.payment, QList<PaymentLine>()) << "no payments read back as an empty list";
    // The model was saved with no payment list at all but reads back with an empty one. The
    // difference is taken out here so that the comparison covers all other fields.
    read.payment = std::nullopt;
    EXPECT_EQ(read, m);
}

TEST_F(PurchaseRepositoryTest, ARefusedSaveNamesWhatIsMissingAndChangesNothing)
{
    // Each case pairs a model with the words its error must contain, so the user learns which
    // record is missing.
    struct Case {
        const char* name;
        PurchaseCreateModel model;
        QString named;
    };
    PurchaseCreateModel unknownUnit = purchaseModel({purchaseLine(1, 1, 1, 1)});
    unknownUnit.purchases[0].subUnitId = 99;
    PurchaseCreateModel unknownTax = purchaseModel({purchaseLine(1, 1, 1, 1)});
    unknownTax.taxId = 77;
    // In the first two cases a valid line for 3 pieces comes before the bad one. A save that wrote
    // line by line without undoing would leave the stock 3 too high, and the snapshot would show
    // it.
    const Case cases[] = {
        {"product not stored", purchaseModel({purchaseLine(1, 1, 3, 1), purchaseLine(42, 5, 1, 1)}), QStringLiteral("product with server ID 42")},
        {"variation not stored", purchaseModel({purchaseLine(1, 1, 3, 1), purchaseLine(3, 43, 1, 1)}), QStringLiteral("variation with server ID 43")},
        {"sub-unit not stored", unknownUnit, QStringLiteral("unit with server ID 99")},
        {"order tax not stored", unknownTax, QStringLiteral("tax rate with server ID 77")},
    };
    // Taken once for all cases: as no refused save may change anything, it stays the right answer
    // to the end.
    const QString before = snapshot();
    for (const Case& c : cases) {
        // Caught by hand because the message is checked as well as the type. A save that goes
        // through reaches ADD_FAILURE.
        try {
            awaitTask(repository_->createPurchase(c.model));
            ADD_FAILURE() << c.name << ": saved";
        } catch (const AppException& e) {
            EXPECT_TRUE(e.message().contains(c.named)) << c.name << ": " << e.message().toStdString();
        }
        EXPECT_EQ(snapshot(), before) << c.name;
    }
    // Without a signed-in user even a valid purchase is refused, before anything is written.
    signedIn_ = false;
    EXPECT_THROW(awaitTask(repository_->createPurchase(purchaseModel({purchaseLine(1, 1, 1, 1)}))), AppException);
    EXPECT_EQ(snapshot(), before) << "nobody signed in";
}

TEST_F(PurchaseRepositoryTest, AFailureAtAnyStepOfTheSaveLeavesNothing)
{
    // Each trigger makes one write of the save fail.
    const char* steps[] = {
        "BEFORE INSERT ON purchases_table",
        "BEFORE INSERT ON purchase_lines_table",
        "BEFORE UPDATE ON variation_location_details_table",
        "BEFORE UPDATE ON variations",
        "BEFORE INSERT ON queued_operations_table",
    };
    const QString before = snapshot();
    for (const char* step : steps) {
        // RAISE(ABORT) undoes only the statement that fired the trigger. The writes before it
        // disappear only if the whole save runs in one transaction, which is what this test pins
        // down.
        db_->runBlocking([step](Connection& c) {
            c.execute(QStringLiteral("CREATE TRIGGER fail_step %1 BEGIN SELECT RAISE(ABORT, 'injected'); END").arg(QLatin1String(step)));
        });
        // Carries a purchase price and a selling price, so the save also has to write the
        // variation and the trigger on that table fires.
        PurchaseLineInput line = purchaseLine(1, 1, 5, 3.0);
        line.sellingPriceIncTax = 4.0;
        EXPECT_ANY_THROW(awaitTask(repository_->createPurchase(purchaseModel({line})))) << step;
        // The trigger has to go before the next step: its name is used again, and a leftover would
        // make the next CREATE fail.
        db_->runBlocking([](Connection& c) { c.execute(QStringLiteral("DROP TRIGGER fail_step")); });
        EXPECT_EQ(snapshot(), before) << step;
    }
    // And the same for an edit of a purchase the server has.
    const qint64 id = create(purchaseModel({purchaseLine(1, 1, 5, 3.0)}));
    // Needed so that the edit queues a new updatePurchase. For an unsent purchase it would rewrite
    // the pending create, and the trigger on inserts into the queue would never fire.
    markSent(id, 900);
    // The purchase now exists, so the edit is measured against this state and not the one before
    // the create.
    const QString saved = snapshot();
    for (const char* step : steps) {
        db_->runBlocking([step](Connection& c) {
            // An edit changes the purchase row instead of inserting one, so the first step is
            // turned into a BEFORE UPDATE trigger. The replacement does not match the other four
            // steps, which stay as they are.
            c.execute(QStringLiteral("CREATE TRIGGER fail_step %1 BEGIN SELECT RAISE(ABORT, 'injected'); END")
                          .arg(QString::fromLatin1(step).replace(QStringLiteral("INSERT ON purchases_table"),
                                                                 QStringLiteral("UPDATE ON purchases_table"))));
        });
        // Changes quantity, price and location at once, so a half-done edit would show in several
        // parts of the snapshot.
        EXPECT_ANY_THROW(awaitTask(repository_->updatePurchase(900, purchaseModel({purchaseLine(1, 1, 8, 3.5)}, 2)))) << step;
        db_->runBlocking([](Connection& c) { c.execute(QStringLiteral("DROP TRIGGER fail_step")); });
        EXPECT_EQ(snapshot(), saved) << "edit: " << step;
    }
}

TEST_F(PurchaseRepositoryTest, AnEditTakesOutWhatWasPutInMovesItBetweenLocationsAndKeepsLotsAndSubUnits)
{
    PurchaseLineInput dozens = purchaseLine(3, 5, 2, 20.0);
    dozens.subUnitId = 4;
    dozens.lotNumber = QStringLiteral("LOT-7");
    dozens.mfgDate = QStringLiteral("2024-01-10");
    const qint64 id = create(purchaseModel({purchaseLine(1, 1, 10, 4.0), dozens}));
    // 2 dozens are 24 pieces on top of 60. Asserted because the sums after the edit start from
    // here.
    ASSERT_DOUBLE_EQ(stock(5, 1), 84.0);
    markSent(id, 900);

    // A copy of the saved line with only the quantity changed, so lot, manufacturing date and
    // sub-unit must come through the edit untouched.
    PurchaseLineInput edited = dozens;
    edited.quantity = 1.5;
    PurchaseCreateModel m = purchaseModel({purchaseLine(1, 1, 4, 4.0), edited}, 2);
    const QJsonObject answer = awaitTask(repository_->updatePurchase(900, m));
    EXPECT_EQ(qint64(answer.value(QStringLiteral("localIntId")).toDouble()), id);

    // The 10 pieces put in are taken out again: 50 - 10 = 40.
    EXPECT_DOUBLE_EQ(stock(1, 1), 40.0) << "the old quantity left the old location";
    // The old line's 2 dozens leave as 24 pieces, 84 - 24 = 60. Taking out 2 would mean the
    // sub-unit was ignored on the way back.
    EXPECT_DOUBLE_EQ(stock(5, 1), 60.0);
    EXPECT_DOUBLE_EQ(stock(1, 2), 4.0) << "the new quantity entered the new location";
    // 1.5 dozens are 18 pieces, and location 2 had none before.
    EXPECT_DOUBLE_EQ(stock(5, 2), 18.0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM purchase_lines_table WHERE sub_unit_id = 4 AND "
                                   "lot_number = 'LOT-7' AND mfg_date IS NOT NULL AND quantity = 1.5")),
              1);
    // The row keeps its server id but is marked as unsent again, now at the new location.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM purchases_table WHERE server_id = 900 AND needs_sync = 1 "
                                   "AND is_synced = 0 AND location_id = 2")),
              1);
    // The completed create is still in the table, so the query has to ask for the pending
    // operation to get the update.
    const auto op = db_->runBlocking([](Connection& c) {
        return queuedOperationsTable.selectOne(c, Query(queuedOperationsTable.col(&QueuedOperation::status) == QStringLiteral("pending")));
    });
    ASSERT_TRUE(op);
    EXPECT_EQ(op->operationType, QStringLiteral("updatePurchase"));
    EXPECT_EQ(op->serverEntityId, QStringLiteral("900"));

    // A second edit reverses exactly the first one.
    awaitTask(repository_->updatePurchase(900, purchaseModel({purchaseLine(1, 1, 1, 4.0)}, 2)));
    // The first edit's 4 pieces go out and 1 comes in. Reversing the original purchase instead
    // would take out 10.
    EXPECT_DOUBLE_EQ(stock(1, 2), 1.0);
    // The second edit has no line in dozens, so the 18 pieces of the first one leave and nothing
    // replaces them.
    EXPECT_DOUBLE_EQ(stock(5, 2), 0.0);
}

TEST_F(PurchaseRepositoryTest, AnEditOfAPurchaseNotSentYetRewritesItsPendingCreate)
{
    const qint64 id = create(purchaseModel({purchaseLine(1, 1, 10, 4.0)}));
    // Read before the edit, because the edit's model comes with a reference of its own that must
    // not replace this one.
    const QString reference = db_->runBlocking([](Connection& c) { return c.scalar(QStringLiteral("SELECT local_id FROM purchases_table"))->toString(); });
    PurchaseCreateModel edit = purchaseModel({purchaseLine(1, 1, 3, 4.0)});
    // The purchase has no server id yet, so it is addressed by its negative local id.
    awaitTask(repository_->updatePurchase(-id, edit));
    // 40 + 10 from the create, then 10 out and 3 in, makes 43.
    EXPECT_DOUBLE_EQ(stock(1, 1), 43.0);
    const QList<QueuedOperation> ops = db_->runBlocking([](Connection& c) { return queuedOperationsTable.select(c); });
    // An update would need a server id, which this purchase does not have. The create is therefore
    // the one operation and carries the edited content.
    ASSERT_EQ(ops.size(), 1) << "no update is queued beside the create";
    EXPECT_EQ(ops[0].operationType, QStringLiteral("createPurchase"));
    const PurchaseCreateModel queued = PurchaseCreateModel::fromJson(QJsonDocument::fromJson(ops[0].payload->toUtf8()).object());
    // value(0) gives an empty line if the list is empty, so a failure shows as a wrong quantity
    // and not as a crash.
    EXPECT_EQ(queued.purchases.value(0).quantity, 3.0);
    EXPECT_EQ(queued.localId, reference) << "the purchase keeps its reference";

    // A negative id without a local row is an error; the edit must not turn into a new purchase.
    EXPECT_THROW(awaitTask(repository_->updatePurchase(-999, edit)), AppException);
}

// What an offline edit opens and an offline invoice prints: the purchase as
// saved, its discount with its type (shown as money), the order tax, the pay
// term, the payments and each line's own terms.
TEST_F(PurchaseRepositoryTest, LocalDetailsShowTheStoredPurchaseAsSavedForEditingAndPrinting)
{
    // The figures belong together: 10.00 less 10% is 9.00, plus 0.90 tax is 9.90, and 2.5 units at
    // 9.00 make 22.50 before tax.
    PurchaseLineInput weighed = purchaseLine(1, 1, 2.5, 9.0);
    weighed.ppWithoutDiscount = 10.0;
    weighed.discountPercent = 10.0;
    weighed.itemTax = 0.9;
    weighed.purchasePriceIncTax = 9.9;
    weighed.lotNumber = QStringLiteral("LOT-9");
    weighed.expDate = QStringLiteral("2025-06-30");
    PurchaseCreateModel m = purchaseModel({weighed, purchaseLine(42, 5, 1, 1.0)});
    // Takes out the line for product 42, which is not stored here and would make the save fail.
    // Only the weighed line is saved.
    m.purchases.removeLast();
    m.discountType = QStringLiteral("percentage");
    m.discountAmount = 10.0;
    m.taxId = 2;
    m.payTermNumber = 30;
    m.payTermType = QStringLiteral("days");
    m.shippingDetails = QStringLiteral("Pallet");
    PaymentLine card(QStringLiteral("card"), QStringLiteral("2024-03-05 14:35:00"));
    // The total is about 23.92: 22.50, plus 2.25 item tax, less 2.25 discount, plus 7% of 20.25.
    // So 5.00 pays a part of it.
    card.amount = QStringLiteral("5.00");
    card.cardNumber = QStringLiteral("4111 1111 1111 5678");
    card.cardSecurity = QStringLiteral("123");
    m.payment = QList<PaymentLine>{card};
    const qint64 id = create(m);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM purchases_table WHERE payment_status = 'partial'")), 1)
        << "5.00 paid of the total";
    // Searches the stored text as a whole, so no other value of the payment may contain 123 or
    // 4111, or this check fails without a card detail being kept.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM purchases_table WHERE payment_lines LIKE '%123%' "
                                   "OR payment_lines LIKE '%4111%'")),
              0)
        << "no card number nor security code is kept";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM purchases_table WHERE payment_lines LIKE '%**** 5678%'")), 1)
        << "the card's last four digits are";

    // The minus sign asks for the local row, which has no server id yet. The answer carries the
    // same negative id, also in its lines.
    const PurchaseDetails details = awaitTask(repository_->getPurchaseDetails(-id));
    const PurchaseData& d = details.data;
    EXPECT_EQ(d.id, -id);
    EXPECT_EQ(d.discountType, QStringLiteral("percentage"));
    EXPECT_DOUBLE_EQ(d.discountAmount, 10.0) << "as entered";
    // The amount stays the entered 10 with its type, so an edit can send it back unchanged; the
    // money is worked out from it for printing.
    EXPECT_DOUBLE_EQ(d.discountMoney(), 2.25) << "10% of 22.50";
    ASSERT_TRUE(d.tax);
    EXPECT_EQ(d.tax->id, 2);
    EXPECT_EQ(d.tax->name, QStringLiteral("VAT 7%"));
    EXPECT_EQ(d.payTermNumber, 30);
    EXPECT_EQ(d.payTermType, QStringLiteral("days"));
    EXPECT_EQ(d.shippingDetails, QStringLiteral("Pallet"));
    ASSERT_EQ(d.paymentLines.size(), 1);
    // The amount is stored as a number, so the entered "5.00" comes back as "5.0".
    EXPECT_EQ(d.paymentLines[0].amount, QStringLiteral("5.0"));
    EXPECT_EQ(d.paymentLines[0].method, QStringLiteral("card"));
    EXPECT_EQ(d.paymentLines[0].cardNumber, QStringLiteral("**** 5678"));
    EXPECT_EQ(d.paymentStatus, QStringLiteral("partial"));
    EXPECT_EQ(d.contact.name, QStringLiteral("Fresh Supplies"));
    EXPECT_EQ(d.location.name, QStringLiteral("Harbour Main"));
    // The date comes back in ISO form with milliseconds, whatever form the model used.
    EXPECT_EQ(d.transactionDate, QStringLiteral("2024-03-05T14:30:00.000"));
    ASSERT_EQ(d.purchaseLines.size(), 1);
    EXPECT_DOUBLE_EQ(d.purchaseLines[0].quantity, 2.5);
    EXPECT_EQ(d.purchaseLines[0].transactionId, -id);
    EXPECT_EQ(d.purchaseLines[0].product.unit.actualName, QStringLiteral("Pieces"));
    EXPECT_EQ(d.purchaseLines[0].purchasePrice, QStringLiteral("9.0"));
    EXPECT_EQ(d.purchaseLines[0].lotNumber, QStringLiteral("LOT-9"));
    EXPECT_EQ(d.purchaseLines[0].expDate, QStringLiteral("2025-06-30"));
    // A date that was not entered stays absent and does not become an empty string.
    EXPECT_FALSE(d.purchaseLines[0].mfgDate);
    // The same conversion an edit uses to fill its lines. A field lost here would be wiped from
    // the purchase by the next save.
    const PurchaseLineInput back = PurchaseLineInput::fromPurchaseLine(d.purchaseLines[0]);
    EXPECT_DOUBLE_EQ(back.quantity, 2.5) << "an edit sends 2.5 back";
    EXPECT_EQ(back.lotNumber, QStringLiteral("LOT-9")) << "and the lot with its date";
    EXPECT_EQ(back.expDate, QStringLiteral("2025-06-30"));
    EXPECT_EQ(back.ppWithoutDiscount, 10.0) << "and the line's own price, discount and tax";
    EXPECT_EQ(back.discountPercent, 10.0);
    EXPECT_EQ(back.itemTax, 0.9);

    try {
        awaitTask(repository_->getPurchaseDetails(-999));
        ADD_FAILURE() << "found";
    } catch (const AppException& e) {
        // The id is named as it was asked for, with its minus sign.
        EXPECT_EQ(e.message(), QStringLiteral("Offline: Purchase details for ID -999 not found in local cache."));
    }
}

TEST_F(PurchaseRepositoryTest, DownloadsKeepUnsentEditsAndRowIds)
{
    // Three cases follow: 901 is sent and unchanged here, 902 has an edit waiting to be sent, and
    // 903 is known only to the server.
    const qint64 sent = create(purchaseModel({purchaseLine(1, 1, 1, 4.0)}));
    markSent(sent, 901);
    const qint64 edited = create(purchaseModel({purchaseLine(1, 1, 1, 4.0)}));
    markSent(edited, 902);
    // Has to come after markSent, which would otherwise complete this update too and leave nothing
    // unsent.
    awaitTask(repository_->updatePurchase(902, purchaseModel({purchaseLine(1, 1, 7, 4.0)})));

    // Builds a purchase as the server sends it, with one line at 4.00 and totals to match the
    // quantity.
    auto json = [](qint64 id, double quantity, QJsonObject extraLine = {}) {
        QJsonObject line{{"id", 1}, {"transactionId", double(id)}, {"productId", 1}, {"variationId", 1},
                         {"quantity", quantity}, {"purchasePrice", "4.0000"}, {"purchasePriceIncTax", "4.0000"},
                         {"product", QJsonObject{{"id", 1}, {"name", "Espresso"}, {"sku", "MH0001"}}},
                         {"variations", QJsonObject{{"id", 1}, {"name", "DUMMY"}}}};
        // insert replaces a key that is already there, so extraLine can change a default as well
        // as add a field.
        for (auto it = extraLine.begin(); it != extraLine.end(); ++it)
            line.insert(it.key(), it.value());
        return QJsonObject{
            {"id", double(id)}, {"businessId", 1}, {"locationId", 1}, {"type", "purchase"}, {"status", "received"},
            {"paymentStatus", "paid"}, {"transactionDate", "2024-03-05 14:30:00"}, {"totalBeforeTax", 4 * quantity},
            {"taxAmount", 0}, {"discountAmount", 0}, {"finalTotal", 4 * quantity}, {"contactId", 4},
            {"contact", QJsonObject{{"id", 4}, {"name", "Fresh Supplies"}, {"balance", "0"}}},
            {"location", QJsonObject{{"id", 1}}}, {"purchaseLines", QJsonArray{line}}, {"createdBy", QJsonObject{{"id", 1}}}};
    };
    auto downloaded = [&](qint64 id, double quantity) { return PurchaseWithDetails::fromJson(json(id, quantity)); };
    const double before = stock(1, 1);
    const int written = awaitTask(repository_->storeDownloadedPurchases({downloaded(901, 3), downloaded(902, 9), downloaded(903, 2)}));
    // 901 and 903 are written; 902 is passed over because of its unsent edit.
    EXPECT_EQ(written, 2);
    // The row is updated in place. Queued operations point to a purchase by its local id, so a new
    // id would cut that link.
    EXPECT_EQ(count(QStringLiteral("SELECT id FROM purchases_table WHERE server_id = 901")), sent) << "the row id stays";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM purchases_table WHERE server_id = 901 AND payment_status = 'paid'")), 1);
    // The edit put in 7 and the download says 9, so 7 shows that the download did not overwrite
    // it.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT quantity FROM purchase_lines_table WHERE transaction_id = %1").arg(edited)), 7.0)
        << "the unsent edit stays";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM purchases_table WHERE server_id = 903 AND needs_sync = 0")), 1);
    // 901 went from 1 piece to 3 and 903 brought 2, yet the stock stays the same. Only purchases
    // saved or edited here move it.
    EXPECT_DOUBLE_EQ(stock(1, 1), before) << "downloads move no stock";

    // What an offline edit and an offline invoice need comes down with it.
    QJsonObject rich = json(904, 2,
                            QJsonObject{{"lotNumber", "LOT-2403"}, {"mfgDate", "2024-02-01"}, {"expDate", "2025-02-01"},
                                        {"ppWithoutDiscount", "5.0000"}, {"discountPercent", "20.0000"}, {"itemTax", "0.2800"},
                                        {"taxId", 2}, {"subUnit", QJsonObject{{"id", 4}, {"actualName", "Dozen"}, {"shortName", "dz"}}}});
    // A percentage of 10, not 10.00 in money: the type must be stored with the amount for the
    // details to show the right discount.
    rich["discountType"] = "percentage";
    rich["discountAmount"] = 10;
    rich["shippingDetails"] = "Pallet";
    rich["payTermNumber"] = 30;
    rich["payTermType"] = "days";
    rich["paymentStatus"] = "partial";
    rich["tax"] = QJsonObject{{"id", 2}, {"name", "VAT 7%"}, {"amount", 7}};
    rich["paymentLines"] = QJsonArray{QJsonObject{{"id", 7}, {"transactionId", 904}, {"amount", "3.0000"}, {"method", "cash"},
                                                  {"paidOn", "2024-03-05 15:00:00"}, {"paymentRefNo", "PP7"}}};
    awaitTask(repository_->storeDownloadedPurchases({PurchaseWithDetails::fromJson(rich)}));
    // A positive id is looked up as the server's, unlike the negative local ids above.
    const PurchaseData d = awaitTask(repository_->getPurchaseDetails(904)).data;
    EXPECT_EQ(d.discountType, QStringLiteral("percentage"));
    EXPECT_DOUBLE_EQ(d.discountAmount, 10.0);
    ASSERT_TRUE(d.tax);
    EXPECT_EQ(d.tax->id, 2);
    EXPECT_EQ(d.shippingDetails, QStringLiteral("Pallet"));
    EXPECT_EQ(d.payTermNumber, 30);
    EXPECT_EQ(d.payTermType, QStringLiteral("days"));
    EXPECT_EQ(d.paymentStatus, QStringLiteral("partial"));
    ASSERT_EQ(d.paymentLines.size(), 1);
    // The server's "3.0000" passes through a number too and comes back as "3.0".
    EXPECT_EQ(d.paymentLines[0].amount, QStringLiteral("3.0"));
    EXPECT_EQ(d.paymentLines[0].paymentRefNo, QStringLiteral("PP7"));
    ASSERT_EQ(d.purchaseLines.size(), 1);
    // The line's terms fit together: 5.00 less 20% is 4.00, and 7% of that is 0.28. All of them
    // must survive storing, or an edit would send the line back without its discount or tax.
    const PurchaseLineInput line = PurchaseLineInput::fromPurchaseLine(d.purchaseLines[0]);
    EXPECT_EQ(line.lotNumber, QStringLiteral("LOT-2403"));
    EXPECT_EQ(line.mfgDate, QStringLiteral("2024-02-01"));
    EXPECT_EQ(line.expDate, QStringLiteral("2025-02-01"));
    // The download names the sub-unit as an object; what an edit needs from it is the id, or 2
    // dozen would be sent back as 2 pieces.
    EXPECT_EQ(line.subUnitId, 4);
    EXPECT_EQ(line.ppWithoutDiscount, 5.0);
    EXPECT_EQ(line.discountPercent, 20.0);
    // A missing tax counts as 0 and fails the comparison, without reading an empty optional.
    EXPECT_NEAR(line.itemTax.value_or(0), 0.28, 1e-9);
    EXPECT_EQ(line.purchaseLineTaxId, 2);
}

} // namespace
