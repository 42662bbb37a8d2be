// Sales: the paged list, one sale, create, update, delete and adding a payment.
// A sale is answered in the client's camelCase form, with its lines
// ("sellLines") and payments ("paymentLines"); amounts of payments are decimal
// texts, the sale's own totals numbers.
//
//   GET "/new_sell" ?page, per_page, location_id, contact_id, payment_status, start_date,
//       end_date ("YYYY-MM-DD", on the sale's date), search (invoice number or customer
//       name), status ("final", "draft", "quotation"), terminal_invoice_no (exact)
//       -> {"data": [sale...], "links", "meta": {"current_page", "last_page", "per_page", "total", ...}}
//   GET "/sell/{id}" -> {"data": [sale]}
//   POST "/sell" {"sells": [payload...]} -> [sale...], one per payload
//   PUT "/sell/{id}" payload -> {"data": sale}
//   DELETE "/sell/{id}" -> {"success": true, "msg"}
//   POST "/sell/{id}/add-payment" {"amount", "method", "paid_on", "note"} -> {"data": sale}
//
// A payload posted again under a client reference ("terminal_invoice_no") the
// business already has is answered with the booked sale, not booked twice;
// the sale reference guard of the fault switches turns that off.
//
// A final sale takes its lines' stock at its location (products that keep
// stock only; drafts and quotations take none); an edit or a delete puts back
// what the sale took, and the edited sale takes anew. What each sale took is
// kept beside it ("sell_stock_taken"), so that a sale that never took stock
// (the seeded ones) puts none back, and a return's stock, which the return
// puts back itself, is not put back twice.

#include "sandbox_server/routes/cash_registers.h"
#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/products.h"
#include "sandbox_server/routes/route_values.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace sandbox {

