// Purchases: "/purchases" (create; a list filtered by the client's own
// reference "local_id"), "/purchases/latest", "/purchases/{id}" (details,
// PATCH, DELETE). Each write moves the stock of what was bought at the
// purchase's location (a line in a sub-unit by quantity x its multiplier),
// as the business server does. A create posted again under a reference the
// business already has is answered with the booked purchase, unless the
// purchase reference guard of the fault switches is off.

#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/routes.h"

#include <QDateTime>
#include <QJsonArray>

namespace sandbox {

namespace {

void ensureTables(SandboxDatabase& db)
{
    if (db.row("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'purchase_payments'"))
        return;
    db.exec(R"SQL(
CREATE TABLE IF NOT EXISTS purchases (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, location_id INTEGER NOT NULL,
  contact_id INTEGER NOT NULL, status TEXT NOT NULL, payment_status TEXT NOT NULL, ref_no TEXT, local_id TEXT,
  transaction_date TEXT NOT NULL, total_before_tax REAL NOT NULL DEFAULT 0, tax_id INTEGER,
  tax_amount REAL NOT NULL DEFAULT 0, discount_type TEXT, discount_amount REAL NOT NULL DEFAULT 0,
  shipping_details TEXT, shipping_charges REAL NOT NULL DEFAULT 0, additional_notes TEXT,
  final_total REAL NOT NULL DEFAULT 0, pay_term_number INTEGER, pay_term_type TEXT,
  exchange_rate REAL NOT NULL DEFAULT 1, created_by INTEGER NOT NULL, created_at TEXT, updated_at TEXT)
)SQL");
    db.exec("CREATE INDEX IF NOT EXISTS purchases_reference ON purchases (business_id, local_id)");
    db.exec(R"SQL(
CREATE TABLE IF NOT EXISTS purchase_lines (
  id INTEGER PRIMARY KEY AUTOINCREMENT, transaction_id INTEGER NOT NULL, product_id INTEGER NOT NULL,
  variation_id INTEGER NOT NULL, quantity REAL NOT NULL, pp_without_discount REAL NOT NULL DEFAULT 0,
  discount_percent REAL NOT NULL DEFAULT 0, purchase_price REAL NOT NULL DEFAULT 0,
  purchase_price_inc_tax REAL NOT NULL DEFAULT 0, item_tax REAL NOT NULL DEFAULT 0, tax_id INTEGER,
  lot_number TEXT, mfg_date TEXT, exp_date TEXT, sub_unit_id INTEGER)
)SQL");
    db.exec(R"SQL(
CREATE TABLE IF NOT EXISTS purchase_payments (
  id INTEGER PRIMARY KEY AUTOINCREMENT, transaction_id INTEGER NOT NULL, business_id INTEGER NOT NULL,
  amount REAL NOT NULL, method TEXT NOT NULL, card_number TEXT, card_type TEXT, cheque_number TEXT,
  paid_on TEXT NOT NULL, payment_ref_no TEXT NOT NULL, note TEXT, created_by INTEGER NOT NULL,
  created_at TEXT, updated_at TEXT)
)SQL");
    // Seeded purchases from the seeded suppliers at both locations; the seeded
    // stock already counts them. The first has a lot, a line in dozens, two
    // payments and an order tax (VAT 7% on 116.00 after a 10.00 discount).
    db.exec(R"SQL(
INSERT INTO purchases (id, business_id, location_id, contact_id, status, payment_status, ref_no, local_id,
  transaction_date, total_before_tax, tax_id, tax_amount, discount_type, discount_amount, shipping_details,
  shipping_charges, additional_notes, final_total, pay_term_number, pay_term_type, created_by, created_at, updated_at) VALUES
  (1, 1, 1, 4, 'received', 'partial', 'PO2024/0001', NULL, '2024-03-04 09:30:00', 126.0, 2, 7.42, 'fixed', 10.0,
   'Pallet', 5.0, 'Monthly beans', 128.42, 30, 'days', 1, '2024-03-04T09:30:00.000000Z', '2024-03-04T09:30:00.000000Z'),
  (2, 1, 2, 6, 'received', 'due', 'PO2024/0002', NULL, '2024-03-06 14:00:00', 18.0, NULL, 0.0, NULL, 0.0,
   NULL, 0.0, NULL, 18.0, NULL, NULL, 1, '2024-03-06T14:00:00.000000Z', '2024-03-06T14:00:00.000000Z')
)SQL");
    db.exec(R"SQL(
INSERT INTO purchase_lines (transaction_id, product_id, variation_id, quantity, pp_without_discount, discount_percent,
  purchase_price, purchase_price_inc_tax, item_tax, tax_id, lot_number, mfg_date, exp_date, sub_unit_id) VALUES
  (1, 1, 1, 5, 12.0, 0, 12.0, 12.0, 0, NULL, 'LOT-2403', '2024-02-01', '2025-02-01', NULL),
  (1, 3, 5, 2, 33.0, 0, 33.0, 33.0, 0, NULL, NULL, NULL, NULL, 4),
  (2, 3, 5, 30, 0.6, 0, 0.6, 0.6, 0, NULL, NULL, NULL, NULL, NULL)
)SQL");
    db.exec(R"SQL(
INSERT INTO purchase_payments (transaction_id, business_id, amount, method, card_number, card_type, paid_on,
  payment_ref_no, created_by, created_at, updated_at) VALUES
  (1, 1, 50.0, 'cash', NULL, NULL, '2024-03-04 09:35:00', 'PP2024/0101', 1, '2024-03-04T09:35:00.000000Z', '2024-03-04T09:35:00.000000Z'),
  (1, 1, 30.0, 'card', '4111111111111111', 'credit', '2024-03-05 10:00:00', 'PP2024/0102', 1, '2024-03-05T10:00:00.000000Z', '2024-03-05T10:00:00.000000Z');
)SQL");
}

std::string stamp() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString(); }

SqlValue textOrNull(const QJsonValue& v)
{
    if (v.isString() && !v.toString().isEmpty())
        return v.toString().toStdString();
    return sqlNull();
}

SqlValue numberOrNull(const QJsonValue& v) { return v.isDouble() ? SqlValue(v.toDouble()) : sqlNull(); }
SqlValue idOrNull(const QJsonValue& v) { return v.isDouble() ? SqlValue(intOf(v)) : sqlNull(); }

QString money(double v) { return QString::number(v, 'f', 4); }

// How many base units one unit of `subUnit` is.
double multiplierOf(SandboxDatabase& db, const QJsonValue& subUnit)
{
    if (subUnit.isNull() || subUnit.isUndefined())
        return 1.0;
    const auto unit = db.row("SELECT base_unit_multiplier FROM units WHERE id = ?", {intOf(subUnit)});
    if (!unit || !unit->value(QStringLiteral("base_unit_multiplier")).isDouble())
        return 1.0;
    return unit->value(QStringLiteral("base_unit_multiplier")).toDouble();
}

void addStock(SandboxDatabase& db, long long productId, long long variationId, long long locationId, double quantity)
{
    const auto row = db.row("SELECT id FROM variation_location_details WHERE variation_id = ? AND location_id = ?",
                            {variationId, locationId});
    if (row) {
        db.exec("UPDATE variation_location_details SET qty_available = qty_available + ?, updated_at = ? WHERE id = ?",
                {quantity, stamp(), intOf(row->value(QStringLiteral("id")))});
        return;
    }
    const auto variation = db.row("SELECT product_variation_id FROM variations WHERE id = ?", {variationId});
    db.insert("INSERT INTO variation_location_details (product_id, product_variation_id, variation_id, location_id, "
              "qty_available, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
              {productId, variation ? intOf(variation->value(QStringLiteral("product_variation_id"))) : 0LL, variationId,
               locationId, quantity, stamp(), stamp()});
}

// The stock of purchase `id`'s lines in (sign 1) or out (sign -1).
void moveStock(SandboxDatabase& db, long long id, double sign)
{
    const auto purchase = db.row("SELECT location_id FROM purchases WHERE id = ?", {id});
    if (!purchase)
        return;
    const long long location = intOf(purchase->value(QStringLiteral("location_id")));
    for (const QJsonValue& v : db.rows("SELECT * FROM purchase_lines WHERE transaction_id = ?", {id})) {
        const QJsonObject l = v.toObject();
        addStock(db, intOf(l.value(QStringLiteral("product_id"))), intOf(l.value(QStringLiteral("variation_id"))), location,
                 sign * l.value(QStringLiteral("quantity")).toDouble() * multiplierOf(db, l.value(QStringLiteral("sub_unit_id"))));
    }
}

QJsonObject unitJson(const QJsonObject& unit)
{
    return QJsonObject{{QStringLiteral("id"), unit.value(QStringLiteral("id"))},
                       {QStringLiteral("actualName"), unit.value(QStringLiteral("actual_name"))},
                       {QStringLiteral("shortName"), unit.value(QStringLiteral("short_name"))}};
}

QJsonObject lineJson(SandboxDatabase& db, const QJsonObject& l)
{
    const auto product = db.row("SELECT * FROM products WHERE id = ?", {intOf(l.value(QStringLiteral("product_id")))});
    const auto variation = db.row("SELECT * FROM variations WHERE id = ?", {intOf(l.value(QStringLiteral("variation_id")))});
    const QJsonObject p = product.value_or(QJsonObject());
    const QJsonObject v = variation.value_or(QJsonObject());
    const auto unit = db.row("SELECT * FROM units WHERE id = ?", {intOf(p.value(QStringLiteral("unit_id")))});
    const auto pv = db.row("SELECT * FROM product_variations WHERE id = ?", {intOf(v.value(QStringLiteral("product_variation_id")))});
    QJsonObject o{
        {QStringLiteral("id"), l.value(QStringLiteral("id"))},
        {QStringLiteral("transactionId"), l.value(QStringLiteral("transaction_id"))},
        {QStringLiteral("productId"), l.value(QStringLiteral("product_id"))},
        {QStringLiteral("variationId"), l.value(QStringLiteral("variation_id"))},
        {QStringLiteral("quantity"), l.value(QStringLiteral("quantity"))},
        {QStringLiteral("purchasePrice"), money(l.value(QStringLiteral("purchase_price")).toDouble())},
        {QStringLiteral("purchasePriceIncTax"), money(l.value(QStringLiteral("purchase_price_inc_tax")).toDouble())},
        {QStringLiteral("lotNumber"), l.value(QStringLiteral("lot_number"))},
        {QStringLiteral("product"),
         QJsonObject{{QStringLiteral("id"), p.value(QStringLiteral("id"))},
                     {QStringLiteral("name"), p.value(QStringLiteral("name"))},
                     {QStringLiteral("sku"), p.value(QStringLiteral("sku"))},
                     {QStringLiteral("unitId"), p.value(QStringLiteral("unit_id"))},
                     {QStringLiteral("imageUrl"), QStringLiteral("")},
                     {QStringLiteral("unit"), unit ? QJsonValue(unitJson(*unit)) : QJsonValue()}}},
        {QStringLiteral("variations"),
         QJsonObject{{QStringLiteral("id"), v.value(QStringLiteral("id"))},
                     {QStringLiteral("name"), v.value(QStringLiteral("name"))},
                     {QStringLiteral("productId"), v.value(QStringLiteral("product_id"))},
                     {QStringLiteral("subSku"), v.value(QStringLiteral("sub_sku"))},
                     {QStringLiteral("productVariationId"), v.value(QStringLiteral("product_variation_id"))},
                     {QStringLiteral("defaultPurchasePrice"), money(v.value(QStringLiteral("default_purchase_price")).toDouble())},
                     {QStringLiteral("defaultSellPrice"), money(v.value(QStringLiteral("default_sell_price")).toDouble())},
                     {QStringLiteral("sellPriceIncTax"), money(v.value(QStringLiteral("sell_price_inc_tax")).toDouble())},
                     {QStringLiteral("productVariation"),
                      QJsonObject{{QStringLiteral("id"), v.value(QStringLiteral("product_variation_id"))},
                                  {QStringLiteral("name"), pv ? pv->value(QStringLiteral("name")) : QJsonValue(QStringLiteral("DUMMY"))}}}}},
        {QStringLiteral("subUnit"), QJsonValue()},
    };
    if (!l.value(QStringLiteral("sub_unit_id")).isNull())
        if (const auto sub = db.row("SELECT * FROM units WHERE id = ?", {intOf(l.value(QStringLiteral("sub_unit_id")))}))
            o.insert(QStringLiteral("subUnit"), unitJson(*sub));
    return o;
}

// One purchase in the camelCase form of the details and the latest list.
QJsonObject purchaseJson(Call& call, long long id)
{
    SandboxDatabase& db = call.ctx.db();
    const QJsonObject p = *db.row("SELECT * FROM purchases WHERE id = ?", {id});
    QJsonObject o = camelKeys(p);
    o.insert(QStringLiteral("type"), QStringLiteral("purchase"));
    o.insert(QStringLiteral("shippingCharges"), money(p.value(QStringLiteral("shipping_charges")).toDouble()));
    o.insert(QStringLiteral("roundOffAmount"), QStringLiteral("0.0000"));
    o.insert(QStringLiteral("staffNote"), QJsonValue());
    o.insert(QStringLiteral("extra"), QJsonValue());
    const auto contact = db.row("SELECT * FROM contacts WHERE id = ?", {intOf(p.value(QStringLiteral("contact_id")))});
    if (contact)
        o.insert(QStringLiteral("contact"),
                 QJsonObject{{QStringLiteral("id"), contact->value(QStringLiteral("id"))},
                             {QStringLiteral("name"), contact->value(QStringLiteral("name"))},
                             {QStringLiteral("supplierBusinessName"), contact->value(QStringLiteral("supplier_business_name"))},
                             {QStringLiteral("contactId"), contact->value(QStringLiteral("contact_id"))},
                             {QStringLiteral("mobile"), contact->value(QStringLiteral("mobile"))},
                             {QStringLiteral("balance"), money(contact->value(QStringLiteral("balance")).toDouble())}});
    if (const auto location = db.row("SELECT * FROM business_locations WHERE id = ?", {intOf(p.value(QStringLiteral("location_id")))}))
        o.insert(QStringLiteral("location"), locationCamelJson(call.ctx, *location));
    QJsonArray lines;
    for (const QJsonValue& l : db.rows("SELECT * FROM purchase_lines WHERE transaction_id = ? ORDER BY id", {id}))
        lines.append(lineJson(db, l.toObject()));
    o.insert(QStringLiteral("purchaseLines"), lines);
    QJsonArray payments;
    for (const QJsonValue& v : db.rows("SELECT * FROM purchase_payments WHERE transaction_id = ? ORDER BY id", {id})) {
        QJsonObject pay = camelKeys(v.toObject());
        pay.insert(QStringLiteral("amount"), money(pay.value(QStringLiteral("amount")).toDouble()));
        pay.insert(QStringLiteral("isReturn"), false);
        pay.insert(QStringLiteral("paymentFor"), p.value(QStringLiteral("contact_id")));
        pay.insert(QStringLiteral("paymentAccount"), QJsonValue());
        payments.append(pay);
    }
    o.insert(QStringLiteral("paymentLines"), payments);
    o.insert(QStringLiteral("tax"), QJsonValue());
    if (!p.value(QStringLiteral("tax_id")).isNull())
        if (const auto tax = db.row("SELECT id, name, amount FROM tax_rates WHERE id = ?", {intOf(p.value(QStringLiteral("tax_id")))}))
            o.insert(QStringLiteral("tax"), *tax);
    if (const auto user = db.row("SELECT * FROM users WHERE id = ?", {intOf(p.value(QStringLiteral("created_by")))}))
        o.insert(QStringLiteral("createdBy"), userJson(call.ctx, *user));
    return o;
}

std::optional<long long> purchaseOfBusiness(Call& call, long long id)
{
    if (call.ctx.db().row("SELECT 1 FROM purchases WHERE id = ? AND business_id = ?", {id, call.me().businessId}))
        return id;
    return std::nullopt;
}

struct CheckedLine {
    QJsonObject line;
    long long productId = 0;
};

// The body's header and lines checked as the server does; throws HttpError.
QList<CheckedLine> checkedPurchase(Call& call, const QJsonObject& body)
{
    SandboxDatabase& db = call.ctx.db();
    const long long business = call.me().businessId;
    const QJsonValue contact = body.value(QStringLiteral("contact_id"));
    if (!contact.isDouble()
        || !db.row("SELECT 1 FROM contacts WHERE id = ? AND business_id = ? AND type IN ('supplier', 'both')",
                   {intOf(contact), business}))
        throw HttpError::validation("contact_id", "The selected supplier is invalid.");
    const QJsonValue location = body.value(QStringLiteral("location_id"));
    if (!location.isDouble()
        || !db.row("SELECT 1 FROM business_locations WHERE id = ? AND business_id = ?", {intOf(location), business}))
        throw HttpError::validation("location_id", "The selected location id is invalid.");
    if (!QDateTime::fromString(body.value(QStringLiteral("transaction_date")).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
        throw HttpError::validation("transaction_date", "The transaction date does not match the format Y-m-d H:i:s.");
    const QJsonArray lines = body.value(QStringLiteral("purchases")).toArray();
    if (lines.isEmpty())
        throw HttpError::validation("purchases", "The purchases field is required.");
    QList<CheckedLine> out;
    for (const QJsonValue& v : lines) {
        const QJsonObject l = v.toObject();
        const auto variation = db.row("SELECT v.id, v.product_id FROM variations v JOIN products p ON p.id = v.product_id "
                                      "WHERE v.id = ? AND p.business_id = ?",
                                      {intOf(l.value(QStringLiteral("variation_id"))), business});
        if (!variation || intOf(variation->value(QStringLiteral("product_id"))) != intOf(l.value(QStringLiteral("product_id"))))
            throw HttpError::validation("purchases", "A purchased variation is invalid.");
        if (!l.value(QStringLiteral("quantity")).isDouble() || !(l.value(QStringLiteral("quantity")).toDouble() > 0))
            throw HttpError::validation("purchases", "Each quantity must be greater than 0.");
        const QJsonValue sub = l.value(QStringLiteral("sub_unit_id"));
        if (sub.isDouble() && !db.row("SELECT 1 FROM units WHERE id = ? AND business_id = ?", {intOf(sub), business}))
            throw HttpError::validation("purchases", "A sub-unit is invalid.");
        out.append({l, intOf(l.value(QStringLiteral("product_id")))});
    }
    return out;
}

// The header's values in the order of the purchases table's columns after "location_id".
void writeLines(SandboxDatabase& db, long long id, const QList<CheckedLine>& lines)
{
    for (const CheckedLine& c : lines) {
        const QJsonObject& l = c.line;
        db.insert("INSERT INTO purchase_lines (transaction_id, product_id, variation_id, quantity, pp_without_discount, "
                  "discount_percent, purchase_price, purchase_price_inc_tax, item_tax, tax_id, lot_number, mfg_date, "
                  "exp_date, sub_unit_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {id, c.productId, intOf(l.value(QStringLiteral("variation_id"))), l.value(QStringLiteral("quantity")).toDouble(),
                   l.value(QStringLiteral("pp_without_discount")).toDouble(), l.value(QStringLiteral("discount_percent")).toDouble(),
                   l.value(QStringLiteral("purchase_price")).toDouble(), l.value(QStringLiteral("purchase_price_inc_tax")).toDouble(),
                   l.value(QStringLiteral("item_tax")).toDouble(), idOrNull(l.value(QStringLiteral("purchase_line_tax_id"))),
                   textOrNull(l.value(QStringLiteral("lot_number"))), textOrNull(l.value(QStringLiteral("mfg_date"))),
                   textOrNull(l.value(QStringLiteral("exp_date"))), idOrNull(l.value(QStringLiteral("sub_unit_id")))});
    }
}

struct Totals {
    double beforeTax = 0, tax = 0, final = 0;
};

Totals totalsOf(SandboxDatabase& db, const QJsonObject& body)
{
    Totals t;
    for (const QJsonValue& v : body.value(QStringLiteral("purchases")).toArray()) {
        const QJsonObject l = v.toObject();
        t.beforeTax += l.value(QStringLiteral("purchase_price")).toDouble() * l.value(QStringLiteral("quantity")).toDouble();
        t.tax += l.value(QStringLiteral("item_tax")).toDouble() * l.value(QStringLiteral("quantity")).toDouble();
    }
    const QString type = body.value(QStringLiteral("discount_type")).toString();
    const double amount = body.value(QStringLiteral("discount_amount")).toDouble();
    const double discount = type == QLatin1String("fixed") ? amount : (type == QLatin1String("percentage") ? t.beforeTax * amount / 100 : 0);
    if (body.value(QStringLiteral("tax_id")).isDouble())
        if (const auto rate = db.row("SELECT amount FROM tax_rates WHERE id = ?", {intOf(body.value(QStringLiteral("tax_id")))}))
            t.tax += std::max(0.0, t.beforeTax - discount) * rate->value(QStringLiteral("amount")).toDouble() / 100;
    t.final = std::max(0.0, t.beforeTax + t.tax - discount + body.value(QStringLiteral("shipping_charges")).toDouble());
    return t;
}

SqlArgs headerArgs(SandboxDatabase& db, const QJsonObject& b)
{
    const Totals t = totalsOf(db, b);
    return {intOf(b.value(QStringLiteral("location_id"))), intOf(b.value(QStringLiteral("contact_id"))),
            b.value(QStringLiteral("status")).toString(QStringLiteral("received")).toStdString(),
            textOrNull(b.value(QStringLiteral("ref_no"))), b.value(QStringLiteral("transaction_date")).toString().toStdString(),
            t.beforeTax, idOrNull(b.value(QStringLiteral("tax_id"))), t.tax, textOrNull(b.value(QStringLiteral("discount_type"))),
            b.value(QStringLiteral("discount_amount")).toDouble(), textOrNull(b.value(QStringLiteral("shipping_details"))),
            b.value(QStringLiteral("shipping_charges")).toDouble(), textOrNull(b.value(QStringLiteral("additional_notes"))),
            t.final, idOrNull(b.value(QStringLiteral("pay_term_number"))), textOrNull(b.value(QStringLiteral("pay_term_type")))};
}

void answer(Call& call, int status, long long id)
{
    call.json(status, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), purchaseJson(call, id)}});
}

