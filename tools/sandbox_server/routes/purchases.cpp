// Purchases: "/purchases" (create; a list filtered by the client's own
// reference "local_id"), "/purchases/latest", "/purchases/{id}" (details,
// PATCH, DELETE). Each write moves the stock of what was bought at the
// purchase's location (a line in a sub-unit by quantity x its multiplier),
// as the business server does. A create posted again under a reference the
// business already has is answered with the booked purchase, unless the
// purchase reference guard of the fault switches is off.

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/products.h"
#include "sandbox_server/routes/route_values.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <map>

namespace sandbox {

namespace {

// Runs `make` once, when the table `marker` is not there yet: in one
// transaction with the connection held, so that a request served on another
// thread meanwhile waits for all of it instead of reading a half-seeded table
// or seeding it a second time (and so that thousands of seeded rows are one
// commit, not thousands of seconds-long ones on a busy disk).
template <class Make>
void ensureOnce(SandboxDatabase& db, const std::string& marker, Make&& make)
{
    // The table name is bound as a value against sqlite_master, so one statement serves any
    // marker. The same probe runs twice, once before and once inside the transaction.
    const std::string probe = "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?";
    // Once the marker table exists a request pays for this one query and opens no transaction.
    // Since the marker stands for all that make() creates, a table or column added to make() later
    // does not reach a database that already holds the marker; it needs a step of its own.
    if (db.row(probe, {marker}))
        return;
    // The second probe is what keeps the seeding single: two requests can both find the table
    // missing above, and the one that waited for the transaction must look again before it calls
    // make().
    db.transaction([&](SQLite::Database&) {
        if (!db.row(probe, {marker}))
            make();
    });
}

// Creates the purchases, their lines and their payments, and seeds two purchases of business 1
// with fixed ids. The seeded header figures are written out by hand and must agree with what
// totalsOf and writePayments would work out from the same lines and payments, so a change to one
// seeded line means changing its header too.
void makeTables(SandboxDatabase& db)
{
    // The amounts of the header are stored results, not sums worked out on reading: headerArgs
    // fills them on each create and edit. payment_status is NOT NULL too, so an insert has to name
    // one before the payments are known.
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
    // Serves the look-up by the client's reference in createPurchase and listPurchases. It is not
    // UNIQUE, so the table itself accepts a reference twice, which is what happens when the guard
    // is switched off; purchases without a reference hold NULL there.
    db.exec("CREATE INDEX IF NOT EXISTS purchases_reference ON purchases (business_id, local_id)");
    // transaction_id is the id in purchases. Quantity and prices are per unit bought: with a
    // sub_unit_id they count in that sub-unit, without one in the product's base unit. No foreign
    // key ties the rows together, so the delete paths must remove the lines themselves.
    db.exec(R"SQL(
CREATE TABLE IF NOT EXISTS purchase_lines (
  id INTEGER PRIMARY KEY AUTOINCREMENT, transaction_id INTEGER NOT NULL, product_id INTEGER NOT NULL,
  variation_id INTEGER NOT NULL, quantity REAL NOT NULL, pp_without_discount REAL NOT NULL DEFAULT 0,
  discount_percent REAL NOT NULL DEFAULT 0, purchase_price REAL NOT NULL DEFAULT 0,
  purchase_price_inc_tax REAL NOT NULL DEFAULT 0, item_tax REAL NOT NULL DEFAULT 0, tax_id INTEGER,
  lot_number TEXT, mfg_date TEXT, exp_date TEXT, sub_unit_id INTEGER)
)SQL");
    // Created last of the three tables, and the one ensurePurchaseTables looks for.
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
  (1, 1, 1, 4, 'received', 'partial', 'PO2024/0001', NULL, '2024-03-04 09:30:00', 126.0, 2, 8.12, 'fixed', 10.0,
   'Pallet', 5.0, 'Monthly beans', 129.12, 30, 'days', 1, '2024-03-04T09:30:00.000000Z', '2024-03-04T09:30:00.000000Z'),
  (2, 1, 2, 6, 'received', 'due', 'PO2024/0002', NULL, '2024-03-06 14:00:00', 18.0, NULL, 0.0, NULL, 0.0,
   NULL, 0.0, NULL, 18.0, NULL, NULL, 1, '2024-03-06T14:00:00.000000Z', '2024-03-06T14:00:00.000000Z')
)SQL");
    // Line sums give the headers above: 5 x 12.00 + 2 x 33.00 = 126.00 for purchase 1 and 30 x
    // 0.60 = 18.00 for purchase 2. The 33.00 is the price of one sub-unit, not of one piece. No
    // stock is moved here, because the seeded stock includes these lines.
    db.exec(R"SQL(
INSERT INTO purchase_lines (transaction_id, product_id, variation_id, quantity, pp_without_discount, discount_percent,
  purchase_price, purchase_price_inc_tax, item_tax, tax_id, lot_number, mfg_date, exp_date, sub_unit_id) VALUES
  (1, 1, 1, 5, 12.0, 0, 12.0, 12.0, 0, NULL, 'LOT-2403', '2024-02-01', '2025-02-01', NULL),
  (1, 3, 5, 2, 33.0, 0, 33.0, 33.0, 0, NULL, NULL, NULL, NULL, 4),
  (2, 3, 5, 30, 0.6, 0, 0.6, 0.6, 0, NULL, NULL, NULL, NULL, NULL)
)SQL");
    // 50.00 + 30.00 = 80.00 against a total of 129.12 makes purchase 1 'partial'. Purchase 2 has
    // no payment and is therefore 'due'.
    db.exec(R"SQL(
INSERT INTO purchase_payments (transaction_id, business_id, amount, method, card_number, card_type, paid_on,
  payment_ref_no, created_by, created_at, updated_at) VALUES
  (1, 1, 50.0, 'cash', NULL, NULL, '2024-03-04 09:35:00', 'PP2024/0101', 1, '2024-03-04T09:35:00.000000Z', '2024-03-04T09:35:00.000000Z'),
  (1, 1, 30.0, 'card', '4111111111111111', 'credit', '2024-03-05 10:00:00', 'PP2024/0102', 1, '2024-03-05T10:00:00.000000Z', '2024-03-05T10:00:00.000000Z');
)SQL");
}

// To be called before any query on the purchase tables, since a query on a missing table fails.
// Calls after the first cost one probe, so handlers call it without asking whether it has been
// done.
void ensurePurchaseTables(SandboxDatabase& db)
{
    ensureOnce(db, "purchase_payments", [&db] { makeTables(db); });
}

// Sent text to store as it is, NULL for anything else or empty text.
SqlValue nonEmptyTextOrNull(const QJsonValue& v)
{
    // A number sent where text is expected is stored as NULL, not converted. Text of blanks alone
    // counts as text and is kept; createPurchase trims "ref_no" itself before it decides whether
    // one was given.
    if (v.isString() && !v.toString().isEmpty())
        return v.toString().toStdString();
    return sqlNull();
}

// A sent JSON number as an id to store, NULL for anything else.
SqlValue numberIdOrNull(const QJsonValue& v) { return v.isDouble() ? SqlValue(intOf(v)) : sqlNull(); }

// How many base units one unit of `subUnit` is.
double multiplierOf(SandboxDatabase& db, const QJsonValue& subUnit)
{
    // A line without a sub-unit was bought in the base unit, so its quantity already is the stock
    // quantity.
    if (subUnit.isNull() || subUnit.isUndefined())
        return 1.0;
    const auto unit = db.row("SELECT base_unit_multiplier FROM units WHERE id = ?", {intOf(subUnit)});
    // A unit that is gone, or one without a multiplier, such as a base unit, counts as 1 so that
    // the quantity passes through unchanged instead of becoming 0.
    if (!unit || !unit->value(QStringLiteral("base_unit_multiplier")).isDouble())
        return 1.0;
    return unit->value(QStringLiteral("base_unit_multiplier")).toDouble();
}

// The stock of purchase `id`'s lines in (sign 1) or out (sign -1).
void moveStock(SandboxDatabase& db, long long id, double sign)
{
    // Works from what is stored, not from the request, so the place of the call matters: with sign
    // -1 it must run before the lines or the location are changed or deleted, with sign 1 after
    // the new ones are written. An unknown id moves nothing. The purchase's status plays no part:
    // a 'pending' one moves stock as a 'received' one does.
    const auto purchase = db.row("SELECT location_id FROM purchases WHERE id = ?", {id});
    if (!purchase)
        return;
    const long long location = intOf(purchase->value(QStringLiteral("location_id")));
    for (const QJsonValue& v : db.rows("SELECT * FROM purchase_lines WHERE transaction_id = ?", {id})) {
        const QJsonObject l = v.toObject();
        // Example: a line of 2 in a sub-unit with multiplier 12 adds 1 x 2 x 12 = 24 to the stock,
        // and takes 24 out with sign -1. The line stores only the unit's id, so the multiplier is
        // the one the unit has at the time of the call.
        addVariationStock(db, intOf(l.value(QStringLiteral("product_id"))), intOf(l.value(QStringLiteral("variation_id"))), location,
                          sign * l.value(QStringLiteral("quantity")).toDouble() * multiplierOf(db, l.value(QStringLiteral("sub_unit_id"))), StockStamp::now);
    }
}

// Cuts a units row down to the three fields a client needs to show it. Used for both the product's
// own unit and the line's sub-unit, so that the two have the same shape.
QJsonObject lineUnitJson(const QJsonObject& unit)
{
    return QJsonObject{{QStringLiteral("id"), unit.value(QStringLiteral("id"))},
                       {QStringLiteral("actualName"), unit.value(QStringLiteral("actual_name"))},
                       {QStringLiteral("shortName"), unit.value(QStringLiteral("short_name"))}};
}

// Builds the nested form of a line: product with its unit, variation with its group, and sub-unit,
// each fetched by its own query. The line's prices are those of the purchase, while the default
// prices under "variations" are the variation's current ones, so the two may differ after a price
// change.
QJsonObject purchaseLineJson(SandboxDatabase& db, const QJsonObject& l)
{
    const auto product = db.row("SELECT * FROM products WHERE id = ?", {intOf(l.value(QStringLiteral("product_id")))});
    const auto variation = db.row("SELECT * FROM variations WHERE id = ?", {intOf(l.value(QStringLiteral("variation_id")))});
    // A line outlives the product it names, so a missing row is replaced by an empty object
    // instead of being dereferenced. Fields read from it are undefined, and QJsonObject leaves
    // such keys out.
    const QJsonObject p = product.value_or(QJsonObject());
    const QJsonObject v = variation.value_or(QJsonObject());
    const auto unit = db.row("SELECT * FROM units WHERE id = ?", {intOf(p.value(QStringLiteral("unit_id")))});
    const auto pv = db.row("SELECT * FROM product_variations WHERE id = ?", {intOf(v.value(QStringLiteral("product_variation_id")))});
    // Prices and percentages go through money(), the quantity stays the stored number. "subUnit"
    // starts as null, so the key is there for a line in the base unit as well.
    QJsonObject o{
        {QStringLiteral("id"), l.value(QStringLiteral("id"))},
        {QStringLiteral("transactionId"), l.value(QStringLiteral("transaction_id"))},
        {QStringLiteral("productId"), l.value(QStringLiteral("product_id"))},
        {QStringLiteral("variationId"), l.value(QStringLiteral("variation_id"))},
        {QStringLiteral("quantity"), l.value(QStringLiteral("quantity"))},
        {QStringLiteral("purchasePrice"), money(l.value(QStringLiteral("purchase_price")).toDouble())},
        {QStringLiteral("purchasePriceIncTax"), money(l.value(QStringLiteral("purchase_price_inc_tax")).toDouble())},
        {QStringLiteral("ppWithoutDiscount"), money(l.value(QStringLiteral("pp_without_discount")).toDouble())},
        {QStringLiteral("discountPercent"), money(l.value(QStringLiteral("discount_percent")).toDouble())},
        {QStringLiteral("itemTax"), money(l.value(QStringLiteral("item_tax")).toDouble())},
        {QStringLiteral("taxId"), l.value(QStringLiteral("tax_id"))},
        {QStringLiteral("lotNumber"), l.value(QStringLiteral("lot_number"))},
        {QStringLiteral("mfgDate"), l.value(QStringLiteral("mfg_date"))},
        {QStringLiteral("expDate"), l.value(QStringLiteral("exp_date"))},
        {QStringLiteral("product"),
         QJsonObject{{QStringLiteral("id"), p.value(QStringLiteral("id"))},
                     {QStringLiteral("name"), p.value(QStringLiteral("name"))},
                     {QStringLiteral("sku"), p.value(QStringLiteral("sku"))},
                     {QStringLiteral("unitId"), p.value(QStringLiteral("unit_id"))},
                     {QStringLiteral("imageUrl"), QStringLiteral("")},
                     {QStringLiteral("unit"), unit ? QJsonValue(lineUnitJson(*unit)) : QJsonValue()}}},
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
    // Replaces the null set above only when the line names a sub-unit and that unit still exists.
    if (!l.value(QStringLiteral("sub_unit_id")).isNull())
        if (const auto sub = db.row("SELECT * FROM units WHERE id = ?", {intOf(l.value(QStringLiteral("sub_unit_id")))}))
            o.insert(QStringLiteral("subUnit"), lineUnitJson(*sub));
    return o;
}

// One purchase in the camelCase form of the details and the latest list.
QJsonObject purchaseJson(Call& call, long long id)
{
    // Starts from all columns of the row and then lays the computed fields over them, so inserts
    // below that use the same key win over the plain column value. Only the id is used for the
    // look-up; the caller must have checked that the purchase belongs to the user's business.
    SandboxDatabase& db = call.ctx.db();
    // The result is dereferenced without a test, so the id must exist. Callers pass an id they
    // have just inserted, selected or checked.
    const QJsonObject p = *db.row("SELECT * FROM purchases WHERE id = ?", {id});
    QJsonObject o = camelKeys(p);
    o.insert(QStringLiteral("type"), QStringLiteral("purchase"));
    o.insert(QStringLiteral("shippingCharges"), money(p.value(QStringLiteral("shipping_charges")).toDouble()));
    // These fields have no column in the table. They are sent with fixed values so that the keys
    // are present in each purchase.
    o.insert(QStringLiteral("roundOffAmount"), QStringLiteral("0.0000"));
    o.insert(QStringLiteral("staffNote"), QJsonValue());
    o.insert(QStringLiteral("extra"), QJsonValue());
    const auto contact = db.row("SELECT * FROM contacts WHERE id = ?", {intOf(p.value(QStringLiteral("contact_id")))});
    // The key "contact" is left out when the contact has been deleted; a client still finds its id
    // in "contactId".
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
    // Ordering by id gives the lines back in the order in which writeLines stored them, which is
    // the order of the request.
    for (const QJsonValue& l : db.rows("SELECT * FROM purchase_lines WHERE transaction_id = ? ORDER BY id", {id}))
        lines.append(purchaseLineJson(db, l.toObject()));
    o.insert(QStringLiteral("purchaseLines"), lines);
    QJsonArray payments;
    // The columns are renamed first and "amount" is then overwritten with its money form.
    // "paymentFor" is not stored with a payment: it is the contact of the purchase, the same for
    // each of its payments.
    for (const QJsonValue& v : db.rows("SELECT * FROM purchase_payments WHERE transaction_id = ? ORDER BY id", {id})) {
        QJsonObject pay = camelKeys(v.toObject());
        pay.insert(QStringLiteral("amount"), money(pay.value(QStringLiteral("amount")).toDouble()));
        pay.insert(QStringLiteral("isReturn"), false);
        pay.insert(QStringLiteral("paymentFor"), p.value(QStringLiteral("contact_id")));
        pay.insert(QStringLiteral("paymentAccount"), QJsonValue());
        payments.append(pay);
    }
    o.insert(QStringLiteral("paymentLines"), payments);
    // Null first, then the tax rate if the purchase names one that still exists, so the key is
    // present in either case.
    o.insert(QStringLiteral("tax"), QJsonValue());
    if (!p.value(QStringLiteral("tax_id")).isNull())
        if (const auto tax = db.row("SELECT id, name, amount FROM tax_rates WHERE id = ?", {intOf(p.value(QStringLiteral("tax_id")))}))
            o.insert(QStringLiteral("tax"), *tax);
    // "createdBy" already holds the bare user id from camelKeys and is replaced here by the user
    // object. If the user no longer exists the id stays.
    if (const auto user = db.row("SELECT * FROM users WHERE id = ?", {intOf(p.value(QStringLiteral("created_by")))}))
        o.insert(QStringLiteral("createdBy"), userJson(call.ctx, *user));
    return o;
}

// The check that keeps one business from reaching the purchases of another. An id of another
// business and an id that does not exist both give nullopt, so callers cannot tell them apart and
// neither can the client. Each caller picks its own error: 404 for an id in the path, a validation
// error for one in the body.
std::optional<long long> purchaseOfBusiness(Call& call, long long id)
{
    if (call.ctx.db().row("SELECT 1 FROM purchases WHERE id = ? AND business_id = ?", {id, call.me().businessId}))
        return id;
    return std::nullopt;
}

// A request line that has passed checkedPurchase, kept as it was sent for the values that
// writeLines reads later, such as prices and lot. Only checkedPurchase makes these, so holding one
// means that its variation, product, quantity and sub-unit were checked.
struct CheckedLine {
    QJsonObject line;
    // Already compared with the product that the variation belongs to.
    long long productId = 0;
};

// The body's header and lines checked as the server does; throws HttpError.
QList<CheckedLine> checkedPurchase(Call& call, const QJsonObject& body)
{
    // The first failed check throws, so a client sees one problem at a time. Both callers run this
    // before they open their transaction, which means a refused body has changed neither stock nor
    // rows.
    SandboxDatabase& db = call.ctx.db();
    const long long business = call.me().businessId;
    const QJsonValue contact = body.value(QStringLiteral("contact_id"));
    // The type test comes first, so an id sent as text such as "4" is refused and never looked up.
    // The contact must also be of a kind that supplies; a plain customer gives the same message.
    if (!contact.isDouble()
        || !db.row("SELECT 1 FROM contacts WHERE id = ? AND business_id = ? AND type IN ('supplier', 'both')",
                   {intOf(contact), business}))
        throw HttpError::validation("contact_id", "The selected supplier is invalid.");
    const QJsonValue location = body.value(QStringLiteral("location_id"));
    if (!location.isDouble()
        || !db.row("SELECT 1 FROM business_locations WHERE id = ? AND business_id = ?", {intOf(location), business}))
        throw HttpError::validation("location_id", "The selected location id is invalid.");
    // A missing date reads as empty text and fails as well, as does a date without a time:
    // "2024-03-04 09:30:00" passes, "2024-03-04" does not. The fixed form matters beyond this
    // check, because the lists sort and compare transaction_date as text, which only follows time
    // when all parts have the same width.
    if (!QDateTime::fromString(body.value(QStringLiteral("transaction_date")).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
        throw HttpError::validation("transaction_date", "The transaction date does not match the format Y-m-d H:i:s.");
    // Anything that is not an array turns into an empty one, so a missing, wrong or empty
    // "purchases" ends in the same error.
    const QJsonArray lines = body.value(QStringLiteral("purchases")).toArray();
    if (lines.isEmpty())
        throw HttpError::validation("purchases", "The purchases field is required.");
    QList<CheckedLine> out;
    for (const QJsonValue& v : lines) {
        const QJsonObject l = v.toObject();
        // The variation is looked up through its product, since the business is recorded there.
        const auto variation = db.row("SELECT v.id, v.product_id FROM variations v JOIN products p ON p.id = v.product_id "
                                      "WHERE v.id = ? AND p.business_id = ?",
                                      {intOf(l.value(QStringLiteral("variation_id"))), business});
        // Both ids must agree: variation 5 of product 3 sent with product 1 is refused. Without
        // this the stock would be booked under a pair of ids that do not belong together.
        if (!variation || intOf(variation->value(QStringLiteral("product_id"))) != intOf(l.value(QStringLiteral("product_id"))))
            throw HttpError::validation("purchases", "A purchased variation is invalid.");
        // A quantity sent as text is refused, and so are 0 and negative numbers. moveStock
        // multiplies by the stored quantity, so a negative one would turn a purchase into a
        // withdrawal.
        if (!l.value(QStringLiteral("quantity")).isDouble() || !(l.value(QStringLiteral("quantity")).toDouble() > 0))
            throw HttpError::validation("purchases", "Each quantity must be greater than 0.");
        const QJsonValue sub = l.value(QStringLiteral("sub_unit_id"));
        // A value that is not a number passes here as "no sub-unit", and numberIdOrNull stores
        // NULL for it in writeLines, so the check and the stored line agree.
        if (sub.isDouble() && !db.row("SELECT 1 FROM units WHERE id = ? AND business_id = ?", {intOf(sub), business}))
            throw HttpError::validation("purchases", "A sub-unit is invalid.");
        out.append({l, intOf(l.value(QStringLiteral("product_id")))});
    }
    return out;
}

// The header's values in the order of the purchases table's columns after "location_id".
void writeLines(SandboxDatabase& db, long long id, const QList<CheckedLine>& lines)
{
    // Appends only; an edit must delete the old lines first. Stock is not touched here, that is
    // left to moveStock, which reads these rows back.
    for (const CheckedLine& c : lines) {
        const QJsonObject& l = c.line;
        // Amounts missing from the request are stored as 0 and missing ids or texts as NULL. The
        // quantity is stored in the unit it was bought in, not converted, so the multiplier is
        // applied at each stock movement. The line's tax id is read from "purchase_line_tax_id", a
        // different key from its column.
        db.insert("INSERT INTO purchase_lines (transaction_id, product_id, variation_id, quantity, pp_without_discount, "
                  "discount_percent, purchase_price, purchase_price_inc_tax, item_tax, tax_id, lot_number, mfg_date, "
                  "exp_date, sub_unit_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {id, c.productId, intOf(l.value(QStringLiteral("variation_id"))), l.value(QStringLiteral("quantity")).toDouble(),
                   l.value(QStringLiteral("pp_without_discount")).toDouble(), l.value(QStringLiteral("discount_percent")).toDouble(),
                   l.value(QStringLiteral("purchase_price")).toDouble(), l.value(QStringLiteral("purchase_price_inc_tax")).toDouble(),
                   l.value(QStringLiteral("item_tax")).toDouble(), numberIdOrNull(l.value(QStringLiteral("purchase_line_tax_id"))),
                   nonEmptyTextOrNull(l.value(QStringLiteral("lot_number"))), nonEmptyTextOrNull(l.value(QStringLiteral("mfg_date"))),
                   nonEmptyTextOrNull(l.value(QStringLiteral("exp_date"))), numberIdOrNull(l.value(QStringLiteral("sub_unit_id")))});
    }
}

// The computed amounts of a header: beforeTax is the sum of the lines before the order discount,
// tax joins line taxes and order tax, final is what is owed to the supplier.
struct Totals {
    double beforeTax = 0, tax = 0, final = 0;
};

// Works the header amounts out from the request's lines, discount, tax and shipping, so totals
// sent by the client are not used. It reads the same body that checkedPurchase accepted and must
// run after it, since it does no checking of its own.
Totals totalsOf(SandboxDatabase& db, const QJsonObject& body)
{
    Totals t;
    for (const QJsonValue& v : body.value(QStringLiteral("purchases")).toArray()) {
        const QJsonObject l = v.toObject();
        // Price and quantity are in the same unit, so no multiplier is needed: 2 sub-units at
        // 33.00 are 66.00 however many pieces they hold. item_tax is per unit as well and is
        // multiplied in the same way.
        t.beforeTax += l.value(QStringLiteral("purchase_price")).toDouble() * l.value(QStringLiteral("quantity")).toDouble();
        t.tax += l.value(QStringLiteral("item_tax")).toDouble() * l.value(QStringLiteral("quantity")).toDouble();
    }
    const QString type = body.value(QStringLiteral("discount_type")).toString();
    const double amount = body.value(QStringLiteral("discount_amount")).toDouble();
    // An amount only counts together with a known type: "fixed" 10 on 126.00 takes off 10.00,
    // "percentage" 10 takes off 12.60, and any other or missing type takes off nothing.
    const double discount = type == QLatin1String("fixed") ? amount : (type == QLatin1String("percentage") ? t.beforeTax * amount / 100 : 0);
    // The order tax falls on what is left after the discount and adds to the line taxes: (126.00 -
    // 10.00) x 7 / 100 = 8.12. A discount larger than the goods gives a base of 0, not a negative
    // tax. A tax id that matches no rate adds nothing.
    if (body.value(QStringLiteral("tax_id")).isDouble())
        if (const auto rate = db.row("SELECT amount FROM tax_rates WHERE id = ?", {intOf(body.value(QStringLiteral("tax_id")))}))
            t.tax += std::max(0.0, t.beforeTax - discount) * rate->value(QStringLiteral("amount")).toDouble() / 100;
    // Example: 126.00 + 8.12 - 10.00 + 5.00 shipping = 129.12. Shipping is added after tax and is
    // not taxed. The result is held at 0 when the discount exceeds everything else.
    t.final = std::max(0.0, t.beforeTax + t.tax - discount + body.value(QStringLiteral("shipping_charges")).toDouble());
    return t;
}

// Returns sixteen values, from location_id to pay_term_type. The INSERT in createPurchase and the
// UPDATE in updatePurchase bind them by position, so a field added, dropped or moved here must
// change in both statements in the same way.
SqlArgs headerArgs(SandboxDatabase& db, const QJsonObject& b)
{
    const Totals t = totalsOf(db, b);
    // A request without a status books the purchase as 'received'.
    return {intOf(b.value(QStringLiteral("location_id"))), intOf(b.value(QStringLiteral("contact_id"))),
            b.value(QStringLiteral("status")).toString(QStringLiteral("received")).toStdString(),
            nonEmptyTextOrNull(b.value(QStringLiteral("ref_no"))), b.value(QStringLiteral("transaction_date")).toString().toStdString(),
            t.beforeTax, numberIdOrNull(b.value(QStringLiteral("tax_id"))), t.tax, nonEmptyTextOrNull(b.value(QStringLiteral("discount_type"))),
            b.value(QStringLiteral("discount_amount")).toDouble(), nonEmptyTextOrNull(b.value(QStringLiteral("shipping_details"))),
            b.value(QStringLiteral("shipping_charges")).toDouble(), nonEmptyTextOrNull(b.value(QStringLiteral("additional_notes"))),
            t.final, numberIdOrNull(b.value(QStringLiteral("pay_term_number"))), nonEmptyTextOrNull(b.value(QStringLiteral("pay_term_type")))};
}

// Replaces the payments of purchase `id` with the body's "payment" list when
// it holds one (an edit without it keeps them), then sets the payment status
// from what is paid against the total.
void writePayments(Call& call, long long id, const QJsonObject& body, const std::string& now)
{
    // Needs the header row with its final total in place, because the status at the end is worked
    // out from the stored figures. Both callers run it inside their transaction, so a failure
    // cannot leave the old payments deleted and the new ones unwritten.
    SandboxDatabase& db = call.ctx.db();
    const QJsonValue given = body.value(QStringLiteral("payment"));
    // The list is complete, not an addition: an empty array removes the payments and leaves the
    // purchase 'due', while a body without the key leaves them as they are.
    if (given.isArray()) {
        db.exec("DELETE FROM purchase_payments WHERE transaction_id = ?", {id});
        // Numbers the payments within the purchase: two payments of purchase 7 become "PP7-1" and
        // "PP7-2". It starts again with each new list, which is possible because the old rows are
        // gone by then.
        int serial = 0;
        for (const QJsonValue& v : given.toArray()) {
            const QJsonObject pay = v.toObject();
            // Amounts are accepted as text or as numbers, "50.00" and 50 alike. Text that is no
            // number counts as 0.
            const double amount = pay.value(QStringLiteral("amount")).isString() ? pay.value(QStringLiteral("amount")).toString().toDouble()
                                                                                 : pay.value(QStringLiteral("amount")).toDouble();
            db.insert("INSERT INTO purchase_payments (transaction_id, business_id, amount, method, card_number, card_type, "
                      "paid_on, payment_ref_no, note, created_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      {id, call.me().businessId, amount, pay.value(QStringLiteral("method")).toString(QStringLiteral("cash")).toStdString(),
                       nonEmptyTextOrNull(pay.value(QStringLiteral("cardNumber"))), nonEmptyTextOrNull(pay.value(QStringLiteral("cardType"))),
                       pay.value(QStringLiteral("paidOn")).toString(QString::fromStdString(now)).toStdString(),
                       "PP" + std::to_string(id) + "-" + std::to_string(++serial), nonEmptyTextOrNull(pay.value(QStringLiteral("note"))),
                       call.me().id, now, now});
        }
    }
    // Summed from the table and not from the request, so payments kept by an edit count too.
    // COALESCE makes it 0 when there are none, and an aggregate query gives a row in any case,
    // which is why the result can be dereferenced.
    const double paid = db.row("SELECT COALESCE(SUM(amount), 0) AS s FROM purchase_payments WHERE transaction_id = ?", {id})
                            ->value(QStringLiteral("s"))
                            .toDouble();
    const double total = db.row("SELECT final_total FROM purchases WHERE id = ?", {id})->value(QStringLiteral("final_total")).toDouble();
    // The small margins absorb rounding in sums of doubles. Against 129.12, nothing paid is 'due',
    // 80.00 is 'partial' and 129.12 is 'paid'. The order of the tests matters for a total of 0:
    // with no payment it stays 'due', since the first test is made before the comparison with the
    // total.
    db.exec("UPDATE purchases SET payment_status = ? WHERE id = ?",
            {std::string(paid <= 0.004 ? "due" : paid + 0.001 >= total ? "paid" : "partial"), id});
}

// Reads the purchase back from the database, so the client gets what was stored, including a
// generated reference and the computed totals. It must therefore run after the write has been
// committed.
void answer(Call& call, int status, long long id)
{
    call.json(status, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), purchaseJson(call, id)}});
}