namespace {

// The common test for an optional field left open. Note that 0 and false are values and do not
// count as absent.
bool absent(const QJsonValue& v) { return v.isUndefined() || v.isNull() || (v.isString() && v.toString().trimmed().isEmpty()); }

// A sent value as text to store: a number as its text, NULL for nothing, null or blank text.
SqlValue presentTextOrNull(const QJsonValue& v)
{
    // Keeps blank text out of the table, so "not given" has one form there, NULL.
    if (absent(v))
        return sqlNull();
    // toString() on a numeric QJsonValue gives an empty text, so a number has to be converted by
    // itself or it would be lost.
    if (v.isDouble())
        return QString::number(v.toDouble()).toStdString();
    return v.toString().toStdString();
}

// A sent id (a number, its text or a flag) to store, NULL for anything else.
SqlValue sentIdOrNull(const QJsonValue& v)
{
    // NULL, not 0, stands for an id that could not be read, so no row points at an id that does
    // not exist.
    const auto n = numberOrFlagOf(v);
    return n ? SqlValue(static_cast<long long>(*n)) : sqlNull();
}

QJsonObject sellLineJson(const QJsonObject& r)
{
    // The three product keys come from the join in saleJson; a bare transaction_sell_lines row
    // would answer them as null.
    QJsonObject o;
    auto copy = [&](const char* column, const char* key) { o.insert(QLatin1String(key), orNull(r.value(QLatin1String(column)))); };
    copy("id", "id");
    copy("transaction_id", "transactionId");
    copy("product_id", "productId");
    copy("variation_id", "variationId");
    copy("product_name", "productName");
    copy("product_type", "productType");
    copy("product_sku", "productSku");
    copy("quantity", "quantity");
    copy("unit_price_before_discount", "unitPriceBeforeDiscount");
    copy("unit_price", "unitPrice");
    copy("line_discount_type", "lineDiscountType");
    copy("line_discount_amount", "lineDiscountAmount");
    copy("unit_price_inc_tax", "unitPriceIncTax");
    copy("item_tax", "itemTax");
    copy("tax_id", "taxId");
    copy("sell_line_note", "sellLineNote");
    copy("quantity_returned", "quantityReturned");
    return o;
}

QJsonObject salePaymentJson(const QJsonObject& r)
{
    QJsonObject o;
    auto copy = [&](const char* column, const char* key) { o.insert(QLatin1String(key), orNull(r.value(QLatin1String(column)))); };
    copy("id", "id");
    copy("transaction_id", "transactionId");
    copy("business_id", "businessId");
    // The stored 0 or 1 is answered as a real flag.
    o.insert(QStringLiteral("isReturn"), intOf(r.value(QStringLiteral("is_return"))) == 1);
    // Unlike the numeric totals of the sale, a payment's amount passes through money() and goes
    // out as text.
    o.insert(QStringLiteral("amount"), money(r.value(QStringLiteral("amount")).toDouble()));
    copy("method", "method");
    copy("paid_on", "paidOn");
    copy("note", "note");
    copy("payment_ref_no", "paymentRefNo");
    copy("account_id", "accountId");
    copy("created_by", "createdBy");
    return o;
}

// One sale with its lines and payments; `row` is a transactions row joined with
// the customer's and the location's names.
QJsonObject saleJson(SandboxContext& ctx, const QJsonObject& row)
{
    // Each call runs two more queries, one for the lines and one for the payments, so a list of
    // sales costs two extra reads per sale.
    QJsonObject o;
    auto copy = [&](const char* column, const char* key) { o.insert(QLatin1String(key), orNull(row.value(QLatin1String(column)))); };
    copy("id", "id");
    copy("business_id", "businessId");
    copy("location_id", "locationId");
    copy("location_name", "locationName");
    copy("type", "type");
    copy("status", "status");
    copy("is_quotation", "isQuotation");
    copy("payment_status", "paymentStatus");
    copy("contact_id", "contactId");
    copy("contact_name", "contactName");
    copy("invoice_no", "invoiceNo");
    copy("terminal_invoice_no", "terminalInvoiceNo");
    copy("transaction_date", "transactionDate");
    copy("total_before_tax", "totalBeforeTax");
    copy("tax_id", "taxId");
    copy("tax_amount", "taxAmount");
    copy("discount_type", "discountType");
    copy("discount_amount", "discountAmount");
    copy("shipping_details", "shippingDetails");
    copy("shipping_address", "shippingAddress");
    copy("shipping_status", "shippingStatus");
    copy("delivered_to", "deliveredTo");
    copy("shipping_charges", "shippingCharges");
    copy("additional_notes", "additionalNotes");
    copy("staff_note", "staffNote");
    copy("commission_agent", "commissionAgent");
    copy("final_total", "finalTotal");
    copy("created_by", "createdBy");
    copy("created_at", "createdAt");
    copy("updated_at", "updatedAt");
    const long long id = intOf(row.value(QStringLiteral("id")));
    QJsonArray lines;
    // The LEFT JOIN keeps a line in the answer when its product row is not found; its product keys
    // are then null.
    for (const QJsonValue& l : ctx.db().rows("SELECT l.*, p.name AS product_name, p.type AS product_type, p.sku AS product_sku "
                                             "FROM transaction_sell_lines l LEFT JOIN products p ON p.id = l.product_id "
                                             "WHERE l.transaction_id = ? ORDER BY l.id",
                                             {id}))
        lines.append(sellLineJson(l.toObject()));
    o.insert(QStringLiteral("sellLines"), lines);
    QJsonArray payments;
    for (const QJsonValue& p : ctx.db().rows("SELECT * FROM transaction_payments WHERE transaction_id = ? ORDER BY id", {id}))
        payments.append(salePaymentJson(p.toObject()));
    o.insert(QStringLiteral("paymentLines"), payments);
    return o;
}

// Ends in a space so that a WHERE can follow. The joined names are aliased because saleJson looks
// them up as contact_name and location_name.
constexpr const char* kSaleSelect =
    "SELECT t.*, c.name AS contact_name, bl.name AS location_name FROM transactions t "
    "LEFT JOIN contacts c ON c.id = t.contact_id LEFT JOIN business_locations bl ON bl.id = t.location_id ";

std::optional<QJsonObject> saleRow(SandboxContext& ctx, long long businessId, long long id)
{
    // Appended rather than added with +: GCC 12 at -O3 takes the moved temporary's
    // copy for an out-of-bounds one (a false -Warray-bounds).
    std::string sql(kSaleSelect);
    // Returns live in the same table, so the type test keeps the id of a return from being
    // answered as a sale. Deleted sales are left out as well.
    sql += "WHERE t.id = ? AND t.business_id = ? AND t.type = 'sell' AND t.deleted_at IS NULL";
    return ctx.db().row(sql, {id, businessId});
}

QJsonObject saleOrNotFound(Call& call, long long id)
{
    // Used by the handlers that work on one sale, both to load it and, where the result is
    // ignored, to stop with a 404 before anything changes.
    const auto row = saleRow(call.ctx, call.me().businessId, id);
    if (!row)
        throw HttpError(404, "Sale not found.");
    return *row;
}

// "paid", "partial" or "due" from the payments against the total (within a
// hundredth, the precision of the demo currency).
void refreshPaymentStatus(SandboxContext& ctx, long long id)
{
    // Reads the stored total and payments, so it must run after both are written. With a total of
    // 16.05, a payment of 10 gives "partial", and 6.05 more gives "paid". The order of the cases
    // matters: a sale with a total of 0 is "paid" without a payment. Money given back counts
    // against the sum in the first case only.
    ctx.db().exec("UPDATE transactions SET payment_status = CASE "
                  "WHEN (SELECT COALESCE(SUM(CASE WHEN is_return = 1 THEN -amount ELSE amount END), 0) FROM transaction_payments "
                  "      WHERE transaction_id = transactions.id) >= final_total - 0.005 THEN 'paid' "
                  "WHEN (SELECT COALESCE(SUM(amount), 0) FROM transaction_payments WHERE transaction_id = transactions.id "
                  "      AND is_return = 0) > 0 THEN 'partial' ELSE 'due' END WHERE id = ?",
                  {id});
}

// The lines of a payload, checked against the business's products.
struct LineInput
{
    // Together with the variation id this has been matched against the database by readLines, so
    // later code inserts both without checking again.
    long long productId = 0;
    long long variationId = 0;
    // Above zero; readLines refuses anything else.
    double quantity = 0;
    // Per unit, after the line discount and without tax.
    double unitPrice = 0;
    // Per unit with tax. This is the price the totals are built on.
    double unitPriceIncTax = 0;
    // Per unit, before the line discount and without tax.
    double beforeDiscount = 0;
    // The tax of one unit, not of the whole line.
    double itemTax = 0;
    // A SqlValue rather than a number, so that an absent rate can be stored as NULL.
    SqlValue taxId;
    SqlValue discountType;
    double discountAmount = 0;
    SqlValue note;
};

struct PaymentInput
{
    // Zero or more after readPayment; readPayments and addSalePayment each deal with the zero case
    // in their own way.
    double amount = 0;
    std::string method;
    // Local time as text, either as sent or the moment of the request.
    std::string paidOn;
    SqlValue note;
    SqlValue accountId;
};

std::vector<LineInput> readLines(Call& call, const QJsonValue& products, const std::string& field)
{
    // An empty list is refused like a missing one, so a sale cannot be left without lines, by an
    // edit either.
    if (!products.isArray() || products.toArray().isEmpty())
        throw HttpError::validation(field, "The products field is required.");
    std::vector<LineInput> lines;
    int index = 0;
    for (const QJsonValue& v : products.toArray()) {
        // Errors name the entry, for example "sells.0.products.2.quantity" for the third line of
        // the first sale.
        const std::string at = field + "." + std::to_string(index++);
        const QJsonObject p = v.toObject();
        LineInput l;
        const auto productId = numberOrFlagOf(p.value(QStringLiteral("product_id")));
        const auto variationId = numberOrFlagOf(p.value(QStringLiteral("variation_id")));
        // One query proves three things: the variation exists undeleted, it belongs to the named
        // product, and that product is the business's own. When either id is unreadable the query
        // is skipped, and the line is refused the same way.
        const auto variation = productId && variationId
                                   ? call.ctx.db().row("SELECT v.* FROM variations v JOIN products p ON p.id = v.product_id "
                                                       "WHERE v.id = ? AND v.product_id = ? AND p.business_id = ? AND v.deleted_at IS NULL",
                                                       {static_cast<long long>(*variationId), static_cast<long long>(*productId),
                                                        call.me().businessId})
                                   : std::nullopt;
        if (!variation)
            throw HttpError::validation(at + ".variation_id", "The selected product is invalid.");
        l.productId = static_cast<long long>(*productId);
        l.variationId = static_cast<long long>(*variationId);
        const auto quantity = numberOrFlagOf(p.value(QStringLiteral("quantity")));
        // A sale line needs a real quantity; zero is refused here, not skipped.
        if (!quantity || *quantity <= 0)
            throw HttpError::validation(at + ".quantity", "The quantity must be greater than 0.");
        l.quantity = *quantity;
        l.itemTax = numberOrFlagOf(p.value(QStringLiteral("item_tax"))).value_or(0);
        l.taxId = sentIdOrNull(p.value(QStringLiteral("tax_rate_id")));
        l.discountType = presentTextOrNull(p.value(QStringLiteral("line_discount_type")));
        l.discountAmount = numberOrFlagOf(p.value(QStringLiteral("line_discount_amount"))).value_or(0);
        // The payload's "unit_price" is without tax and before the line
        // discount (per unit); the stored "unit_price" is after it, and
        // "unit_price_inc_tax" adds the unit's tax: what the customer paid.
        const bool percentage = p.value(QStringLiteral("line_discount_type")).toString() == QLatin1String("percentage");
        // The discount on one unit. A percentage is capped at 100, so it cannot turn the price
        // negative; any other type is an amount per unit. On a price of 15.00, 10 percent is 1.50.
        auto discountOf = [&](double before) {
            return l.discountAmount > 0 ? (percentage ? before * std::min(l.discountAmount, 100.0) / 100 : l.discountAmount) : 0.0;
        };
        const auto given = numberOrFlagOf(p.value(QStringLiteral("unit_price")));
        const auto givenBefore = numberOrFlagOf(p.value(QStringLiteral("unit_price_before_discount")));
        const auto givenIncTax = numberOrFlagOf(p.value(QStringLiteral("unit_price_inc_tax")));
        // The prices are taken from the most explicit form sent. With a price before discount of
        // 20 and 10 percent off, the unit price is 18; with an item tax of 1.80 the customer pays
        // 19.80. A unit_price sent beside it is taken as already discounted, and nothing more
        // comes off.
        if (givenBefore) {
            l.beforeDiscount = *givenBefore;
            l.unitPrice = given.value_or(*givenBefore - discountOf(*givenBefore));
        } else if (given) {
            l.beforeDiscount = *given;
            l.unitPrice = *given - discountOf(*given);
        } else {
            // No price: the variation's list price, tax included.
            l.unitPrice = givenIncTax.value_or(variation->value(QStringLiteral("sell_price_inc_tax")).toDouble()) - l.itemTax;
            l.beforeDiscount = percentage ? l.unitPrice : l.unitPrice + l.discountAmount;
        }
        // A tax-included price in the payload is kept as sent, so the client's own rounding
        // survives; otherwise the unit's tax is added.
        l.unitPriceIncTax = givenIncTax.value_or(l.unitPrice + l.itemTax);
        l.note = presentTextOrNull(p.value(QStringLiteral("sell_line_note")));
        lines.push_back(l);
    }
    return lines;
}

PaymentInput readPayment(const QJsonObject& p, const std::string& at)
{
    // The prefix carries its own final dot, or is empty when the payment is the whole request
    // body; the error then names plain "amount".
    PaymentInput pay;
    const auto amount = numberOrFlagOf(p.value(QStringLiteral("amount")));
    // Zero passes here because a list of tenders may hold unused ones.
    if (!amount || *amount < 0)
        throw HttpError::validation(at + "amount", "The amount must be a number of at least 0.");
    pay.amount = *amount;
    pay.method = p.value(QStringLiteral("method")).toString().toStdString();
    if (pay.method.empty())
        throw HttpError::validation(at + "method", "The method field is required.");
    // A missing or blank date means now, in local time like the sale's own date.
    pay.paidOn = absent(p.value(QStringLiteral("paid_on"))) ? nowLocalText() : p.value(QStringLiteral("paid_on")).toString().toStdString();
    pay.note = presentTextOrNull(p.value(QStringLiteral("note")));
    pay.accountId = sentIdOrNull(p.value(QStringLiteral("account_id")));
    return pay;
}

std::vector<PaymentInput> readPayments(const QJsonValue& payments, const std::string& field)
{
    std::vector<PaymentInput> list;
    // No payments is a normal case and gives an empty list: the sale stays due.
    if (absent(payments))
        return list;
    if (!payments.isArray())
        throw HttpError::validation(field, "The payments must be a list.");
    int index = 0;
    for (const QJsonValue& v : payments.toArray()) {
        // Each entry is checked before the zero test below, so an unused tender without a method
        // is still refused.
        PaymentInput p = readPayment(v.toObject(), field + "." + std::to_string(index++) + ".");
        if (p.amount > 0) // an empty tender line books nothing
            list.push_back(std::move(p));
    }
    return list;
}

void checkLocation(Call& call, const QJsonValue& value, const std::string& field)
{
    // An id of another business fails the query and is reported as invalid, the same as one that
    // does not exist.
    const auto id = numberOrFlagOf(value);
    if (!id || !call.ctx.db().row("SELECT 1 FROM business_locations WHERE id = ? AND business_id = ? AND deleted_at IS NULL",
                                  {static_cast<long long>(*id), call.me().businessId}))
        throw HttpError::validation(field, "The selected location id is invalid.");
}

void checkContact(Call& call, const QJsonValue& value, const std::string& field)
{
    // Contacts that are neither customers nor both are refused, so a sale cannot be booked on a
    // plain supplier.
    const auto id = numberOrFlagOf(value);
    if (!id || !call.ctx.db().row("SELECT 1 FROM contacts WHERE id = ? AND business_id = ? AND type IN ('customer', 'both') "
                                  "AND deleted_at IS NULL",
                                  {static_cast<long long>(*id), call.me().businessId}))
        throw HttpError::validation(field, "The selected contact id is invalid.");
}

// An agent the sale names must be one of the business's (a client's local id,
// negative, is not).
void checkCommissionAgent(Call& call, const QJsonValue& value, const std::string& field)
{
    // The agent is optional, unlike the location and the contact, which fail when absent.
    if (absent(value))
        return;
    const auto id = numberOrFlagOf(value);
    if (!id || !call.ctx.db().row("SELECT 1 FROM sales_commission_agents WHERE id = ? AND business_id = ?",
                                  {static_cast<long long>(*id), call.me().businessId}))
        throw HttpError::validation(field, "The selected commission agent is invalid.");
}

// A checked payload of a new sale.
struct SaleInput
{
    // Kept whole because bookSale still reads the header fields from it, such as the dates, notes,
    // shipping and tax.
    QJsonObject payload;
    std::vector<LineInput> lines;
    // Already reduced by the change given back, and without zero tenders as they were sent.
    std::vector<PaymentInput> payments;
};

SaleInput readSale(Call& call, const QJsonValue& value, const std::string& at)
{
    // This only reads and checks. Nothing is written, so createSells can run it over all payloads
    // before booking the first.
    if (!value.isObject())
        throw HttpError::validation(at, "Each sale must be an object.");
    SaleInput sale;
    sale.payload = value.toObject();
    // The checks stop at the first failure, so the order here decides which error a payload with
    // several mistakes gets.
    checkLocation(call, sale.payload.value(QStringLiteral("location_id")), at + ".location_id");
    checkContact(call, sale.payload.value(QStringLiteral("contact_id")), at + ".contact_id");
    checkCommissionAgent(call, sale.payload.value(QStringLiteral("commission_agent")), at + ".commission_agent");
    sale.lines = readLines(call, sale.payload.value(QStringLiteral("products")), at + ".products");
    sale.payments = readPayments(sale.payload.value(QStringLiteral("payments")), at + ".payments");
    // The change handed back was never kept: it comes off the first tender that covers it.
    if (const double change = numberOrFlagOf(sale.payload.value(QStringLiteral("change_return"))).value_or(0); change > 0) {
        // Example: 20 in cash for a sale of 16.05 with a change of 3.95 is booked as 16.05. Only
        // one tender is reduced, and if none is as large as the change they all stay as sent.
        for (PaymentInput& p : sale.payments)
            if (p.amount >= change) {
                p.amount -= change;
                break;
            }
    }
    // A payload without a status is a final sale. Quotation is accepted as a status here, although
    // bookSale stores it in another form.
    const QString status = sale.payload.value(QStringLiteral("status")).toString(QStringLiteral("final"));
    if (!absent(sale.payload.value(QStringLiteral("status"))) && status != QLatin1String("final")
        && status != QLatin1String("draft") && status != QLatin1String("quotation"))
        throw HttpError::validation(at + ".status", "The selected status is invalid.");
    return sale;
}

void insertLines(SandboxContext& ctx, long long saleId, const std::vector<LineInput>& lines)
{
    // The lines of one call share a stamp. quantity_returned is not named in the insert, so it
    // starts at the column's default of 0.
    const std::string stamp = nowUtcMicros();
    for (const LineInput& l : lines)
        ctx.db().insert("INSERT INTO transaction_sell_lines (transaction_id, product_id, variation_id, quantity, "
                        "unit_price_before_discount, unit_price, line_discount_type, line_discount_amount, unit_price_inc_tax, "
                        "item_tax, tax_id, sell_line_note, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        {saleId, l.productId, l.variationId, l.quantity, l.beforeDiscount, l.unitPrice, l.discountType,
                         l.discountAmount, l.unitPriceIncTax, l.itemTax, l.taxId, l.note, stamp, stamp});
}

