// Completing sales: the failure tests of the sale service, the offline save
// with its single transaction, the register amounts, the sale actions, and a
// sale against the sandbox server, online and then with the server down.

#include "pos_test_support.h"

#include "core/database/connection.h"
#include "core/database/app_settings_dao.h"
#include "core/database/queued_operation_dao.h"
#include "features/contacts/database/customers_table.h"
#include "features/pos/models/sell_payload_mapper.h"
#include "features/pos/providers/fill_cart_from_sale.h"
#include "features/pos/providers/pos_actions.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/providers/pos_sale_providers.h"
#include "features/pos/providers/unsynced_sells_notifier.h"
#include "features/pos/repositories/pos_repository.h"
#include "features/pos/service/pos_service.h"
#include "features/sell/providers/sell_providers.h"
#include "features/sell/service/sell_service.h"
#include "features/products/database/products_table.h"
#include "features/products/database/variation_location_details_table.h"
#include "features/products/database/variations_table.h"
#include "features/contacts/database/customer_dao.h"
#include "features/sell/database/sell_dao.h"
#include "features/sell/database/sell_payment_line_dao.h"
#include "sandbox_server/fault_switches.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/wait.h"
#include "test_support/walk_in_customer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace postest;

namespace {

// Builds the error of a failed request. Without a status the response stays empty, which is how a
// request that got no answer differs from one that was answered with an error code. The message is
// the same for each error made here, so differing verdicts come from the kind and the status.
ApiError transport(ApiError::Kind kind, std::optional<int> status = std::nullopt)
{
    std::optional<ApiResponse> response;
    if (status) {
        ApiResponse r;
        r.statusCode = *status;
        response = r;
    }
    return ApiError(kind, ApiRequest{}, response, QStringLiteral("transport"));
}

TEST(SaleFailures, TheTransientTable)
{
    // Each row holds a callable instead of an error value, because the rows build three different
    // exception types.
    struct Case {
        const char* name;
        std::function<bool()> test;
        bool expected;
    };
    // Transient means that trying again later may help. An unknown failure without an answer
    // counts as transient, and so do 429 and 503, while 500 and 422 do not. For a plain exception
    // the text decides, regardless of case: "Failed HOST lookup" is recognised.
    const Case cases[] = {
        {"connection_timeout", [] { return isTransientSaleError(transport(ApiError::Kind::ConnectionTimeout)); }, true},
        {"receive_timeout", [] { return isTransientSaleError(transport(ApiError::Kind::ReceiveTimeout)); }, true},
        {"refused_connection", [] { return isTransientSaleError(transport(ApiError::Kind::ConnectionError)); }, true},
        {"cancelled", [] { return isTransientSaleError(transport(ApiError::Kind::Cancel)); }, false},
        {"bad_certificate", [] { return isTransientSaleError(transport(ApiError::Kind::BadCertificate)); }, false},
        {"unknown_without_answer", [] { return isTransientSaleError(transport(ApiError::Kind::Unknown)); }, true},
        {"status_429", [] { return isTransientSaleError(transport(ApiError::Kind::BadResponse, 429)); }, true},
        {"status_503", [] { return isTransientSaleError(transport(ApiError::Kind::BadResponse, 503)); }, true},
        {"status_500", [] { return isTransientSaleError(transport(ApiError::Kind::BadResponse, 500)); }, false},
        {"status_422", [] { return isTransientSaleError(transport(ApiError::Kind::BadResponse, 422)); }, false},
        {"host_lookup_text", [] { return isTransientSaleError(AppException(QStringLiteral("Failed HOST lookup"))); }, true},
        {"plain_text", [] { return isTransientSaleError(AppException(QStringLiteral("Invalid product"))); }, false},
        {"sale_with_cause", [] {
             // The creation error carries no status of its own here, so the verdict comes from the
             // transport error attached as its cause.
             return isTransientSaleError(SellCreationException(QStringLiteral("x"), std::nullopt,
                                                               transport(ApiError::Kind::ConnectionError)));
         }, true},
        {"sale_status_502", [] { return isTransientSaleError(SellCreationException(QStringLiteral("x"), 502)); }, true},
        {"sale_status_409", [] { return isTransientSaleError(SellCreationException(QStringLiteral("x"), 409)); }, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.test(), c.expected) << c.name;
}

TEST(SaleFailures, StatusFiveHundredCountsAsOutOfReachForACreation)
{
    // 500 is in this list although the table above calls it not transient. The two questions
    // differ: a 500 leaves open whether the server booked the sale, so a creation that ends with
    // it is treated like an unreachable server and the sale is kept locally.
    for (int status : {500, 502, 503, 504, 429})
        EXPECT_TRUE(SellCreationException(QStringLiteral("x"), status,
                                          transport(ApiError::Kind::BadResponse, status)).isNetworkError())
            << status;
    // These answers are a decision of the server. Counting one of them as a network error would
    // store and queue a sale that had been refused.
    for (int status : {400, 401, 403, 404, 409, 422})
        EXPECT_FALSE(SellCreationException(QStringLiteral("x"), status,
                                           transport(ApiError::Kind::BadResponse, status)).isNetworkError())
            << status;
    // With no status to go by, the timeout in the cause is enough.
    EXPECT_TRUE(SellCreationException(QStringLiteral("x"), std::nullopt, transport(ApiError::Kind::ReceiveTimeout))
                    .isNetworkError());
    // Neither a status nor a cause: a bare message is taken as a refusal.
    EXPECT_FALSE(SellCreationException(QStringLiteral("Out of stock")).isNetworkError());
}

TEST(SaleFailures, CreationAnswersAreUnwrapped)
{
    const QJsonObject sale{{QStringLiteral("id"), 9}};
    // The sale is found under "data", as the first entry of a list, or as the first entry of a
    // list under "data".
    EXPECT_EQ(SellService::unwrapCreated(QJsonObject{{QStringLiteral("data"), sale}}), sale);
    EXPECT_EQ(SellService::unwrapCreated(QJsonArray{sale}), sale);
    EXPECT_EQ(SellService::unwrapCreated(QJsonObject{{QStringLiteral("data"), QJsonArray{sale}}}), sale);
    // An object without "data" comes back unchanged, even when it holds no sale.
    EXPECT_EQ(SellService::unwrapCreated(QJsonObject{{QStringLiteral("original"), QJsonObject()}}),
              (QJsonObject{{QStringLiteral("original"), QJsonObject()}}));
    // An answer that is neither object nor list is wrapped under "data". The result then has no
    // id, which tells it apart from a created sale.
    const QJsonObject ok = SellService::unwrapCreated(QStringLiteral("OK"));
    EXPECT_FALSE(ok.contains(QStringLiteral("id")));
    EXPECT_EQ(ok.value(QStringLiteral("data")).toString(), QStringLiteral("OK"));
}

TEST(SaleFailures, RegisterAmountsKeepWhatStaysInTheDrawer)
{
    // Minimal sale body. The total passes through fourDecimals, as the amounts tested here should
    // have the form that the payload mapper writes.
    auto body = [](QJsonArray payments, double total) {
        return QJsonObject{{QStringLiteral("payments"), payments},
                           {QStringLiteral("final_total"), SellPayloadMapper::fourDecimals(total)}};
    };
    auto payload = [&](QJsonArray payments, double total) { return SaleRequest::fromPayload(body(payments, total)); };
    // A null method leaves the key out altogether, so that a payment without any method can be
    // tested.
    auto pay = [](const char* method, double amount) {
        QJsonObject p{{QStringLiteral("amount"), amount}};
        if (method)
            p.insert(QStringLiteral("method"), QString::fromLatin1(method));
        return p;
    };
    // The payments add up to the total of 105, so no change is given. "cash" and "Cash" are one
    // method, 50 + 20 = 70, and the payment without a method lands in other.
    CashRegisterTotals::Amounts a = PosRepository::registerAmounts(
        payload({pay("cash", 50), pay("card", 30), pay("Cash", 20), pay(nullptr, 5)}, 105));
    EXPECT_DOUBLE_EQ(a.cash, 70);
    EXPECT_DOUBLE_EQ(a.card, 30);
    EXPECT_DOUBLE_EQ(a.other, 5);
    // 100 tendered in cash for 80: 20 go back, 80 stay.
    a = PosRepository::registerAmounts(payload({pay("cash", 100)}, 80));
    EXPECT_DOUBLE_EQ(a.cash, 80);
    // 70 are paid for 65. The 5 too much are handed back from the cash, which leaves 10 - 5 = 5,
    // while the card amount stays whole.
    a = PosRepository::registerAmounts(payload({pay("card", 60), pay("cash", 10)}, 65));
    EXPECT_DOUBLE_EQ(a.cash, 5);
    EXPECT_DOUBLE_EQ(a.card, 60);
    EXPECT_DOUBLE_EQ(a.credit, 0) << "paid in full";

    // What a completed sale leaves unpaid is sold on credit; drafts and quotations sell nothing yet.
    const struct {
        // Each row gives the payments, the status, the quotation flag and the credit expected for
        // a total of 4.83. With 2 paid in cash, 4.83 - 2 = 2.83 stay on credit.
        QJsonArray payments;
        const char* status;
        bool quotation;
        double credit;
    } credits[] = {{{}, "final", false, 4.83},          {{pay("cash", 2)}, "final", false, 2.83},
                   {{}, "draft", false, 0},             {{}, "final", true, 0},
                   {{pay("card", 4.83)}, "final", false, 0}};
    for (const auto& c : credits) {
        QJsonObject p = body(c.payments, 4.83);
        p.insert(QStringLiteral("status"), QString::fromLatin1(c.status));
        // A quotation is sent with the status "final" in these bodies, so the status alone does
        // not show a completed sale; the flag has to be looked at as well.
        if (c.quotation)
            p.insert(QStringLiteral("is_quotation"), 1);
        // Compared with a tolerance, since 4.83 - 2 has no exact binary value.
        EXPECT_NEAR(PosRepository::registerAmounts(SaleRequest::fromPayload(p)).credit, c.credit, 1e-9)
            << c.status << c.quotation;
    }

    // Differences of up to 0.001 count as nothing, on either side. 99.9995 of 100 leaves 0.0005
    // open and is paid; 0.001 received is still due, 0.0011 is the first partial payment, and a
    // total of 0.001 needs no payment at all.
    EXPECT_EQ(payload({pay("cash", 99.9995)}, 100).paymentStatus(), QStringLiteral("paid"));
    EXPECT_EQ(payload({pay("cash", 0.001)}, 100).paymentStatus(), QStringLiteral("due"));
    EXPECT_EQ(payload({pay("cash", 0.0011)}, 100).paymentStatus(), QStringLiteral("partial"));
    EXPECT_EQ(payload({}, 0.001).paymentStatus(), QStringLiteral("paid"));
}

TEST(SaleActions, NewPaymentsOfOneMethodStayApart)
{
    // The stored lines carry the ids 11, 12 and 13, with a card line between the two cash lines,
    // so that matching by position would give a wrong result.
    PaymentLine firstCash(QStringLiteral("cash"), QString());
    firstCash.id = 11;
    PaymentLine card(QStringLiteral("card"), QString());
    card.id = 12;
    PaymentLine secondCash(QStringLiteral("cash"), QString());
    secondCash.id = 13;
    auto p = [](const char* method) { return QJsonObject{{QStringLiteral("method"), QString::fromLatin1(method)}}; };
    // Each payment takes the next unused stored line of its own method: the first cash gets 11,
    // the second skips the card line and gets 13. The third cash and the cheque find no line left
    // and stay without a payment_id, so neither overwrites a stored payment.
    const QList<QJsonObject> out =
        PosActions::withPaymentIds({p("cash"), p("cash"), p("cash"), p("cheque")}, {firstCash, card, secondCash});
    EXPECT_EQ(out[0].value(QStringLiteral("payment_id")).toInteger(), 11);
    EXPECT_EQ(out[1].value(QStringLiteral("payment_id")).toInteger(), 13);
    EXPECT_FALSE(out[2].contains(QStringLiteral("payment_id")));
    EXPECT_FALSE(out[3].contains(QStringLiteral("payment_id")));
}

// --- the local store -----------------------------------------------------------------

class LocalSaleTest : public SandboxTest
{
protected:
    // The options are set in the constructor so that they are in place before SandboxTest::SetUp
    // runs.
    LocalSaleTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
    }
    // Seeds the store that the tests count against: the walk-in customer and the products 101 and
    // 102, each with one variation and a stock of 20 at location 1. The base set-up has to come
    // first, as it provides the database.
    void SetUp() override
    {
        SandboxTest::SetUp();
        db().runBlocking([](Connection& c) {
            storeWalkInCustomer(c);
            for (qint64 id : {101, 102}) {
                ProductsTableCompanion p;
                p.serverId = std::optional<qint64>(id);
                p.name = QStringLiteral("Product %1").arg(id);
                p.sku = QStringLiteral("P%1").arg(id);
                p.type = QStringLiteral("single");
                p.enableStock = true;
                p.businessId = qint64(1);
                p.isInactive = false;
                p.notForSelling = false;
                p.isSynced = true;
                p.needsSync = false;
                // The product goes in first, because its local row id links the variation and the
                // stock row to it.
                const qint64 local = productsTable.insert(c, p);
                VariationsCompanion v;
                // The variation's server id is ten times the product's, 101 giving 1010. payload()
                // and the stock checks rely on this rule.
                v.serverId = std::optional<qint64>(id * 10);
                v.productLocalId = local;
                v.productServerId = std::optional<qint64>(id);
                v.name = QStringLiteral("DUMMY");
                v.sellPriceIncTax = std::optional<double>(10.0);
                variationsTable.insert(c, v);
                VariationLocationDetailsTableCompanion s;
                s.productId = id;
                s.productLocalId = local;
                s.productVariationId = qint64(0);
                s.variationServerId = std::optional<qint64>(id * 10);
                s.locationId = qint64(1);
                // The starting point for the stock checks: a sale of 3 leaves 17, one of 2 leaves
                // 18.
                s.qtyAvailable = 20.0;
                variationLocationDetailsTable.insert(c, s);
            }
        });
    }

    // Product 101 is only known here; the sandbox sells product 1 (variation 1).
    QJsonObject payload(const QString& status = QStringLiteral("final"), qint64 productId = 101,
                        std::optional<qint64> variationId = std::nullopt) const
    {
        CartState cart;
        Product p = product(int(productId), QStringLiteral("Product"));
        // Without an explicit variation the id follows the rule of SetUp, productId * 10. The line
        // sells 3 at 10 each, a total of 30.
        cart.items = {CartItem(p, variation(int(variationId.value_or(productId * 10)), 10), 3, 10)};
        cart.customer = customer(1, QStringLiteral("Walk-In Customer"), true);
        // 50 are tendered for 30, so every sale made from this body has 20 of change to account
        // for.
        cart.payments = QList<QJsonObject>{{{QStringLiteral("amount"), 50}, {QStringLiteral("method"), QStringLiteral("cash")}}};
        return SellPayloadMapper::fromCartState(cart, std::nullopt, 1, status);
    }
    // That body, read as the till reads it.
    SaleRequest request(const QString& status = QStringLiteral("final"), qint64 productId = 101,
                     std::optional<qint64> variationId = std::nullopt) const
    {
        return SaleRequest::fromPayload(payload(status, productId, variationId));
    }

    // Takes the place of the register totals and records each call with its user and cash amount,
    // so that a test can see how often a sale was counted. Card, other and credit amounts are not
    // recorded.
    struct RecordingRegisters : CashRegisterTotals {
        bool addSaleTotals(Connection&, qint64 userId, const Amounts& a) override
        {
            calls.append({userId, a.cash});
            return true;
        }
        QList<QPair<qint64, double>> calls;
    };

    // Makes a repository over the fixture's store and registers. It is offline unless asked
    // otherwise, and user 7 is the one whose register is charged. No saved cart key is set, so a
    // test about the saved cart builds its own context.
    PosRepository repository(bool online = false)
    {
        PosRepositoryContext context;
        context.online = [online] { return online; };
        context.currentUserId = [] { return std::optional<qint64>(7); };
        return PosRepository(container().read(sellServiceProvider), db(), registers, context);
    }

    // Returns -1 when the query gives no row, so that a missing value cannot pass for a count of
    // 0.
    qint64 scalar(const QString& sql)
    {
        return db().runBlocking([sql](Connection& c) { return c.scalar(sql).value_or(SqlValue(-1)).toInt64(); });
    }
    // The result is used without a check, so the variation must have a stock row, as 1010 and 1020
    // have.
    double stock(qint64 variation)
    {
        return db().runBlocking([variation](Connection& c) {
            return c.scalar(QStringLiteral("SELECT qty_available FROM variation_location_details_table WHERE "
                                           "variation_server_id = ?"),
                            {variation})
                ->toDouble();
        });
    }

    RecordingRegisters registers;
};

TEST_F(LocalSaleTest, AnOfflineSaleIsStoredQueuedAndCountedOnce)
{
    PosRepository repo = repository();
    const SellDetailsModel sale = await(repo.createSell(request()));
    // A sale that exists only here shows its local row id with the sign turned. The tables hold
    // the positive id, which is why the queries below look for -sale.id.
    EXPECT_LT(sale.id, 0);
    EXPECT_TRUE(sale.invoiceNo.startsWith(QStringLiteral("OFFLINE-")));
    EXPECT_EQ(sale.paymentStatus, QStringLiteral("paid"));
    ASSERT_EQ(sale.sellLines.size(), 1);
    EXPECT_EQ(sale.sellLines[0].productName, QStringLiteral("Product 101"));
    ASSERT_EQ(sale.paymentLines.size(), 1);
    // 20 in stock less the 3 sold.
    EXPECT_EQ(stock(1010), 17);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM queued_operations_table WHERE operation_type = 'createSell' "
                                    "AND status = 'pending' AND local_entity_id = %1")
                         .arg(-sale.id)),
              1);
    // The queue holds this one entry, so the query needs no condition.
    const QString queued = db().runBlocking([](Connection& c) {
        return c.scalar(QStringLiteral("SELECT payload FROM queued_operations_table"))->toString();
    });
    const QJsonObject sent = QJsonDocument::fromJson(queued.toUtf8()).object();
    // The local number travels as terminal_invoice_no, the client reference a replay is recognised
    // by, and not as the invoice number.
    EXPECT_TRUE(sent.value(QStringLiteral("terminal_invoice_no")).toString().startsWith(QStringLiteral("OFFLINE-")));
    EXPECT_FALSE(sent.contains(QStringLiteral("invoice_no")));
    // Exactly one call: a sale counted twice would leave the drawer short at closing.
    ASSERT_EQ(registers.calls.size(), 1);
    EXPECT_EQ(registers.calls[0].first, 7);
    EXPECT_DOUBLE_EQ(registers.calls[0].second, 30); // 50 tendered, 20 back
}

