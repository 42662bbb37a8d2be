// The described reports about stock (see routes/web_reports.cpp for the
// protocol): the stock report (a panel of the closing stock's value and a
// table per variation and location), the stock expiry report and the lot
// report, both over the purchased lines that carry an expiry date or a lot.

#include "sandbox_server/routes/module_lists.h"
#include "sandbox_server/routes/web_reports_kit.h"

#include <functional>

namespace sandbox {

namespace {

using namespace web_reports;

// ---- stock

const TableSpec kStockTable{
    "stock", "Stock", "/reports/stock-report/stock",
    {{"sku", "SKU"}, {"product", "Product"}, {"variation", "Variation"}, {"category", "Category"}, {"location", "Location"},
     {"unit_price", "Unit selling price", CellKind::Amount}, {"current_stock", "Current stock", CellKind::Quantity},
     {"value_purchase", "Current stock value (by purchase price)", CellKind::Amount},
     {"value_sale", "Current stock value (by sale price)", CellKind::Amount},
     {"potential_profit", "Potential profit", CellKind::Amount}, {"total_sold", "Total unit sold", CellKind::Quantity},
     {"total_adjusted", "Total unit adjusted", CellKind::Quantity}, {"action", "Action", CellKind::Action}},
    1, true};

// The query parameters that both the table and the value panel send. Their names are the ones
// stockFilter reads, so the panel totals the same rows the table lists. A filter added here has no
// effect until stockFilter reads it too.
QJsonArray stockParams()
{
    return QJsonArray{param("location_id", "location_id"), param("category_id", "category_id"), param("brand_id", "brand_id"),
                      param("only_in_stock", "only_in_stock", "checkbox")};
}

// Built anew for each call, because the location, category and brand choices are looked up through
// it. In the panel, "fill" ties a placeholder to a path in the answer of stockValue: [[purchase]]
// in a row takes closing.by_purchase. Renaming a key on one side means renaming it on the other.
QJsonObject stockDescription(Call& call)
{
    return QJsonObject{
        {"title", "Stock Report"},
        {"filters", QJsonArray{locationFilter(call), choiceFilter("category_id", "Category", categoryOptions(call)),
                               choiceFilter("brand_id", "Brand", brandOptions(call)),
                               checkboxFilter("only_in_stock", "Only products in stock", false)}},
        {"tables", QJsonArray{describeTable(kStockTable, stockParams())}},
        {"panels",
         QJsonArray{QJsonObject{
             {"type", "fill"},
             {"path", "/reports/stock-report/value"},
             {"params", stockParams()},
             {"fill", QJsonObject{{"purchase", "closing.by_purchase"}, {"sale", "closing.by_sale"}, {"profit", "closing.profit"},
                                  {"margin", "closing.margin"}}},
             {"sections", QJsonArray{QJsonObject{{"title", "Closing stock"},
                                                 {"rows", QJsonArray{QJsonArray{"Closing stock (by purchase price)", "[[purchase]]"},
                                                                     QJsonArray{"Closing stock (by sale price)", "[[sale]]"},
                                                                     QJsonArray{"Potential profit", "[[profit]]"},
                                                                     QJsonArray{"Profit margin", "[[margin]]"}}}}}}}}},
    };
}

// What the stock report's filters keep.
Where stockFilter(Call& call)
{
    // The business comes from the signed-in user and not from a parameter, so the filters that
    // follow can only narrow the rows within that business. me() throws a 401 when the call has no
    // user.
    Where where("p.business_id = ?", {call.me().businessId});
    where.id(call, "location_id", "d.location_id").id(call, "category_id", "p.category_id").id(call, "brand_id", "p.brand_id");
    // Only the exact text "1" switches this on. Without it, rows with zero or negative stock are
    // kept, and they count in the totals of stockValue as well.
    if (call.param("only_in_stock").value_or("0") == "1")
        where.also("d.qty_available > 0");
    return where;
}

// The text after FROM of the stock rows `where` keeps, joined to their
// variation, product, category and location.
std::string stockFrom(const Where& where)
{
    // The aliases d, v, p and l are what stockFilter's conditions and the callers' column lists
    // refer to, so they must change together. The condition comes last, which lets a caller append
    // ORDER BY, and the arguments must be taken from the same `where`. A product without a
    // category stays in through the LEFT JOIN.
    return "variation_location_details d JOIN variations v ON v.id = d.variation_id JOIN products p ON p.id = d.product_id "
           "LEFT JOIN categories cat ON cat.id = p.category_id LEFT JOIN business_locations l ON l.id = d.location_id "
           "WHERE v.deleted_at IS NULL AND " +
           where.sql();
}

// Every variation's stock at each location the filters keep, with what was sold
// and adjusted of it there.
QJsonArray stockLines(Call& call)
{
    SandboxDatabase& db = call.ctx.db();
    const Where where = stockFilter(call);
    // SQLite refuses a statement that names a missing table, so without stock_adjustments the
    // column becomes a plain 0. The subquery holds no placeholder, which is why where.args() alone
    // still matches the finished statement.
    const std::string adjusted = tableMade(db, "stock_adjustments")
                                     ? "COALESCE((SELECT SUM(al.quantity) FROM stock_adjustment_lines al JOIN stock_adjustments a ON "
                                       "a.id = al.adjustment_id WHERE al.variation_id = d.variation_id AND a.location_id = "
                                       "d.location_id), 0)"
                                     : "0";
    // Sold and adjusted amounts are subqueries rather than joins, since joining both kinds of line
    // would repeat the stock row and multiply its figures. Sold counts final sales net of returns,
    // leaving out quotations and deleted sales. With 10 in stock, bought at 4 and sold at 6, the
    // row shows 40 by purchase, 60 by sale and 20 potential profit.
    return db.rows("SELECT v.sub_sku AS sku, p.name AS product, CASE WHEN v.name = 'DUMMY' THEN '' ELSE v.name END AS variation, "
                   "COALESCE(cat.name, '') AS category, l.name AS location, v.sell_price_inc_tax AS unit_price, "
                   "d.qty_available AS current_stock, d.qty_available * v.default_purchase_price AS value_purchase, "
                   "d.qty_available * v.sell_price_inc_tax AS value_sale, "
                   "d.qty_available * (v.sell_price_inc_tax - v.default_purchase_price) AS potential_profit, "
                   "COALESCE((SELECT SUM(sl.quantity - sl.quantity_returned) FROM transaction_sell_lines sl JOIN transactions t ON "
                   "t.id = sl.transaction_id WHERE sl.variation_id = d.variation_id AND t.location_id = d.location_id AND "
                   "t.type = 'sell' AND t.status = 'final' AND t.is_quotation = 0 AND t.deleted_at IS NULL), 0) AS total_sold, " +
                       adjusted + " AS total_adjusted, '/products/' || p.id AS action FROM " + stockFrom(where) +
                       " ORDER BY p.name, v.id, d.location_id",
                   where.args());
}

void stockRows(Call& call)
{
    answerTable(call, kStockTable, stockLines(call));
}

void stockValue(Call& call)
{
    // Summed by the store: the value needs neither each line nor what was sold
    // of it, which over a large catalogue take seconds.
    const Where where = stockFilter(call);
    // An aggregate without GROUP BY gives one row even when no stock matches, which is why `sums`
    // is read without a test. TOTAL then gives 0.0, where SUM would give null.
    const auto sums = call.ctx.db().row("SELECT TOTAL(d.qty_available * v.default_purchase_price) AS purchase, "
                                        "TOTAL(d.qty_available * v.sell_price_inc_tax) AS sale FROM " + stockFrom(where),
                                        where.args());
    const double purchase = sums->value("purchase").toDouble();
    const double sale = sums->value("sale").toDouble();
    // The margin below is the profit's share of the sale value, not a markup on the purchase
    // value: purchase 40 and sale 60 give a profit of 20 and "33.33 %". A sale value of zero or
    // less has no meaningful share and shows "-", which also keeps the division away from zero.
    const double profit = sale - purchase;
    // A percentage, not money: sent as text so that it is shown as it stands.
    const QString margin = sale > 0 ? QString::number(profit / sale * 100, 'f', 2) + QStringLiteral(" %") : QStringLiteral("-");
    // These keys under "closing" are the paths that the panel's "fill" in stockDescription names.
    call.json(200, QJsonObject{{"closing", QJsonObject{{"by_purchase", purchase}, {"by_sale", sale}, {"profit", profit},
                                                       {"margin", margin}}}});
}

// ---- lots and expiry dates

// The purchased lines of the business that the filters keep and `narrow` narrows,
// each with what is left of it: the sandbox keeps stock per variation and
// location, not per lot, so a line counts at most the stock of its variation
// where it was bought.
QJsonArray lotLines(Call& call, const std::function<void(Where&)>& narrow)
{
    SandboxDatabase& db = call.ctx.db();
    // Without the table there are no purchases to report, so both lot reports come out empty
    // instead of failing on the query.
    if (!tableMade(db, "purchase_lines"))
        return {};
    Where where("pu.business_id = ?", {call.me().businessId});
    where.id(call, "location_id", "pu.location_id").id(call, "category_id", "p.category_id").id(call, "brand_id", "p.brand_id");
    // Called before sql() and args() are read, so that the caller's conditions and their arguments
    // both reach the statement. It is called right here and not kept, so a lambda may capture its
    // caller's locals by reference.
    narrow(where);
    // With two arguments, SQLite's MIN and MAX compare values within the row. A line of 10 with 4
    // in stock has 4 left, with 25 in stock it has 10, and with negative stock or no stock row it
    // has 0. days_left counts from the local date, so a line expiring the day after tomorrow gives
    // 2.
    return db.rows("SELECT p.name AS product, v.sub_sku AS sku, l.name AS location, pl.lot_number, pl.mfg_date, pl.exp_date, "
                   "pl.quantity AS purchased, MAX(0, MIN(pl.quantity, COALESCE(d.qty_available, 0))) AS stock_left, "
                   "CAST(julianday(pl.exp_date) - julianday(date('now', 'localtime')) AS INTEGER) AS days_left, "
                   "'/purchases/' || pu.id AS action FROM purchase_lines pl JOIN purchases pu ON pu.id = pl.transaction_id "
                   "JOIN products p ON p.id = pl.product_id JOIN variations v ON v.id = pl.variation_id "
                   "LEFT JOIN business_locations l ON l.id = pu.location_id LEFT JOIN variation_location_details d ON "
                   "d.variation_id = pl.variation_id AND d.location_id = pu.location_id WHERE " + where.sql() +
                       " ORDER BY pl.exp_date, pl.id",
                   where.args());
}

// "expires_in" is not a column of lotLines: expiryRows works it out and adds it to each row.
const TableSpec kExpiryTable{"expiry", "Stock expiry", "/reports/stock-expiry/lines",
                             {{"product", "Product"}, {"sku", "SKU"}, {"location", "Location"}, {"lot_number", "Lot Number"},
                              {"stock_left", "Stock left", CellKind::Quantity}, {"mfg_date", "Mfg Date", CellKind::Date},
                              {"exp_date", "Expiry Date", CellKind::Date}, {"expires_in", "Expires in"},
                              {"action", "Action", CellKind::Action}},
                             6, true};

QJsonObject expiryDescription(Call& call)
{
    // A value is empty, "expired" or a number of days written as text. expiryRows accepts any
    // positive number, so another period needs only another option here.
    const QJsonArray within{option("", "All"), option("expired", "Expired"), option("30", "Expiring in 1 month"),
                            option("90", "Expiring in 3 months"), option("180", "Expiring in 6 months"),
                            option("365", "Expiring in 1 year")};
    return QJsonObject{
        {"title", "Stock Expiry Report"},
        {"filters", QJsonArray{locationFilter(call), choiceFilter("category_id", "Category", categoryOptions(call)),
                               choiceFilter("exp_date_filter", "View Stock Expiry", within)}},
        {"tables", QJsonArray{describeTable(kExpiryTable, QJsonArray{param("location_id", "location_id"),
                                                                      param("category_id", "category_id"),
                                                                      param("exp_date_filter", "exp_date_filter")})}},
    };
}

void expiryRows(Call& call)
{
    const std::string within = call.param("exp_date_filter").value_or("");
    // Stays 0 for no filter and for "expired", and a 0 tells the lambda below to add no date
    // window.
    long long days = 0;
    if (!within.empty() && within != "expired") {
        // Text such as "abc" is already refused by intParam; the check that follows refuses zero
        // and negative numbers. Both end as a 422 on the same field.
        days = call.intParam("exp_date_filter", 0);
        if (days <= 0)
            throw HttpError::validation("exp_date_filter", "The expiry filter is not a number of days.");
    }
    const auto narrow = [&](Where& where) {
        where.also("pl.exp_date IS NOT NULL AND pl.exp_date <> ''");
        // A line expiring today is not yet expired, in agreement with the "Today" label below.
        // Both ends of the window count: on 1 March a filter of 30 keeps dates from 1 March to 31
        // March.
        if (within == "expired")
            where.also("date(pl.exp_date) < date('now', 'localtime')");
        else if (days > 0)
            where.also("date(pl.exp_date) BETWEEN date('now', 'localtime') AND date('now', 'localtime', ?)",
                       "+" + std::to_string(days) + " days");
    };
    QJsonArray rows;
    for (const QJsonValue& v : lotLines(call, narrow)) {
        QJsonObject row = v.toObject();
        const long long left = row.value("days_left").toInteger();
        // The sign of days_left picks the label: -2 gives "Expired", 0 gives "Today" and 12 gives
        // "In 12 days".
        row.insert("expires_in", left < 0 ? QStringLiteral("Expired") : left == 0 ? QStringLiteral("Today")
                                                                                    : QStringLiteral("In %1 days").arg(left));
        rows.append(row);
    }
    answerTable(call, kExpiryTable, rows);
}

const TableSpec kLotTable{"lots", "Lots", "/reports/lot-report/lots",
                          {{"sku", "SKU"}, {"product", "Product"}, {"lot_number", "Lot Number"},
                           {"exp_date", "Expiry Date", CellKind::Date}, {"location", "Location"},
                           {"purchased", "Total purchased", CellKind::Quantity}, {"stock_left", "Current stock", CellKind::Quantity},
                           {"action", "Action", CellKind::Action}},
                          2, true};

// The three filters offered are the ones lotLines applies itself, so lotRows has none of its own
// to read.
QJsonObject lotDescription(Call& call)
{
    return QJsonObject{
        {"title", "Lot Report"},
        {"filters", QJsonArray{locationFilter(call), choiceFilter("category_id", "Category", categoryOptions(call)),
                               choiceFilter("brand_id", "Brand", brandOptions(call))}},
        {"tables", QJsonArray{describeTable(kLotTable, QJsonArray{param("location_id", "location_id"), param("category_id", "category_id"),
                                                                  param("brand_id", "brand_id")})}},
    };
}

void lotRows(Call& call)
{
    // Null and empty lot numbers both count as no lot. Lines without an expiry date stay in this
    // report, and SQLite sorts null dates ahead of the others.
    answerTable(call, kLotTable, lotLines(call, [](Where& where) { where.also("pl.lot_number IS NOT NULL AND pl.lot_number <> ''"); }));
}

} // namespace

namespace web_reports {

std::vector<DescribedReport> stockReports()
{
    // A table's path is taken from its spec, so the description and the route cannot drift apart.
    // The value panel's path is written out both here and in stockDescription, and the two must
    // stay equal.
    return {
        {"/reports/stock-report", "Stock Report", {"stock_report.view"}, stockDescription,
         {{"/reports/stock-report/value", stockValue}, {kStockTable.path, stockRows}}},
        {"/reports/stock-expiry", "Stock Expiry Report", {"stock_report.view"}, expiryDescription, {{kExpiryTable.path, expiryRows}}},
        {"/reports/lot-report", "Lot Report", {"stock_report.view"}, lotDescription, {{kLotTable.path, lotRows}}},
    };
}

} // namespace web_reports

} // namespace sandbox