// What a sale took of each variation's stock at its location, less what its
// returns have put back since.
constexpr const char* kStockTakenTable = R"SQL(
CREATE TABLE IF NOT EXISTS sell_stock_taken (
  transaction_id INTEGER NOT NULL, variation_id INTEGER NOT NULL, location_id INTEGER NOT NULL,
  product_id INTEGER NOT NULL, quantity REAL NOT NULL, PRIMARY KEY (transaction_id, variation_id, location_id));
)SQL";

// A final sale (not a draft, not a quotation, not deleted) takes the stock of
// its lines whose products keep stock; what it takes is noted.
void takeSaleStock(SandboxContext& ctx, long long saleId)
{
    // Works from the stored rows and not from the payload, so the header and the lines must be
    // written before it is called.
    SandboxDatabase& db = ctx.db();
    // The conditions live in the query: a draft, a quotation, a deleted sale or a return gives no
    // row, and the function leaves without touching stock.
    const auto sale = db.row("SELECT location_id FROM transactions WHERE id = ? AND type = 'sell' AND status = 'final' "
                             "AND is_quotation = 0 AND deleted_at IS NULL",
                             {saleId});
    if (!sale)
        return;
    const long long location = intOf(sale->value(QStringLiteral("location_id")));
    // Lines of the same variation are added up first: lines of 2 and 3 take 5 in one step. What
    // was already returned is left out because that stock is back on the shelf, and products that
    // do not keep stock fall out through enable_stock.
    for (const QJsonValue& v : db.rows("SELECT l.product_id, l.variation_id, SUM(l.quantity - l.quantity_returned) AS quantity "
                                       "FROM transaction_sell_lines l JOIN products p ON p.id = l.product_id "
                                       "WHERE l.transaction_id = ? AND p.enable_stock = 1 GROUP BY l.product_id, l.variation_id",
                                       {saleId})) {
        const QJsonObject line = v.toObject();
        const double quantity = line.value(QStringLiteral("quantity")).toDouble();
        // A variation that was returned in full has nothing left to take.
        if (quantity <= 0)
            continue;
        const long long product = intOf(line.value(QStringLiteral("product_id")));
        const long long variation = intOf(line.value(QStringLiteral("variation_id")));
        // The change is negative because the goods leave the location.
        addVariationStock(db, product, variation, location, -quantity, StockStamp::now);
        // The note is what putBackSaleStock later relies on, so it must match the stock change
        // above in quantity and location. The upsert adds to a row already there, as the key
        // allows one per sale, variation and location.
        db.exec("INSERT INTO sell_stock_taken (transaction_id, variation_id, location_id, product_id, quantity) "
                "VALUES (?, ?, ?, ?, ?) ON CONFLICT (transaction_id, variation_id, location_id) "
                "DO UPDATE SET quantity = quantity + excluded.quantity",
                {saleId, variation, location, product, quantity});
    }
}