// Two sales within one second must not share a client reference: the replay
// of the second would take the first one's booking for its own.
TEST_F(LocalSaleTest, EverySaleHasAClientReferenceOfItsOwn)
{
    PosRepositoryContext context;
    const QDateTime instant(QDate(2026, 3, 4), QTime(10, 11, 12));
    // The clock stands still, so both sales fall into the same second and get the same time stamp.
    context.now = [instant] { return instant; };
    PosRepository repo(container().read(sellServiceProvider), db(), registers, context);
    const SellDetailsModel a = await(repo.createSell(request()));
    const SellDetailsModel b = await(repo.createSell(request()));
    // The number is built from the local date and time: 4 March 2026, 10:11:12 gives
    // 260304-101112.
    EXPECT_EQ(a.invoiceNo, QStringLiteral("OFFLINE-260304-101112"));
    // The invoice number shown may repeat within a second; uniqueness is asked of the reference
    // alone.
    EXPECT_EQ(b.invoiceNo, a.invoiceNo);
    const QStringList references = db().runBlocking([](Connection& c) {
        QStringList out;
        // Ordered by id, so the references come in the order in which the sales were queued.
        for (const SqlRow& row : c.select(QStringLiteral("SELECT payload FROM queued_operations_table ORDER BY id")))
            out << QJsonDocument::fromJson(row.at(0).toString().toUtf8()).object().value(QStringLiteral("terminal_invoice_no")).toString();
        return out;
    });
    ASSERT_EQ(references.size(), 2);
    // The reference is the shown number plus a further part after a dash, and that part is what
    // tells the two sales apart.
    EXPECT_TRUE(references[0].startsWith(QStringLiteral("OFFLINE-260304-101112-")));
    EXPECT_NE(references[0], references[1]);
}

