// The sale resources: the list and its filters, one sale, create with one sale
// per client reference (and the switch that forgets it), update, delete and
// adding a payment.

#include "test_support/sandbox_fixture.h"
#include "test_support/sandbox_client.h"

#include <array>

using namespace sandbox;
using namespace sandbox::testing;

namespace {

std::string json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }

QJsonObject salePayload(const QString& reference, double paid = 32.1)
{
    QJsonObject sale{{"location_id", 1}, {"contact_id", 2}, {"status", "final"}, {"final_total", "32.1000"},
                     {"products", QJsonArray{QJsonObject{{"product_id", 1}, {"variation_id", 1}, {"quantity", 2},
                                                         {"unit_price", "15.0000"}, {"unit_price_inc_tax", "16.0500"}}}},
                     {"payments", QJsonArray{QJsonObject{{"amount", paid}, {"method", "cash"}}}}};
    if (!reference.isEmpty())
        sale.insert("terminal_invoice_no", reference);
    return sale;
}

std::string sellsBody(std::initializer_list<QJsonObject> sales)
{
    QJsonArray list;
    for (const QJsonObject& s : sales)
        list.append(s);
    return json(QJsonObject{{"sells", list}});
}

class SandboxSellsTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        rawSignIn();
    }

    Answer control(const std::string& method, const std::string& path, const std::string& body = {})
    {
        SandboxClient plain(server().baseUrl());
        return plain.send(method, path, {}, body);
    }

    long long salesWithReference(const std::string& reference)
    {
        return serverRow("SELECT COUNT(*) AS n FROM transactions WHERE terminal_invoice_no = ? AND deleted_at IS NULL",
                         {reference})
            ->value("n")
            .toInteger();
    }

    QList<qint64> listedIds(const std::string& query)
    {
        const Answer a = rawClient().api("GET", "/new_sell" + query);
        EXPECT_EQ(a.status, 200) << query << " " << a.body;
        QList<qint64> ids;
        for (const QJsonValue& v : a.data().toArray())
            ids.append(v.toObject().value("id").toInteger());
        return ids;
    }
};