// Books a purchase in one transaction: header, lines, payments, reference number and stock.
// Nothing is kept if one of the steps throws. A repeated request under a known reference ends
// early and changes nothing.
void createPurchase(Call& call)
{
    call.requirePermission("purchase.create");
    SandboxDatabase& db = call.ctx.db();
    ensurePurchaseTables(db);
    const QJsonObject body = call.input();
    const long long business = call.me().businessId;
    const QJsonValue reference = body.value(QStringLiteral("local_id"));
    // Runs before the body is checked, so a repeat is answered even if, say, its supplier has been
    // deleted since. The status tells the cases apart: 200 for a purchase found, 201 for a new
    // one. A request without a reference, or with an empty one, cannot be recognised as a repeat
    // and is booked each time.
    if (reference.isString() && !reference.toString().isEmpty() && call.ctx.faults().purchaseReferenceGuard())
        if (const auto booked = db.row("SELECT id FROM purchases WHERE business_id = ? AND local_id = ? ORDER BY id LIMIT 1",
                                       {business, reference.toString().toStdString()})) {
            answer(call, 200, intOf(booked->value(QStringLiteral("id"))));
            return;
        }
    const QList<CheckedLine> lines = checkedPurchase(call, body);
    // Taken once, so that the purchase and its payments carry the same time.
    const std::string now = nowUtcMillis();
    // The arguments are put together in the order of the INSERT's columns: the business, the
    // sixteen of headerArgs, then reference, exchange rate, user and the two times, 22 in all for
    // 22 placeholders.
    const long long id = db.transaction([&](SQLite::Database&) {
        SqlArgs args{business};
        for (SqlValue& v : headerArgs(db, body))
            args.push_back(std::move(v));
        for (SqlValue v : SqlArgs{nonEmptyTextOrNull(reference), body.value(QStringLiteral("exchange_rate")).toDouble(1.0), call.me().id, now, now})
            args.push_back(std::move(v));
        // The status 'due' only fills the NOT NULL column until writePayments sets the real one.
        // ref_no may still be empty here, because a generated number contains the new id and so
        // can only be set after the insert: id 7 in 2025 becomes "PO2025/0007", while an id of
        // more than four digits is written in full.
        const long long purchaseId = db.insert(
            "INSERT INTO purchases (business_id, location_id, contact_id, status, ref_no, transaction_date, total_before_tax, "
            "tax_id, tax_amount, discount_type, discount_amount, shipping_details, shipping_charges, additional_notes, "
            "final_total, pay_term_number, pay_term_type, local_id, exchange_rate, created_by, created_at, updated_at, "
            "payment_status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'due')",
            args);
        // Lines before stock: moveStock reads them from the table.
        writeLines(db, purchaseId, lines);
        writePayments(call, purchaseId, body, now);
        // The business numbers a purchase entered without a reference.
        if (body.value(QStringLiteral("ref_no")).toString().trimmed().isEmpty())
            db.exec("UPDATE purchases SET ref_no = ? WHERE id = ?",
                    {QStringLiteral("PO%1/%2").arg(QDate::currentDate().year()).arg(purchaseId, 4, 10, QLatin1Char('0')).toStdString(),
                     purchaseId});
        // Last of the writes, and inside the transaction, so that stock and purchase are kept or
        // dropped together.
        moveStock(db, purchaseId, 1.0);
        return purchaseId;
    });
    answer(call, 201, id);
}

