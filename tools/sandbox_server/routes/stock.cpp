// Stock adjustments and stock transfers: "/stock-adjustments" and
// "/stock-transfers" (lists by pages, create, details, update, delete).
// Each record is applied to the stock of its locations as the business server
// does: an adjustment takes its quantities out of its location (a delete puts
// them back); a transfer takes them out of the sending location and, once
// completed, into the receiving one (an update or a delete reverses the old
// effect first).

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/products.h"
#include "sandbox_server/routes/route_values.h"

#include <QDateTime>
#include <QJsonArray>

#include <cmath>

namespace sandbox {

namespace {

// Runs at server start and again at the head of each handler here, so it must stay harmless when
// repeated: the tables and the index are created only if absent, and the demo records go in only
// while stock_adjustments holds no row.
void ensureStockTables(SandboxDatabase& db)
{
    // ref_no may be null because a new record is inserted first and gets its number from its own
    // id just after. final_total is stored, not summed from the lines at reading time, so whoever
    // writes the lines must write it too.
    db.exec(R"SQL(
CREATE TABLE IF NOT EXISTS stock_adjustments (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, location_id INTEGER NOT NULL, ref_no TEXT,
  transaction_date TEXT NOT NULL, adjustment_type TEXT NOT NULL, final_total REAL NOT NULL,
  total_amount_recovered REAL NOT NULL DEFAULT 0, additional_notes TEXT, created_by INTEGER, created_at TEXT, updated_at TEXT)
)SQL");
    // No foreign key ties the lines to their adjustment, so nothing removes them along with it: an
    // update or a delete has to clear them itself, and only after it has used them to reverse the
    // stock.
    db.exec(R"SQL(
CREATE TABLE IF NOT EXISTS stock_adjustment_lines (
  id INTEGER PRIMARY KEY AUTOINCREMENT, adjustment_id INTEGER NOT NULL, product_id INTEGER NOT NULL,
  variation_id INTEGER NOT NULL, quantity REAL NOT NULL, unit_price REAL NOT NULL)
)SQL");
    // The stock report sums each variation's adjustments.
    db.exec("CREATE INDEX IF NOT EXISTS stock_adjustment_lines_variation ON stock_adjustment_lines (variation_id)");
    // location_id is the sending side and transfer_location_id the receiving one. The status kept
    // here later decides how much stock must be reversed, so a change of status has to go through
    // the same reversal as a change of lines.
    db.exec(R"SQL(
CREATE TABLE IF NOT EXISTS stock_transfers (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, location_id INTEGER NOT NULL,
  transfer_location_id INTEGER NOT NULL, status TEXT NOT NULL, ref_no TEXT, transaction_date TEXT NOT NULL,
  shipping_charges REAL NOT NULL DEFAULT 0, final_total REAL NOT NULL, additional_notes TEXT, created_by INTEGER,
  created_at TEXT, updated_at TEXT)
)SQL");
    // Same shape as the adjustment lines, with the same duty: the rows outlive their transfer
    // unless they are deleted explicitly.
    db.exec(R"SQL(
CREATE TABLE IF NOT EXISTS stock_transfer_lines (
  id INTEGER PRIMARY KEY AUTOINCREMENT, transfer_id INTEGER NOT NULL, product_id INTEGER NOT NULL,
  variation_id INTEGER NOT NULL, quantity REAL NOT NULL, unit_price REAL NOT NULL)
)SQL");
    if (db.row("SELECT 1 FROM stock_adjustments LIMIT 1"))
        return;
    // Seeded records at both locations, already counted in the seeded stock.
    const QDateTime now = QDateTime::currentDateTime();
    // Builds a local time a quarter past the given hour, counted back from today: at(1, 14) is
    // yesterday at 14:15:00. The demo records are therefore recent on the day they are seeded and
    // keep those dates from then on.
    auto at = [&now](int days, int hour) {
        return QDateTime(now.date().addDays(-days), QTime(hour, 15)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    };
    // The creation stamps are fixed and already carry the "T" that isoOf() would put in, so
    // isoOf() leaves them as they are.
    const std::string stamp = "2024-01-01T08:00:00.000000Z";
    // The ids are written out because the lines below refer to them. Each total must equal
    // quantity times price of its line: 2 x 12.0 = 24.0, 5 x 0.6 = 3.0, 2 x 8.0 = 16.0. The bound
    // values are three per row: transaction date, created, updated.
    db.exec("INSERT INTO stock_adjustments (id, business_id, location_id, ref_no, transaction_date, adjustment_type, final_total, "
            "total_amount_recovered, additional_notes, created_by, created_at, updated_at) VALUES "
            "(1, 1, 1, 'SA2024/0001', ?, 'normal', 24.0, 0, 'Damaged in storage', 1, ?, ?), "
            "(2, 1, 2, 'SA2024/0002', ?, 'abnormal', 3.0, 1.5, 'Expired', 1, ?, ?), "
            "(3, 1, 1, 'SA2024/0003', ?, 'normal', 16.0, 0, NULL, 1, ?, ?)",
            {at(0, 9), stamp, stamp, at(1, 14), stamp, stamp, at(12, 11), stamp, stamp});
    // These rows go straight into the table without applyAdjustment(), which would take the
    // quantities out of the stock a second time.
    db.exec("INSERT INTO stock_adjustment_lines (adjustment_id, product_id, variation_id, quantity, unit_price) VALUES "
            "(1, 1, 1, 2, 12.0), (2, 3, 5, 5, 0.6), (3, 2, 2, 2, 8.0)");
    // A transfer's total includes its shipping: 5 x 12.0 + 5.0 = 65.0 for the first and 10 x 0.6 +
    // 0 = 6.0 for the second. The first counts as arrived, since "final" is treated like
    // "completed"; the second is pending, so only its sending location is affected.
    db.exec("INSERT INTO stock_transfers (id, business_id, location_id, transfer_location_id, status, ref_no, transaction_date, "
            "shipping_charges, final_total, additional_notes, created_by, created_at, updated_at) VALUES "
            "(1, 1, 1, 2, 'final', 'ST2024/0001', ?, 5.0, 65.0, 'Weekly restock', 1, ?, ?), "
            "(2, 1, 2, 1, 'pending', 'ST2024/0002', ?, 0, 6.0, NULL, 1, ?, ?)",
            {at(0, 10), stamp, stamp, at(3, 16), stamp, stamp});
    // As with the adjustments, applyTransfer() is not called for these lines. A later update or
    // delete of a demo transfer does reverse them, which is why the seeded stock must already
    // contain their effect.
    db.exec("INSERT INTO stock_transfer_lines (transfer_id, product_id, variation_id, quantity, unit_price) VALUES "
            "(1, 1, 1, 5, 12.0), (2, 3, 5, 10, 0.6)");
}

// Turns "2024-05-01 09:15:00" into "2024-05-01T09:15:00" with no zone added. A null value comes
// out as an empty string, not as null.
QString isoOf(const QJsonValue& sqlDate) { return sqlDate.toString().replace(QLatin1Char(' '), QLatin1Char('T')); }
// A number or its text; 0 for anything else and for text that is no number.
double lenientNumberOf(const QJsonValue& v) { return v.isString() ? v.toString().toDouble() : v.toDouble(); }

// Looks the name up by id alone, without checking the business; an unknown id gives an empty name
// instead of an error, so a record still shows when its location row is gone.
QString locationName(SandboxDatabase& db, long long id)
{
    const auto row = db.row("SELECT name FROM business_locations WHERE id = ?", {id});
    return row ? row->value(QStringLiteral("name")).toString() : QString();
}

// Reads a location id sent as a number or as text and makes sure it belongs to the caller's
// business. Both failures are reported under `key`, so the same helper serves the sending and the
// receiving field of a transfer.
long long requiredLocation(Call& call, const QJsonObject& body, const char* key)
{
    // Missing, null, boolean and empty text all count as not given. A number passes this test even
    // when it is 0 and is then judged by the lookup below.
    const QJsonValue v = body.value(QLatin1String(key));
    if (!v.isDouble() && !(v.isString() && !v.toString().isEmpty()))
        throw HttpError::validation(key, "The location field is required.");
    // Text that is no whole number becomes 0 here and is looked up like any other id.
    const long long id = v.isString() ? v.toString().toLongLong() : intOf(v);
    // The business is part of the condition, so a location of another business is refused with the
    // same message as one that does not exist.
    if (!call.ctx.db().row("SELECT 1 FROM business_locations WHERE id = ? AND business_id = ?", {id, call.me().businessId}))
        throw HttpError::validation(key, "The selected location is invalid.");
    return id;
}

// Accepts one exact format and hands the text back unchanged for storage. The lists depend on
// this: they sort transaction_date as text, and text order equals time order only while each value
// has the same fixed-width form.
std::string requiredDate(const QJsonObject& body)
{
    // A missing value or one that is not text becomes an empty string, which the format check
    // below refuses, so no separate test for presence is needed.
    const QString text = body.value(QStringLiteral("transaction_date")).toString();
    if (!QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
        throw HttpError::validation("transaction_date", "The transaction date does not match the format Y-m-d H:i:s.");
    return text.toStdString();
}

// One validated product line of a request, shared by adjustments and transfers. Values of this
// type come from requiredLines(), so the quantity is above 0 and the variation belongs to the
// product.
struct Line {
    long long productId;
    long long variationId;
    double quantity;
    double unitPrice;
};

// Checks the whole product list before either writer opens its transaction; one bad item refuses
// the request, so no part of it is saved. The order of the items is kept and repeated variations
// stay separate lines.
std::vector<Line> requiredLines(SandboxDatabase& db, const QJsonObject& body)
{
    const QJsonValue v = body.value(QStringLiteral("products"));
    if (!v.isArray() || v.toArray().isEmpty())
        throw HttpError::validation("products", "At least one product is required.");
    std::vector<Line> lines;
    for (const QJsonValue& item : v.toArray()) {
        // An item that is no object turns into an empty one, whose quantity then reads as 0, so it
        // fails the check below without a test of its own.
        const QJsonObject o = item.toObject();
        Line l{intOf(o.value(QStringLiteral("product_id"))), intOf(o.value(QStringLiteral("variation_id"))),
               lenientNumberOf(o.value(QStringLiteral("quantity"))), lenientNumberOf(o.value(QStringLiteral("unit_price")))};
        // Written as !(quantity > 0) instead of quantity <= 0 so that a NaN, which compares false
        // with everything, is refused too. The lookup takes both ids together: a real variation
        // paired with the wrong product is refused as well.
        if (!(l.quantity > 0) || !db.row("SELECT 1 FROM variations WHERE id = ? AND product_id = ?", {l.variationId, l.productId}))
            throw HttpError::validation("products", "Each product needs a known variation and a quantity above 0.");
        lines.push_back(l);
    }
    return lines;
}

// Gives the text to bind, or SQL NULL when the field is missing, empty or not a string. Both
// updates bind the notes this way, so a request that leaves additional_notes out clears the stored
// notes.
SqlValue optionalText(const QJsonObject& body, const char* key)
{
    const QJsonValue v = body.value(QLatin1String(key));
    if (v.isString() && !v.toString().isEmpty())
        return v.toString().toStdString();
    return sqlNull();
}

// Cuts one page out of a list that is already complete and sorted, and wraps it with links and
// page counts. The caller therefore builds the JSON of all records first, whatever page is asked
// for.
QJsonObject paged(Call& call, const QJsonArray& all, const std::string& path)
{
    // The floor of 1 keeps the division below from dividing by zero, and the same floor on the
    // page keeps the first index from going negative.
    const long long perPage = std::max(1LL, call.intParam("per_page", 100));
    const long long page = std::max(1LL, call.intParam("page", 1));
    const long long total = all.size();
    // Rounds up: 205 records at 100 a page give (205 + 99) / 100 = 3 pages. An empty list gives 99
    // / 100 = 0, which is raised to 1 so that the "last" link still names a page.
    const long long last = std::max(1LL, (total + perPage - 1) / perPage);
    QJsonArray data;
    // Page 3 of 205 records at 100 a page runs from index 200 up to, not including, min(205, 300)
    // = 205. A page past the end starts at or above the total, so the loop does not run and the
    // page is empty, not an error.
    for (long long i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i)
        data.append(all[int(i)]);
    const QString base = QString::fromStdString(call.ctx.baseUrl() + path);
    return QJsonObject{
        {QStringLiteral("data"), data},
        {QStringLiteral("links"), QJsonObject{{QStringLiteral("first"), base + QStringLiteral("?page=1")},
                                              {QStringLiteral("last"), base + QStringLiteral("?page=%1").arg(last)},
                                              {QStringLiteral("prev"), page > 1 ? QJsonValue(base + QStringLiteral("?page=%1").arg(page - 1)) : QJsonValue()},
                                              {QStringLiteral("next"), page < last ? QJsonValue(base + QStringLiteral("?page=%1").arg(page + 1)) : QJsonValue()}}},
        {QStringLiteral("meta"), QJsonObject{{QStringLiteral("current_page"), page},
                                             {QStringLiteral("last_page"), last},
                                             {QStringLiteral("per_page"), perPage},
                                             {QStringLiteral("total"), total}}}};
}

// --- adjustments ------------------------------------------------------------

QJsonObject adjustmentJson(SandboxDatabase& db, const QJsonObject& row)
{
    const long long id = intOf(row.value(QStringLiteral("id")));
    QJsonArray lines;
    // Ordered by line id, which keeps the order in which the products were sent. The joins are
    // inner ones, so a line appears only while its product and its variation both exist;
    // finalTotal comes from the record and does not depend on that.
    for (const QJsonValue& v : db.rows("SELECT l.*, p.name AS product_name, va.name AS variation_name, va.sub_sku FROM "
                                       "stock_adjustment_lines l JOIN products p ON p.id = l.product_id JOIN variations va "
                                       "ON va.id = l.variation_id WHERE l.adjustment_id = ? ORDER BY l.id",
                                       {id})) {
        const QJsonObject l = v.toObject();
        const double q = l.value(QStringLiteral("quantity")).toDouble(), p = l.value(QStringLiteral("unit_price")).toDouble();
        lines.append(QJsonObject{{QStringLiteral("id"), l.value(QStringLiteral("id"))},
                                 {QStringLiteral("productId"), l.value(QStringLiteral("product_id"))},
                                 {QStringLiteral("variationId"), l.value(QStringLiteral("variation_id"))},
                                 {QStringLiteral("productName"), l.value(QStringLiteral("product_name"))},
                                 {QStringLiteral("variationName"), l.value(QStringLiteral("variation_name"))},
                                 {QStringLiteral("subSku"), l.value(QStringLiteral("sub_sku"))},
                                 {QStringLiteral("quantity"), q},
                                 {QStringLiteral("unitPrice"), p},
                                 {QStringLiteral("total"), q * p},
                                 {QStringLiteral("lotNumber"), QJsonValue()}});
    }
    const QString type = row.value(QStringLiteral("adjustment_type")).toString();
    // The name is joined with a blank and trimmed, so a user without a last name shows as the
    // first name alone. When the user row is not found, addedBy is null and not an empty text.
    const auto user = db.row("SELECT first_name, last_name FROM users WHERE id = ?", {intOf(row.value(QStringLiteral("created_by")))});
    const long long locationId = intOf(row.value(QStringLiteral("location_id")));
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("transactionDate"), isoOf(row.value(QStringLiteral("transaction_date")))},
                       {QStringLiteral("refNo"), row.value(QStringLiteral("ref_no"))},
                       {QStringLiteral("locationId"), locationId},
                       {QStringLiteral("locationName"), locationName(db, locationId)},
                       {QStringLiteral("adjustmentType"), type},
                       {QStringLiteral("adjustmentTypeLabel"), type == QLatin1String("abnormal") ? QStringLiteral("Abnormal") : QStringLiteral("Normal")},
                       {QStringLiteral("finalTotal"), row.value(QStringLiteral("final_total")).toDouble()},
                       {QStringLiteral("totalAmountRecovered"), row.value(QStringLiteral("total_amount_recovered")).toDouble()},
                       {QStringLiteral("additionalNotes"), row.value(QStringLiteral("additional_notes"))},
                       {QStringLiteral("addedBy"), user ? QJsonValue((user->value(QStringLiteral("first_name")).toString() + QLatin1Char(' ')
                                                                     + user->value(QStringLiteral("last_name")).toString()).trimmed())
                                                        : QJsonValue()},
                       {QStringLiteral("createdAt"), isoOf(row.value(QStringLiteral("transaction_date")))},
                       {QStringLiteral("products"), lines}};
}

// Finds an adjustment only within the caller's business. An id of another business gives no row,
// and the handlers answer 404 just as for an id that does not exist.
std::optional<QJsonObject> adjustmentRow(Call& call, long long id)
{
    return call.ctx.db().row("SELECT * FROM stock_adjustments WHERE id = ? AND business_id = ?", {id, call.me().businessId});
}

// Books the stored lines of an adjustment into the stock: sign 1 takes them out, -1 puts them
// back. For a line of 2 the change is -1 x 2 = -2 and then -(-1) x 2 = +2. It reads the lines from
// the table, so they must be inserted before sign 1 and must still be there for sign -1.
void applyAdjustment(SandboxDatabase& db, long long adjustmentId, long long locationId, double sign)
{
    for (const QJsonValue& v : db.rows("SELECT * FROM stock_adjustment_lines WHERE adjustment_id = ?", {adjustmentId})) {
        const QJsonObject l = v.toObject();
        addVariationStock(db, intOf(l.value(QStringLiteral("product_id"))), intOf(l.value(QStringLiteral("variation_id"))), locationId,
                          -sign * l.value(QStringLiteral("quantity")).toDouble(), StockStamp::unchanged);
    }
}

// Newest first, with the id as a tie-breaker: without it, records of the same second could change
// places between two requests and show twice or not at all across pages.
void listAdjustments(Call& call)
{
    call.requirePermission("purchase.view");
    ensureStockTables(call.ctx.db());
    QJsonArray all;
    for (const QJsonValue& v : call.ctx.db().rows(
             "SELECT * FROM stock_adjustments WHERE business_id = ? ORDER BY transaction_date DESC, id DESC", {call.me().businessId}))
        all.append(adjustmentJson(call.ctx.db(), v.toObject()));
    call.json(200, paged(call, all, "/stock-adjustments"));
}

void showAdjustment(Call& call)
{
    call.requirePermission("purchase.view");
    ensureStockTables(call.ctx.db());
    const auto row = adjustmentRow(call, call.pathId(1));
    if (!row)
        throw HttpError(404, "Stock adjustment not found.");
    call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), adjustmentJson(call.ctx.db(), *row)}});
}