// Puts back what the sale took (nothing for a sale that took nothing).
void putBackSaleStock(SandboxContext& ctx, long long saleId)
{
    SandboxDatabase& db = ctx.db();
    // The location comes from the note, not from the sale, so the stock goes back to where it was
    // taken even if the sale is moved to another location in the same edit.
    for (const QJsonValue& v : db.rows("SELECT * FROM sell_stock_taken WHERE transaction_id = ?", {saleId})) {
        const QJsonObject taken = v.toObject();
        addVariationStock(db, intOf(taken.value(QStringLiteral("product_id"))), intOf(taken.value(QStringLiteral("variation_id"))),
                          intOf(taken.value(QStringLiteral("location_id"))), taken.value(QStringLiteral("quantity")).toDouble(), StockStamp::now);
    }
    // Without this a second call would put the same stock back again. It also leaves a clean slate
    // for takeSaleStock after an edit.
    db.exec("DELETE FROM sell_stock_taken WHERE transaction_id = ?", {saleId});
}

void insertPayment(Call& call, long long saleId, const PaymentInput& p)
{
    const std::string stamp = nowUtcMicros();
    // The running number counts the payments of the whole business, not those of this sale.
    const long long count = intOf(call.ctx.db()
                                      .row("SELECT COUNT(*) AS n FROM transaction_payments WHERE business_id = ?",
                                           {call.me().businessId})
                                      ->value(QStringLiteral("n")));
    char ref[32];
    // With two payments on record the next reference is SP0003; longer numbers simply grow beyond
    // four digits.
    std::snprintf(ref, sizeof ref, "SP%04lld", count + 1);
    // is_return is not named, so the default of 0 makes this money received. The caller refreshes
    // the payment status afterwards.
    call.ctx.db().insert("INSERT INTO transaction_payments (transaction_id, business_id, amount, method, paid_on, note, "
                         "payment_ref_no, account_id, created_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         {saleId, call.me().businessId, p.amount, p.method, p.paidOn, p.note, std::string(ref), p.accountId,
                          call.me().id, stamp, stamp});
}

double linesTotalOf(const std::vector<LineInput>& lines)
{
    // The first seeded sale shows the sum: 2 at 16.05 and 3 at 1.61 give 32.10 + 4.83 = 36.93.
    double total = 0;
    for (const LineInput& l : lines)
        total += l.quantity * l.unitPriceIncTax;
    // Four decimals remove the noise of adding doubles while keeping fractions of a cent.
    return std::round(total * 10000) / 10000;
}

// The order tax of a payload that names a rate ("tax_rate_id"): the rate of
// the lines' tax-free amount, less the order discount's share of it.
double orderTaxOf(Call& call, const SaleInput& sale, double linesTotal)
{
    // No rate named, or one the business does not have, means no order tax; neither is an error.
    const auto rateId = numberOrFlagOf(sale.payload.value(QStringLiteral("tax_rate_id")));
    if (!rateId)
        return 0;
    const auto rate = call.ctx.db().row("SELECT amount FROM tax_rates WHERE id = ? AND business_id = ? AND deleted_at IS NULL",
                                        {static_cast<long long>(*rateId), call.me().businessId});
    if (!rate)
        return 0;
    // The unit price is after the line discount and without tax, so the order tax is not charged
    // on the lines' own tax.
    double taxFree = 0;
    for (const LineInput& l : sale.lines)
        taxFree += l.quantity * l.unitPrice;
    // Taken as an amount unless the type says percentage, in which case it becomes one from the
    // lines' total.
    double discount = numberOrFlagOf(sale.payload.value(QStringLiteral("discount_amount"))).value_or(0);
    if (sale.payload.value(QStringLiteral("discount_type")).toString() == QLatin1String("percentage"))
        discount = linesTotal * discount / 100;
    // The part of the sale left after the discount. Example: lines of 110 with tax and 100
    // without, less a discount of 11, keep 0.9; at a rate of 10 percent the order tax is 100 * 0.9
    // * 0.1 = 9. The clamp holds the factor between 0 and 1, and a total of 0 skips the division.
    const double kept = linesTotal > 0 ? 1 - std::clamp(discount / linesTotal, 0.0, 1.0) : 1.0;
    return std::round(taxFree * kept * rate->value(QStringLiteral("amount")).toDouble() / 100 * 10000) / 10000;
}