// Gives a short form of each purchase: id, reference of the client, number and total. With
// "local_id" a client can find out whether a create whose answer it did not get was booked. There
// is no limit or paging.
void listPurchases(Call& call)
{
    SandboxDatabase& db = call.ctx.db();
    ensurePurchaseTables(db);
    // The condition is extended by fixed text only; values travel in args, in the order of their
    // placeholders.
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

// Sends the full form of the purchases, unlike the plain list, and so runs the queries of
// purchaseJson for each of up to 50. Purchases of the same second are ordered by id, the later
// booked one first.
void latestPurchases(Call& call)
{
    SandboxDatabase& db = call.ctx.db();
    ensurePurchaseTables(db);
    QJsonArray data;
    for (const QJsonValue& v : db.rows("SELECT id FROM purchases WHERE business_id = ? ORDER BY transaction_date DESC, id DESC "
                                       "LIMIT 50",
                                       {call.me().businessId}))
        data.append(purchaseJson(call, intOf(v.toObject().value(QStringLiteral("id")))));
    call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), data}});
}

// Makes sure the tables exist, then turns the id in the path into one that belongs to the user's
// business, or ends the request with 404. The handlers for a single purchase go through it before
// they read or change anything.
long long requiredPurchase(Call& call)
{
    ensurePurchaseTables(call.ctx.db());
    const auto id = purchaseOfBusiness(call, call.pathId(1));
    if (!id)
        throw HttpError(404, "Purchase not found.");
    return *id;
}