// Saves a new adjustment when `existing` is empty, otherwise rewrites that one. The caller must
// have checked the permission and that the record exists in the caller's business, because the old
// row is used below without a test.
void writeAdjustment(Call& call, std::optional<long long> existing)
{
    SandboxDatabase& db = call.ctx.db();
    const QJsonObject body = call.input();
    const long long location = requiredLocation(call, body, "location_id");
    const std::string date = requiredDate(body);
    const QString type = body.value(QStringLiteral("adjustment_type")).toString();
    if (type != QLatin1String("normal") && type != QLatin1String("abnormal"))
        throw HttpError::validation("adjustment_type", "The adjustment type must be normal or abnormal.");
    // The total is worked out from the checked lines and not taken from the request, so it agrees
    // with what is stored. The recovered amount is kept beside it and is not subtracted.
    const std::vector<Line> lines = requiredLines(db, body);
    double total = 0;
    for (const Line& l : lines)
        total += l.quantity * l.unitPrice;
    const double recovered = lenientNumberOf(body.value(QStringLiteral("total_amount_recovered")));
    // The stock changes, the record and its lines go through one transaction, because a reversal
    // without the new booking, or the other way round, would leave the stock out of step with the
    // records.
    const long long id = db.transaction([&](SQLite::Database&) {
        long long adjustmentId = 0;
        if (existing) {
            // The old row supplies the old location: the quantities must return to where they were
            // taken from, even if the request moves the adjustment elsewhere. For this the row has
            // to be read before the UPDATE overwrites it.
            const auto old = adjustmentRow(call, *existing);
            applyAdjustment(db, *existing, intOf(old->value(QStringLiteral("location_id"))), -1);
            // Only after the reversal, which still needed these lines. Deleting them also lets the
            // common code below insert the new set in the same way for a new and a changed
            // adjustment.
            db.exec("DELETE FROM stock_adjustment_lines WHERE adjustment_id = ?", {*existing});
            // ref_no, created_by and created_at are left out on purpose of the statement: an
            // edited adjustment keeps its number and its author.
            db.exec("UPDATE stock_adjustments SET location_id = ?, transaction_date = ?, adjustment_type = ?, final_total = ?, "
                    "total_amount_recovered = ?, additional_notes = ?, updated_at = ? WHERE id = ?",
                    {location, date, type.toStdString(), total, recovered, optionalText(body, "additional_notes"), nowLocalText(), *existing});
            adjustmentId = *existing;
        } else {
            adjustmentId = db.insert("INSERT INTO stock_adjustments (business_id, location_id, transaction_date, adjustment_type, "
                                     "final_total, total_amount_recovered, additional_notes, created_by, created_at, updated_at) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                     {call.me().businessId, location, date, type.toStdString(), total, recovered,
                                      optionalText(body, "additional_notes"), call.me().id, nowLocalText(), nowLocalText()});
            // The number needs the id, which exists only after the insert. Id 7 saved in 2024
            // becomes "SA2024/0007"; the padding is a minimum, so id 12345 gives "SA2024/12345".
            // The year is that of today, not of the transaction date.
            db.exec("UPDATE stock_adjustments SET ref_no = ? WHERE id = ?",
                    {QStringLiteral("SA%1/%2").arg(QDate::currentDate().year()).arg(adjustmentId, 4, 10, QLatin1Char('0')).toStdString(),
                     adjustmentId});
        }
        for (const Line& l : lines)
            db.insert("INSERT INTO stock_adjustment_lines (adjustment_id, product_id, variation_id, quantity, unit_price) "
                      "VALUES (?, ?, ?, ?, ?)",
                      {adjustmentId, l.productId, l.variationId, l.quantity, l.unitPrice});
        // Comes after the line inserts, since it reads the lines back from the table, and uses the
        // new location.
        applyAdjustment(db, adjustmentId, location, 1);
        return adjustmentId;
    });
    // The row is read again after the save, so the answer carries the stored values, among them
    // the ref_no set in a second step.
    call.json(existing ? 200 : 201, QJsonObject{{QStringLiteral("success"), true},
                                                {QStringLiteral("msg"), QStringLiteral("Stock adjustment saved")},
                                                {QStringLiteral("data"), adjustmentJson(db, *adjustmentRow(call, id))}});
}