// A completed sale keeps a client reference it carries; one without a usable
// reference is given its own, whatever else the body says, so that its
// replay can ask the server for it instead of booking it again.
TEST_F(LocalSaleTest, ACompletedSaleKeepsItsReferenceOrIsGivenOne)
{
    // Each row lays its extra fields over a normal sale body. kept is the reference expected in
    // the queue, or null where a new one has to be made.
    const struct {
        const char* name;
        QJsonObject extra;
        const char* kept; // null: a reference made here
    } cases[] = {
        {"given", {{QStringLiteral("terminal_invoice_no"), QStringLiteral("TILL-7-0001")}}, "TILL-7-0001"},
        {"empty", {{QStringLiteral("terminal_invoice_no"), QString()}}, nullptr},
        {"not_a_quotation", {{QStringLiteral("is_quotation"), 0}}, nullptr},
    };
    PosRepository repo = repository();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh body for each case, so that the fields of one row do not carry over into the
        // next. Inserting an existing key replaces its value.
        QJsonObject body = payload();
        for (auto it = c.extra.begin(); it != c.extra.end(); ++it)
            body.insert(it.key(), it.value());
        const SellDetailsModel sale = await(repo.createSell(SaleRequest::fromPayload(body)));
        // Has to hold before going on: the query below turns the sign of the id and uses its
        // result without a check.
        ASSERT_LT(sale.id, 0);
        const QString queued = db().runBlocking([localId = -sale.id](Connection& conn) {
            return conn.scalar(QStringLiteral("SELECT payload FROM queued_operations_table WHERE local_entity_id = ?"), {localId})
                ->toString();
        });
        const QString reference =
            QJsonDocument::fromJson(queued.toUtf8()).object().value(QStringLiteral("terminal_invoice_no")).toString();
        // An empty reference is as good as none and is replaced. An is_quotation of 0 does not
        // make the sale a quotation, so it still gets a reference.
        if (c.kept)
            EXPECT_EQ(reference, QString::fromLatin1(c.kept));
        else
            EXPECT_TRUE(reference.startsWith(QStringLiteral("OFFLINE-"))) << reference.toStdString();
    }
}

