/*
 * Adds up one business's sales, purchases, expenses, adjustments, transfers and stock over a range
 * of days, straight from the SQLite tables. requestedRange turns a request into a FigureRange, and
 * businessFigures runs one group of queries per kind of record with it. The small clause builders
 * return SQL text and append its values to a shared argument list, so the text must be joined in
 * the same order in which the builders were called. Nothing is written or cached: each call reads
 * the tables as they are at that moment.
 */
#include "sandbox_server/routes/business_figures.h"

#include "sandbox_server/routes/module_lists.h"
#include "sandbox_server/routes/presenters.h"

#include <QJsonObject>

namespace sandbox {

namespace {

// Some resources make their tables at first use; a table not made yet holds nothing.
bool tableThere(SandboxDatabase& db, const char* name)
{
    // A query that names a missing table fails in SQLite, so the optional tables are tested first
    // and their figures otherwise stay at 0.
    return db.row("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {std::string(name)}).has_value();
}

// The query must name its result "s". Under another name the lookup finds nothing and the sum
// silently reads as 0.
double sumOf(SandboxDatabase& db, const std::string& sql, const SqlArgs& args)
{
    const auto row = db.row(sql, args);
    return row ? row->value(QStringLiteral("s")).toDouble() : 0;
}

// Gives "2024-03-05", the form SQLite's date() returns, so that comparing the texts also compares
// the days.
std::string day(const QDate& d)
{
    return d.toString(Qt::ISODate).toStdString();
}

// " AND date(<column>) BETWEEN ? AND ?" with the range's days bound.
std::string daysClause(const FigureRange& range, const std::string& column, SqlArgs& args)
{
    // The first day goes in before the last, as BETWEEN expects. date() drops the time, so a
    // document from 23:59 on the last day still counts.
    args.push_back(day(range.from));
    args.push_back(day(range.to));
    return " AND date(" + column + ") BETWEEN ? AND ?";
}

// The rows of a table of documents that fall in the range: "<alias>business_id = ?",
// the days of "<alias>transaction_date" and the location "<alias>location_id".
std::string rangeWhere(const FigureRange& range, const std::string& alias, SqlArgs& args)
{
    // The values go in as business, first day, last day, location, matching the question marks
    // from left to right. The alias brings its own dot: "pu." gives "pu.business_id = ?", and an
    // empty alias gives bare column names.
    args.push_back(range.businessId);
    std::string where = alias + "business_id = ?";
    where += daysClause(range, alias + "transaction_date", args);
    where += locationClause(range, (alias + "location_id").c_str(), args);
    return where;
}

// The discount of a document: a fixed amount, or a percentage of its total before tax.
const char* const kDiscountSql = "CASE WHEN discount_type = 'percentage' THEN total_before_tax * discount_amount / 100 "
                                 "ELSE discount_amount END";

} // namespace

// Without a location neither text nor argument is added, which keeps the two in step. The column
// name goes into the SQL as it is, so it must come from code and never from a request; only the id
// is bound.
std::string locationClause(const FigureRange& range, const char* column, SqlArgs& args)
{
    if (!range.locationId)
        return {};
    args.push_back(*range.locationId);
    return std::string(" AND ") + column + " = ?";
}

// Here the alias comes without its dot and must not be empty. The conditions added after
// rangeWhere hold constants only, so they need no further arguments.
std::string countedSalesWhere(const FigureRange& range, const char* alias, SqlArgs& args)
{
    const std::string a = std::string(alias) + ".";
    return rangeWhere(range, a, args) + " AND " + a + "type = 'sell' AND " + a + "status = 'final' AND " + a +
           "is_quotation = 0 AND " + a + "deleted_at IS NULL";
}

// The lambda hides the file's own day() inside this function. A missing "start_date", when
// required, reports "The start date field is required."
FigureRange requestedRange(const Call& call, const char* fromParam, const char* toParam, bool required)
{
    FigureRange range;
    range.businessId = call.me().businessId;
    const auto day = [&](const char* param) {
        const std::optional<QDate> date = dateParam(call, param);
        if (!date && required)
            throw HttpError::validation(param, "The " + QString::fromLatin1(param).replace(QLatin1Char('_'), QLatin1Char(' ')).toStdString() +
                                                   " field is required.");
        return date.value_or(QDate::currentDate());
    };
    range.from = day(fromParam);
    range.to = day(toParam);
    // Without the parameter locationId stays empty, which the clause builders take as all
    // locations.
    if (const auto location = idParam(call, "location_id"))
        range.locationId = checkedLocation(call, *location, "location_id");
    return range;
}

// Each block has its own argument list, because the values belong to exactly one query; reusing a
// list would shift the bindings of the next.
BusinessFigures businessFigures(SandboxDatabase& db, const FigureRange& range, StockValues stock)
{
    BusinessFigures f;
    {
        SqlArgs args;
        const std::string where = countedSalesWhere(range, "t", args);
        // The two-argument MAX works on one sale at a time: a sale of 50 with 60 paid owes 0, not
        // -10, so an overpaid sale does not hide what another still owes. Payments marked as
        // returns are not counted as paid.
        const auto row = db.row("SELECT COALESCE(SUM(final_total), 0) AS total, COALESCE(SUM(" + std::string(kDiscountSql) +
                                    "), 0) AS discount, COALESCE(SUM(shipping_charges), 0) AS shipping, "
                                    "COALESCE(SUM(MAX(final_total - COALESCE((SELECT SUM(amount) FROM transaction_payments p "
                                    "WHERE p.transaction_id = t.id AND p.is_return = 0), 0), 0)), 0) AS due FROM transactions t WHERE " +
                                    where,
                                args);
        // The row can be read unchecked, since an aggregate without GROUP BY gives one row even
        // when no sale matches.
        f.totalSell = row->value(QStringLiteral("total")).toDouble();
        f.sellDiscount = row->value(QStringLiteral("discount")).toDouble();
        f.sellShipping = row->value(QStringLiteral("shipping")).toDouble();
        f.sellDue = row->value(QStringLiteral("due")).toDouble();
        // The cost needs a query of its own: joined to the sale lines, a sale's total would be
        // added once per line. Of 5 sold and 2 returned at a purchase price of 3, the cost is 9.
        SqlArgs costArgs;
        const std::string costWhere = countedSalesWhere(range, "t", costArgs);
        f.costOfSales = sumOf(db,
                              "SELECT COALESCE(SUM((l.quantity - l.quantity_returned) * v.default_purchase_price), 0) AS s "
                              "FROM transaction_sell_lines l JOIN transactions t ON t.id = l.transaction_id "
                              "JOIN variations v ON v.id = l.variation_id WHERE " + costWhere,
                              costArgs);
    }
    {
        SqlArgs args;
        // A return counts on its own date, whenever the sale it belongs to was made.
        const std::string where = rangeWhere(range, "", args) + " AND type = 'sell_return' AND deleted_at IS NULL";
        f.totalSellReturn = sumOf(db, "SELECT COALESCE(SUM(final_total), 0) AS s FROM transactions WHERE " + where, args);
    }
    if (tableThere(db, "purchases")) {
        SqlArgs args;
        const std::string where = rangeWhere(range, "pu.", args);
        const auto row = db.row("SELECT COALESCE(SUM(final_total), 0) AS total, COALESCE(SUM(" + std::string(kDiscountSql) +
                                    "), 0) AS discount, COALESCE(SUM(shipping_charges), 0) AS shipping, "
                                    "COALESCE(SUM(MAX(final_total - COALESCE((SELECT SUM(amount) FROM purchase_payments p "
                                    "WHERE p.transaction_id = pu.id), 0), 0)), 0) AS due FROM purchases pu WHERE " + where,
                                args);
        f.totalPurchase = row->value(QStringLiteral("total")).toDouble();
        f.purchaseDiscount = row->value(QStringLiteral("discount")).toDouble();
        f.purchaseShipping = row->value(QStringLiteral("shipping")).toDouble();
        f.purchaseDue = row->value(QStringLiteral("due")).toDouble();
    }
    if (tableThere(db, "purchase_returns_booked")) {
        // The returns booked here, not the list's seeded rows.
        SqlArgs args;
        const std::string where = rangeWhere(range, "", args) +
                                  " AND type = 'purchase_return' AND id IN (SELECT return_row_id FROM purchase_returns_booked)";
        f.totalPurchaseReturn = sumOf(db, "SELECT COALESCE(SUM(final_total), 0) AS s FROM purchase_list_rows WHERE " + where, args);
    }
    if (tableThere(db, "expenses")) {
        SqlArgs args;
        const std::string where = rangeWhere(range, "", args);
        // Refunds are stored as positive amounts and subtracted here: an expense of 100 and a
        // refund of 30 give 70.
        f.totalExpense = sumOf(db,
                               "SELECT COALESCE(SUM(CASE WHEN type = 'expense_refund' THEN -final_total ELSE final_total END), 0) "
                               "AS s FROM expenses WHERE " + where,
                               args);
    }
    if (tableThere(db, "stock_adjustments")) {
        SqlArgs args;
        const std::string where = rangeWhere(range, "", args);
        // The CASE without ELSE gives NULL for the other type, which SUM skips; COALESCE then
        // turns a sum over no rows into 0.
        const auto row = db.row("SELECT COALESCE(SUM(final_total), 0) AS total, COALESCE(SUM(total_amount_recovered), 0) AS "
                                "recovered, COALESCE(SUM(CASE WHEN adjustment_type = 'normal' THEN final_total END), 0) AS normal, "
                                "COALESCE(SUM(CASE WHEN adjustment_type = 'abnormal' THEN final_total END), 0) AS abnormal "
                                "FROM stock_adjustments WHERE " + where,
                                args);
        f.totalAdjustment = row->value(QStringLiteral("total")).toDouble();
        f.totalRecovered = row->value(QStringLiteral("recovered")).toDouble();
        f.normalAdjustment = row->value(QStringLiteral("normal")).toDouble();
        f.abnormalAdjustment = row->value(QStringLiteral("abnormal")).toDouble();
    }
    if (tableThere(db, "stock_transfers")) {
        SqlArgs args;
        const std::string where = rangeWhere(range, "", args);
        f.transferShipping = sumOf(db, "SELECT COALESCE(SUM(shipping_charges), 0) AS s FROM stock_transfers WHERE " + where, args);
    }
    // Both stock values stay at 0 when skipped, so they cannot be told apart from an empty stock.
    if (stock == StockValues::skipped)
        return f;
    {
        // No day condition here: the closing value is the quantity held now, whatever range was
        // asked for.
        SqlArgs args{range.businessId};
        const std::string where = "p.business_id = ?" + locationClause(range, "d.location_id", args);
        f.closingStock = sumOf(db,
                               "SELECT COALESCE(SUM(d.qty_available * v.default_purchase_price), 0) AS s FROM "
                               "variation_location_details d JOIN variations v ON v.id = d.variation_id JOIN products p ON "
                               "p.id = d.product_id WHERE " + where,
                               args);
    }
    {
        // The stock before the range: each variation's quantity now, less what the range's
        // purchases brought, plus what its sales took, at its purchase price. The demo's
        // many seeded purchases were never all in its small stock: a variation had at
        // least nothing before them, never less. What was bought and sold is summed once
        // per variation and location and joined to the stock rows: summed for each stock
        // row apart, a catalogue of 100,000 products took the better part of a minute.
        SqlArgs args;
        // Without the purchases table a join that never matches stands in, so b.q exists as NULL
        // and the query below keeps one form. That branch adds no arguments.
        const std::string bought = tableThere(db, "purchases")
            ? "LEFT JOIN (SELECT l.variation_id, pu.location_id, SUM(l.quantity) AS q FROM purchase_lines l "
              "JOIN purchases pu ON pu.id = l.transaction_id WHERE " + rangeWhere(range, "pu.", args) +
              " GROUP BY l.variation_id, pu.location_id) b ON b.variation_id = d.variation_id AND b.location_id = d.location_id "
            : std::string("LEFT JOIN (SELECT NULL AS variation_id, NULL AS location_id, 0 AS q) b ON 0 ");
        const std::string sold = "LEFT JOIN (SELECT sl.variation_id, t.location_id, SUM(sl.quantity - sl.quantity_returned) AS q "
                                 "FROM transaction_sell_lines sl JOIN transactions t ON t.id = sl.transaction_id WHERE " +
                                 countedSalesWhere(range, "t", args) +
                                 " GROUP BY sl.variation_id, t.location_id) s ON s.variation_id = d.variation_id AND "
                                 "s.location_id = d.location_id ";
        // Added after both subqueries have put in theirs, because the final WHERE stands last in
        // the SQL.
        args.push_back(range.businessId);
        const std::string where = "p.business_id = ?" + locationClause(range, "d.location_id", args);
        // With 8 in stock, 10 bought and 4 sold, the opening quantity is 2; with 3 in stock it
        // would be -3 and counts as 0.
        f.openingStock = sumOf(db,
                               "SELECT COALESCE(SUM(MAX(d.qty_available - COALESCE(b.q, 0) + COALESCE(s.q, 0), 0) * "
                               "v.default_purchase_price), 0) AS s FROM variation_location_details d "
                               "JOIN variations v ON v.id = d.variation_id JOIN products p ON p.id = d.product_id " + bought + sold +
                                   "WHERE " + where,
                               args);
    }
    return f;
}

} // namespace sandbox