// The total the payload names, or the lines' total less the discount plus the shipping.
double totalOf(const SaleInput& sale, double linesTotal)
{
    // A total named by the client is stored exactly as sent, even when it differs from the sum of
    // the lines.
    if (const auto total = numberOrFlagOf(sale.payload.value(QStringLiteral("final_total"))))
        return *total;
    double total = linesTotal - numberOrFlagOf(sale.payload.value(QStringLiteral("discount_amount"))).value_or(0)
                   + numberOrFlagOf(sale.payload.value(QStringLiteral("shipping_charges"))).value_or(0);
    return std::round(total * 10000) / 10000;
}

// Must run inside a transaction, which createSells provides: it writes the header, lines, stock,
// payments and status in several steps.
long long bookSale(Call& call, const SaleInput& sale)
{
    const QJsonObject& p = sale.payload;
    const long long businessId = call.me().businessId;
    const QJsonValue reference = p.value(QStringLiteral("terminal_invoice_no"));
    // The answer is the id of the sale booked first, and nothing is written: no lines, stock or
    // payments. The lookup runs for each payload in turn, so two payloads of one request under the
    // same reference also end as one sale.
    if (!absent(reference) && call.ctx.faults().saleReferenceGuard()) {
        if (const auto booked = call.ctx.db().row("SELECT id FROM transactions WHERE business_id = ? AND terminal_invoice_no = ? "
                                                  "AND type = 'sell' AND deleted_at IS NULL ORDER BY id LIMIT 1",
                                                  {businessId, reference.toString().toStdString()}))
            return intOf(booked->value(QStringLiteral("id")));
    }
    // "total_before_tax" is before the order tax: the lines as paid, their
    // own tax included; "tax_amount" is the order tax alone.
    const double linesTotal = linesTotalOf(sale.lines);
    QString status = p.value(QStringLiteral("status")).toString(QStringLiteral("final"));
    bool quotation = numberOrFlagOf(p.value(QStringLiteral("is_quotation"))).value_or(0) == 1;
    // A quotation has no status of its own in the table: it is a draft with the flag set. The list
    // filter and updateSell follow the same form.
    if (status == QLatin1String("quotation")) {
        status = QStringLiteral("draft");
        quotation = true;
    }
    // Deleted sales are counted as well, so a deletion does not free a number. Returns have a
    // series of their own.
    const long long count = intOf(call.ctx.db()
                                      .row("SELECT COUNT(*) AS n FROM transactions WHERE business_id = ? AND type = 'sell'", {businessId})
                                      ->value(QStringLiteral("n")));
    char invoice[32];
    // With the three seeded sales of business 1 its next invoice is 0004.
    std::snprintf(invoice, sizeof invoice, "%04lld", count + 1);
    const std::string stamp = nowUtcMicros();
    const QJsonValue date = p.value(QStringLiteral("transaction_date"));
    // The type is not named and takes the column's default, "sell". The status "due" is only a
    // start value, which refreshPaymentStatus replaces below. A tax_amount in the payload wins
    // over the computed one; a zero sent on purpose counts as given.
    const long long id = call.ctx.db().insert(
        "INSERT INTO transactions (business_id, location_id, status, is_quotation, payment_status, contact_id, invoice_no, "
        "terminal_invoice_no, transaction_date, total_before_tax, tax_id, tax_amount, discount_type, discount_amount, "
        "shipping_details, shipping_address, shipping_status, delivered_to, shipping_charges, additional_notes, staff_note, "
        "final_total, created_by, created_at, updated_at) VALUES (?, ?, ?, ?, 'due', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {businessId, sentIdOrNull(p.value(QStringLiteral("location_id"))), status.toStdString(), static_cast<long long>(quotation ? 1 : 0),
         sentIdOrNull(p.value(QStringLiteral("contact_id"))), std::string(invoice), presentTextOrNull(reference),
         absent(date) ? nowLocalText() : date.toString().toStdString(), linesTotal, sentIdOrNull(p.value(QStringLiteral("tax_rate_id"))),
         numberOrFlagOf(p.value(QStringLiteral("tax_amount"))).value_or(orderTaxOf(call, sale, linesTotal)),
         presentTextOrNull(p.value(QStringLiteral("discount_type"))), numberOrFlagOf(p.value(QStringLiteral("discount_amount"))).value_or(0),
         presentTextOrNull(p.value(QStringLiteral("shipping_details"))), presentTextOrNull(p.value(QStringLiteral("shipping_address"))),
         presentTextOrNull(p.value(QStringLiteral("shipping_status"))), presentTextOrNull(p.value(QStringLiteral("delivered_to"))),
         numberOrFlagOf(p.value(QStringLiteral("shipping_charges"))).value_or(0), presentTextOrNull(p.value(QStringLiteral("sale_note"))),
         presentTextOrNull(p.value(QStringLiteral("staff_note"))), totalOf(sale, linesTotal), call.me().id, stamp, stamp});
    // The insert does not cover the agent, so it is set by a separate update, and only when the
    // payload names one.
    if (const QJsonValue agent = p.value(QStringLiteral("commission_agent")); !absent(agent)) {
        call.ctx.db().exec("UPDATE transactions SET commission_agent = ? WHERE id = ?", {sentIdOrNull(agent), id});
        // An agent named on a sale can no longer be deleted.
        call.ctx.db().exec("UPDATE sales_commission_agents SET in_use = 1 WHERE id = ?", {sentIdOrNull(agent)});
    }
    // The order of the following steps is fixed by what they read: the stock step reads the stored
    // lines, and the status step reads the stored payments.
    insertLines(call.ctx, id, sale.lines);
    takeSaleStock(call.ctx, id);
    for (const PaymentInput& pay : sale.payments)
        insertPayment(call, id, pay);
    // Ends the start value "due": a sale paid in full at the till is "paid" from here on.
    refreshPaymentStatus(call.ctx, id);
    // Comes last, when the lines, payments and status of the sale are all stored.
    recordSellInRegister(call.ctx, businessId, call.me().id,
                         static_cast<long long>(numberOrFlagOf(p.value(QStringLiteral("location_id"))).value_or(0)), id);
    return id;
}

void createSells(Call& call)
{
    // Checking, booking and answering are kept apart: readSale for every payload, then one
    // transaction, then the stored sales are read back.
    call.requirePermission("sell.create");
    const QJsonValue sells = call.jsonBody().value(QStringLiteral("sells"));
    if (!sells.isArray() || sells.toArray().isEmpty())
        throw HttpError::validation("sells", "The sells field is required.");
    // Every payload is checked before any is booked: a bad one books none.
    std::vector<SaleInput> inputs;
    // Gives each payload its place in the error names, "sells.0" for the first.
    int index = 0;
    for (const QJsonValue& v : sells.toArray())
        inputs.push_back(readSale(call, v, "sells." + std::to_string(index++)));
    // One transaction spans all sales of the request. The ids keep the order of the payloads, so
    // the client can match answers to what it sent, and a repeated reference yields the id of the
    // earlier sale.
    const std::vector<long long> ids = call.ctx.db().transaction([&](SQLite::Database&) {
        std::vector<long long> booked;
        for (const SaleInput& sale : inputs)
            booked.push_back(bookSale(call, sale));
        return booked;
    });
    // Read from the tables after the booking, so numbers, status and defaults are those actually
    // stored. Each id belongs to an undeleted sale of this business, so saleRow has a row to give.
    QJsonArray answer;
    for (long long id : ids)
        answer.append(saleJson(call.ctx, *saleRow(call.ctx, call.me().businessId, id)));
    call.json(200, answer);
}