void createAdjustment(Call& call)
{
    call.requirePermission("purchase.create");
    ensureStockTables(call.ctx.db());
    writeAdjustment(call, std::nullopt);
}

// The existence check comes before writeAdjustment(), which relies on it: it reads the old row
// without testing that there is one.
void updateAdjustment(Call& call)
{
    call.requirePermission("purchase.update");
    ensureStockTables(call.ctx.db());
    const long long id = call.pathId(1);
    if (!adjustmentRow(call, id))
        throw HttpError(404, "Stock adjustment not found.");
    writeAdjustment(call, id);
}

void deleteAdjustment(Call& call)
{
    call.requirePermission("purchase.delete");
    ensureStockTables(call.ctx.db());
    const long long id = call.pathId(1);
    const auto row = adjustmentRow(call, id);
    if (!row)
        throw HttpError(404, "Stock adjustment not found.");
    SandboxDatabase& db = call.ctx.db();
    db.transaction([&](SQLite::Database&) {
        // Must run before the lines are deleted; with no lines left it would change nothing, and
        // the quantities would stay out of the stock for good.
        applyAdjustment(db, id, intOf(row->value(QStringLiteral("location_id"))), -1);
        db.exec("DELETE FROM stock_adjustment_lines WHERE adjustment_id = ?", {id});
        db.exec("DELETE FROM stock_adjustments WHERE id = ?", {id});
    });
    call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("msg"), QStringLiteral("Stock adjustment deleted")}});
}