TEST_F(LocalSaleTest, DraftsAndQuotationsLowerNoStock)
{
    PosRepository repo = repository();
    // Both are stored locally like a sale, with a negative id, but no goods leave the shop, so the
    // stock stays at 20.
    for (const QString& status : {QStringLiteral("draft"), QStringLiteral("quotation")}) {
        const SellDetailsModel sale = await(repo.createSell(request(status)));
        EXPECT_LT(sale.id, 0) << status.toStdString();
        EXPECT_EQ(stock(1010), 20) << status.toStdString();
    }
    // The search is for the key itself: the queued body of a draft or quotation carries no client
    // reference.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM queued_operations_table WHERE payload LIKE "
                                    "'%terminal_invoice_no%'")),
              0);
}

TEST_F(LocalSaleTest, AMissingProductOrCustomerStoresNothing)
{
    PosRepository repo = repository();
    try {
        // Product 999 is not among those that SetUp stores.
        await(repo.createSell(request(QStringLiteral("final"), 999)));
        // Fails the test if the sale goes through; without it a missing exception would go
        // unnoticed.
        FAIL();
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Product with ID 999 not found locally."));
    }
    QJsonObject stranger = payload();
    // A negative id names a customer known only locally, and there is no such customer in the
    // store.
    stranger.insert(QStringLiteral("contact_id"), -7);
    EXPECT_THROW(await(repo.createSell(SaleRequest::fromPayload(stranger))), AppException);
    // Both sales failed part of the way. Sale, lines, payments, queue entry and stock change
    // belong to one transaction, so not one of them may remain, and the register must not have
    // been charged either.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sells_table")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sell_lines_table")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sell_payment_lines_table")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM queued_operations_table")), 0);
    EXPECT_EQ(stock(1010), 20);
    EXPECT_TRUE(registers.calls.isEmpty());
}