void listSells(Call& call)
{
    call.requirePermission("sell.view");
    // Pages start at 1; anything lower is raised so that the offset stays at 0 or above.
    const int page = static_cast<int>(std::max(1LL, call.intParam("page", 1)));
    // Held between 1 and 500, which limits the per-sale queries one request can cause.
    const int perPage = static_cast<int>(std::clamp(call.intParam("per_page", 25), 1LL, 500LL));
    // The text grows by fixed pieces only, and every value goes into args. Each "?" added must be
    // matched by a push in the same order, or later filters would bind to the wrong values.
    std::string where = "WHERE t.business_id = ? AND t.type = 'sell' AND t.deleted_at IS NULL";
    SqlArgs args{call.me().businessId};
    if (call.param("location_id")) {
        where += " AND t.location_id = ?";
        args.push_back(call.intParam("location_id", 0));
    }
    // An empty parameter is treated as no filter, as a client may send an unused field blank.
    if (const auto contact = call.param("contact_id"); contact && !contact->empty()) {
        where += " AND t.contact_id = ?";
        args.push_back(call.intParam("contact_id", 0));
    }
    if (const auto status = call.param("payment_status"); status && !status->empty()) {
        where += " AND t.payment_status = ?";
        args.push_back(*status);
    }
    // date() cuts the time off both sides, so the range works in whole days.
    if (const auto start = call.param("start_date"); start && !start->empty()) {
        where += " AND date(t.transaction_date) >= date(?)";
        args.push_back(*start);
    }
    // The last day is included entirely: a sale at 23:30 on the end date still matches, which a
    // comparison of the full texts would miss.
    if (const auto end = call.param("end_date"); end && !end->empty()) {
        where += " AND date(t.transaction_date) <= date(?)";
        args.push_back(*end);
    }
    // The same pattern is bound twice, once for each placeholder. A match anywhere in the invoice
    // number or the customer's name is enough.
    if (const auto search = call.param("search"); search && !search->empty()) {
        where += " AND (t.invoice_no LIKE ? OR c.name LIKE ?)";
        args.push_back("%" + *search + "%");
        args.push_back("%" + *search + "%");
    }
    if (const auto status = call.param("status"); status && !status->empty()) {
        // Quotations are stored as drafts with a flag, so they are found by the flag, and the
        // other statuses must exclude it. Otherwise a list of drafts would show the quotations
        // too.
        if (*status == "quotation") {
            where += " AND t.is_quotation = 1";
        } else {
            where += " AND t.status = ? AND t.is_quotation = 0";
            args.push_back(*status);
        }
    }
    // Has no test for empty text, unlike the filters above: a blank reference is compared as it
    // stands.
    if (const auto reference = call.param("terminal_invoice_no")) {
        where += " AND t.terminal_invoice_no = ?";
        args.push_back(*reference);
    }
    // The count needs the contacts join because the search condition may refer to c.name; the
    // location join of kSaleSelect is not needed for it.
    const std::string from = " FROM transactions t LEFT JOIN contacts c ON c.id = t.contact_id ";
    const int total = static_cast<int>(intOf(call.ctx.db().row("SELECT COUNT(*) AS n" + from + where, args)->value(QStringLiteral("n"))));
    // A copy, because the limit and the offset belong to the page query alone. They are pushed
    // last, as their placeholders stand at the end.
    SqlArgs pageArgs = args;
    pageArgs.push_back(static_cast<long long>(perPage));
    pageArgs.push_back(static_cast<long long>(perPage) * (page - 1));
    QJsonArray items;
    // Newest first, with the id deciding between equal dates so that the pages stay stable.
    for (const QJsonValue& row : call.ctx.db().rows(std::string(kSaleSelect) + where
                                                        + " ORDER BY t.transaction_date DESC, t.id DESC LIMIT ? OFFSET ?",
                                                    pageArgs))
        items.append(saleJson(call.ctx, row.toObject()));
    QJsonObject answer = paginated(items, page, perPage, total, call.ctx.baseUrl() + "/desktopapi/api/new_sell");
    // The sales list answers its paging facts in snake_case, as the client reads them.
    const QJsonObject camel = answer.value(QStringLiteral("meta")).toObject();
    QJsonObject meta;
    for (auto it = camel.begin(); it != camel.end(); ++it) {
        QString key;
        for (const QChar ch : it.key())
            key += ch.isUpper() ? QStringLiteral("_") + ch.toLower() : QString(ch);
        meta.insert(key, it.value());
    }
    // Replaces the camelCase meta under the same key; the items and links are left alone.
    answer.insert(QStringLiteral("meta"), meta);
    call.json(200, answer);
}

void showSell(Call& call)
{
    call.requirePermission("sell.view");
    // The single sale is answered inside a list of one, unlike the updates, which answer the
    // object itself.
    call.json(200, QJsonObject{{QStringLiteral("data"), QJsonArray{saleJson(call.ctx, saleOrNotFound(call, call.pathId(1)))}}});
}