// --- transfers --------------------------------------------------------------

bool completed(const QString& status) { return status == QLatin1String("completed") || status == QLatin1String("final"); }

// The counterpart of adjustmentRow(), limited to the caller's business in the same way.
// applyTransfer() and transferJson() both expect a full row as it gives.
std::optional<QJsonObject> transferRow(Call& call, long long id)
{
    return call.ctx.db().row("SELECT * FROM stock_transfers WHERE id = ? AND business_id = ?", {id, call.me().businessId});
}

// Books a transfer's stored lines: with sign 1, a line of 5 from location 1 to 2 gives -5 at 1
// and, if the status counts as arrived, +5 at 2; sign -1 gives the exact opposite. Locations and
// status come from the row passed in, so a reversal needs the row as it was when booked and a
// booking needs the new one.
void applyTransfer(SandboxDatabase& db, const QJsonObject& transfer, double sign)
{
    const long long id = intOf(transfer.value(QStringLiteral("id")));
    const long long from = intOf(transfer.value(QStringLiteral("location_id")));
    const long long to = intOf(transfer.value(QStringLiteral("transfer_location_id")));
    const bool arrived = completed(transfer.value(QStringLiteral("status")).toString());
    for (const QJsonValue& v : db.rows("SELECT * FROM stock_transfer_lines WHERE transfer_id = ?", {id})) {
        const QJsonObject l = v.toObject();
        const long long product = intOf(l.value(QStringLiteral("product_id"))), variation = intOf(l.value(QStringLiteral("variation_id")));
        const double q = l.value(QStringLiteral("quantity")).toDouble();
        addVariationStock(db, product, variation, from, -sign * q, StockStamp::unchanged);
        // A pending or in-transit transfer has left the sender but reached nobody, so its quantity
        // is in neither location's stock until the status changes.
        if (arrived)
            addVariationStock(db, product, variation, to, sign * q, StockStamp::unchanged);
    }
}