TEST_F(LocalSaleTest, UnsyncedSalesListTheQueueStates)
{
    PosRepository repo = repository();
    const SellDetailsModel a = await(repo.createSell(request()));
    const SellDetailsModel b = await(repo.createSell(request()));
    db().runBlocking([a, b](Connection& c) {
        // Sets up two different queue states by hand: b has failed without a reason, while a is
        // still pending but carries one.
        c.execute(QStringLiteral("UPDATE queued_operations_table SET status = 'failed' WHERE local_entity_id = ?"), {-b.id});
        c.execute(QStringLiteral("UPDATE queued_operations_table SET failure_reason = 'Waiting for connection: The server "
                                 "could not confirm' WHERE local_entity_id = ?"),
                  {-a.id});
    });
    UnsyncedSellsNotifier list(container().read(unsyncedSellsRepositoryProvider));
    await(list.loadUnsyncedSells());
    ASSERT_EQ(list.state().sells.size(), 2);
    EXPECT_FALSE(list.state().isLoading);
    // The maps are keyed by the positive local id, whereas the listed sales carry the negative
    // one.
    EXPECT_EQ(list.state().syncStatuses.value(-b.id), SyncStatus::failed);
    // A pending entry that is not being sent at the moment shows as idle.
    EXPECT_EQ(list.state().syncStatuses.value(-a.id), SyncStatus::idle);
    // A sale that could not be confirmed stays listed, with the reason.
    EXPECT_EQ(list.state().syncReasons.value(-a.id), QStringLiteral("Waiting for connection: The server could not confirm"));
    // No reason was recorded for b, so the map has no entry for it, not an empty text.
    EXPECT_FALSE(list.state().syncReasons.contains(-b.id));
    EXPECT_EQ(list.state().sells[0].contactName, QStringLiteral("Walk-In Customer"));
    // This call takes the positive local id, like the keys of the maps.
    list.removeSellLocally(-a.id);
    EXPECT_EQ(list.state().sells.size(), 1);
}

// The list (and the count on the product panel) follows the store: a sale
// the server took over leaves it and a failed replay shows, with no caller
// asking for a reload.
TEST_F(LocalSaleTest, UnsyncedSalesFollowTheStore)
{
    PosRepository repo = repository();
    const SellDetailsModel a = await(repo.createSell(request()));
    const SellDetailsModel b = await(repo.createSell(request()));
    UnsyncedSellsNotifier list(container().read(unsyncedSellsRepositoryProvider));
    await(list.loadUnsyncedSells());
    ASSERT_EQ(list.state().sells.size(), 2);

    // Leaves the store as a successful replay would: the sale has a server id and no longer needs
    // syncing, and its queue entry is gone.
    db().runBlocking([a](Connection& c) {
        c.execute(QStringLiteral("UPDATE sells_table SET needs_sync = 0, server_id = 900 WHERE local_id = ?"), {-a.id});
        c.execute(QStringLiteral("DELETE FROM queued_operations_table WHERE local_entity_id = ?"), {-a.id});
    });
    // The list reloads on its own and asynchronously, so the test has to wait. It waits for the
    // end of loading too, as the state may change again until then.
    ASSERT_TRUE(waitUntil([&] { return list.state().sells.size() == 1 && !list.state().isLoading; }))
        << list.state().toString().toStdString();
    // The sale left over must be b; the count alone would not show which one was dropped.
    EXPECT_EQ(list.state().sells[0].id, b.id);

    // This time the sale itself is untouched and just its queue entry changes, which must be
    // enough to refresh the list.
    db().runBlocking([b](Connection& c) {
        c.execute(QStringLiteral("UPDATE queued_operations_table SET status = 'failed' WHERE local_entity_id = ?"), {-b.id});
    });
    EXPECT_TRUE(waitUntil([&] { return list.state().syncStatuses.value(-b.id) == SyncStatus::failed; }));
}

// A 5xx, or a server that stops answering, may have taken the sale: it is
// kept and queued with the terminal invoice number the post carried.
TEST_F(LocalSaleTest, ASaleTheServerMayHaveTakenIsKeptWithItsTerminalNumber)
{
    // Each case brings about its own fault. server_down has to stay last, because nothing in the
    // loop starts the server again.
    struct Case {
        const char* name;
        std::function<void()> fault;
    };
    const Case cases[] = {
        {"status_500", [this] { server().addFault(sandbox::FaultRule::fail(500, 1, "/sell")); }},
        {"status_503", [this] { server().addFault(sandbox::FaultRule::fail(503, 3, "/sell")); }},
        {"server_down", [this] { stopServer(); }},
    };
    // The cases share one store, so the entries add up. Comparing with a running count shows that
    // each case queued exactly one sale, neither losing it nor queueing it twice.
    int queued = 0;
    for (const Case& c : cases) {
        c.fault();
        // Online, so the post is tried before the sale is kept here.
        PosRepository repo = repository(true);
        const SellDetailsModel sale = await(repo.createSell(request()));
        EXPECT_LT(sale.id, 0) << c.name;
        ++queued;
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM queued_operations_table WHERE operation_type = "
                                        "'createSell' AND payload LIKE '%terminal_invoice_no%OFFLINE-%'")),
                  queued)
            << c.name;
    }
}