void showPurchase(Call& call) { answer(call, 200, requiredPurchase(call)); }

// Replaces header and lines as a whole, although the route is a PATCH: the body must pass the same
// checks as a new purchase, and an optional field left out is stored as empty or 0. Payments are
// the exception and stay when the body has none. Stock is corrected by taking the old lines out
// and putting the new ones in.
void updatePurchase(Call& call)
{
    call.requirePermission("purchase.update");
    const long long id = requiredPurchase(call);
    SandboxDatabase& db = call.ctx.db();
    const QJsonObject body = call.input();
    const QList<CheckedLine> lines = checkedPurchase(call, body);
    db.transaction([&](SQLite::Database&) {
        // Must come before any other write, while the old lines and the old location are still
        // stored. Example: 5 pieces at location 1 changed to 3 at location 2 takes 5 from location
        // 1 here and adds 3 to location 2 at the end.
        moveStock(db, id, -1.0);
        SqlArgs args = headerArgs(db, body);
        // After the sixteen header values come the time and then the id for the WHERE, in the
        // order of the placeholders below.
        args.push_back(nowUtcMillis());
        args.push_back(id);
        // The client's reference, the exchange rate, the creator and the creation time are not in
        // the list and keep their values.
        db.exec("UPDATE purchases SET location_id = ?, contact_id = ?, status = ?, ref_no = ?, transaction_date = ?, "
                "total_before_tax = ?, tax_id = ?, tax_amount = ?, discount_type = ?, discount_amount = ?, "
                "shipping_details = ?, shipping_charges = ?, additional_notes = ?, final_total = ?, pay_term_number = ?, "
                "pay_term_type = ?, updated_at = ? WHERE id = ?",
                args);
        db.exec("DELETE FROM purchase_lines WHERE transaction_id = ?", {id});
        writeLines(db, id, lines);
        // After the header update, since the status is set against the new total. It is worked out
        // again even when the payments stay: with 80.00 paid, a total lowered from 129.12 to 75.00
        // turns 'partial' into 'paid'.
        writePayments(call, id, body, nowUtcMillis());
        // Reads the new location and lines stored above.
        moveStock(db, id, 1.0);
        return 0;
    });
    answer(call, 200, id);
}

// Undoes a purchase completely: its goods leave the stock and its payments, lines and header are
// removed, all or nothing. The "delete" action of purchaseWorkflow does the same steps for a
// booked purchase, so a change here belongs there too.
void deletePurchase(Call& call)
{
    call.requirePermission("purchase.delete");
    const long long id = requiredPurchase(call);
    SandboxDatabase& db = call.ctx.db();
    db.transaction([&](SQLite::Database&) {
        // First, because it finds the location and quantities in the rows deleted below.
        moveStock(db, id, -1.0);
        db.exec("DELETE FROM purchase_payments WHERE transaction_id = ?", {id});
        db.exec("DELETE FROM purchase_lines WHERE transaction_id = ?", {id});
        db.exec("DELETE FROM purchases WHERE id = ?", {id});
        return 0;
    });
    call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("message"), QStringLiteral("Purchase deleted.")}});
}


// ---- The purchase-side lists, their offline pack, actions and returns ----
//
// The six lists ("purchase", "purchase_order", "purchase_requisition",
// "purchase_return", "sell_return", "expense") read one set of rows: the
// purchases booked here (with 500 seeded ones, ids from 900001) and a few
// thousand seeded list rows of the other kinds (ids from 100501), spread
// over the last 60 days.

constexpr int kSeededPerKind = 500;

// The values accepted for the "list" parameter, and the order in which seedListRows hands out ids.
// Each kind takes a block of 500: purchase_order starts at 100501, purchase_requisition at 101001,
// purchase_return at 101501 and sell_return at 102001. Changing the order would change which ids
// belong to which kind.
const char* const kListKinds[] = {"purchase", "purchase_order", "purchase_requisition", "purchase_return", "sell_return", "expense"};