void updateSell(Call& call)
{
    // The edit is partial: a key that is not sent leaves its data alone. All checks come before
    // the transaction, so a refused edit changes nothing.
    call.requirePermission("sell.update");
    const long long id = call.pathId(1);
    // Called only for its 404; the row itself is not needed.
    saleOrNotFound(call, id);
    QJsonObject p = call.jsonBody();
    // The create form, {"sells": [payload]}, is accepted too. Only its first entry is used, as the
    // path names one sale.
    if (const QJsonValue wrapped = p.value(QStringLiteral("sells")); wrapped.isArray() && !wrapped.toArray().isEmpty())
        p = wrapped.toArray().first().toObject();
    // Checked only when sent. A null here is refused by the check, so an edit cannot take the
    // location away.
    if (p.contains(QStringLiteral("location_id")))
        checkLocation(call, p.value(QStringLiteral("location_id")), "location_id");
    if (p.contains(QStringLiteral("contact_id")))
        checkContact(call, p.value(QStringLiteral("contact_id")), "contact_id");
    // An empty optional means the products were not sent and the lines stay. A list, once sent,
    // has at least one line.
    std::optional<std::vector<LineInput>> lines;
    if (p.contains(QStringLiteral("products")))
        lines = readLines(call, p.value(QStringLiteral("products")), "products");
    // Three cases differ here: not sent leaves the payments, an empty list removes them all, and a
    // filled list replaces them.
    std::optional<std::vector<PaymentInput>> payments;
    if (p.contains(QStringLiteral("payments")))
        payments = readPayments(p.value(QStringLiteral("payments")), "payments");
    const QString status = p.value(QStringLiteral("status")).toString();
    // Here a status that is sent must be one of the three, so a null or blank one is refused.
    if (p.contains(QStringLiteral("status")) && status != QLatin1String("final") && status != QLatin1String("draft")
        && status != QLatin1String("quotation"))
        throw HttpError::validation("status", "The selected status is invalid.");

    // The order inside matters: put the old stock back, change the header, lines and payments,
    // then refresh the status and take stock from the result. An edit from 5 units to 3 gives back
    // 5 and takes 3.
    call.ctx.db().transaction([&](SQLite::Database&) {
        // What the sale was took its stock; what it becomes takes it anew.
        putBackSaleStock(call.ctx, id);
        // Pairs a payload key with its column and says whether the value is stored as a number or
        // as text.
        struct Column { const char* key; const char* column; bool number; };
        // The names differ in places: tax_rate_id is stored in tax_id, and sale_note in
        // additional_notes. As both names come from this table, the SQL put together below holds
        // no text from the request.
        const Column columns[] = {{"location_id", "location_id", true}, {"contact_id", "contact_id", true},
                                  {"transaction_date", "transaction_date", false}, {"discount_type", "discount_type", false},
                                  {"discount_amount", "discount_amount", true}, {"tax_rate_id", "tax_id", true},
                                  {"tax_amount", "tax_amount", true}, {"shipping_details", "shipping_details", false},
                                  {"shipping_address", "shipping_address", false}, {"shipping_status", "shipping_status", false},
                                  {"delivered_to", "delivered_to", false}, {"shipping_charges", "shipping_charges", true},
                                  {"sale_note", "additional_notes", false}, {"staff_note", "staff_note", false},
                                  {"final_total", "final_total", true}};
        for (const Column& c : columns) {
            const QJsonValue v = p.value(QLatin1String(c.key));
            // Undefined means the key was not sent, which is different from a null and must not
            // overwrite the column.
            if (v.isUndefined())
                continue;
            const auto n = numberOrFlagOf(v);
            call.ctx.db().exec(std::string("UPDATE transactions SET ") + c.column + " = ? WHERE id = ?",
                               {c.number ? (n ? SqlValue(*n) : sqlNull()) : presentTextOrNull(v), id});
        }
        // Both columns are set together, so turning a quotation into a final sale also clears its
        // flag.
        if (p.contains(QStringLiteral("status"))) {
            const bool quotation = status == QLatin1String("quotation");
            call.ctx.db().exec("UPDATE transactions SET status = ?, is_quotation = ? WHERE id = ?",
                               {std::string(quotation ? "draft" : status.toStdString()), static_cast<long long>(quotation ? 1 : 0), id});
        }
        // The lines are replaced as a whole and get new ids; lines are not matched one to one with
        // the old ones.
        if (lines) {
            call.ctx.db().exec("DELETE FROM transaction_sell_lines WHERE transaction_id = ?", {id});
            insertLines(call.ctx, id, *lines);
            const double total = linesTotalOf(*lines);
            call.ctx.db().exec("UPDATE transactions SET total_before_tax = ? WHERE id = ?", {total, id});
            if (!p.contains(QStringLiteral("final_total")))
                call.ctx.db().exec("UPDATE transactions SET final_total = ? WHERE id = ?", {total, id});
        }
        // An empty list goes through the delete and inserts nothing, which leaves the sale without
        // payments.
        if (payments) {
            call.ctx.db().exec("DELETE FROM transaction_payments WHERE transaction_id = ?", {id});
            for (const PaymentInput& pay : *payments)
                insertPayment(call, id, pay);
        }
        call.ctx.db().exec("UPDATE transactions SET updated_at = ? WHERE id = ?", {nowUtcMicros(), id});
        // Runs after both the total and the payments, since either may have changed: a higher
        // total can turn a paid sale into a partly paid one.
        refreshPaymentStatus(call.ctx, id);
        // Reads the new status and location. A sale edited into a draft therefore takes nothing,
        // and the stock put back at the start stays on the shelf.
        takeSaleStock(call.ctx, id);
    });
    call.json(200, QJsonObject{{QStringLiteral("data"), saleJson(call.ctx, *saleRow(call.ctx, call.me().businessId, id))}});
}

void deleteSell(Call& call)
{
    call.requirePermission("sell.delete");
    const long long id = call.pathId(1);
    // A sale already deleted is not found here, so a second delete answers 404 and does not reach
    // the stock.
    saleOrNotFound(call, id);
    // The stock and the mark change together in one transaction, so the goods are not put back for
    // a sale that still stands.
    call.ctx.db().transaction([&](SQLite::Database&) {
        putBackSaleStock(call.ctx, id);
        // The row is only marked, and the lines and payments stay in their tables. The queries for
        // sales leave it out through deleted_at, and it still counts towards the next invoice
        // number.
        call.ctx.db().exec("UPDATE transactions SET deleted_at = ? WHERE id = ?", {nowUtcMicros(), id});
    });
    call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("msg"), QStringLiteral("Sale deleted successfully")}});
}

void addSalePayment(Call& call)
{
    call.requirePermission("sell.create");
    const long long id = call.pathId(1);
    // Loaded for its total, which the amount due is worked out from.
    const QJsonObject sale = saleOrNotFound(call, id);
    const PaymentInput payment = readPayment(call.jsonBody(), "");
    // readPayment lets zero pass for lists of tenders; a single payment has to be worth something.
    if (payment.amount <= 0)
        throw HttpError::validation("amount", "The amount must be greater than 0.");
    // Money given back is subtracted, so it can be paid again. COALESCE makes the sum 0 for a sale
    // without payments.
    const double paid = call.ctx.db()
                            .row("SELECT COALESCE(SUM(CASE WHEN is_return = 1 THEN -amount ELSE amount END), 0) AS paid "
                                 "FROM transaction_payments WHERE transaction_id = ?",
                                 {id})
                            ->value(QStringLiteral("paid"))
                            .toDouble();
    // For the second seeded sale this is 16.05 - 10 = 6.05.
    const double due = sale.value(QStringLiteral("final_total")).toDouble() - paid;
    // Less than half a hundredth counts as nothing, the same margin refreshPaymentStatus uses, so
    // a sale it calls paid is also closed here.
    if (due < 0.005)
        throw HttpError(422, "This sale is already paid.");
    // Paying 6.05 on a due of 6.05 passes even with rounding noise, while 7 is refused: the server
    // takes no overpayment.
    if (payment.amount > due + 0.005)
        throw HttpError::validation("amount", "The amount is more than the amount due.");
    // The payment and the status that follows from it are stored together.
    call.ctx.db().transaction([&](SQLite::Database&) {
        insertPayment(call, id, payment);
        refreshPaymentStatus(call.ctx, id);
    });
    call.json(200, QJsonObject{{QStringLiteral("data"), saleJson(call.ctx, *saleRow(call.ctx, call.me().businessId, id))}});
}

} // namespace

