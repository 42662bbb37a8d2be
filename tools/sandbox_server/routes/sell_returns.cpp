// Sales returns: the paged list, one return, creating a return against a sale,
// and the business's return password.
//
//   GET "/list-sell-return" ?page, per_page -> {"data": [item...], "links", "meta"}, newest first
//   GET "/sell-return/{id}" -> {"data": return}  (camelCase, with "returnParent" and "sellLines")
//   POST "/sell-return" {"transactionId", "transactionDate", "invoiceNo", "discountAmount",
//        "discountType", "products": [{"sellLineId", "quantity", "unitPriceIncTax"}]} -> {"data": return}
//   GET "/sell-return-lock" -> {"data": {"required", "salt", "hash", "iterations"}}, 404 without a lock
//   POST "/sell-return-check" {"pass"} -> {"success": bool}
//   POST "/__sandbox/sell-return-lock" {"password", "required", "iterations", "check_answer"} sets the
//        lock ("required" and "iterations" are answered exactly as given; "check_answer", when given,
//        replaces the check's answer; "bare": true makes the lock answer {"data": {}}, a lock that
//        names nothing); DELETE removes it.
//
// A return is a transaction of type "sell_return" (the same id space as sales)
// whose lines are kept in sell_return_lines; the returned quantity of every
// sale line is kept on the line itself ("quantity_returned"), a return beyond
// what was sold less what was returned is refused, and the returned stock goes
// back to the sale's location.

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/route_values.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cmath>