void createPurchase(Call& call)
{
    call.requirePermission("purchase.create");
    SandboxDatabase& db = call.ctx.db();
    ensureTables(db);
    const QJsonObject body = call.input();
    const long long business = call.me().businessId;
    const QJsonValue reference = body.value(QStringLiteral("local_id"));
    if (reference.isString() && !reference.toString().isEmpty() && call.ctx.faults().purchaseReferenceGuard())
        if (const auto booked = db.row("SELECT id FROM purchases WHERE business_id = ? AND local_id = ? ORDER BY id LIMIT 1",
                                       {business, reference.toString().toStdString()})) {
            answer(call, 200, intOf(booked->value(QStringLiteral("id"))));
            return;
        }
    const QList<CheckedLine> lines = checkedPurchase(call, body);
    const std::string now = stamp();
    const long long id = db.transaction([&](SQLite::Database&) {
        SqlArgs args{business};
        for (SqlValue& v : headerArgs(db, body))
            args.push_back(std::move(v));
        for (SqlValue v : SqlArgs{textOrNull(reference), body.value(QStringLiteral("exchange_rate")).toDouble(1.0), call.me().id, now, now})
            args.push_back(std::move(v));
        const long long purchaseId = db.insert(
            "INSERT INTO purchases (business_id, location_id, contact_id, status, ref_no, transaction_date, total_before_tax, "
            "tax_id, tax_amount, discount_type, discount_amount, shipping_details, shipping_charges, additional_notes, "
            "final_total, pay_term_number, pay_term_type, local_id, exchange_rate, created_by, created_at, updated_at, "
            "payment_status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'due')",
            args);
        writeLines(db, purchaseId, lines);
        double paid = 0;
        for (const QJsonValue& v : body.value(QStringLiteral("payment")).toArray()) {
            const QJsonObject pay = v.toObject();
            const double amount = pay.value(QStringLiteral("amount")).isString() ? pay.value(QStringLiteral("amount")).toString().toDouble()
                                                                                 : pay.value(QStringLiteral("amount")).toDouble();
            paid += amount;
            db.insert("INSERT INTO purchase_payments (transaction_id, business_id, amount, method, card_number, card_type, "
                      "paid_on, payment_ref_no, created_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      {purchaseId, business, amount, pay.value(QStringLiteral("method")).toString(QStringLiteral("cash")).toStdString(),
                       textOrNull(pay.value(QStringLiteral("cardNumber"))), textOrNull(pay.value(QStringLiteral("cardType"))),
                       pay.value(QStringLiteral("paidOn")).toString(QString::fromStdString(now)).toStdString(),
                       "PP" + std::to_string(purchaseId), call.me().id, now, now});
        }
        if (paid > 0) {
            const double total = db.row("SELECT final_total FROM purchases WHERE id = ?", {purchaseId})->value(QStringLiteral("final_total")).toDouble();
            db.exec("UPDATE purchases SET payment_status = ? WHERE id = ?",
                    {std::string(paid + 0.001 >= total ? "paid" : "partial"), purchaseId});
        }
        moveStock(db, purchaseId, 1.0);
        return purchaseId;
    });
    answer(call, 201, id);
}