void declareSells(Resource& r)
{
    // The stock report sums what was sold of each variation.
    r.onStart([](SandboxContext& ctx) {
        // Created only if missing, so it can run at each start.
        ctx.db().exec("CREATE INDEX IF NOT EXISTS transaction_sell_lines_variation ON transaction_sell_lines (variation_id)");
    });
    // Made at every open, for a folder made before sales took stock.
    r.onOpen([](SQLite::Database& db) { db.exec(kStockTakenTable); });
    // Returns share the transactions table and point to their sale with return_parent_id, which is
    // empty for a sale. quantity_returned on a line is raised by the returns route and lowers what
    // takeSaleStock takes. Amounts are plain REAL values, hence the tolerances where they are
    // compared.
    r.tables(R"SQL(
-- Sales. "terminal_invoice_no" is the client's own reference of a sale; the
-- sale routes keep one sale per reference (not a UNIQUE index: a fault switch
-- lets them forget that). transaction_date is local time "YYYY-MM-DD HH:MM:SS".
CREATE TABLE transactions (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, location_id INTEGER NOT NULL,
  type TEXT NOT NULL DEFAULT 'sell', status TEXT NOT NULL, is_quotation INTEGER NOT NULL DEFAULT 0,
  payment_status TEXT NOT NULL, contact_id INTEGER NOT NULL, invoice_no TEXT NOT NULL,
  terminal_invoice_no TEXT, transaction_date TEXT NOT NULL, total_before_tax REAL NOT NULL DEFAULT 0,
  tax_id INTEGER, tax_amount REAL NOT NULL DEFAULT 0, discount_type TEXT, discount_amount REAL NOT NULL DEFAULT 0,
  shipping_details TEXT, shipping_address TEXT, shipping_status TEXT, delivered_to TEXT,
  shipping_charges REAL NOT NULL DEFAULT 0, additional_notes TEXT, staff_note TEXT,
  final_total REAL NOT NULL DEFAULT 0, created_by INTEGER, created_at TEXT, updated_at TEXT, deleted_at TEXT,
  return_parent_id INTEGER);
CREATE INDEX transactions_reference ON transactions (business_id, terminal_invoice_no);
CREATE TABLE transaction_sell_lines (
  id INTEGER PRIMARY KEY AUTOINCREMENT, transaction_id INTEGER NOT NULL, product_id INTEGER NOT NULL,
  variation_id INTEGER NOT NULL, quantity REAL NOT NULL, unit_price_before_discount REAL NOT NULL DEFAULT 0,
  unit_price REAL NOT NULL DEFAULT 0, line_discount_type TEXT, line_discount_amount REAL NOT NULL DEFAULT 0,
  unit_price_inc_tax REAL NOT NULL DEFAULT 0, item_tax REAL NOT NULL DEFAULT 0, tax_id INTEGER,
  sell_line_note TEXT, created_at TEXT, updated_at TEXT, quantity_returned REAL NOT NULL DEFAULT 0);
CREATE TABLE transaction_payments (
  id INTEGER PRIMARY KEY AUTOINCREMENT, transaction_id INTEGER NOT NULL, business_id INTEGER NOT NULL,
  is_return INTEGER NOT NULL DEFAULT 0, amount REAL NOT NULL, method TEXT NOT NULL, paid_on TEXT NOT NULL,
  note TEXT, payment_ref_no TEXT, account_id INTEGER, created_by INTEGER, created_at TEXT, updated_at TEXT);
)SQL");
    // The figures agree with the code's own rules, so the seeded status matches what
    // refreshPaymentStatus would give: 36.93 paid in full, 10 of 16.05 in part. No rows go into
    // sell_stock_taken, so deleting one of these sales moves no stock.
    r.seed(R"SQL(
-- Sales: 1 paid at the Main Store, 2 part-paid at the Airport Kiosk, 3 a draft, 4 of business 2. Their lines
-- carry their own tax ("item_tax"); "total_before_tax" is before the order tax, which none has.
INSERT INTO transactions (id, business_id, location_id, status, is_quotation, payment_status, contact_id, invoice_no,
                          terminal_invoice_no, transaction_date, total_before_tax, tax_amount, final_total, created_by,
                          created_at, updated_at) VALUES
  (1, 1, 1, 'final', 0, 'paid', 2, '0001', 'POS1-0001', datetime('now', 'localtime', '-1 day'), 36.93, 0, 36.93, 1,
   strftime('%Y-%m-%dT%H:%M:%S.000000Z', 'now', '-1 day'), strftime('%Y-%m-%dT%H:%M:%S.000000Z', 'now', '-1 day')),
  (2, 1, 2, 'final', 0, 'partial', 1, '0002', NULL, datetime('now', 'localtime', '-2 days'), 16.05, 0, 16.05, 2,
   strftime('%Y-%m-%dT%H:%M:%S.000000Z', 'now', '-2 days'), strftime('%Y-%m-%dT%H:%M:%S.000000Z', 'now', '-2 days')),
  (3, 1, 1, 'draft', 0, 'due', 3, '0003', NULL, datetime('now', 'localtime', '-3 days'), 14.28, 0, 14.28, 1,
   strftime('%Y-%m-%dT%H:%M:%S.000000Z', 'now', '-3 days'), strftime('%Y-%m-%dT%H:%M:%S.000000Z', 'now', '-3 days')),
  (4, 2, 3, 'final', 0, 'paid', 5, '0001', NULL, datetime('now', 'localtime', '-1 day'), 7.0, 0, 7.0, 4,
   strftime('%Y-%m-%dT%H:%M:%S.000000Z', 'now', '-1 day'), strftime('%Y-%m-%dT%H:%M:%S.000000Z', 'now', '-1 day'));
INSERT INTO transaction_sell_lines (id, transaction_id, product_id, variation_id, quantity, unit_price_before_discount,
                                    unit_price, unit_price_inc_tax, item_tax, tax_id) VALUES
  (1, 1, 1, 1, 2, 15.0, 15.0, 16.05, 1.05, 2), (2, 1, 3, 5, 3, 1.5, 1.5, 1.61, 0.11, 2),
  (3, 2, 1, 1, 1, 15.0, 15.0, 16.05, 1.05, 2), (4, 3, 2, 3, 1, 12.0, 12.0, 14.28, 2.28, 1),
  (5, 4, 5, 7, 2, 3.5, 3.5, 3.5, 0, 3);
INSERT INTO transaction_payments (id, transaction_id, business_id, amount, method, paid_on, payment_ref_no, account_id,
                                  created_by) VALUES
  (1, 1, 1, 36.93, 'cash', datetime('now', 'localtime', '-1 day'), 'SP2024/0003', 1, 1),
  (2, 2, 1, 10.0, 'card', datetime('now', 'localtime', '-2 days'), 'SP2024/0004', 2, 2),
  (3, 4, 2, 7.0, 'cash', datetime('now', 'localtime', '-1 day'), 'SP2024/0001', 4, 4);
)SQL");
    r.get("/new_sell", Access::User, listSells);
    r.post("/sell", Access::User, createSells);
    // The pattern takes digits only, and the captured group is what the handlers read as
    // pathId(1).
    r.get(R"(/sell/(\d+))", Access::User, showSell);
    r.put(R"(/sell/(\d+))", Access::User, updateSell);
    r.del(R"(/sell/(\d+))", Access::User, deleteSell);
    r.post(R"(/sell/(\d+)/add-payment)", Access::User, addSalePayment);
}

} // namespace sandbox