namespace sandbox {

namespace {

// Run at every start, so IF NOT EXISTS is what keeps earlier returns and locks. The business id is
// the key of the lock table, which allows one lock per business. The *_json columns hold JSON text
// rather than plain values, so that a number, a text or a flag comes back with the type it was
// given.
constexpr const char* kReturnSchema = R"SQL(
CREATE TABLE IF NOT EXISTS sell_return_lines (
  id INTEGER PRIMARY KEY AUTOINCREMENT, return_id INTEGER NOT NULL, sell_line_id INTEGER NOT NULL,
  product_id INTEGER NOT NULL, variation_id INTEGER NOT NULL, quantity REAL NOT NULL,
  unit_price REAL NOT NULL DEFAULT 0, unit_price_inc_tax REAL NOT NULL DEFAULT 0, item_tax REAL NOT NULL DEFAULT 0,
  tax_id INTEGER, created_at TEXT);
CREATE TABLE IF NOT EXISTS sell_return_locks (
  business_id INTEGER PRIMARY KEY, password TEXT NOT NULL, salt BLOB NOT NULL, hash BLOB NOT NULL,
  required_json TEXT NOT NULL, iterations_json TEXT NOT NULL, check_answer_json TEXT);
)SQL";

// The parent sale in the shape of the full transaction record: every key the
// client requires is present.
QJsonObject parentJson(const QJsonObject& t)
{
    // Two helpers share the work: copy passes a null through, while zero is for the keys that must
    // carry a number.
    QJsonObject o;
    // QJsonObject::insert removes a key when the value is undefined, so each value goes through
    // orNull first to keep the key in the answer.
    auto copy = [&](const char* column, const char* key) { o.insert(QLatin1String(key), orNull(t.value(QLatin1String(column)))); };
    // Whatever is not a number, a NULL created_by for example, is answered as 0.
    auto zero = [&](const char* column, const char* key) {
        const QJsonValue v = t.value(QLatin1String(column));
        o.insert(QLatin1String(key), v.isDouble() ? v : QJsonValue(0));
    };
    copy("id", "id");
    copy("business_id", "businessId");
    copy("location_id", "locationId");
    copy("type", "type");
    copy("status", "status");
    zero("is_quotation", "isQuotation");
    copy("payment_status", "paymentStatus");
    copy("contact_id", "contactId");
    copy("invoice_no", "invoiceNo");
    copy("transaction_date", "transactionDate");
    zero("total_before_tax", "totalBeforeTax");
    copy("tax_id", "taxId");
    zero("tax_amount", "taxAmount");
    copy("discount_type", "discountType");
    zero("discount_amount", "discountAmount");
    zero("shipping_charges", "shippingCharges");
    zero("final_total", "finalTotal");
    zero("created_by", "createdBy");
    // The transactions table has no columns for these keys, so they are answered with a constant
    // 0.
    for (const char* key : {"rpRedeemed", "rpRedeemedAmount", "isExport", "roundOffAmount", "additionalExpenseValue1",
                            "additionalExpenseValue2", "additionalExpenseValue3", "additionalExpenseValue4", "isDirectSale",
                            "isSuspend", "essentialsDuration", "essentialsAmountPerUnitDuration", "crmIsOrderRequest",
                            "isCreatedFromApi", "rpEarned", "isRecurring"})
        o.insert(QLatin1String(key), 0);
    o.insert(QStringLiteral("exchangeRate"), 1);
    // The creation time falls back to the sale's own date when the column holds no text, as with a
    // NULL.
    const QJsonValue created = t.value(QStringLiteral("created_at"));
    o.insert(QStringLiteral("createdAt"), created.isString() ? created : t.value(QStringLiteral("transaction_date")));
    // This reads createdAt back from the object being built, so it has to come after that key is
    // inserted. A sale with neither stamp thus answers its transaction date for both.
    const QJsonValue updated = t.value(QStringLiteral("updated_at"));
    o.insert(QStringLiteral("updatedAt"), updated.isString() ? updated : o.value(QStringLiteral("createdAt")));
    return o;
}

// Shared by the list and the single return. It ends in a space so that a WHERE can be appended
// directly. The LEFT JOINs keep a return whose contact, location or parent is not found, and the
// aliases keep the joined names apart from the columns of t.*.
constexpr const char* kReturnSelect =
    "SELECT t.*, c.name AS contact_name, bl.name AS location_name, p.invoice_no AS parent_invoice_no "
    "FROM transactions t LEFT JOIN contacts c ON c.id = t.contact_id "
    "LEFT JOIN business_locations bl ON bl.id = t.location_id LEFT JOIN transactions p ON p.id = t.return_parent_id ";

QJsonObject returnJson(SandboxContext& ctx, const QJsonObject& row)
{
    // Expects a row read through kReturnSelect, because contact_name comes from its join. The
    // parent sale and the return's lines are fetched here with queries of their own.
    QJsonObject o;
    auto copy = [&](const char* column, const char* key) { o.insert(QLatin1String(key), orNull(row.value(QLatin1String(column)))); };
    copy("id", "id");
    copy("business_id", "businessId");
    copy("location_id", "locationId");
    copy("type", "type");
    copy("status", "status");
    copy("payment_status", "paymentStatus");
    copy("contact_id", "contactId");
    copy("invoice_no", "invoiceNo");
    copy("transaction_date", "transactionDate");
    copy("total_before_tax", "totalBeforeTax");
    copy("tax_amount", "taxAmount");
    copy("discount_type", "discountType");
    copy("discount_amount", "discountAmount");
    copy("final_total", "finalTotal");
    copy("return_parent_id", "returnParentId");
    copy("created_by", "createdBy");
    copy("created_at", "createdAt");
    copy("updated_at", "updatedAt");
    o.insert(QStringLiteral("contact"), QJsonObject{{QStringLiteral("id"), orNull(row.value(QStringLiteral("contact_id")))},
                                                    {QStringLiteral("name"), orNull(row.value(QStringLiteral("contact_name")))}});
    // The parent is read without a deleted_at filter, so a return still shows its sale after that
    // sale is deleted. If no row is found, the returnParent key is left out altogether.
    if (const auto parent = ctx.db().row("SELECT * FROM transactions WHERE id = ?", {intOf(row.value(QStringLiteral("return_parent_id")))}))
        o.insert(QStringLiteral("returnParent"), parentJson(*parent));
    QJsonArray lines;
    // Ordering by id gives the lines in the order createSellReturn inserted them.
    for (const QJsonValue& v : ctx.db().rows("SELECT * FROM sell_return_lines WHERE return_id = ? ORDER BY id",
                                             {intOf(row.value(QStringLiteral("id")))})) {
        const QJsonObject l = v.toObject();
        // transactionId is the id of the return here, not of the sale; the way back to the sale
        // goes through sellLineId.
        lines.append(QJsonObject{{QStringLiteral("id"), l.value(QStringLiteral("id"))},
                                 {QStringLiteral("transactionId"), l.value(QStringLiteral("return_id"))},
                                 {QStringLiteral("productId"), l.value(QStringLiteral("product_id"))},
                                 {QStringLiteral("variationId"), l.value(QStringLiteral("variation_id"))},
                                 {QStringLiteral("quantity"), l.value(QStringLiteral("quantity"))},
                                 {QStringLiteral("unitPrice"), l.value(QStringLiteral("unit_price"))},
                                 {QStringLiteral("unitPriceIncTax"), l.value(QStringLiteral("unit_price_inc_tax"))},
                                 {QStringLiteral("itemTax"), l.value(QStringLiteral("item_tax"))},
                                 {QStringLiteral("taxId"), orNull(l.value(QStringLiteral("tax_id")))},
                                 {QStringLiteral("sellLineId"), l.value(QStringLiteral("sell_line_id"))}});
    }
    o.insert(QStringLiteral("sellLines"), lines);
    // The key is present with an empty list, as this code reads no payments for a return.
    o.insert(QStringLiteral("paymentLines"), QJsonArray());
    return o;
}

QJsonObject listItemJson(const QJsonObject& row)
{
    // Built from the joined row alone, without further queries, so a page of 500 returns costs no
    // extra reads per item.
    QJsonObject o;
    auto copy = [&](const char* column, const char* key) { o.insert(QLatin1String(key), orNull(row.value(QLatin1String(column)))); };
    copy("id", "id");
    copy("invoice_no", "invoiceNo");
    copy("transaction_date", "transactionDate");
    copy("return_parent_id", "returnParentId");
    copy("parent_invoice_no", "returnParentInvoiceNo");
    copy("contact_name", "contactName");
    copy("location_name", "locationName");
    copy("final_total", "finalTotal");
    copy("payment_status", "paymentStatus");
    // A constant: payments are not looked up for the list.
    o.insert(QStringLiteral("amountPaid"), 0);
    return o;
}

void listReturns(Call& call)
{
    call.requirePermission("sell.view");
    // A page of 0 or below becomes page 1, which keeps the OFFSET below from going negative.
    const int page = static_cast<int>(std::max(1LL, call.intParam("page", 1)));
    // The page size defaults to 25 and is held between 1 and 500: 1000 becomes 500, and 0 becomes
    // 1.
    const int perPage = static_cast<int>(std::clamp(call.intParam("per_page", 25), 1LL, 500LL));
    // One condition serves both the count and the page query, so the total and the rows cannot
    // drift apart when a filter changes.
    const std::string where = "WHERE t.business_id = ? AND t.type = 'sell_return' AND t.deleted_at IS NULL";
    // COUNT answers a row even when nothing matches, so the result can be dereferenced without a
    // check.
    const long long total = intOf(call.ctx.db()
                                      .row("SELECT COUNT(*) AS n FROM transactions t " + where, {call.me().businessId})
                                      ->value(QStringLiteral("n")));
    QJsonArray items;
    // Page 3 at 25 per page skips 50 rows. The factor is widened to long long before the
    // multiplication, so that a high page number does not overflow an int. The id as second sort
    // key gives returns of the same moment a fixed order, without which rows could repeat or go
    // missing between pages.
    for (const QJsonValue& row : call.ctx.db().rows(std::string(kReturnSelect) + where
                                                        + " ORDER BY t.transaction_date DESC, t.id DESC LIMIT ? OFFSET ?",
                                                    {call.me().businessId, static_cast<long long>(perPage),
                                                     static_cast<long long>(perPage) * (page - 1)}))
        items.append(listItemJson(row.toObject()));
    call.json(200, paginated(items, page, perPage, static_cast<int>(total),
                             call.ctx.baseUrl() + "/desktopapi/api/list-sell-return"));
}

std::optional<QJsonObject> returnRow(SandboxContext& ctx, long long businessId, long long id)
{
    // Appended rather than added with +: GCC 12 at -O3 takes the moved temporary's
    // copy for an out-of-bounds one (a false -Warray-bounds).
    std::string sql(kReturnSelect);
    // The type test matters because sales and returns share one table and one id space: the id of
    // a sale finds nothing here. The two arguments follow the order of the placeholders.
    sql += "WHERE t.id = ? AND t.business_id = ? AND t.type = 'sell_return' AND t.deleted_at IS NULL";
    return ctx.db().row(sql, {id, businessId});
}

void showReturn(Call& call)
{
    call.requirePermission("sell.view");
    // A return of another business, a deleted one and an unknown id look alike to the caller: each
    // ends in the 404 below.
    const auto row = returnRow(call.ctx, call.me().businessId, call.pathId(1));
    if (!row)
        throw HttpError(404, "Sell return not found.");
    call.json(200, QJsonObject{{QStringLiteral("data"), returnJson(call.ctx, *row)}});
}

// One accepted line of a return: the stored sale line it refers to, and how much of it comes back.
struct ReturnLine
{
    // The whole transaction_sell_lines row, kept so that prices, tax and product ids are taken
    // from the sale and not from the request.
    QJsonObject saleLine;
    // Above zero for every entry in the list, since createSellReturn drops lines with a quantity
    // of 0.
    double quantity = 0;
};

void createSellReturn(Call& call)
{
    // The work goes in three stages: check the whole request, compute the amounts, then write.
    // Nothing is written until every line has passed, so a refused request leaves no trace in the
    // tables.
    call.requirePermission("sell.create");
    const QJsonObject body = call.jsonBody();
    const auto parentId = numberOf(body.value(QStringLiteral("transactionId")));
    if (!parentId)
        throw HttpError::validation("transactionId", "The transaction id field is required.");
    // The type filter means that a return cannot itself be returned, and the business filter hides
    // other businesses' sales.
    const auto parent = call.ctx.db().row("SELECT * FROM transactions WHERE id = ? AND business_id = ? AND type = 'sell' "
                                          "AND deleted_at IS NULL",
                                          {static_cast<long long>(*parentId), call.me().businessId});
    if (!parent)
        throw HttpError(404, "Sale not found.");
    // Drafts are refused, and quotations with them, because a quotation is stored with the status
    // "draft".
    if (parent->value(QStringLiteral("status")).toString() != QLatin1String("final"))
        throw HttpError(422, "Only a final sale can be returned.");
    const QJsonValue products = body.value(QStringLiteral("products"));
    if (!products.isArray() || products.toArray().isEmpty())
        throw HttpError::validation("products", "The products field is required.");
    std::vector<ReturnLine> lines;
    int index = 0;
    for (const QJsonValue& v : products.toArray()) {
        // The position goes into the error's field name, so a bad quantity in the second entry is
        // reported as "products.1.quantity".
        const std::string at = "products." + std::to_string(index++);
        const QJsonObject p = v.toObject();
        const auto lineId = numberOf(p.value(QStringLiteral("sellLineId")));
        const auto quantity = numberOf(p.value(QStringLiteral("quantity")));
        if (!lineId)
            throw HttpError::validation(at + ".sellLineId", "The sell line id field is required.");
        // Zero is let through here and skipped further down, so a client may send every line of
        // the sale with 0 for those not coming back.
        if (!quantity || *quantity < 0)
            throw HttpError::validation(at + ".quantity", "The quantity must be a number of at least 0.");
        // The line is looked up together with its sale, so the id of a line from another sale is
        // refused.
        const auto line = call.ctx.db().row("SELECT * FROM transaction_sell_lines WHERE id = ? AND transaction_id = ?",
                                            {static_cast<long long>(*lineId), static_cast<long long>(*parentId)});
        if (!line)
            throw HttpError::validation(at + ".sellLineId", "The selected sell line is not part of this sale.");
        // What can still come back: 5 sold with 2 already returned leaves 3.
        const double left = line->value(QStringLiteral("quantity")).toDouble() - line->value(QStringLiteral("quantity_returned")).toDouble();
        // The small margin absorbs binary rounding. For instance 0.3 - 0.1 gives slightly less
        // than 0.2, and a return of exactly 0.2 would be refused without it.
        if (*quantity > left + 1e-9)
            throw HttpError::validation(at + ".quantity", "The return quantity is more than the quantity sold less the quantity returned.");
        if (*quantity > 0)
            lines.push_back({*line, *quantity});
    }
    // Reached with an empty list when all quantities were 0; it stops a return without lines from
    // being booked.
    if (lines.empty())
        throw HttpError::validation("products", "Please specify a return quantity for at least one product.");

    // The prices are those stored on the sale line, whatever unitPriceIncTax the request carries:
    // 2 units at 16.05 give 32.10.
    double subtotal = 0;
    for (const ReturnLine& l : lines)
        subtotal += l.quantity * l.saleLine.value(QStringLiteral("unit_price_inc_tax")).toDouble();
    const QString discountType = body.value(QStringLiteral("discountType")).toString(QStringLiteral("fixed"));
    double discount = numberOf(body.value(QStringLiteral("discountAmount"))).value_or(0);
    if (discount < 0)
        throw HttpError::validation("discountAmount", "The discount must be at least 0.");
    // Keeps the discount as it was sent, for the row. The other variable is turned into an amount
    // next, so a 10 percent discount on 32.10 is stored as 10 and computed as 3.21.
    const double discountAmount = discount;
    if (discountType == QLatin1String("percentage"))
        discount = subtotal * discount / 100;
    // A discount above the subtotal is cut to it, so the total cannot fall below zero.
    discount = std::min(discount, subtotal);
    // The sale's order tax, in the same share as on the sale.
    const double saleTax = parent->value(QStringLiteral("tax_amount")).toDouble();
    // Tax included per line but before the order tax, which makes it comparable with the subtotal
    // of the return.
    const double saleBefore = parent->value(QStringLiteral("total_before_tax")).toDouble();
    // A percentage is turned into an amount first, so the share below is taken from what the order
    // tax was charged on.
    const double saleDiscount = parent->value(QStringLiteral("discount_type")).toString() == QLatin1String("percentage")
                                    ? saleBefore * parent->value(QStringLiteral("discount_amount")).toDouble() / 100
                                    : parent->value(QStringLiteral("discount_amount")).toDouble();
    // Example: a sale of 200 less a discount of 20 with an order tax of 18 has a share of 18 / 180
    // = 0.1, so returning 50 without a discount adds 5 and totals 55. The conditions avoid a
    // division by zero and give 0 for a sale without order tax.
    const double share = saleTax > 0 && saleBefore > 0 && saleBefore - saleDiscount > 0 ? saleTax / (saleBefore - saleDiscount) : 0;
    const double tax = (subtotal - discount) * share;
    // Rounded to four decimals; the subtotal and the tax are stored as computed.
    const double total = std::round(((subtotal - discount) + tax) * 10000) / 10000;

    const long long businessId = call.me().businessId;
    const QJsonValue date = body.value(QStringLiteral("transactionDate"));
    const QJsonValue invoice = body.value(QStringLiteral("invoiceNo"));
    // The header, its lines, the returned quantities and the stock belong together and are written
    // in one transaction. Its result is the id of the new return.
    const long long id = call.ctx.db().transaction([&](SQLite::Database&) {
        // Deleted returns are counted too, so deleting one does not bring its number into use
        // again.
        const long long count = intOf(call.ctx.db()
                                          .row("SELECT COUNT(*) AS n FROM transactions WHERE business_id = ? AND type = 'sell_return'",
                                               {businessId})
                                          ->value(QStringLiteral("n")));
        char number[32];
        // The number is padded to at least four digits: after five returns the next is CN0006. It
        // is used only when the request names no invoice number.
        std::snprintf(number, sizeof number, "CN%04lld", count + 1);
        // Taken once, so that the header, the lines and the stock rows carry the same time.
        const std::string stamp = nowUtcMicros();
        // A new return starts as final and unpaid. The subtotal goes into total_before_tax before
        // the discount is taken off, and a blank date or invoice number in the request counts as
        // not given.
        const long long returnId = call.ctx.db().insert(
            "INSERT INTO transactions (business_id, location_id, type, status, is_quotation, payment_status, contact_id, "
            "invoice_no, transaction_date, total_before_tax, tax_amount, discount_type, discount_amount, final_total, "
            "return_parent_id, created_by, created_at, updated_at) VALUES (?, ?, 'sell_return', 'final', 0, 'due', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {businessId, intOf(parent->value(QStringLiteral("location_id"))), intOf(parent->value(QStringLiteral("contact_id"))),
             invoice.isString() && !invoice.toString().trimmed().isEmpty() ? invoice.toString().toStdString() : std::string(number),
             date.isString() && !date.toString().trimmed().isEmpty() ? date.toString().toStdString() : nowLocalText(), subtotal, tax,
             discountType.toStdString(), discountAmount, total, static_cast<long long>(*parentId), call.me().id, stamp, stamp});
        // Every line leaves a record of its own and moves three counters: the returned quantity of
        // the sale line, the stock on hand, and what the sale is noted to have taken. If a sale
        // took 5 and 2 come back, the note drops to 3, and deleting the sale later puts back only
        // those 3.
        for (const ReturnLine& l : lines) {
            const QJsonObject& s = l.saleLine;
            // A tax id that is not a number is written as NULL, so that a line without a tax does
            // not end up pointing at id 0.
            call.ctx.db().insert("INSERT INTO sell_return_lines (return_id, sell_line_id, product_id, variation_id, quantity, "
                                 "unit_price, unit_price_inc_tax, item_tax, tax_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                 {returnId, intOf(s.value(QStringLiteral("id"))), intOf(s.value(QStringLiteral("product_id"))),
                                  intOf(s.value(QStringLiteral("variation_id"))), l.quantity, s.value(QStringLiteral("unit_price")).toDouble(),
                                  s.value(QStringLiteral("unit_price_inc_tax")).toDouble(), s.value(QStringLiteral("item_tax")).toDouble(),
                                  s.value(QStringLiteral("tax_id")).isDouble() ? SqlValue(intOf(s.value(QStringLiteral("tax_id")))) : sqlNull(),
                                  stamp});
            // The next return of this line reads the new value when it works out how much is left.
            call.ctx.db().exec("UPDATE transaction_sell_lines SET quantity_returned = quantity_returned + ? WHERE id = ?",
                               {l.quantity, intOf(s.value(QStringLiteral("id")))});
            // A plain UPDATE: a variation without a stock row at this location matches nothing,
            // and no row is created for it.
            call.ctx.db().exec("UPDATE variation_location_details SET qty_available = qty_available + ?, updated_at = ? "
                               "WHERE variation_id = ? AND location_id = ?",
                               {l.quantity, stamp, intOf(s.value(QStringLiteral("variation_id"))),
                                intOf(parent->value(QStringLiteral("location_id")))});
            // What came back is no longer the sale's to put back at an edit or a delete.
            call.ctx.db().exec("UPDATE sell_stock_taken SET quantity = MAX(quantity - ?, 0) "
                               "WHERE transaction_id = ? AND variation_id = ? AND location_id = ?",
                               {l.quantity, static_cast<long long>(*parentId), intOf(s.value(QStringLiteral("variation_id"))),
                                intOf(parent->value(QStringLiteral("location_id")))});
        }
        return returnId;
    });
    // The return is read back through the same query as showReturn, so both answer the same form.
    // The row was just written for this business, so the lookup has a result to dereference.
    call.json(200, QJsonObject{{QStringLiteral("data"), returnJson(call.ctx, *returnRow(call.ctx, businessId, id))}});
}