// Turns a stock_transfers row into the answer's JSON, shaped like a sale, with fixed values for
// type and paymentStatus and null for what the tables do not hold.
QJsonObject transferJson(SandboxDatabase& db, const QJsonObject& row)
{
    const long long id = intOf(row.value(QStringLiteral("id")));
    const long long from = intOf(row.value(QStringLiteral("location_id")));
    const long long to = intOf(row.value(QStringLiteral("transfer_location_id")));
    QJsonArray lines;
    // Sums the lines without shipping, while finalTotal comes from the record and includes it: the
    // first demo transfer shows 60 before and 65 in the end. The tables keep no tax, so the price
    // with tax equals the plain one.
    double before = 0;
    for (const QJsonValue& v : db.rows("SELECT l.*, p.name AS product_name, p.type AS product_type, p.sku, va.name AS variation_name, "
                                       "va.sub_sku, va.product_variation_id FROM stock_transfer_lines l JOIN products p ON "
                                       "p.id = l.product_id JOIN variations va ON va.id = l.variation_id WHERE l.transfer_id = ? ORDER BY l.id",
                                       {id})) {
        const QJsonObject l = v.toObject();
        const double q = l.value(QStringLiteral("quantity")).toDouble(), p = l.value(QStringLiteral("unit_price")).toDouble();
        before += q * p;
        lines.append(QJsonObject{
            {QStringLiteral("id"), l.value(QStringLiteral("id"))},
            {QStringLiteral("transactionId"), id},
            {QStringLiteral("productId"), l.value(QStringLiteral("product_id"))},
            {QStringLiteral("variationId"), l.value(QStringLiteral("variation_id"))},
            {QStringLiteral("quantity"), q},
            {QStringLiteral("unitPrice"), p},
            {QStringLiteral("unitPriceIncTax"), p},
            {QStringLiteral("sellLineNote"), QJsonValue()},
            {QStringLiteral("product"), QJsonObject{{QStringLiteral("id"), l.value(QStringLiteral("product_id"))},
                                                    {QStringLiteral("name"), l.value(QStringLiteral("product_name"))},
                                                    {QStringLiteral("type"), l.value(QStringLiteral("product_type"))},
                                                    {QStringLiteral("sku"), l.value(QStringLiteral("sku"))}}},
            {QStringLiteral("soldVariation"), QJsonObject{{QStringLiteral("id"), l.value(QStringLiteral("variation_id"))},
                                                          {QStringLiteral("name"), l.value(QStringLiteral("variation_name"))},
                                                          {QStringLiteral("subSku"), l.value(QStringLiteral("sub_sku"))},
                                                          {QStringLiteral("productId"), l.value(QStringLiteral("product_id"))},
                                                          {QStringLiteral("productVariationId"), l.value(QStringLiteral("product_variation_id"))}}}});
    }
    const QString date = isoOf(row.value(QStringLiteral("transaction_date")));
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("businessId"), row.value(QStringLiteral("business_id"))},
        {QStringLiteral("locationId"), from},
        {QStringLiteral("transferParentId"), QJsonValue()},
        {QStringLiteral("type"), QStringLiteral("sell_transfer")},
        {QStringLiteral("status"), row.value(QStringLiteral("status"))},
        {QStringLiteral("paymentStatus"), QStringLiteral("paid")},
        {QStringLiteral("refNo"), row.value(QStringLiteral("ref_no"))},
        {QStringLiteral("transactionDate"), date},
        {QStringLiteral("totalBeforeTax"), before},
        {QStringLiteral("shippingCharges"), row.value(QStringLiteral("shipping_charges")).toDouble()},
        {QStringLiteral("finalTotal"), row.value(QStringLiteral("final_total")).toDouble()},
        {QStringLiteral("additionalNotes"), row.value(QStringLiteral("additional_notes"))},
        {QStringLiteral("staffNote"), QJsonValue()},
        {QStringLiteral("createdBy"), row.value(QStringLiteral("created_by"))},
        {QStringLiteral("createdAt"), isoOf(row.value(QStringLiteral("created_at")))},
        {QStringLiteral("updatedAt"), isoOf(row.value(QStringLiteral("updated_at")))},
        {QStringLiteral("location"), QJsonObject{{QStringLiteral("id"), from}, {QStringLiteral("name"), locationName(db, from)}}},
        {QStringLiteral("transferLocation"), QJsonObject{{QStringLiteral("id"), to}, {QStringLiteral("name"), locationName(db, to)}}},
        {QStringLiteral("locationDetails"), QJsonValue()},
        {QStringLiteral("sellLines"), lines}};
}