// The cart's saved copy goes in the very transaction that stores its sale,
// however the sale is stored, so that a restart right after the sale never
// brings the sold cart back. A sale whose post was tried is queued as one the
// server may already have; a refusal leaves no record of a sale on its way.
TEST_F(LocalSaleTest, TheTransactionThatStoresASaleClearsItsSavedCart)
{
    // stored is whether the sale is expected to go through at all. mayBeOnTheServer is whether its
    // queue entry must be marked as one whose post was tried.
    struct Case {
        const char* name;
        bool online;
        std::function<void()> fault;
        bool stored;
        bool mayBeOnTheServer;
    };
    // The four ways a sale can end: kept without a post, booked by the server, kept after an
    // unclear answer, and refused.
    const Case cases[] = {
        {"offline", false, [] {}, true, false},
        {"online", true, [] {}, true, false},
        {"online_status_500", true, [this] { server().addFault(sandbox::FaultRule::fail(500, 1, "/sell")); }, true, true},
        {"online_refused", true, [this] { server().addFault(sandbox::FaultRule::fail(422, 1, "/sell")); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for each case, as the case before has removed it. The check below spells
        // the key out as pos_autosave_cart, which has to match kAutosaveKey, or its count of 0
        // would say nothing.
        await(db().appSettingsDao().setValue(CartNotifier::kAutosaveKey, QStringLiteral("{\"cart\":{}}")));
        c.fault();
        PosRepositoryContext context;
        context.online = [online = c.online] { return online; };
        context.currentUserId = [] { return std::optional<qint64>(7); };
        // Tells the repository which settings entry to remove together with the sale.
        context.savedCartKey = CartNotifier::kAutosaveKey;
        PosRepository repo(container().read(sellServiceProvider), db(), registers, context);
        // Earlier cases leave their entries in the queue, so the growth is compared, not the
        // total.
        const qint64 queuedBefore = scalar(QStringLiteral("SELECT COUNT(*) FROM queued_operations_table"));
        bool stored = true;
        try {
            // A sale the sandbox books has to name its product; the others stay here.
            const bool bookedOnline = c.online && c.stored && !c.mayBeOnTheServer;
            await(repo.createSell(bookedOnline ? request(QStringLiteral("final"), 1, 1) : request()));
        } catch (const SellCreationException&) {
            // A refusal is the one failure expected here; an exception of another type ends the
            // test as failed.
            stored = false;
        }
        EXPECT_EQ(stored, c.stored);
        // Refused, the cart stays with the cashier, whose next change saves it again.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM app_settings WHERE key = 'pos_autosave_cart'")), 0);
        // While a post is under way a record of the sale lies under this prefix. It has to be gone
        // in each case, after a refusal too, or the next start would bring back a sale that was
        // never made.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM app_settings WHERE key LIKE 'pos_sale_in_flight:%'")), 0);
        // A sale booked online or refused adds nothing to the queue, so these checks apply to the
        // other two cases.
        if (!c.online || c.mayBeOnTheServer) {
            ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM queued_operations_table")), queuedBefore + 1);
            // The highest id is the entry just added. claimed_by is set when the post was tried,
            // so that the replay first asks whether the server has the sale; the plain offline
            // sale has no claim.
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM queued_operations_table WHERE id = (SELECT MAX(id) FROM "
                                            "queued_operations_table) AND claimed_by IS NOT NULL")),
                      c.mayBeOnTheServer ? 1 : 0);
        }
        // Removes whatever is left of this case's fault, which would otherwise hit the next sale.
        server().clearFaults();
    }
}

// A sale that a process which ended left on its way to the server (killed
// between its post and the storing of the answer) comes back as a sale, kept
// here and queued as one the server may already have, and its record goes in
// the same transaction. A record of this very process is a sale still waiting
// for its answer and is left alone.
TEST_F(LocalSaleTest, ASaleCutOffOnItsWayIsKeptAsASale)
{
    // Two records with fixed references, so that the checks at the end can find each of them by
    // its last part.
    QJsonObject sent = payload();
    sent.insert(QStringLiteral("terminal_invoice_no"), QStringLiteral("OFFLINE-260101-101010-CUTOFF01"));
    QJsonObject mine = payload();
    mine.insert(QStringLiteral("terminal_invoice_no"), QStringLiteral("OFFLINE-260101-101010-MINE0001"));
    // Writes a record in the form the repository reads: the run that was sending the sale, the
    // time, and the body as it was posted.
    auto record = [](const QString& run, const QJsonObject& p) {
        return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("run"), run},
                                                            {QStringLiteral("time"), QStringLiteral("2026-01-01T10:10:10.000")},
                                                            {QStringLiteral("payload"), p}})
                                     .toJson(QJsonDocument::Compact));
    };
    AppSettingsDao& settings = db().appSettingsDao();
    // The key is the prefix followed by the sale's reference, so each sale on its way has an entry
    // of its own. The run named here is not the current one.
    await(settings.setValue(PosRepository::kSaleInFlightPrefix + sent.value("terminal_invoice_no").toString(),
                            record(QStringLiteral("a-run-that-ended"), sent)));
    // Carries the id of the running process, which marks the sale as still waiting for its answer.
    // Recovering it would store a sale that may be about to be booked.
    await(settings.setValue(PosRepository::kSaleInFlightPrefix + mine.value("terminal_invoice_no").toString(),
                            record(currentRunId(), mine)));
    PosRepository repo = repository(true);
    const QList<SellDetailsModel> kept = await(repo.recoverInterruptedSales());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_LT(kept.first().id, 0);
    // The invoice number is the reference without its last part: OFFLINE-260101-101010-CUTOFF01
    // gives OFFLINE-260101-101010.
    EXPECT_EQ(kept.first().invoiceNo, QStringLiteral("OFFLINE-260101-101010"));
    // The queued body keeps the full reference and the entry is claimed, so the replay can find
    // out whether the server took the sale before the process ended.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM queued_operations_table WHERE operation_type = 'createSell' AND "
                                    "claimed_by IS NOT NULL AND payload LIKE '%OFFLINE-260101-101010-CUTOFF01%'")),
              1);
    // Recovery lowers the stock by the 3 sold, as the interrupted sale had not come to that.
    EXPECT_EQ(stock(1010), 17);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM app_settings WHERE key LIKE 'pos_sale_in_flight:%CUTOFF01'")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM app_settings WHERE key LIKE 'pos_sale_in_flight:%MINE0001'")), 1);
    // The first record went with the sale it became and the second belongs to this run, so a
    // further call has nothing to do. Otherwise each start would book the sale again.
    EXPECT_TRUE(await(repo.recoverInterruptedSales()).isEmpty()) << "kept once";
}