// --- the return password ------------------------------------------------------

// The return password's PBKDF2-SHA256 digest, 32 raw bytes (at least one round).
QByteArray lockHash(const std::string& password, const QByteArray& salt, int iterations)
{
    // The buffer length and the 32 passed to OpenSSL must stay equal, as the function writes that
    // many bytes. It is also the full output size of SHA-256.
    QByteArray out(32, '\0');
    // Lengths are passed explicitly, so a zero byte in the password or salt does not cut it short.
    // OpenSSL answers 1 for success, and anything else is turned into an exception rather than an
    // all-zero digest.
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                          std::max(1, iterations), EVP_sha256(), 32, reinterpret_cast<unsigned char*>(out.data()))
        != 1)
        throw std::runtime_error("password hashing failed");
    return out;
}

QJsonValue decoded(const QJsonValue& text)
{
    // QJsonDocument wants an array or object at the top, so the stored text is wrapped in brackets
    // and the first element taken out: true becomes [true] and comes back as a flag. Empty or
    // malformed text gives null.
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray("[") + text.toString().toUtf8() + "]");
    return d.isArray() && !d.array().isEmpty() ? d.array().first() : QJsonValue();
}

std::string encoded(const QJsonValue& v)
{
    // The reverse of decoded: the value is written as an array of one, and the outer brackets are
    // cut off. The text yes turns into ["yes"] and is stored as "yes" with its quotes, which is
    // how decoded knows it for a text.
    const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2).toStdString();
}