TEST_F(SandboxSellsTest, ListFiltersPagesAndStaysInTheBusiness)
{
    struct Case {
        const char* query;
        QList<qint64> ids;
    };
    const Case cases[] = {
        {"", {1, 2, 3}},
        {"?location_id=2", {2}},
        {"?status=draft", {3}},
        {"?status=final", {1, 2}},
        {"?payment_status=partial", {2}},
        {"?payment_status=", {1, 2, 3}},
        {"?contact_id=3", {3}},
        {"?search=Jamie", {1}},
        {"?search=0002", {2}},
        {"?terminal_invoice_no=POS1-0001", {1}},
        {"?terminal_invoice_no=POS1", {}},
        {"?start_date=2999-01-01", {}},
        {"?end_date=2000-01-01", {}},
        {"?per_page=2&page=2", {3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listedIds(c.query), c.ids) << c.query;

    const Answer page = rawClient().api("GET", "/new_sell?per_page=2&page=1");
    const QJsonObject meta = page.object().value("meta").toObject();
    EXPECT_EQ(meta.value("current_page").toInt(), 1);
    EXPECT_EQ(meta.value("last_page").toInt(), 2);
    EXPECT_EQ(meta.value("per_page").toInt(), 2);
    EXPECT_EQ(meta.value("total").toInt(), 3);

    // The list's sale: camelCase, names joined in, payment amounts as decimal texts.
    const QJsonObject first = page.data().toArray().first().toObject();
    EXPECT_EQ(first.value("invoiceNo").toString(), "0001");
    EXPECT_EQ(first.value("terminalInvoiceNo").toString(), "POS1-0001");
    EXPECT_EQ(first.value("contactName").toString(), "Jamie Rivera");
    EXPECT_EQ(first.value("locationName").toString(), "Main Store");
    EXPECT_DOUBLE_EQ(first.value("finalTotal").toDouble(), 36.93);
    ASSERT_EQ(first.value("sellLines").toArray().size(), 2);
    EXPECT_EQ(first.value("sellLines").toArray().first().toObject().value("productName").toString(), "Espresso Beans 1kg");
    const QJsonObject payment = first.value("paymentLines").toArray().first().toObject();
    EXPECT_EQ(payment.value("amount").toString(), "36.9300");
    EXPECT_FALSE(payment.value("isReturn").toBool(true));

    // The other business sees only its own sale, under the same invoice number.
    rawSignIn("otheradmin", "other-demo");
    EXPECT_EQ(listedIds(""), QList<qint64>{4});
    EXPECT_EQ(rawClient().api("GET", "/sell/1").status, 404);
    EXPECT_EQ(listedIds("?terminal_invoice_no=POS1-0001"), QList<qint64>{});
}

// The payload's prices are without tax and before the line discount (per
// unit); the stored sale keeps what a unit cost after it, with its tax, the
// lines' total before the order tax, and the order tax alone as "taxAmount".
TEST_F(SandboxSellsTest, ASaleKeepsWhatEachLineCostWithItsTaxAndTheOrderTaxApart)
{
    auto product = [](double qty, const char* price, const char* tax, const char* discount = nullptr) {
        QJsonObject line{{"product_id", 1}, {"variation_id", 1}, {"quantity", qty}, {"unit_price", price}, {"item_tax", tax}};
        if (discount) {
            line.insert("line_discount_amount", discount);
            line.insert("line_discount_type", "fixed");
        }
        return line;
    };
    const struct {
        const char* name;
        QJsonObject payload;
        double beforeTax, orderTax;
        QList<std::array<double, 3>> lines; // before discount, after it, paid with tax
    } cases[] = {
        {"line taxes",
         {{"location_id", 1}, {"contact_id", 2}, {"final_total", "94.2700"},
          {"products", QJsonArray{product(1, "40.0000", "2.8000"), product(2, "25.0000", "1.6900", "0.9550")}}},
         94.27, 0, {{40, 40, 42.80}, {25, 24.045, 25.735}}},
        {"an order tax of 19 %",
         {{"location_id", 1}, {"contact_id", 2}, {"final_total", "119.0000"}, {"tax_rate_id", 1},
          {"products", QJsonArray{product(1, "100.0000", "0")}}},
         100, 19, {{100, 100, 100}}},
    };
    for (const auto& c : cases) {
        const Answer created = rawClient().api("POST", "/sell", sellsBody({c.payload}));
        ASSERT_EQ(created.status, 200) << c.name << created.body;
        const QJsonObject sale = created.json().toArray().first().toObject();
        EXPECT_NEAR(sale.value("totalBeforeTax").toDouble(), c.beforeTax, 1e-9) << c.name;
        EXPECT_NEAR(sale.value("taxAmount").toDouble(), c.orderTax, 1e-9) << c.name;
        const QJsonArray lines = sale.value("sellLines").toArray();
        ASSERT_EQ(lines.size(), c.lines.size()) << c.name;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonObject l = lines.at(i).toObject();
            EXPECT_NEAR(l.value("unitPriceBeforeDiscount").toDouble(), c.lines[i][0], 1e-9) << c.name << i;
            EXPECT_NEAR(l.value("unitPrice").toDouble(), c.lines[i][1], 1e-9) << c.name << i;
            EXPECT_NEAR(l.value("unitPriceIncTax").toDouble(), c.lines[i][2], 1e-9) << c.name << i;
        }
    }
}

TEST_F(SandboxSellsTest, OneSalePerClientReferenceUnlessTheGuardIsOff)
{
    const Answer created = rawClient().api("POST", "/sell", sellsBody({salePayload("T-1")}));
    ASSERT_EQ(created.status, 200) << created.body;
    ASSERT_TRUE(created.json().isArray());
    const QJsonObject sale = created.json().toArray().first().toObject();
    const qint64 id = sale.value("id").toInteger();
    EXPECT_GT(id, 4);
    EXPECT_EQ(sale.value("invoiceNo").toString(), "0004");
    EXPECT_EQ(sale.value("paymentStatus").toString(), "paid");
    EXPECT_EQ(sale.value("contactId").toInt(), 2);
    EXPECT_EQ(sale.value("sellLines").toArray().first().toObject().value("variationId").toInt(), 1);
    EXPECT_EQ(sale.value("paymentLines").toArray().first().toObject().value("amount").toString(), "32.1000");

    // The same reference again, even in another batch: the booked sale answers.
    const Answer again = rawClient().api("POST", "/sell", sellsBody({salePayload("T-1"), salePayload("T-2", 10)}));
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(again.json().toArray().at(0).toObject().value("id").toInteger(), id);
    EXPECT_EQ(again.json().toArray().at(1).toObject().value("paymentStatus").toString(), "partial");
    EXPECT_EQ(salesWithReference("T-1"), 1);

    // Switched off, the sandbox books it again, as a server without the guard would.
    ASSERT_EQ(control("POST", "/__sandbox/faults", R"({"sale_reference_guard": false})").status, 200);
    const Answer twice = rawClient().api("POST", "/sell", sellsBody({salePayload("T-1")}));
    ASSERT_EQ(twice.status, 200);
    EXPECT_NE(twice.json().toArray().first().toObject().value("id").toInteger(), id);
    EXPECT_EQ(salesWithReference("T-1"), 2);
    // Clearing the faults turns the guard back on.
    ASSERT_EQ(control("DELETE", "/__sandbox/faults").status, 200);
    EXPECT_TRUE(control("GET", "/__sandbox/faults").object().value("sale_reference_guard").toBool());
    rawClient().api("POST", "/sell", sellsBody({salePayload("T-1")}));
    EXPECT_EQ(salesWithReference("T-1"), 2);
    // Without a reference every post is a sale of its own.
    rawClient().api("POST", "/sell", sellsBody({salePayload({})}));
    rawClient().api("POST", "/sell", sellsBody({salePayload({})}));
    EXPECT_EQ(serverRow("SELECT COUNT(*) AS n FROM transactions WHERE terminal_invoice_no IS NULL AND business_id = 1")
                  ->value("n").toInteger(),
              4);
}

// A final sale takes its stock at its location, as a purchase brings it and a
// return puts it back; drafts and quotations take none. An edit gives back
// what the sale took and the edited sale takes anew; a delete gives it back;
// a sale that never took stock (a seeded one) gives nothing back, and what a
// return already put back is not given back twice.
TEST_F(SandboxSellsTest, AFinalSaleTakesItsStockAndAnEditOrDeleteGivesItBack)
{
    const auto stock = [this](int variation, int location) {
        const auto row = serverRow("SELECT qty_available AS q FROM variation_location_details WHERE variation_id = ? AND location_id = ?",
                                   {static_cast<long long>(variation), static_cast<long long>(location)});
        return row ? row->value("q").toDouble() : 0.0;
    };
    const auto sell = [this](QJsonObject payload) {
        const Answer a = rawClient().api("POST", "/sell", sellsBody({payload}));
        EXPECT_EQ(a.status, 200) << a.body;
        return a.json().toArray().first().toObject();
    };
    const auto put = [this](qint64 id, const QJsonObject& body) {
        const Answer a = rawClient().api("PUT", "/sell/" + std::to_string(id), json(body));
        EXPECT_EQ(a.status, 200) << a.body;
    };
    const auto lines = [](int variation, double quantity) {
        const int product = variation == 1 ? 1 : 3;
        return QJsonArray{QJsonObject{{"product_id", product}, {"variation_id", variation}, {"quantity", quantity},
                                      {"unit_price", "1.0000"}, {"unit_price_inc_tax", "1.0000"}}};
    };
    ASSERT_DOUBLE_EQ(stock(1, 1), 40);
    ASSERT_DOUBLE_EQ(stock(1, 2), 12);
    ASSERT_DOUBLE_EQ(stock(5, 1), 60);

    // Two espresso bags sold at the Main Store; the same reference again books and takes nothing more.
    const qint64 sale = sell(salePayload("STOCK-1")).value("id").toInteger();
    EXPECT_DOUBLE_EQ(stock(1, 1), 38);
    sell(salePayload("STOCK-1"));
    EXPECT_DOUBLE_EQ(stock(1, 1), 38);
    EXPECT_DOUBLE_EQ(stock(1, 2), 12);

    // A draft and a quotation take nothing; the draft made final takes its lines.
    QJsonObject draft = salePayload({});
    draft.insert("status", "draft");
    draft.insert("products", lines(5, 3));
    const qint64 draftId = sell(draft).value("id").toInteger();
    QJsonObject quotation = draft;
    quotation.insert("status", "quotation");
    sell(quotation);
    EXPECT_DOUBLE_EQ(stock(5, 1), 60);
    put(draftId, {{"status", "final"}});
    EXPECT_DOUBLE_EQ(stock(5, 1), 57);
    // An edit that keeps the lines and the status changes nothing.
    put(draftId, {{"staff_note", "checked"}});
    EXPECT_DOUBLE_EQ(stock(5, 1), 57);

    // New lines: the old ones come back and the new ones go; another location: its stock moves instead.
    put(sale, {{"products", lines(1, 5)}});
    EXPECT_DOUBLE_EQ(stock(1, 1), 35);
    put(sale, {{"location_id", 2}});
    EXPECT_DOUBLE_EQ(stock(1, 1), 40);
    EXPECT_DOUBLE_EQ(stock(1, 2), 7);

    // One bag returned comes back once: the delete then gives back the four still out.
    const qint64 line = rawClient().api("GET", "/sell/" + std::to_string(sale)).data().toArray().first().toObject()
                            .value("sellLines").toArray().first().toObject().value("id").toInteger();
    const Answer returned = rawClient().api(
        "POST", "/sell-return",
        json({{"transactionId", sale}, {"products", QJsonArray{QJsonObject{{"sellLineId", line}, {"quantity", 1}}}}}));
    ASSERT_EQ(returned.status, 200) << returned.body;
    EXPECT_DOUBLE_EQ(stock(1, 2), 8);
    ASSERT_EQ(rawClient().api("DELETE", "/sell/" + std::to_string(sale)).status, 200);
    EXPECT_DOUBLE_EQ(stock(1, 2), 12);
    // Made draft again, the other sale gives back its croissants.
    put(draftId, {{"status", "draft"}});
    EXPECT_DOUBLE_EQ(stock(5, 1), 60);

    // The seeded final sale took nothing when it was seeded, so its delete gives nothing.
    ASSERT_EQ(rawClient().api("DELETE", "/sell/1").status, 200);
    EXPECT_DOUBLE_EQ(stock(1, 1), 40);
    EXPECT_DOUBLE_EQ(stock(5, 1), 60);

    // A product that keeps no stock is sold without a stock figure moving.
    server().database().exec("UPDATE products SET enable_stock = 0 WHERE id = 3");
    QJsonObject service = salePayload({});
    service.insert("products", lines(5, 2));
    sell(service);
    EXPECT_DOUBLE_EQ(stock(5, 1), 60);
}

TEST_F(SandboxSellsTest, BadSalesAreRefusedAndBookNothing)
{
    auto with = [](const char* key, const QJsonValue& value) {
        QJsonObject s = salePayload("BAD");
        s.insert(QLatin1String(key), value);
        return s;
    };
    struct Case {
        const char* name;
        std::string body;
        const char* field;
    };
    const Case cases[] = {
        {"no_sells", R"({"sells": []})", "sells"},
        {"no_products", sellsBody({with("products", QJsonArray())}), "sells.0.products"},
        {"other_business_product",
         sellsBody({with("products", QJsonArray{QJsonObject{{"product_id", 5}, {"variation_id", 7}, {"quantity", 1}}})}),
         "sells.0.products.0.variation_id"},
        {"variation_of_another_product",
         sellsBody({with("products", QJsonArray{QJsonObject{{"product_id", 1}, {"variation_id", 5}, {"quantity", 1}}})}),
         "sells.0.products.0.variation_id"},
        {"zero_quantity",
         sellsBody({with("products", QJsonArray{QJsonObject{{"product_id", 1}, {"variation_id", 1}, {"quantity", 0}}})}),
         "sells.0.products.0.quantity"},
        {"supplier_as_customer", sellsBody({with("contact_id", 4)}), "sells.0.contact_id"},
        {"other_business_location", sellsBody({with("location_id", 3)}), "sells.0.location_id"},
        {"payment_without_method",
         sellsBody({with("payments", QJsonArray{QJsonObject{{"amount", 5}}})}), "sells.0.payments.0.method"},
        // One bad sale of a batch: the good one is not booked either.
        {"second_of_two_bad", sellsBody({salePayload("GOOD"), with("contact_id", 99)}), "sells.1.contact_id"},
    };
    for (const Case& c : cases) {
        const Answer a = rawClient().api("POST", "/sell", c.body);
        EXPECT_EQ(a.status, 422) << c.name << " " << a.body;
        EXPECT_TRUE(a.object().value("errors").toObject().contains(QLatin1String(c.field))) << c.name << " " << a.body;
    }
    EXPECT_EQ(serverRow("SELECT COUNT(*) AS n FROM transactions")->value("n").toInteger(), 4);
    EXPECT_EQ(serverRow("SELECT COUNT(*) AS n FROM transaction_sell_lines")->value("n").toInteger(), 5);

    // The cashier may sell but not delete or change a sale; no token, no sale.
    rawSignIn("cashier", "cashier-demo");
    EXPECT_EQ(rawClient().api("DELETE", "/sell/1").status, 403);
    EXPECT_EQ(rawClient().api("PUT", "/sell/1", R"({"status": "draft"})").status, 403);
    EXPECT_EQ(rawClient().api("GET", "/sell/1").status, 200);
    rawClient().setToken({});
    EXPECT_EQ(rawClient().api("GET", "/new_sell").status, 401);
    EXPECT_EQ(rawClient().api("POST", "/sell", sellsBody({salePayload("NOTOKEN")})).status, 401);
    EXPECT_EQ(salesWithReference("NOTOKEN"), 0);
}

TEST_F(SandboxSellsTest, DetailsPaymentsUpdateAndDelete)
{
    const Answer details = rawClient().api("GET", "/sell/2");
    ASSERT_EQ(details.status, 200);
    ASSERT_TRUE(details.data().isArray());
    const QJsonObject sale = details.data().toArray().first().toObject();
    EXPECT_EQ(sale.value("paymentStatus").toString(), "partial");
    EXPECT_EQ(sale.value("locationName").toString(), "Airport Kiosk");

    // A payment for what is due settles the sale; more than that is refused with the reason.
    const Answer over = rawClient().api("POST", "/sell/2/add-payment", R"({"amount": "6.06", "method": "cash"})");
    EXPECT_EQ(over.status, 422);
    EXPECT_EQ(over.object().value("message").toString(), "The amount is more than the amount due.");
    const Answer paid = rawClient().api("POST", "/sell/2/add-payment",
                                        R"({"amount": "6.05", "method": "cash", "paid_on": "2024-03-09 10:00:00", "note": "rest"})");
    ASSERT_EQ(paid.status, 200) << paid.body;
    const QJsonObject after = paid.data().toObject();
    EXPECT_EQ(after.value("paymentStatus").toString(), "paid");
    ASSERT_EQ(after.value("paymentLines").toArray().size(), 2);
    EXPECT_EQ(after.value("paymentLines").toArray().at(1).toObject().value("paidOn").toString(), "2024-03-09 10:00:00");
    const Answer again = rawClient().api("POST", "/sell/2/add-payment", R"({"amount": 1, "method": "cash"})");
    EXPECT_EQ(again.status, 422);
    EXPECT_EQ(again.object().value("message").toString(), "This sale is already paid.");
    EXPECT_EQ(rawClient().api("POST", "/sell/99/add-payment", R"({"amount": 1, "method": "cash"})").status, 404);

    // The draft made final with its payment.
    const Answer updated = rawClient().api(
        "PUT", "/sell/3", R"({"status": "final", "payments": [{"amount": "14.28", "method": "card"}], "staff_note": "ok"})");
    ASSERT_EQ(updated.status, 200) << updated.body;
    EXPECT_EQ(updated.data().toObject().value("status").toString(), "final");
    EXPECT_EQ(updated.data().toObject().value("paymentStatus").toString(), "paid");
    EXPECT_EQ(updated.data().toObject().value("staffNote").toString(), "ok");

    const Answer deleted = rawClient().api("DELETE", "/sell/3");
    EXPECT_EQ(deleted.status, 200);
    EXPECT_TRUE(deleted.object().value("success").toBool());
    EXPECT_EQ(rawClient().api("GET", "/sell/3").status, 404);
    EXPECT_EQ(rawClient().api("DELETE", "/sell/3").status, 404);
    EXPECT_EQ(listedIds(""), (QList<qint64>{1, 2}));
}

} // namespace