TEST_F(LocalSaleTest, ARefusalOnTheMeritsIsShownAndNotQueued)
{
    // 422 is a decision about the sale itself, and sending the same body again would not change
    // it. The error therefore reaches the caller, and neither sale, queue entry nor stock change
    // is left behind.
    server().addFault(sandbox::FaultRule::fail(422, 1, "/sell"));
    PosRepository repo = repository(true);
    EXPECT_THROW(await(repo.createSell(request())), SellCreationException);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sells_table")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM queued_operations_table")), 0);
    EXPECT_EQ(stock(1010), 20);
}

TEST_F(LocalSaleTest, TheOverdueCheckUsesTheServerThenTheLastKnownCount)
{
    // The overdue check needs just the settings and the overdue lookup; the rest of the context
    // stays unset.
    PosActionsContext context;
    context.settings = &container().read(posSettingsRepositoryProvider);
    context.customerOverdue = [this](qint64 id) { return container().read(customerOverdueRepositoryProvider).overdueOf(id); };
    PosActions actions(context);
    try {
        // This check has to run before the server is stopped, since it is what leaves a last known
        // count for customer 3 in the store.
        await(actions.checkCustomerOverdue(3));
        FAIL();
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("This customer has 1 overdue invoice(s) (250.50 due). Clear them before a "
                                              "new sale. You can still save a Draft or Quotation."));
    }
    // Customer 2 has nothing overdue, so the call returns without an exception.
    await(actions.checkCustomerOverdue(2));
    await(actions.checkCustomerOverdue(-4)); // not on the server: not checked
    stopServer();
    try {
        // The count now comes from the store. The sale is still blocked, but the message gives no
        // amount, as that is known from the server's answer alone.
        await(actions.checkCustomerOverdue(3));
        FAIL();
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("This customer has 1 overdue invoice(s). Clear them before a new sale. You "
                                              "can still save a Draft or Quotation."));
    }
}

TEST_F(LocalSaleTest, CompletingOfflineForcesASyncAndDraftsLeaveTheShownStock)
{
    CartContext cartContext;
    // Gives the cart a walk-in customer to load. The coroutine captures nothing, so it does not
    // depend on the lambda object staying alive.
    cartContext.loadCustomers = []() -> QCoro::Task<QList<Contact>> {
        co_return QList<Contact>{customer(1, QStringLiteral("Walk-In Customer"), true)};
    };
    CartNotifier cart(cartContext);
    PosRepository repo = repository();
    // These two counters, like cart and repo, are captured by reference below and so have to
    // outlive the actions.
    int forced = 0;
    QList<double> lowered;
    PosActionsContext context;
    context.cart = [&]() -> CartNotifier& { return cart; };
    context.selectedLocationId = [] { return std::optional<int>(1); };
    context.editingSale = [] { return std::optional<SellDetailsModel>(); };
    context.repository = [&]() -> PosRepository& { return repo; };
    context.settings = &container().read(posSettingsRepositoryProvider);
    context.customerOverdue = [](qint64) -> QCoro::Task<QJsonObject> { co_return QJsonObject{{QStringLiteral("count"), 0}}; };
    // Records just the quantity, the last argument; its effect on a product panel is not needed
    // here.
    context.lowerShownStock = [&](int, int, int, double q) { lowered.append(q); };
    context.forceSync = [&] { ++forced; };
    PosActions actions(context);
    // Puts two pieces of product 101 at 10 each into the cart. It is called again for the draft,
    // because completing the sale empties the cart.
    auto fill = [&] {
        cart.setCustomer(customer(1, QStringLiteral("Walk-In Customer"), true));
        cart.addItem(product(101, QStringLiteral("Product")), variation(1010, 10), 1, 2, true);
    };
    fill();
    // Pays the exact total, 2 * 10 = 20.
    const SellDetailsModel sale = await(actions.finalizeAndCreateSell(
        {{{QStringLiteral("amount"), 20}, {QStringLiteral("method"), QStringLiteral("cash")}}}));
    EXPECT_LT(sale.id, 0);
    // One sync is asked for as soon as the sale has been stored offline, so that it does not wait
    // for the next regular one.
    EXPECT_EQ(forced, 1);
    EXPECT_EQ(lowered, QList<double>{2});
    EXPECT_TRUE(cart.state().items.isEmpty());
    // The emptied cart is ready for the next sale, with the walk-in customer selected.
    EXPECT_EQ(cart.state().customer->id, 1);

    fill();
    await(actions.saveAsDraft());
    // Still the one entry from the sale: a draft does not touch the shown stock, and the stored
    // stock stays at 20 - 2 = 18.
    EXPECT_EQ(lowered.size(), 1);
    EXPECT_EQ(stock(1010), 18);
    EXPECT_THROW(await(actions.finalizeAndCreateSell({})), AppException); // empty cart
}