// Fills the lists with made-up rows that follow from a running number and the current time, with
// no random values. Purchases go into the purchase tables, the other kinds into
// purchase_list_rows. The purchase tables must exist already, which ensureListRows sees to.
void seedListRows(SandboxDatabase& db)
{
    // One flat table for several kinds of record; columns that a kind has no use for stay NULL.
    // Supplier and location are stored as text, so a later change of name does not show in these
    // rows. The ids are chosen by the code, as there is no AUTOINCREMENT.
    db.exec(R"SQL(
CREATE TABLE IF NOT EXISTS purchase_list_rows (
  id INTEGER PRIMARY KEY, business_id INTEGER NOT NULL, type TEXT NOT NULL, transaction_date TEXT NOT NULL, ref_no TEXT,
  location_id INTEGER, contact_id INTEGER, status TEXT, payment_status TEXT, shipping_status TEXT, final_total REAL,
  payment_due REAL, supplier TEXT, location_name TEXT, added_by TEXT, delivery_date TEXT, parent_purchase TEXT,
  category TEXT, sub_category TEXT, expense_for TEXT, note TEXT, po_qty_remaining REAL, updated_at TEXT)
)SQL");
    // One row for each purchase line in a return. return_row_id points to the return's row in
    // purchase_list_rows. The sum by purchase_line_id is what returnedBefore subtracts from the
    // quantity that may still go back.
    db.exec(R"SQL(
CREATE TABLE IF NOT EXISTS purchase_returns_booked (
  id INTEGER PRIMARY KEY AUTOINCREMENT, return_row_id INTEGER NOT NULL, purchase_id INTEGER NOT NULL,
  purchase_line_id INTEGER NOT NULL, quantity REAL NOT NULL, unit_price REAL NOT NULL)
)SQL");
    const QDateTime now = QDateTime::currentDateTime();
    const char* const suppliers[][2] = {{"4", "Fresh Supplies GmbH"}, {"6", "Brandt Catering"}};
    const char* const customers[][2] = {{"2", "Jamie Rivera"}, {"3", "Sam Okafor"}};
    // The business's own locations, under the names it gives them.
    std::string locationNames[2];
    // Locations 1 and 2, an empty name when one of them does not exist.
    for (int l = 0; l < 2; ++l) {
        const auto row = db.row("SELECT name FROM business_locations WHERE id = ?", {l + 1LL});
        locationNames[l] = row ? row->value(QStringLiteral("name")).toString().toStdString() : std::string();
    }
    const std::string locations[][2] = {{"1", locationNames[0]}, {"2", locationNames[1]}};
    const char* const payments[] = {"paid", "due", "partial"};
    const char* const purchaseStatus[] = {"received", "pending", "ordered"};
    const char* const orderStatus[] = {"ordered", "partial", "completed"};
    const char* const shipping[] = {"ordered", "packed", "shipped", "delivered"};
    const char* const categories[][2] = {{"Rent", ""}, {"Utilities", "Electricity"}, {"Utilities", "Water"}, {"Travel", "Fuel"}};
    const char* const people[] = {"Admin User", "Mia Cashier"};
    // The first 500 numbers pass unused, since the purchases have ids of their own, so the rows
    // written to purchase_list_rows start at 100501.
    long long id = 100001;
    int serial = 0;
    for (const char* kind : kListKinds) {
        const std::string k = kind;
        // The expenses list shows the expenses of "/expense", whose demo rows are that table's own.
        if (k == "expense") {
            // Both counters still move on by a full block, as if the rows had been written, so
            // that the numbering of a kind does not depend on whether this one is seeded.
            id += kSeededPerKind;
            serial += kSeededPerKind;
            continue;
        }
        // Rows are 173 minutes apart: 500 of them cover 86,500 minutes, about 60 days, or some
        // eight a day. The few minutes taken from the running number keep the times from being
        // quite even. id and serial advance with "continue" too, as they are in the loop header.
        for (int i = 0; i < kSeededPerKind; ++i, ++id, ++serial) {
            // Newest first: a spread over 60 days, several rows a day, some today.
            const QDateTime at = now.addSecs(-qint64(i) * 60 * 173 - (serial % 7) * 60);
            // The running number's parity picks location, contact and person, so these go together
            // in the seeded rows.
            const auto& loc = locations[serial % 2];
            const bool sell = k == "sell_return";
            const auto& contact = sell ? customers[serial % 2] : suppliers[serial % 2];
            // Spreads the totals between 20.00 and 919.99 by arithmetic alone. Example: number 1
            // gives 20 + 37 + 0.01 = 57.01, number 2 gives 20 + 74 + 0.02 = 94.02.
            const double total = 20.0 + double((serial * 37) % 900) + double(serial % 100) / 100.0;
            const char* pay = payments[serial % 3];
            // Paid leaves nothing open, due leaves the total, and partial leaves half of it
            // rounded to cents: round(94.02 x 50) / 100 = 47.01.
            const double due = std::string(pay) == "paid" ? 0.0 : std::string(pay) == "due" ? total : std::round(total * 50.0) / 100.0;
            std::string prefix = k == "purchase" ? "PP" : k == "purchase_order" ? "PO" : k == "purchase_requisition" ? "PR"
                               : k == "purchase_return" ? "PRT" : sell ? "CN" : "EP";
            const std::string ref = prefix + "2025/" + std::to_string(10000 + i);
            // Stays NULL for the two kinds of return, which have no status of their own here.
            SqlValue status = sqlNull();
            if (k == "purchase")
                status = std::string(purchaseStatus[serial % 3]);
            else if (k == "purchase_order" || k == "purchase_requisition")
                status = std::string(orderStatus[serial % 3]);
            else if (k == "expense")
                status = std::string("final");
            // Orders and requisitions owe nothing yet, so their payment status and open amount are
            // stored as NULL, not as 'due' and 0.
            const bool payable = k == "purchase" || k == "purchase_return" || sell || k == "expense";
            if (k == "purchase") {
                // Purchases of their own (ids from 900001, clear of every list row), with a line and
                // their payments, so that they open, edit, print and return as booked ones do. The
                // seeded stock already counts them.
                const long long purchaseId = 900001 + i;
                const std::string date = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
                // Writing these ids by hand also moves the AUTOINCREMENT counter, which goes on
                // from the largest id ever used. Purchases booked after the seeding get ids above
                // 900500 and so stay clear of the list rows as well.
                db.insert("INSERT INTO purchases (id, business_id, location_id, contact_id, status, payment_status, ref_no, "
                          "transaction_date, total_before_tax, tax_amount, discount_amount, shipping_charges, final_total, "
                          "created_by, created_at, updated_at) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?, 1, ?, ?)",
                          {purchaseId, std::stoll(loc[0]), std::stoll(contact[0]), status, std::string(pay), ref, date, total,
                           total, nowUtcMillis(), nowUtcMillis()});
                // One piece at the full total, so that the line adds up to the header's
                // total_before_tax and final_total.
                db.insert("INSERT INTO purchase_lines (transaction_id, product_id, variation_id, quantity, pp_without_discount, "
                          "purchase_price, purchase_price_inc_tax) VALUES (?, 1, 1, 1, ?, ?, ?)",
                          {purchaseId, total, total, total});
                // Books the part already paid, so that the list, which computes the open amount as
                // total minus payments, arrives at the amount chosen above: 94.02 - 47.01 leaves
                // 47.01. A 'due' purchase gets no payment; the margin keeps a rounding remainder
                // from becoming one.
                if (total - due > 0.004)
                    db.insert("INSERT INTO purchase_payments (transaction_id, business_id, amount, method, paid_on, payment_ref_no, "
                              "created_by, created_at, updated_at) VALUES (?, 1, ?, 'cash', ?, ?, 1, ?, ?)",
                              {purchaseId, total - due, date, "PP" + std::to_string(purchaseId), nowUtcMillis(), nowUtcMillis()});
                continue;
            }
            // For a purchase_return, parent_purchase names one of the seeded purchases: row 200
            // gives (200 x 3) % 500 = 100 and so "PP2025/10100", which lies within the seeded
            // range of 10000 to 10499.
            db.exec("INSERT INTO purchase_list_rows (id, business_id, type, transaction_date, ref_no, location_id, contact_id, "
                    "status, payment_status, shipping_status, final_total, payment_due, supplier, location_name, added_by, "
                    "delivery_date, parent_purchase, category, sub_category, expense_for, note, po_qty_remaining, updated_at) "
                    "VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {id, k, at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(), ref, std::stoll(loc[0]),
                     k == "purchase_requisition" ? sqlNull() : SqlValue(std::stoll(contact[0])), status,
                     payable ? SqlValue(std::string(pay)) : sqlNull(),
                     k == "purchase_order" ? SqlValue(std::string(shipping[serial % 4])) : sqlNull(), total,
                     payable ? SqlValue(due) : sqlNull(),
                     k == "purchase_requisition" ? sqlNull() : SqlValue(std::string(contact[1])), loc[1],
                     std::string(people[serial % 2]),
                     k == "purchase_requisition" ? SqlValue(at.addDays(7).toString(QStringLiteral("yyyy-MM-dd")).toStdString()) : sqlNull(),
                     k == "purchase_return" ? SqlValue("PP2025/" + std::to_string(10000 + (i * 3) % kSeededPerKind))
                     : sell ? SqlValue("INV2025/" + std::to_string(20000 + i)) : sqlNull(),
                     k == "expense" ? SqlValue(std::string(categories[serial % 4][0])) : sqlNull(),
                     k == "expense" ? SqlValue(std::string(categories[serial % 4][1])) : sqlNull(),
                     k == "expense" ? SqlValue(std::string(people[(serial + 1) % 2])) : sqlNull(),
                     k == "expense" ? SqlValue("Monthly " + std::string(categories[serial % 4][0])) : sqlNull(),
                     k == "purchase_order" ? SqlValue(double((serial * 7) % 40) + 0.5) : sqlNull(), nowUtcMillis()});
        }
    }
}

// The stronger of the two preparations: needed wherever kListRows or the booked returns are read.
// The order is fixed, because the seeding of the lists inserts into the purchase tables.
void ensureListRows(SandboxDatabase& db)
{
    ensurePurchaseTables(db);
    // The marker also answers for purchase_returns_booked, which is made in the same transaction.
    ensureOnce(db, "purchase_list_rows", [&db] { seedListRows(db); });
}

// Every list row of the business: the purchases booked here (their list
// figures worked out), the seeded rows and the expenses of "/expense".
const std::string kListRows = R"SQL(
WITH list_rows AS (
  SELECT p.id AS id, p.business_id AS business_id, 'purchase' AS type, p.transaction_date AS transaction_date,
    p.ref_no AS ref_no, p.location_id AS location_id, p.contact_id AS contact_id, p.status AS status,
    p.payment_status AS payment_status, NULL AS shipping_status, p.final_total AS final_total,
    MAX(p.final_total - COALESCE((SELECT SUM(amount) FROM purchase_payments pp WHERE pp.transaction_id = p.id), 0), 0) AS payment_due,
    COALESCE(NULLIF(c.supplier_business_name, ''), c.name) AS supplier, l.name AS location_name,
    TRIM(COALESCE(u.first_name, '') || ' ' || COALESCE(u.last_name, '')) AS added_by, NULL AS delivery_date,
    NULL AS parent_purchase, NULL AS category, NULL AS sub_category, NULL AS expense_for, NULL AS note,
    NULL AS po_qty_remaining, p.updated_at AS updated_at
  FROM purchases p LEFT JOIN contacts c ON c.id = p.contact_id LEFT JOIN business_locations l ON l.id = p.location_id
    LEFT JOIN users u ON u.id = p.created_by
  UNION ALL
  SELECT id, business_id, type, transaction_date, ref_no, location_id, contact_id, status, payment_status, shipping_status,
    final_total, payment_due, supplier, location_name, added_by, delivery_date, parent_purchase, category, sub_category,
    expense_for, note, po_qty_remaining, updated_at FROM purchase_list_rows
  UNION ALL
  SELECT e.id, e.business_id, 'expense', e.transaction_date, e.ref_no, e.location_id, e.contact_id, 'final', e.payment_status,
    NULL, e.final_total,
    MAX(e.final_total - COALESCE((SELECT SUM(json_extract(j.value, '$.amount')) FROM json_each(e.payment_json) j), 0), 0),
    COALESCE(NULLIF(c.supplier_business_name, ''), c.name), l.name,
    TRIM(COALESCE(u.first_name, '') || ' ' || COALESCE(u.last_name, '')), NULL, NULL, cat.name, sub.name,
    TRIM(COALESCE(f.first_name, '') || ' ' || COALESCE(f.last_name, '')), e.additional_notes, NULL, e.updated_at
  FROM expenses e LEFT JOIN contacts c ON c.id = e.contact_id LEFT JOIN business_locations l ON l.id = e.location_id
    LEFT JOIN users u ON u.id = e.created_by LEFT JOIN users f ON f.id = e.expense_for
    LEFT JOIN expense_categories cat ON cat.id = e.expense_category_id LEFT JOIN expense_categories sub ON sub.id = e.expense_sub_category_id)
)SQL";