void listTransfers(Call& call)
{
    call.requirePermission("purchase.view");
    ensureStockTables(call.ctx.db());
    // An absent term becomes an empty one, which the query lets through as "no filter". The term
    // is bound twice, once for that test and once for the LIKE, which finds it anywhere in the
    // reference number.
    const std::string term = call.param("search_term").value_or("");
    QJsonArray all;
    for (const QJsonValue& v : call.ctx.db().rows(
             "SELECT * FROM stock_transfers WHERE business_id = ? AND (? = '' OR ref_no LIKE '%' || ? || '%') "
             "ORDER BY transaction_date DESC, id DESC",
             {call.me().businessId, term, term}))
        all.append(transferJson(call.ctx.db(), v.toObject()));
    call.json(200, paged(call, all, "/stock-transfers"));
}

void showTransfer(Call& call)
{
    call.requirePermission("purchase.view");
    ensureStockTables(call.ctx.db());
    const auto row = transferRow(call, call.pathId(1));
    if (!row)
        throw HttpError(404, "Stock transfer not found.");
    call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), transferJson(call.ctx.db(), *row)}});
}

// Saves a new transfer or rewrites an existing one, like writeAdjustment(), with a check of the
// sender's stock added. For an update the caller must have made sure that the transfer exists, as
// its old row is used without a test.
void writeTransfer(Call& call, std::optional<long long> existing)
{
    SandboxDatabase& db = call.ctx.db();
    const QJsonObject body = call.input();
    const long long from = requiredLocation(call, body, "location_id");
    const long long to = requiredLocation(call, body, "transfer_location_id");
    // With equal locations a completed transfer would take out and put back the same quantity, and
    // a pending one would make stock vanish from a place it never left.
    if (from == to)
        throw HttpError::validation("transfer_location_id", "The sending and receiving locations must differ.");
    const std::string date = requiredDate(body);
    const QString status = body.value(QStringLiteral("status")).toString();
    if (status != QLatin1String("pending") && status != QLatin1String("in_transit") && !completed(status))
        throw HttpError::validation("status", "The selected status is invalid.");
    const std::vector<Line> lines = requiredLines(db, body);
    const double shipping = lenientNumberOf(body.value(QStringLiteral("shipping_charges")));
    // Starts from the shipping, so the stored total contains it: 5 units at 12.0 with 5.0 shipping
    // give 65.0.
    double total = shipping;
    for (const Line& l : lines)
        total += l.quantity * l.unitPrice;
    const long long id = db.transaction([&](SQLite::Database&) {
        // The old effect is undone before the stock check, so that a transfer does not compete
        // with itself. If 5 of 8 units were sent, the sender holds 3; after the reversal it holds
        // 8 again, and a change to 6 is accepted. The old row and lines must still be unchanged
        // here.
        if (existing)
            applyTransfer(db, *transferRow(call, *existing), -1);
        // The sending location must hold what leaves it.
        for (const Line& l : lines) {
            const auto stock = db.row("SELECT qty_available FROM variation_location_details WHERE variation_id = ? AND location_id = ?",
                                      {l.variationId, from});
            // A variation with no stock row at this location counts as 0 available, so any
            // quantity is refused.
            const double available = stock ? stock->value(QStringLiteral("qty_available")).toDouble() : 0;
            // The small margin absorbs rounding of doubles: 1.0 less 0.9 leaves
            // 0.09999999999999998, and sending the remaining 0.1 would otherwise be refused.
            if (l.quantity > available + 1e-9)
                throw HttpError::validation("products", "The quantity exceeds the stock at the sending location.");
        }
        long long transferId = 0;
        if (existing) {
            // The old lines go only now, after the reversal has read them; the new ones are
            // inserted below for both cases.
            db.exec("DELETE FROM stock_transfer_lines WHERE transfer_id = ?", {*existing});
            db.exec("UPDATE stock_transfers SET location_id = ?, transfer_location_id = ?, status = ?, transaction_date = ?, "
                    "shipping_charges = ?, final_total = ?, additional_notes = ?, updated_at = ? WHERE id = ?",
                    {from, to, status.toStdString(), date, shipping, total, optionalText(body, "additional_notes"), nowLocalText(), *existing});
            // Unlike the notes, the reference number changes only when the request brings a
            // non-empty text; otherwise the stored one stays.
            if (const SqlValue ref = optionalText(body, "ref_no"); !std::holds_alternative<std::monostate>(ref))
                db.exec("UPDATE stock_transfers SET ref_no = ? WHERE id = ?", {ref, *existing});
            transferId = *existing;
        } else {
            transferId = db.insert("INSERT INTO stock_transfers (business_id, location_id, transfer_location_id, status, transaction_date, "
                                   "shipping_charges, final_total, additional_notes, created_by, created_at, updated_at) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                   {call.me().businessId, from, to, status.toStdString(), date, shipping, total,
                                    optionalText(body, "additional_notes"), call.me().id, nowLocalText(), nowLocalText()});
            // As for adjustments, the number is made from the fresh id and today's year: id 12
            // saved in 2024 gives "ST2024/0012".
            db.exec("UPDATE stock_transfers SET ref_no = ? WHERE id = ?",
                    {QStringLiteral("ST%1/%2").arg(QDate::currentDate().year()).arg(transferId, 4, 10, QLatin1Char('0')).toStdString(),
                     transferId});
        }
        for (const Line& l : lines)
            db.insert("INSERT INTO stock_transfer_lines (transfer_id, product_id, variation_id, quantity, unit_price) VALUES (?, ?, ?, ?, ?)",
                      {transferId, l.productId, l.variationId, l.quantity, l.unitPrice});
        // The row is read again because the booking must follow the status and the locations just
        // written, and it stands after the inserts because the quantities come from the stored
        // lines.
        applyTransfer(db, *transferRow(call, transferId), 1);
        return transferId;
    });
    call.json(existing ? 200 : 201, QJsonObject{{QStringLiteral("success"), true},
                                                {QStringLiteral("msg"), QStringLiteral("Stock transfer saved")},
                                                {QStringLiteral("data"), transferJson(db, *transferRow(call, id))}});
}