// A stored sale with a value in each field that editing has to carry over. The values differ from
// one another where they could be mixed up, such as tax 3, agent 4 and price group 2.
SellDetailsModel storedSale()
{
    SellDetailsModel sale;
    sale.id = 55;
    sale.invoiceNo = QStringLiteral("INV-55");
    sale.contactId = 2;
    sale.locationId = 1;
    sale.status = QStringLiteral("final");
    Contact c = customer(2, QStringLiteral("Jamie"));
    sale.contact = c;
    SellLine line;
    line.id = 1;
    line.productId = 101;
    line.variationId = 1010;
    line.quantity = 3;
    line.lineDiscountAmount = 4.5455; // per unit, without tax, as the payload sends it
    line.lineDiscountType = QStringLiteral("fixed");
    sale.sellLines = {line};
    sale.taxId = 3;
    sale.taxAmount = 1.0;
    sale.packingCharge = 2;
    sale.staffNote = QStringLiteral("fragile");
    sale.commissionAgent = 4;
    sale.sellingPriceGroupId = 2;
    sale.exchangeRate = 1.25;
    sale.shippingAddress = QStringLiteral("Hafenstrasse 12");
    // Payment amounts are texts in a stored sale. The second one is unreadable on purpose, to show
    // that it neither breaks the filling nor counts towards the amount paid.
    PaymentLine cash(QStringLiteral("cash"), QStringLiteral("2024-05-01 10:00:00"));
    cash.amount = QStringLiteral("10.50");
    PaymentLine broken(QStringLiteral("card"), QStringLiteral("2024-05-01 10:00:00"));
    broken.amount = QStringLiteral("n/a");
    sale.paymentLines = {cash, broken};
    return sale;
}

TEST(FillCartFromSale, AnEditedSaleKeepsItsChargesNotesRatesAndDiscounts)
{
    ensureLogging();
    CartNotifier cart(CartContext{});
    // Has to come before the filling: the sale names just the tax id 3, and the 5 per cent are
    // looked up in these rates.
    cart.setTaxRates({{3, 5.0}});
    Product p = product(101, QStringLiteral("Product"), 10);
    // The variation's own price is 11 and its price in group 2 is 10, so the unit price checked
    // below shows which of the two was used.
    VariationDetail v = variation(1010, 11);
    SellingPriceGroupPrice group;
    group.id = 1;
    group.variationId = 1010;
    group.priceGroupId = 2;
    group.priceIncTax = 10;
    v.sellingPriceGroup = {group};
    ProductVariation groupOfVariations;
    groupOfVariations.variations = {v};
    p.productVariations = {groupOfVariations};
    // The product is captured by value, and the lambda is a named variable because a coroutine
    // reads its captures from the lambda object, which must live until the await ends.
    auto lookup = [p](qint64 id) -> QCoro::Task<std::optional<Product>> {
        co_return id == 101 ? std::optional<Product>(p) : std::nullopt;
    };
    bool left = false;
    // The callback is for leaving edit mode; a successful filling must not call it.
    await(fillCartFromSale(cart, lookup, storedSale(), [&] { left = true; }));
    EXPECT_FALSE(left);
    const CartState& s = cart.state();
    ASSERT_EQ(s.items.size(), 1);
    EXPECT_EQ(s.items[0].quantity, 3);
    EXPECT_EQ(s.items[0].unitPrice, 10); // the sale's price group
    EXPECT_EQ(s.items[0].lineDiscountType, CartItem::kFixed);
    // The stored discount is without tax: 4.5455 * 1.1 = 5.00005, hence the tolerance.
    EXPECT_NEAR(s.items[0].lineDiscountValue, 5.0, 0.001); // per unit, with tax again
    EXPECT_EQ(s.overallTaxId, 3);
    EXPECT_EQ(s.overallTaxPercent, 5);
    EXPECT_EQ(s.packingCharges, 2);
    EXPECT_EQ(s.staffNote, QStringLiteral("fragile"));
    EXPECT_EQ(s.commissionAgentId, 4);
    EXPECT_EQ(s.sellingPriceGroupId, 2);
    EXPECT_EQ(s.exchangeRate, 1.25);
    EXPECT_EQ(s.shippingAddress, QStringLiteral("Hafenstrasse 12"));
    // 10.50 from the cash line plus nothing for "n/a".
    EXPECT_EQ(s.originallyPaidAmount, 10.5);
    EXPECT_EQ(s.customer->id, 2);
    ASSERT_TRUE(s.payments.has_value());
    // The unreadable payment still keeps its place in the list.
    EXPECT_EQ(s.payments->size(), 2);
    // The stored payment has no note, so the key is left out instead of being sent empty.
    EXPECT_FALSE(s.payments->at(0).contains(QStringLiteral("note")));

    // The payload of the edit sends the same discount as the stored sale.
    const QJsonObject payload = SellPayloadMapper::fromCartState(s, QStringLiteral("INV-55"), 1, QStringLiteral("final"));
    // Going back, the tax comes off again: 5.00005 / 1.1 = 4.5455. Without this an edit that
    // changes nothing would alter the discount each time it is saved.
    EXPECT_EQ(payload.value(QStringLiteral("products")).toArray()[0].toObject().value(QStringLiteral("line_discount_amount")).toString(),
              QStringLiteral("4.5455"));
}

TEST(FillCartFromSale, AFailedLoadLeavesNoHalfFilledCartInEditMode)
{
    ensureLogging();
    CartNotifier cart(CartContext{});
    // Something is already in the cart, so the last check also covers what was there before the
    // edit began.
    cart.addItem(product(1, QStringLiteral("Earlier")), variation(1, 1), 1, 1);
    SellDetailsModel sale = storedSale();
    // A second line with a product of its own makes the loading fail after the first line has been
    // looked up.
    SellLine second = sale.sellLines[0];
    second.productId = 202;
    sale.sellLines.append(second);
    // The first product is merely not found, which is no error; the second one throws.
    auto failing = [](qint64 id) -> QCoro::Task<std::optional<Product>> {
        if (id == 202)
            throw AppException(QStringLiteral("store closed"));
        co_return std::nullopt;
    };
    bool left = false;
    // The error reaches the caller, who can show it, after the cart has been cleaned up.
    EXPECT_THROW(await(fillCartFromSale(cart, failing, sale, [&] { left = true; })), AppException);
    EXPECT_TRUE(left);
    // The cart is back to its default state, with neither the earlier item nor parts of the sale.
    // A half-filled cart still in edit mode could be saved over the stored sale and drop its
    // missing lines.
    EXPECT_EQ(cart.state(), CartState{});
}

} // namespace