void listPurchases(Call& call)
{
    SandboxDatabase& db = call.ctx.db();
    ensureTables(db);
    std::string where = "business_id = ?";
    SqlArgs args{call.me().businessId};
    if (const auto reference = call.param("local_id")) {
        where += " AND local_id = ?";
        args.push_back(*reference);
    }
    QJsonArray data;
    for (const QJsonValue& v : db.rows("SELECT id, local_id, ref_no, final_total FROM purchases WHERE " + where + " ORDER BY id", args))
        data.append(camelKeys(v.toObject()));
    call.json(200, QJsonObject{{QStringLiteral("data"), data}});
}

void latestPurchases(Call& call)
{
    SandboxDatabase& db = call.ctx.db();
    ensureTables(db);
    QJsonArray data;
    for (const QJsonValue& v : db.rows("SELECT id FROM purchases WHERE business_id = ? ORDER BY transaction_date DESC, id DESC "
                                       "LIMIT 50",
                                       {call.me().businessId}))
        data.append(purchaseJson(call, intOf(v.toObject().value(QStringLiteral("id")))));
    call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), data}});
}

long long requiredPurchase(Call& call)
{
    ensureTables(call.ctx.db());
    const auto id = purchaseOfBusiness(call, call.pathId(1));
    if (!id)
        throw HttpError(404, "Purchase not found.");
    return *id;
}