void createTransfer(Call& call)
{
    call.requirePermission("purchase.create");
    ensureStockTables(call.ctx.db());
    writeTransfer(call, std::nullopt);
}

// Answers 404 before the body is looked at, and gives writeTransfer() the existing record it
// depends on.
void updateTransfer(Call& call)
{
    call.requirePermission("purchase.update");
    ensureStockTables(call.ctx.db());
    const long long id = call.pathId(1);
    if (!transferRow(call, id))
        throw HttpError(404, "Stock transfer not found.");
    writeTransfer(call, id);
}

void deleteTransfer(Call& call)
{
    call.requirePermission("purchase.delete");
    ensureStockTables(call.ctx.db());
    const long long id = call.pathId(1);
    const auto row = transferRow(call, id);
    if (!row)
        throw HttpError(404, "Stock transfer not found.");
    SandboxDatabase& db = call.ctx.db();
    db.transaction([&](SQLite::Database&) {
        // Uses the row read above, whose status tells whether the receiving location has to give
        // the quantity back as well. It must precede the deletes, since it takes the quantities
        // from the lines.
        applyTransfer(db, *row, -1);
        db.exec("DELETE FROM stock_transfer_lines WHERE transfer_id = ?", {id});
        db.exec("DELETE FROM stock_transfers WHERE id = ?", {id});
    });
    // The business server answers a transfer's deletion without a body.
    call.res.status = 204;
}

} // namespace