void lockData(Call& call)
{
    const auto lock = call.ctx.db().row("SELECT * FROM sell_return_locks WHERE business_id = ?", {call.me().businessId});
    if (!lock)
        throw HttpError(404, "No sell return lock is set.");
    // setLock stores an empty text for a bare lock. Encoded JSON has at least one character, so
    // the two cases cannot be confused.
    if (lock->value(QStringLiteral("required_json")).toString().isEmpty()) {
        call.json(200, QJsonObject{{QStringLiteral("data"), QJsonObject()}});
        return;
    }
    // The salt and the hash go out as stored, in base64; only the JSON columns need decoding.
    QJsonObject data{{QStringLiteral("required"), decoded(lock->value(QStringLiteral("required_json")))},
                     {QStringLiteral("salt"), lock->value(QStringLiteral("salt"))},
                     {QStringLiteral("hash"), lock->value(QStringLiteral("hash"))}};
    // The key is left out when setLock was given no iteration count, although the hash was then
    // made with its default.
    const QJsonValue iterations = decoded(lock->value(QStringLiteral("iterations_json")));
    if (!iterations.isNull())
        data.insert(QStringLiteral("iterations"), iterations);
    call.json(200, QJsonObject{{QStringLiteral("data"), data}});
}

void checkPassword(Call& call)
{
    const QJsonValue pass = call.jsonBody().value(QStringLiteral("pass"));
    const auto lock = call.ctx.db().row("SELECT * FROM sell_return_locks WHERE business_id = ?", {call.me().businessId});
    // The test for a lock comes first, so the row is not touched when there is none and the answer
    // is false. A number does not match either: 1234 is not the text "1234".
    const bool ok = lock && pass.isString() && pass.toString() == lock->value(QStringLiteral("password")).toString();
    // The column is NULL unless a check answer was set; when one was, it replaces the result
    // whether the password matched or not.
    if (lock && lock->value(QStringLiteral("check_answer_json")).isString()) {
        // A test asked for another answer (a server that answers "true" as text, say).
        call.json(200, decoded(lock->value(QStringLiteral("check_answer_json"))));
        return;
    }
    call.json(200, QJsonObject{{QStringLiteral("success"), ok}});
}