// A condition for list_rows with one placeholder for each entry of args, in the same order.
// purchasesList uses it twice, for the totals and for the page, so both see the same rows.
struct ListQuery {
    std::string where;
    SqlArgs args;
};

// Turns the request's filters into one condition, joined by AND; a filter that is missing or empty
// is left out. Each branch must add its text and its values together, or the later placeholders
// shift.
ListQuery listQuery(Call& call, const std::string& list)
{
    // Business and kind are always part of the condition, so no combination of filters reaches
    // beyond the user's business.
    ListQuery q{"business_id = ? AND type = ?", {call.me().businessId, list}};
    // Pairs of parameter and column: "supplier_id" filters contact_id. The column name becomes
    // part of the SQL text and comes from this fixed list; the value from the request is bound.
    for (const auto& [param, column] : {std::pair{"location_id", "location_id"}, std::pair{"supplier_id", "contact_id"}}) {
        if (const auto v = call.param(param); v && !v->empty()) {
            q.where += std::string(" AND ") + column + " = ?";
            q.args.push_back(std::stoll(*v));
        }
    }
    if (const auto v = call.param("status"); v && !v->empty()) {
        q.where += " AND status = ?";
        q.args.push_back(*v);
    }
    if (const auto v = call.param("payment_status"); v && !v->empty()) {
        // 'overdue' is not stored anywhere. It means something still open on a record more than 30
        // days old, worked out at the time of the request. The limit is written in the stored date
        // form, since the comparison is one of text.
        if (*v == "overdue") {
            q.where += " AND payment_status IN ('due', 'partial') AND transaction_date < ?";
            q.args.push_back(QDateTime::currentDateTime().addDays(-30).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString());
        } else {
            q.where += " AND payment_status = ?";
            q.args.push_back(*v);
        }
    }
    // Only the day part, the first 10 characters, is compared, so records of the end day count
    // until midnight. A start without an end means that one day; an end without a start is
    // ignored.
    if (const auto from = call.param("start_date"); from && !from->empty()) {
        q.where += " AND substr(transaction_date, 1, 10) >= ? AND substr(transaction_date, 1, 10) <= ?";
        q.args.push_back(*from);
        q.args.push_back(call.param("end_date").value_or(*from));
    }
    // Each word must occur somewhere in the joined text, in any order and in any of the fields:
    // "brandt po2025" finds a number of one column with a supplier of another. COALESCE is needed
    // because joining with NULL gives NULL in SQL, and the row would never match.
    const QString search = QString::fromStdString(call.param("search").value_or("")).toLower();
    for (const QString& word : search.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        q.where += " AND LOWER(COALESCE(ref_no, '') || ' ' || COALESCE(supplier, '') || ' ' || COALESCE(location_name, '') || ' ' || "
                   "COALESCE(added_by, '') || ' ' || COALESCE(parent_purchase, '')) LIKE ?";
        q.args.emplace_back((QLatin1Char('%') + word + QLatin1Char('%')).toStdString());
    }
    return q;
}

// Drops the two columns that serve the queries alone. The other names stay as the columns are
// called, with underscores, unlike the camelCase of purchaseJson.
QJsonObject listRowJson(const QJsonObject& row)
{
    QJsonObject o = row;
    o.remove(QStringLiteral("business_id"));
    o.remove(QStringLiteral("updated_at"));
    return o;
}

// One page of one list, with count and sum over all pages. The rows come from the joined query
// kListRows, so booked purchases, list rows and expenses are filtered, sorted and paged alike.
void purchasesList(Call& call)
{
    SandboxDatabase& db = call.ctx.db();
    ensureListRows(db);
    const std::string list = call.param("list").value_or("purchase");
    // An unknown name is answered with an error, because it would otherwise look like a list
    // without entries.
    if (std::find_if(std::begin(kListKinds), std::end(kListKinds), [&](const char* k) { return list == k; }) == std::end(kListKinds))
        throw HttpError::validation("list", "Unknown list.");
    ListQuery q = listQuery(call, list);
    // Maps the names a client may sort by to columns; "location" for instance sorts by
    // location_name. A column in ORDER BY cannot be bound as a value and becomes part of the SQL
    // text, so it must be taken from this map. Any other name falls back to the date.
    static const std::map<std::string, std::string> sorts{{"transaction_date", "transaction_date"}, {"ref_no", "ref_no"},
                                                          {"location", "location_name"}, {"supplier", "supplier"},
                                                          {"status", "status"}, {"payment_status", "payment_status"},
                                                          {"final_total", "final_total"}, {"added_by", "added_by"}};
    const auto sort = sorts.find(call.param("sort_by").value_or("transaction_date"));
    const std::string column = sort == sorts.end() ? "transaction_date" : sort->second;
    // Anything other than "asc" sorts descending.
    const std::string direction = call.param("sort_dir").value_or("desc") == "asc" ? "ASC" : "DESC";
    // The lower limit of 1 matters for the division that gives the last page; the upper one limits
    // the size of an answer.
    const long long perPage = std::clamp(call.intParam("per_page", 25), 1LL, 500LL);
    const long long page = std::max(1LL, call.intParam("page", 1));
    // kListRows ends after its WITH clause and is no statement by itself; each use appends its own
    // SELECT from list_rows. Count and sum cover everything the filters match, not just the page
    // shown.
    const auto totals = db.row(kListRows + "SELECT COUNT(*) AS c, COALESCE(SUM(final_total), 0) AS s FROM list_rows WHERE " + q.where, q.args);
    const long long total = intOf(totals->value(QStringLiteral("c")));
    // A copy with the two paging values added at the end, where LIMIT and OFFSET stand. Page 3
    // with 25 rows each skips 25 x 2 = 50.
    SqlArgs args = q.args;
    args.push_back(perPage);
    args.push_back(perPage * (page - 1));
    QJsonArray data;
    // The id settles the order among equal values. Without it rows of the same status, for
    // instance, could change places between two requests and show up twice or not at all while
    // paging.
    for (const QJsonValue& v : db.rows(kListRows + "SELECT * FROM list_rows WHERE " + q.where + " ORDER BY " + column + " " + direction +
                                           ", id DESC LIMIT ? OFFSET ?",
                                       args))
        data.append(listRowJson(v.toObject()));
    // Division rounded up: 51 rows at 25 a page give (51 + 24) / 25 = 3. An empty list still has
    // page 1.
    const long long lastPage = std::max(1LL, (total + perPage - 1) / perPage);
    call.json(200, QJsonObject{{QStringLiteral("success"), true},
                               {QStringLiteral("data"), data},
                               {QStringLiteral("meta"), QJsonObject{{QStringLiteral("total"), total},
                                                                    {QStringLiteral("last_page"), lastPage},
                                                                    {QStringLiteral("current_page"), page},
                                                                    {QStringLiteral("per_page"), perPage},
                                                                    {QStringLiteral("grand_total"), totals->value(QStringLiteral("s"))}}}});
}

// Hands out a list in pages of fixed size for a client to keep, limited to the last days and, with
// "since", to rows changed after that time. Unlike purchasesList it reports whether more follows
// instead of a total.
void purchasesOffline(Call& call)
{
    SandboxDatabase& db = call.ctx.db();
    ensureListRows(db);
    constexpr long long kPage = 200;
    const std::string list = call.param("list").value_or("purchase");
    // Between one day and a year, 30 when nothing is sent. The range applies to the date of the
    // record, not to its last change.
    const long long days = std::clamp(call.intParam("days", 30), 1LL, 365LL);
    const long long page = std::max(1LL, call.intParam("page", 1));
    std::string where = "business_id = ? AND type = ? AND transaction_date >= ?";
    SqlArgs args{call.me().businessId, list,
                 QDateTime::currentDateTime().addDays(-days).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()};
    // updated_at and the "server_time" of the answer both come from nowUtcMillis, so a client can
    // send back the server_time of its last fetch and get what changed afterwards.
    if (const auto since = call.param("since"); since && !since->empty()) {
        where += " AND updated_at > ?";
        args.push_back(*since);
    }
    // Asks for one row more than a page holds. If 201 come back there is a further page, which
    // saves a count query; the offset still goes by 200, so that the extra row opens the next
    // page.
    args.push_back(kPage + 1);
    args.push_back(kPage * (page - 1));
    QJsonArray data;
    const QJsonArray rows = db.rows(kListRows + "SELECT * FROM list_rows WHERE " + where + " ORDER BY transaction_date DESC, id DESC LIMIT ? OFFSET ?", args);
    // Leaves out the extra row, which only serves "has_more".
    for (int i = 0; i < std::min<int>(rows.size(), kPage); ++i)
        data.append(listRowJson(rows.at(i).toObject()));
    call.json(200, QJsonObject{{QStringLiteral("success"), true},
                               {QStringLiteral("data"), data},
                               {QStringLiteral("has_more"), rows.size() > kPage},
                               {QStringLiteral("server_time"), QString::fromStdString(nowUtcMillis())}});
}