// The only function here visible outside; the handlers stay in the unnamed namespace and are
// reached through these routes. The routes ask for Access::User, and each handler then checks its
// own purchase permission.
void declareStock(Resource& r)
{
    // Creates the tables at start, so code that reads them before the first stock request, such as
    // a report over the adjustment lines, finds them there.
    r.onStart([](SandboxContext& ctx) { ensureStockTables(ctx.db()); });
    r.get("/stock-adjustments", Access::User, listAdjustments);
    r.post("/stock-adjustments", Access::User, createAdjustment);
    // The group in the pattern is the id that the handlers fetch with pathId(1), and it admits
    // digits only. A further group placed before it would shift that number.
    r.get(R"(/stock-adjustments/(\d+))", Access::User, showAdjustment);
    r.put(R"(/stock-adjustments/(\d+))", Access::User, updateAdjustment);
    r.del(R"(/stock-adjustments/(\d+))", Access::User, deleteAdjustment);
    r.get("/stock-transfers", Access::User, listTransfers);
    r.post("/stock-transfers", Access::User, createTransfer);
    r.get(R"(/stock-transfers/(\d+))", Access::User, showTransfer);
    r.put(R"(/stock-transfers/(\d+))", Access::User, updateTransfer);
    r.del(R"(/stock-transfers/(\d+))", Access::User, deleteTransfer);
}

} // namespace sandbox