void setLock(Call& call)
{
    const QJsonObject body = call.jsonBody();
    const std::string password = body.value(QStringLiteral("password")).toString().toStdString();
    // Presence is tested apart from the value, so that an explicit false or null is kept and only
    // a missing key becomes true.
    const QJsonValue required = body.contains(QStringLiteral("required")) ? body.value(QStringLiteral("required")) : QJsonValue(true);
    const QJsonValue iterations = body.value(QStringLiteral("iterations"));
    QByteArray salt(16, '\0');
    // The salt is new at each call, so setting the same password twice gives different hashes.
    // RAND_bytes reports success with 1.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), 16) != 1)
        throw HttpError(500, "no random source");
    // Only a number sets the rounds. A text such as "1000" is still answered as given by the lock
    // route, while the hash is made with 60000 rounds; lockHash raises 0 or less to 1.
    const int count = iterations.isDouble() ? iterations.toInt() : 60000;
    const QByteArray hash = lockHash(password, salt, count);
    const QJsonValue checkAnswer = body.value(QStringLiteral("check_answer"));
    // OR REPLACE swaps the whole row, so an earlier check answer is gone unless it is sent again.
    // The row is written for business 1.
    call.ctx.db().exec("INSERT OR REPLACE INTO sell_return_locks (business_id, password, salt, hash, required_json, iterations_json, "
                       "check_answer_json) VALUES (1, ?, ?, ?, ?, ?, ?)",
                       {password, salt.toBase64().toStdString(), hash.toBase64().toStdString(),
                        body.value(QStringLiteral("bare")).toBool() ? std::string() : encoded(required),
                        encoded(iterations.isUndefined() ? QJsonValue() : iterations),
                        checkAnswer.isUndefined() ? sqlNull() : SqlValue(encoded(checkAnswer))});
    call.json(200, QJsonObject{{QStringLiteral("success"), true}});
}

} // namespace

void declareSellReturns(Resource& r)
{
    // The tables must exist before the first request, since the handlers do not create them.
    r.onStart([](SandboxContext& ctx) { ctx.db().transaction([](SQLite::Database& db) { db.exec(kReturnSchema); }); });
    r.get("/list-sell-return", Access::User, listReturns);
    r.get(R"(/sell-return/(\d+))", Access::User, showReturn);
    r.post("/sell-return", Access::User, createSellReturn);
    r.get("/sell-return-lock", Access::User, lockData);
    r.post("/sell-return-check", Access::User, checkPassword);
    r.post("/__sandbox/sell-return-lock", Access::Public, setLock);
    // Clears the table for every business and answers success even when no lock was set.
    r.del("/__sandbox/sell-return-lock", Access::Public, [](Call& call) {
        call.ctx.db().exec("DELETE FROM sell_return_locks");
        call.json(200, QJsonObject{{QStringLiteral("success"), true}});
    });
}

} // namespace sandbox