// A list row of the business: a booked purchase (true) or a seeded row (false).
std::optional<bool> listRowOf(Call& call, long long id)
{
    // The result has three states: testing the optional tells whether the row exists, its value
    // which table it is in. "if (!listRowOf(...))" therefore means "not found" and not "a seeded
    // row".
    SandboxDatabase& db = call.ctx.db();
    ensureListRows(db);
    if (purchaseOfBusiness(call, id))
        return true;
    if (db.row("SELECT 1 FROM purchase_list_rows WHERE id = ? AND business_id = ?", {id, call.me().businessId}))
        return false;
    return std::nullopt;
}

// One route for the actions of the lists, with the id and the action's name from the path. An id
// is resolved to an expense, a booked purchase or a list row, then the matching action runs and
// answers. Permissions are checked within the actions, as they differ by action and by kind of
// record.
void purchaseWorkflow(Call& call)
{
    const long long id = call.pathId(1);
    const std::string action = call.pathArg(2);
    SandboxDatabase& db = call.ctx.db();
    // An expense of "/expense" listed here: deleted as that route does, printed below.
    if (db.row("SELECT 1 FROM expenses WHERE id = ? AND business_id = ?", {id, call.me().businessId})) {
        // Needs the expense permission, not the one for purchases, although the request came in
        // over the purchase lists.
        if (action == "delete") {
            call.requirePermission("expense.delete");
            db.exec("DELETE FROM expenses WHERE id = ?", {id});
            call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("msg"), QStringLiteral("Deleted successfully")}});
            return;
        }
        // Only printing is left for an expense; a change of status, for example, is answered with
        // 404.
        if (action != "print")
            throw HttpError(404, "Unknown action.");
    } else if (!listRowOf(call, id)) {
        throw HttpError(404, "Record not found.");
    }
    // May be empty for an expense, which has not been looked up here before. Just "print" goes on
    // with an expense, and it does not read this value. An action opened to expenses later must
    // not dereference it.
    const std::optional<bool> booked = listRowOf(call, id);
    if (action == "update_status") {
        call.requirePermission("purchase.update");
        const QString status = call.input().value(QStringLiteral("status")).toString();
        // Any text that is not empty is accepted as a status.
        if (status.isEmpty())
            throw HttpError::validation("status", "The status field is required.");
        // The table depends on where the row lives. Setting updated_at is what brings the change
        // into the next offline fetch with "since". Stock is left alone, as it does not depend on
        // the status.
        db.exec(*booked ? "UPDATE purchases SET status = ?, updated_at = ? WHERE id = ?"
                        : "UPDATE purchase_list_rows SET status = ?, updated_at = ? WHERE id = ?",
                {status.toStdString(), nowUtcMillis(), id});
        call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("msg"), QStringLiteral("Status updated")}});
        return;
    }
    if (action == "delete") {
        call.requirePermission("purchase.delete");
        // The single return value of listRowOf decides what has to be removed: a booked purchase
        // has lines, payments and stock, a list row is one record.
        db.transaction([&](SQLite::Database&) {
            if (*booked) {
                // Before the lines are deleted, as in deletePurchase.
                moveStock(db, id, -1.0);
                db.exec("DELETE FROM purchase_payments WHERE transaction_id = ?", {id});
                db.exec("DELETE FROM purchase_lines WHERE transaction_id = ?", {id});
                db.exec("DELETE FROM purchases WHERE id = ?", {id});
            } else {
                db.exec("DELETE FROM purchase_list_rows WHERE id = ?", {id});
            }
            return 0;
        });
        call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("msg"), QStringLiteral("Deleted successfully")}});
        return;
    }
    if (action == "print") {
        // Reads through the joined query so that the three kinds of record come back with the same
        // columns, with supplier name and open amount worked out.
        const auto row = db.row(kListRows + "SELECT * FROM list_rows WHERE id = ?", {id});
        // The number, the location and the supplier are free text and are escaped before they go
        // into the HTML, so that a name such as "A & B <Ltd>" is shown as written.
        const QString ref = row->value(QStringLiteral("ref_no")).toString().toHtmlEscaped();
        QString html = QStringLiteral("<div style='font-family:sans-serif'><h2>%1</h2><p>%2 · %3</p><p>%4</p><table border='1' "
                                      "cellpadding='4' style='border-collapse:collapse'><tr><th>Total</th><td>%5</td></tr>"
                                      "<tr><th>Due</th><td>%6</td></tr></table></div>")
                           .arg(ref, row->value(QStringLiteral("transaction_date")).toString(),
                                row->value(QStringLiteral("location_name")).toString().toHtmlEscaped(),
                                row->value(QStringLiteral("supplier")).toString().toHtmlEscaped())
                           .arg(row->value(QStringLiteral("final_total")).toDouble(), 0, 'f', 2)
                           .arg(row->value(QStringLiteral("payment_due")).toDouble(), 0, 'f', 2);
        // The page goes back as text inside the JSON answer, to be shown or printed by the client.
        call.json(200, QJsonObject{{QStringLiteral("success"), true},
                                   {QStringLiteral("receipt"), QJsonObject{{QStringLiteral("html_content"), html}}}});
        return;
    }
    // Reached by an action's name that none of the branches above knows.
    throw HttpError(404, "Unknown action.");
}

// Counts in the unit of the purchase line, like the line's own quantity, so the two can be
// subtracted without a multiplier. A line with no return so far gives 0.
double returnedBefore(SandboxDatabase& db, long long lineId)
{
    const auto r = db.row("SELECT COALESCE(SUM(quantity), 0) AS q FROM purchase_returns_booked WHERE purchase_line_id = ?", {lineId});
    return r ? r->value(QStringLiteral("q")).toDouble() : 0.0;
}

// Builds the form for returning goods: the purchase's header and, for each line, what was bought,
// what went back already and what can still go back. It serves both the blank form and the answer
// to a booked return. The id must exist and have been checked by the caller.
QJsonObject returnPurchaseJson(Call& call, long long id)
{
    SandboxDatabase& db = call.ctx.db();
    const QJsonObject p = *db.row("SELECT * FROM purchases WHERE id = ?", {id});
    // Amounts are plain numbers here and the date is in ISO form, "2024-03-04T09:30:00", in
    // contrast to purchaseJson.
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("businessId"), p.value(QStringLiteral("business_id"))},
                  {QStringLiteral("locationId"), p.value(QStringLiteral("location_id"))},
                  {QStringLiteral("contactId"), p.value(QStringLiteral("contact_id"))},
                  {QStringLiteral("refNo"), p.value(QStringLiteral("ref_no"))},
                  {QStringLiteral("transactionDate"),
                   QDateTime::fromString(p.value(QStringLiteral("transaction_date")).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                       .toString(Qt::ISODate)},
                  {QStringLiteral("status"), p.value(QStringLiteral("status"))},
                  {QStringLiteral("paymentStatus"), p.value(QStringLiteral("payment_status"))},
                  {QStringLiteral("finalTotal"), p.value(QStringLiteral("final_total"))},
                  {QStringLiteral("taxAmount"), p.value(QStringLiteral("tax_amount"))},
                  {QStringLiteral("taxId"), p.value(QStringLiteral("tax_id"))},
                  {QStringLiteral("totalBeforeTax"), p.value(QStringLiteral("total_before_tax"))}};
    if (const auto loc = db.row("SELECT name FROM business_locations WHERE id = ?", {intOf(p.value(QStringLiteral("location_id")))}))
        o.insert(QStringLiteral("locationName"), loc->value(QStringLiteral("name")));
    if (const auto c = db.row("SELECT name, supplier_business_name FROM contacts WHERE id = ?", {intOf(p.value(QStringLiteral("contact_id")))})) {
        o.insert(QStringLiteral("supplierName"), c->value(QStringLiteral("name")));
        o.insert(QStringLiteral("supplierBusinessName"), c->value(QStringLiteral("supplier_business_name")));
    }
    QJsonArray lines;
    const long long location = intOf(p.value(QStringLiteral("location_id")));
    // The LEFT JOINs keep a line whose product or variation has been deleted, with null for the
    // name or SKU, so that it can still be returned.
    for (const QJsonValue& v : db.rows("SELECT l.*, pr.name AS product_name, va.sub_sku AS sku FROM purchase_lines l "
                                       "LEFT JOIN products pr ON pr.id = l.product_id LEFT JOIN variations va ON va.id = l.variation_id "
                                       "WHERE l.transaction_id = ? ORDER BY l.id",
                                       {id})) {
        const QJsonObject l = v.toObject();
        const long long lineId = intOf(l.value(QStringLiteral("id")));
        const double ordered = l.value(QStringLiteral("quantity")).toDouble();
        const double before = returnedBefore(db, lineId);
        // The stock at the purchase's own location, because that is where returned goods leave
        // from. No row means the item was never stocked there and counts as 0.
        const auto stock = db.row("SELECT qty_available FROM variation_location_details WHERE variation_id = ? AND location_id = ?",
                                  {intOf(l.value(QStringLiteral("variation_id"))), location});
        // The returnable quantity takes off earlier returns only: 5 bought and 2 returned leave 3,
        // and it does not go below 0. The sold and adjusted quantities are fixed at 0, so they
        // lower nothing. item_tax is stored per unit and sent here for the whole line.
        lines.append(QJsonObject{{QStringLiteral("id"), lineId},
                                 {QStringLiteral("productId"), l.value(QStringLiteral("product_id"))},
                                 {QStringLiteral("variationId"), l.value(QStringLiteral("variation_id"))},
                                 {QStringLiteral("productName"), l.value(QStringLiteral("product_name"))},
                                 {QStringLiteral("productSku"), l.value(QStringLiteral("sku"))},
                                 {QStringLiteral("quantity"), ordered},
                                 {QStringLiteral("quantityOrdered"), ordered},
                                 {QStringLiteral("purchasePriceIncTax"), l.value(QStringLiteral("purchase_price_inc_tax"))},
                                 {QStringLiteral("itemTax"), l.value(QStringLiteral("item_tax")).toDouble() * ordered},
                                 {QStringLiteral("quantitySold"), 0.0},
                                 {QStringLiteral("quantityAdjusted"), 0.0},
                                 {QStringLiteral("quantityReturnedPreviously"), before},
                                 {QStringLiteral("quantityReturnable"), std::max(0.0, ordered - before)},
                                 {QStringLiteral("stockAvailable"), stock ? stock->value(QStringLiteral("qty_available")) : QJsonValue(0.0)},
                                 {QStringLiteral("lotNumber"), l.value(QStringLiteral("lot_number"))},
                                 {QStringLiteral("exp_date"), l.value(QStringLiteral("exp_date"))}});
        // A line bought in a sub-unit is returned in it.
        if (!l.value(QStringLiteral("sub_unit_id")).isNull())
            if (const auto sub = db.row("SELECT id, actual_name, base_unit_multiplier FROM units WHERE id = ?",
                                        {intOf(l.value(QStringLiteral("sub_unit_id")))})) {
                // QJsonArray hands out a copy of its element, so the extended line has to be put
                // back in place of the old one.
                QJsonObject line = lines.last().toObject();
                line.insert(QStringLiteral("subUnitId"), sub->value(QStringLiteral("id")));
                line.insert(QStringLiteral("subUnitName"), sub->value(QStringLiteral("actual_name")));
                line.insert(QStringLiteral("baseUnitMultiplier"), sub->value(QStringLiteral("base_unit_multiplier")));
                lines.replace(lines.size() - 1, line);
            }
    }
    o.insert(QStringLiteral("originalPurchaseLinesForReturn"), lines);
    return o;
}