void showPurchase(Call& call) { answer(call, 200, requiredPurchase(call)); }

void updatePurchase(Call& call)
{
    call.requirePermission("purchase.update");
    const long long id = requiredPurchase(call);
    SandboxDatabase& db = call.ctx.db();
    const QJsonObject body = call.input();
    const QList<CheckedLine> lines = checkedPurchase(call, body);
    db.transaction([&](SQLite::Database&) {
        moveStock(db, id, -1.0);
        SqlArgs args = headerArgs(db, body);
        args.push_back(stamp());
        args.push_back(id);
        db.exec("UPDATE purchases SET location_id = ?, contact_id = ?, status = ?, ref_no = ?, transaction_date = ?, "
                "total_before_tax = ?, tax_id = ?, tax_amount = ?, discount_type = ?, discount_amount = ?, "
                "shipping_details = ?, shipping_charges = ?, additional_notes = ?, final_total = ?, pay_term_number = ?, "
                "pay_term_type = ?, updated_at = ? WHERE id = ?",
                args);
        db.exec("DELETE FROM purchase_lines WHERE transaction_id = ?", {id});
        writeLines(db, id, lines);
        moveStock(db, id, 1.0);
        return 0;
    });
    answer(call, 200, id);
}

void deletePurchase(Call& call)
{
    call.requirePermission("purchase.delete");
    const long long id = requiredPurchase(call);
    SandboxDatabase& db = call.ctx.db();
    db.transaction([&](SQLite::Database&) {
        moveStock(db, id, -1.0);
        db.exec("DELETE FROM purchase_payments WHERE transaction_id = ?", {id});
        db.exec("DELETE FROM purchase_lines WHERE transaction_id = ?", {id});
        db.exec("DELETE FROM purchases WHERE id = ?", {id});
        return 0;
    });
    call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("message"), QStringLiteral("Purchase deleted.")}});
}

} // namespace

void registerPurchaseRoutes(Routes& routes)
{
    routes.get("/purchases", Access::User, listPurchases);
    routes.post("/purchases", Access::User, createPurchase);
    routes.get("/purchases/latest", Access::User, latestPurchases);
    routes.get(R"(/purchases/(\d+))", Access::User, showPurchase);
    routes.patch(R"(/purchases/(\d+))", Access::User, updatePurchase);
    routes.del(R"(/purchases/(\d+))", Access::User, deletePurchase);
}

} // namespace sandbox