void returnForm(Call& call)
{
    // The list tables are needed as well as the purchase tables, since returnedBefore reads
    // purchase_returns_booked.
    ensureListRows(call.ctx.db());
    const auto id = purchaseOfBusiness(call, call.pathId(1));
    if (!id)
        throw HttpError(404, "Purchase not found.");
    call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), returnPurchaseJson(call, *id)}});
}

// Books a return against one purchase: a row in the purchase_return list, one record for each
// returned line, and the goods out of stock, in one transaction. The purchase itself is not
// changed; what went back is known from the records alone. All lines are checked before anything
// is written.
void createPurchaseReturn(Call& call)
{
    call.requirePermission("purchase.update");
    SandboxDatabase& db = call.ctx.db();
    ensureListRows(db);
    const QJsonObject body = call.input();
    // The id comes from the body, so an unknown purchase is a validation error on that field and
    // not a 404.
    const auto id = purchaseOfBusiness(call, intOf(body.value(QStringLiteral("transaction_id"))));
    if (!id)
        throw HttpError::validation("transaction_id", "The selected purchase is invalid.");
    const QJsonArray returns = body.value(QStringLiteral("returns")).toArray();
    if (returns.isEmpty())
        throw HttpError::validation("returns", "At least one product must be returned.");
    // Problems are gathered for all rows under keys with the row's index, such as
    // "returns.0.quantity", so a form can mark each faulty row at once.
    QJsonObject errors;
    double total = 0.0;
    for (int i = 0; i < returns.size(); ++i) {
        const QJsonObject r = returns.at(i).toObject();
        const long long lineId = intOf(r.value(QStringLiteral("purchase_line_id")));
        const double quantity = r.value(QStringLiteral("quantity")).toDouble();
        // The line must belong to the purchase named in the request, otherwise goods of another
        // purchase could be returned under this one.
        const auto line = db.row("SELECT quantity FROM purchase_lines WHERE id = ? AND transaction_id = ?", {lineId, *id});
        const QString key = QStringLiteral("returns.%1.quantity").arg(i);
        // With 5 bought and 2 returned before, up to 3 are accepted. The 1e-9 allows for rounding
        // in fractional quantities, where a remainder can come out a hair below the amount
        // entered.
        if (!line)
            errors.insert(QStringLiteral("returns.%1.purchase_line_id").arg(i), QJsonArray{QStringLiteral("The purchase line is not part of this purchase.")});
        else if (!(quantity > 0.0) || quantity > line->value(QStringLiteral("quantity")).toDouble() - returnedBefore(db, lineId) + 1e-9)
            errors.insert(key, QJsonArray{QStringLiteral("The quantity to return is more than what can be returned.")});
        // Faulty rows are added too, which does not matter: any error ends the request below,
        // before the total is used.
        total += quantity * r.value(QStringLiteral("unit_price")).toDouble();
    }
    if (!errors.isEmpty()) {
        call.json(422, QJsonObject{{QStringLiteral("message"), QStringLiteral("The given data was invalid.")}, {QStringLiteral("errors"), errors}});
        return;
    }
    const QJsonObject p = *db.row("SELECT * FROM purchases WHERE id = ?", {*id});
    const long long rowId = db.transaction([&](SQLite::Database&) {
        // Read inside the transaction, together with the insert that uses the number.
        const auto next = db.row("SELECT MAX(id) AS m FROM purchase_list_rows");
        // Returns booked here start at 200001, above the seeded rows, which end at 102500, and
        // then count on from the largest id. The id also serves for the number of a return entered
        // without one: "PRT200001".
        const long long newId = std::max(200001LL, intOf(next->value(QStringLiteral("m"))) + 1);
        QString ref = body.value(QStringLiteral("ref_no")).toString().trimmed();
        if (ref.isEmpty())
            ref = QStringLiteral("PRT%1").arg(newId);
        const auto supplier = db.row("SELECT COALESCE(NULLIF(supplier_business_name, ''), name) AS n FROM contacts WHERE id = ?",
                                     {intOf(p.value(QStringLiteral("contact_id")))});
        const auto location = db.row("SELECT name FROM business_locations WHERE id = ?", {intOf(p.value(QStringLiteral("location_id")))});
        // A new return is open for its full amount, so total and payment_due are the same. The
        // names of supplier and location are copied as they are now, as the table holds text and
        // no join fills them in later.
        db.exec("INSERT INTO purchase_list_rows (id, business_id, type, transaction_date, ref_no, location_id, contact_id, status, "
                "payment_status, final_total, payment_due, supplier, location_name, added_by, parent_purchase, updated_at) "
                "VALUES (?, ?, 'purchase_return', ?, ?, ?, ?, 'final', 'due', ?, ?, ?, ?, ?, ?, ?)",
                {newId, call.me().businessId,
                 body.value(QStringLiteral("transaction_date")).toString(QString::fromStdString(nowUtcMillis())).toStdString(), ref.toStdString(),
                 intOf(p.value(QStringLiteral("location_id"))), intOf(p.value(QStringLiteral("contact_id"))), total, total,
                 supplier ? supplier->value(QStringLiteral("n")).toString().toStdString() : std::string(),
                 location ? location->value(QStringLiteral("name")).toString().toStdString() : std::string(), std::string("Admin User"),
                 p.value(QStringLiteral("ref_no")).toString().toStdString(), nowUtcMillis()});
        // Goes over the same array that was checked above, so each line id is known to belong to
        // the purchase.
        for (const QJsonValue& v : returns) {
            const QJsonObject r = v.toObject();
            const long long lineId = intOf(r.value(QStringLiteral("purchase_line_id")));
            const double quantity = r.value(QStringLiteral("quantity")).toDouble();
            // This record is what makes the next request's check count the quantity as returned.
            db.exec("INSERT INTO purchase_returns_booked (return_row_id, purchase_id, purchase_line_id, quantity, unit_price) VALUES (?, ?, ?, ?, ?)",
                    {newId, *id, lineId, quantity, r.value(QStringLiteral("unit_price")).toDouble()});
            // A line bought in a sub-unit goes back in it: quantity x its multiplier leaves the stock.
            const auto l = db.row("SELECT product_id, variation_id, sub_unit_id FROM purchase_lines WHERE id = ?", {lineId});
            // The minus sign takes the goods out at the purchase's location: 1 sub-unit with
            // multiplier 12 books -12. The quantity recorded above stays 1, in the unit of the
            // line.
            addVariationStock(db, intOf(l->value(QStringLiteral("product_id"))), intOf(l->value(QStringLiteral("variation_id"))),
                              intOf(p.value(QStringLiteral("location_id"))),
                              -quantity * multiplierOf(db, l->value(QStringLiteral("sub_unit_id"))), StockStamp::now);
        }
        return newId;
    });
    // Runs after the commit, so the lines already show this return under
    // "quantityReturnedPreviously". The fields that describe the return are then laid over those
    // of the purchase: its own id and total, with the purchase's id kept as "returnParentId".
    QJsonObject created = returnPurchaseJson(call, *id);
    created.insert(QStringLiteral("id"), rowId);
    created.insert(QStringLiteral("returnParentId"), *id);
    created.insert(QStringLiteral("finalTotal"), total);
    call.json(201, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), created}});
}

} // namespace

// Prepares the tables at start-up and ties the paths to the handlers above. The routes ask for a
// signed-in user; the handlers that write check the finer permission themselves, so a new writing
// route needs its own requirePermission call.
void declarePurchases(Resource& r)
{
    // The purchase tables, their seeded purchases and the lists' rows are there
    // from the start: the reports and the dashboard read them before any
    // purchase route runs, and opening a list makes nothing.
    r.onStart([](SandboxContext& ctx) {
        // Also makes the purchase tables, which it calls for first.
        ensureListRows(ctx.db());
        // A data folder made before the demo expenses moved to the expense table
        // still lists them here, where no expense total reads them.
        ctx.db().exec("DELETE FROM purchase_list_rows WHERE type = 'expense'");
    });
    r.get("/purchases", Access::User, listPurchases);
    r.post("/purchases", Access::User, createPurchase);
    // Does not clash with the route for one purchase, whose pattern takes digits only.
    r.get("/purchases/latest", Access::User, latestPurchases);
    r.get(R"(/purchases/(\d+))", Access::User, showPurchase);
    r.patch(R"(/purchases/(\d+))", Access::User, updatePurchase);
    r.del(R"(/purchases/(\d+))", Access::User, deletePurchase);
    r.get("/purchases-list", Access::User, purchasesList);
    r.get("/purchases-offline", Access::User, purchasesOffline);
    // The first group is the id that the handler reads with pathId(1), the second the action's
    // name from pathArg(2). An action with a digit, a capital or a hyphen in its name would not
    // match this pattern.
    r.post(R"(/purchases-workflow/(\d+)/([a-z_]+))", Access::User, purchaseWorkflow);
    r.get(R"(/purchase-returns/add/(\d+))", Access::User, returnForm);
    r.post("/purchase-returns", Access::User, createPurchaseReturn);
}

} // namespace sandbox
