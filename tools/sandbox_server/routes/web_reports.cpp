// Reports the server describes and the client draws (filters, tables paged and
// sorted here in the DataTables protocol, summary panels, an HTML report):
//
//   GET "/web-report" ?path -> {"data": {"title", "filters", "tables", "panels", "html"}}
//       for every report of the pane (the families of routes/web_reports_*.cpp);
//       without "path", the list of those the user may open [{"path", "title"}];
//       another path is a 404. Each needs its report's right; a report that names
//       none needs any report right.
//   GET "/web-report-data" ?path (a table's or a panel's), its filter parameters, and for a
//       table draw, start, length, search[value], columns[i][data|searchable|orderable],
//       order[0][column|dir] -> {"draw", "recordsTotal", "recordsFiltered", "data": [rows of
//       HTML cells, amounts carrying data-orig-value]}; for a panel the figures its "fill"
//       reads, or {"sections": [...]} for an "html" panel. The right is its report's.
//
// This file holds the figures family: profit and loss (two panels: figures with
// placeholders, and cards per location), purchase & sale (two tables), the tax
// report and the Z report (HTML reports), and the monthly report (a panel and a
// table). Every figure comes from the sandbox's own records (business_figures.h).

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/module_lists.h"
#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/route_values.h"
#include "sandbox_server/routes/web_reports_kit.h"

#include <QDateTime>
#include <QLocale>

namespace sandbox {

namespace {

using namespace web_reports;

// Used by the reports that take a free date range; the monthly report builds its own pair with a
// year choice instead.
QJsonArray figureFilters(Call& call)
{
    return QJsonArray{dateRangeFilter(), locationFilter(call)};
}

// The nesting is a contract with the "fill" maps below, which name values by dotted path:
// "stock.opening" is the key "opening" inside "stock". Renaming a key here means changing the maps
// of both the profit and loss and the monthly panel.
QJsonObject figuresJson(const BusinessFigures& f)
{
    return QJsonObject{
        {"stock", QJsonObject{{"opening", f.openingStock}, {"closing", f.closingStock}, {"adjustment", f.totalAdjustment},
                              {"recovered", f.totalRecovered}}},
        {"purchases", QJsonObject{{"total", f.totalPurchase}, {"returns", f.totalPurchaseReturn}, {"shipping", f.purchaseShipping}}},
        {"sales", QJsonObject{{"total", f.totalSell}, {"returns", f.totalSellReturn}, {"shipping", f.sellShipping}}},
        {"expenses", QJsonObject{{"total", f.totalExpense}}},
        {"transfers", QJsonObject{{"shipping", f.transferShipping}}},
        {"profit", QJsonObject{{"gross", f.grossProfit()}, {"net", f.netProfit()}}},
    };
}

// An amount as a server's finished card writes it: the business's currency
// symbol on its side and the digits grouped ("€ 2,995.63").
QString cardMoney(SandboxDatabase& db, long long businessId, double amount)
{
    // The LEFT JOIN keeps the business row when its currency is not found; the symbol is then NULL
    // and reads as an empty string.
    const auto business = db.row("SELECT c.symbol, b.currency_symbol_placement FROM business b "
                                 "LEFT JOIN currencies c ON c.id = b.currency_id WHERE b.id = ?",
                                 {businessId});
    const QString symbol = business ? business->value(QStringLiteral("symbol")).toString() : QString();
    // A fixed locale keeps the grouping independent of the machine's settings: 1234567.5 becomes
    // "1,234,567.50".
    const QString digits = QLocale(QLocale::English, QLocale::UnitedStates).toString(amount, 'f', 2);
    // This return also covers a business that was not found, as its symbol is empty too. The line
    // below reads through business and needs the row to exist.
    if (symbol.isEmpty())
        return digits;
    // Only the exact value "after" puts the symbol last; anything else, NULL included, puts it
    // first.
    return business->value(QStringLiteral("currency_symbol_placement")).toString() == QLatin1String("after")
               ? digits + QLatin1Char(' ') + symbol
               : symbol + QLatin1Char(' ') + digits;
}

// One row of a panel: the label, then the text whose [[name]] is looked up in the panel's "fill"
// map. "[[gross]]" leads to "gross", which leads to "profit.gross" in the figures.
QJsonArray labelled(const char* label, const char* placeholder)
{
    return QJsonArray{label, placeholder};
}

// ---- profit and loss

QJsonObject profitLossDescription(Call& call)
{
    // Only describes the report; the figures are fetched later through the two panel paths. Those
    // paths must be spelled as in figureReports(), or webReportData() answers 404. Each [[name]]
    // in the sections needs an entry in "fill", and each entry a matching path in figuresJson().
    return QJsonObject{
        {"title", "Profit / Loss Report"},
        {"filters", figureFilters(call)},
        {"tables", QJsonArray{}},
        {"panels",
         QJsonArray{
             QJsonObject{{"type", "fill"},
                         {"path", "/reports/profit-loss/figures"},
                         {"params", rangeParams()},
                         {"fill", QJsonObject{{"opening", "stock.opening"}, {"closing", "stock.closing"},
                                              {"purchase", "purchases.total"}, {"purchase_return", "purchases.returns"},
                                              {"purchase_shipping", "purchases.shipping"}, {"sell", "sales.total"},
                                              {"sell_return", "sales.returns"}, {"sell_shipping", "sales.shipping"},
                                              {"expense", "expenses.total"}, {"adjustment", "stock.adjustment"},
                                              {"recovered", "stock.recovered"}, {"transfer_shipping", "transfers.shipping"},
                                              {"gross", "profit.gross"}, {"net", "profit.net"}}},
                         {"sections",
                          QJsonArray{QJsonObject{{"title", "Purchases and stock"},
                                                 {"rows", QJsonArray{labelled("Opening stock", "[[opening]]"),
                                                                     labelled("Total purchase", "[[purchase]]"),
                                                                     labelled("Total purchase return", "[[purchase_return]]"),
                                                                     labelled("Purchase shipping charges", "[[purchase_shipping]]"),
                                                                     labelled("Total stock adjustment", "[[adjustment]]"),
                                                                     labelled("Transfer shipping charges", "[[transfer_shipping]]"),
                                                                     labelled("Total expense", "[[expense]]")}}},
                                     QJsonObject{{"title", "Sales and stock"},
                                                 {"rows", QJsonArray{labelled("Closing stock", "[[closing]]"),
                                                                     labelled("Total sales", "[[sell]]"),
                                                                     labelled("Total sell return", "[[sell_return]]"),
                                                                     labelled("Sell shipping charges", "[[sell_shipping]]"),
                                                                     labelled("Total stock recovered", "[[recovered]]")}}},
                                     QJsonObject{{"title", "Profit"},
                                                 {"rows", QJsonArray{labelled("Gross profit", "[[gross]]"),
                                                                     labelled("Net profit", "[[net]]")}}}}}},
             QJsonObject{{"type", "html"}, {"path", "/reports/profit-loss/locations"}, {"params", rangeParams()}},
         }},
    };
}

// Sends plain numbers, unlike the location cards, whose amounts leave here as finished text.
void profitLossFigures(Call& call)
{
    call.json(200, figuresJson(businessFigures(call.ctx.db(), rangeOf(call))));
}

// Makes one card per location of the business that is not deleted, in id order. The figures are
// worked out afresh for each location, so the cost grows with their number.
void profitLossByLocation(Call& call)
{
    FigureRange range = rangeOf(call);
    QJsonArray sections;
    for (const QJsonValue& v : call.ctx.db().rows("SELECT id, name FROM business_locations WHERE business_id = ? AND deleted_at IS NULL "
                                                  "ORDER BY id",
                                                  {call.me().businessId})) {
        const long long id = v.toObject().value("id").toInteger();
        // A chosen location leaves just its own card. An id that matches none of the rows gives an
        // empty list of sections.
        if (range.locationId && *range.locationId != id)
            continue;
        // The location is set on a copy because range still holds the user's filter. With no
        // filter and locations 1 and 2, writing 1 into range itself would make the test above skip
        // location 2.
        FigureRange one = range;
        one.locationId = id;
        const BusinessFigures f = businessFigures(call.ctx.db(), one);
        // An "html" panel has no placeholders to fill, so the amounts are formatted here, with the
        // currency symbol.
        const auto row = [&call](const char* label, double amount) {
            return QJsonArray{label, cardMoney(call.ctx.db(), call.me().businessId, amount)};
        };
        sections.append(QJsonObject{{"title", v.toObject().value("name")},
                                    {"rows", QJsonArray{row("Total sales", f.totalSell), row("Total purchase", f.totalPurchase),
                                                        row("Total expense", f.totalExpense), row("Gross profit", f.grossProfit()),
                                                        row("Net profit", f.netProfit())}}});
    }
    call.json(200, QJsonObject{{"sections", sections}});
}

// ---- purchase & sale

const TableSpec kPurchaseSellPurchases{
    "purchases", "Purchases", "/reports/purchase-sell/purchases",
    {{"transaction_date", "Date", CellKind::DateTime}, {"ref_no", "Reference No"}, {"supplier", "Supplier"},
     {"location", "Location"}, {"final_total", "Total amount", CellKind::Amount}, {"payment_due", "Payment due", CellKind::Amount},
     {"action", "Action", CellKind::Action}}};

// The first text of each column is the key looked for in the rows, so it must equal an alias in
// the query of purchaseSellSells(). The path is used again in figureReports() to route the table's
// data.
const TableSpec kPurchaseSellSells{
    "sells", "Sales", "/reports/purchase-sell/sells",
    {{"transaction_date", "Date", CellKind::DateTime}, {"invoice_no", "Invoice No."}, {"customer", "Customer"},
     {"location", "Location"}, {"final_total", "Total amount", CellKind::Amount}, {"total_paid", "Total paid", CellKind::Amount},
     {"payment_due", "Sell due", CellKind::Amount}}};

QJsonObject purchaseSellDescription(Call& call)
{
    // Both tables take the same parameters, so one change of date or location applies to purchases
    // and sales alike.
    return QJsonObject{
        {"title", "Purchase & Sale"},
        {"filters", figureFilters(call)},
        {"tables", QJsonArray{describeTable(kPurchaseSellPurchases, rangeParams()), describeTable(kPurchaseSellSells, rangeParams())}},
    };
}

// Collects all matching purchases and hands them to answerTable() with the call; no paging or
// sorting of the request is applied here.
void purchaseSellPurchases(Call& call)
{
    const FigureRange range = rangeOf(call);
    QJsonArray rows;
    // The purchases table may not have been created in this sandbox. The query would then fail, so
    // it is skipped and the table is answered with no rows.
    if (tableMade(call.ctx.db(), "purchases")) {
        // Where gathers the conditions and their bound values together; sql() and args() must come
        // from the same object so that the placeholders and values line up.
        Where where("pu.business_id = ?", {range.businessId});
        where.days(range, "pu.transaction_date").location(range, "pu.location_id");
        // A purchase of 100 with payments of 30 and 20 has 50 due. SUM over no payments is NULL,
        // and COALESCE turns it into 0; without it an unpaid purchase would show no amount due.
        // The LEFT JOINs keep purchases whose contact or location is gone.
        rows = call.ctx.db().rows(
            "SELECT pu.transaction_date, pu.ref_no, " + contactNameSql("c") + " AS supplier, "
            "l.name AS location, pu.final_total, pu.final_total - COALESCE((SELECT SUM(amount) FROM purchase_payments p WHERE "
            "p.transaction_id = pu.id), 0) AS payment_due, '/purchases/' || pu.id AS action FROM purchases pu LEFT JOIN contacts c "
            "ON c.id = pu.contact_id LEFT JOIN business_locations l ON l.id = pu.location_id WHERE " + where.sql() + " ORDER BY pu.id",
            where.args());
    }
    answerTable(call, kPurchaseSellPurchases, rows);
}

void purchaseSellSells(Call& call)
{
    SqlArgs args;
    // Fills args with the values for the condition it returns, so it must run before the query.
    // The "t" is the alias the query has to give transactions.
    const std::string where = countedSalesWhere(rangeOf(call), "t", args);
    // Only payments with is_return = 0 count as paid, in both subqueries alike. A sale of 200 with
    // a payment of 150 and a returned 20 shows 150 paid and 50 due. Both subqueries must change
    // together, or the two columns no longer add up to the total.
    const QJsonArray rows = call.ctx.db().rows(
        "SELECT t.transaction_date, t.invoice_no, c.name AS customer, l.name AS location, t.final_total, "
        "COALESCE((SELECT SUM(amount) FROM transaction_payments p WHERE p.transaction_id = t.id AND p.is_return = 0), 0) AS total_paid, "
        "t.final_total - COALESCE((SELECT SUM(amount) FROM transaction_payments p WHERE p.transaction_id = t.id AND p.is_return = 0), 0) "
        "AS payment_due FROM transactions t LEFT JOIN contacts c ON c.id = t.contact_id LEFT JOIN business_locations l ON "
        "l.id = t.location_id WHERE " + where + " ORDER BY t.id",
        args);
    answerTable(call, kPurchaseSellSells, rows);
}

// ---- tax

// Tax collected on this month's sales and paid on its purchases, per tax rate: the
// documents' own tax and their lines'.
QJsonObject taxDescription(Call& call)
{
    // The report is finished HTML made while it is described, so it has no data route. It takes no
    // filters and covers the current month by the server's clock.
    const QDate today = QDate::currentDate();
    // Compared with the first seven characters of transaction_date, so the two must have the same
    // shape: "2024-01-02..." is cut to "2024-01".
    const QString month = today.toString(QStringLiteral("yyyy-MM"));
    SandboxDatabase& db = call.ctx.db();
    const long long business = call.me().businessId;
    QString html = QStringLiteral("<h3>Tax Report %1</h3><table class=\"table\"><thead><tr><th>Tax rate</th>"
                                  "<th>Output tax (sales)</th><th>Input tax (purchases)</th></tr></thead><tbody>")
                       .arg(htmlEscaped(month));
    // The totals are summed from the rates listed below. Tax under a deleted rate, or under none,
    // is in neither a row nor a total.
    double output = 0, input = 0;
    // Asked once before the loop, since the answer holds for each rate.
    const bool purchasesThere = tableMade(db, "purchases");
    for (const QJsonValue& v : db.rows("SELECT id, name, amount FROM tax_rates WHERE business_id = ? AND deleted_at IS NULL ORDER BY id",
                                       {business})) {
        const long long rate = v.toObject().value("id").toInteger();
        // A document's own tax under its rate, and the tax its lines carry under theirs
        // (per unit; of a sale, what was not returned).
        const std::string monthText = month.toStdString();
        // The two sums do not overlap: one takes the document's tax, the other its lines'. A line
        // with 2.00 tax per unit, 5 sold and 1 returned adds 2.00 * (5 - 1) = 8.00. The three
        // values are bound twice, once per subquery, in the order of the placeholders. A SELECT
        // without FROM gives exactly one row, so there is a row to read even when nothing was
        // sold.
        const double sold =
            db.row("SELECT COALESCE((SELECT SUM(tax_amount) FROM transactions WHERE business_id = ? AND type = 'sell' AND "
                   "status = 'final' AND deleted_at IS NULL AND tax_id = ? AND substr(transaction_date, 1, 7) = ?), 0) + "
                   "COALESCE((SELECT SUM(l.item_tax * (l.quantity - l.quantity_returned)) FROM transaction_sell_lines l JOIN "
                   "transactions t ON t.id = l.transaction_id WHERE t.business_id = ? AND t.type = 'sell' AND t.status = 'final' "
                   "AND t.deleted_at IS NULL AND l.tax_id = ? AND substr(t.transaction_date, 1, 7) = ?), 0) AS s",
                   {business, rate, monthText, business, rate, monthText})
                ->value("s")
                .toDouble();
        // Without a purchases table the query is not run at all and the input tax is 0. Unlike
        // sales, the lines count their full quantity.
        const double bought =
            purchasesThere
                ? db.row("SELECT COALESCE((SELECT SUM(tax_amount) FROM purchases WHERE business_id = ? AND tax_id = ? AND "
                         "substr(transaction_date, 1, 7) = ?), 0) + COALESCE((SELECT SUM(l.item_tax * l.quantity) FROM "
                         "purchase_lines l JOIN purchases pu ON pu.id = l.transaction_id WHERE pu.business_id = ? AND l.tax_id = ? "
                         "AND substr(pu.transaction_date, 1, 7) = ?), 0) AS s",
                         {business, rate, monthText, business, rate, monthText})
                      ->value("s")
                      .toDouble()
                : 0;
        output += sold;
        input += bought;
        // The three texts go into one arg() call, which replaces the markers in a single pass.
        // With chained calls, a rate named "10%2" would have part of its name taken for a marker.
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                    .arg(htmlEscaped(v.toObject().value("name").toString()), QString::number(sold, 'f', 2),
                         QString::number(bought, 'f', 2));
    }
    // Tax due is output less input: 120.00 collected and 45.00 paid gives 75.00. It is negative
    // when the purchases carry more tax than the sales.
    html += QStringLiteral("</tbody><tfoot><tr><th>Total</th><th>%1</th><th>%2</th></tr></tfoot></table>"
                           "<p>Tax due: %3</p>")
                .arg(QString::number(output, 'f', 2), QString::number(input, 'f', 2), QString::number(output - input, 'f', 2));
    return QJsonObject{{"title", "Tax Report"}, {"filters", QJsonArray{}}, {"tables", QJsonArray{}}, {"html", html}};
}

// ---- Z report

// Today's close of business, per location: the sales counted, their tax and
// discounts, the returns, what came in by each payment method, and the expenses.
QJsonObject zReportDescription(Call& call)
{
    // Built whole as HTML, like the tax report, so it too has no filters and no data route.
    SandboxDatabase& db = call.ctx.db();
    const QDate today = QDate::currentDate();
    QString html = QStringLiteral("<h3>Z Report %1</h3>").arg(today.toString(QStringLiteral("dd/MM/yyyy")));
    const auto methods = paymentMethods(call.ctx, call.me().businessId);
    // Escapes the label itself, so callers pass plain text; escaping it beforehand would show the
    // entities to the reader.
    const auto line = [](const QString& label, double amount) {
        return QStringLiteral("<tr><td>%1</td><td class=\"text-right\">%2</td></tr>")
            .arg(htmlEscaped(label), QString::number(amount, 'f', 2));
    };
    for (const QJsonValue& v : db.rows("SELECT id, name FROM business_locations WHERE business_id = ? AND deleted_at IS NULL ORDER BY id",
                                       {call.me().businessId})) {
        // Starts and ends today, for this location alone. The same range feeds the figures, the
        // count and the payments, which keeps the lines of a card about the same sales.
        FigureRange range{call.me().businessId, v.toObject().value("id").toInteger(), today, today};
        const BusinessFigures f = businessFigures(db, range);
        SqlArgs args;
        const std::string where = countedSalesWhere(range, "t", args);
        // An aggregate without GROUP BY returns one row even when no sale matches, so the result
        // can be read directly: n is then 0 and the tax 0. For each sale the tax is its own plus
        // its lines': 5.00 on the document and a line of 2 units at 1.50 make 8.00.
        const QJsonObject counted =
            *db.row("SELECT COUNT(*) AS n, COALESCE(SUM(t.tax_amount + COALESCE((SELECT SUM(l.item_tax * l.quantity) FROM "
                    "transaction_sell_lines l WHERE l.transaction_id = t.id), 0)), 0) AS tax FROM transactions t WHERE " + where,
                    args);
        html += QStringLiteral("<h4>%1</h4><table class=\"table\"><tbody>").arg(htmlEscaped(v.toObject().value("name").toString()));
        html += QStringLiteral("<tr><td>Sales</td><td class=\"text-right\">%1</td></tr>").arg(counted.value("n").toInteger());
        html += line(QStringLiteral("Total sales"), f.totalSell) + line(QStringLiteral("Total tax"), counted.value("tax").toDouble()) +
                line(QStringLiteral("Total discount"), f.sellDiscount) + line(QStringLiteral("Total sell return"), f.totalSellReturn);
        // One query per payment method, with the condition built anew each time because the
        // method's key is added to its values.
        for (const auto& [key, label] : methods) {
            SqlArgs payArgs;
            const std::string payWhere = countedSalesWhere(range, "t", payArgs);
            // The key must be added last, as "p.method = ?" is the last placeholder of the query.
            // Payments are picked through the sale they belong to; the text here sets no condition
            // on a payment's own date.
            payArgs.emplace_back(key.toStdString());
            const double paid = db.row("SELECT COALESCE(SUM(p.amount), 0) AS s FROM transaction_payments p JOIN transactions t ON "
                                       "t.id = p.transaction_id WHERE p.is_return = 0 AND " + payWhere + " AND p.method = ?",
                                       payArgs)
                                    ->value("s")
                                    .toDouble();
            // Methods that brought in nothing get no line, so a location without payments shows
            // just the fixed lines.
            if (paid != 0)
                html += line(QStringLiteral("Paid by ") + label, paid);
        }
        html += line(QStringLiteral("Total expense"), f.totalExpense) + QStringLiteral("</tbody></table>");
    }
    return QJsonObject{{"title", "Z Report"}, {"filters", QJsonArray{}}, {"tables", QJsonArray{}}, {"html", html}};
}

// ---- monthly

const TableSpec kMonthlyTable{"months", "Months", "/reports/monthly-report/months",
                              {{"month", "Month", CellKind::Month}, {"sells", "Number of sales", CellKind::Count},
                               {"total_sell", "Total sales", CellKind::Amount}, {"total_sell_return", "Total sell return", CellKind::Amount},
                               {"total_purchase", "Total purchase", CellKind::Amount}, {"total_expense", "Total expense", CellKind::Amount},
                               {"gross_profit", "Gross profit", CellKind::Amount}},
                              0, true};

// Given to both the table and the yearly panel, so they follow the same two filters. The names
// must match what yearRange() reads from the request.
QJsonArray monthlyParams()
{
    return QJsonArray{param("year", "year"), param("location_id", "location_id")};
}

QJsonObject monthlyDescription(Call& call)
{
    const int year = QDate::currentDate().year();
    QJsonArray years;
    // Offers five years, newest first: in 2024 the list runs from 2024 down to 2020. The current
    // year is also the preset choice, in line with the default in yearRange().
    for (int y = year; y > year - 5; --y)
        years.append(option(QString::number(y), QString::number(y)));
    // The panel sums the whole year while the table lists its months; each has its own path and is
    // fetched separately. The panel's map uses only some of the keys of figuresJson(), which sends
    // them all.
    return QJsonObject{
        {"title", "Monthly Sales Report"},
        {"filters", QJsonArray{choiceFilter("year", "Year", years, QString::number(year)), locationFilter(call)}},
        {"tables", QJsonArray{describeTable(kMonthlyTable, monthlyParams())}},
        {"panels",
         QJsonArray{QJsonObject{{"type", "fill"},
                                {"path", "/reports/monthly-report/year"},
                                {"params", monthlyParams()},
                                {"fill", QJsonObject{{"sell", "sales.total"}, {"sell_return", "sales.returns"},
                                                     {"purchase", "purchases.total"}, {"expense", "expenses.total"},
                                                     {"gross", "profit.gross"}, {"net", "profit.net"}}},
                                {"sections", QJsonArray{QJsonObject{
                                                 {"title", "The year"},
                                                 {"rows", QJsonArray{labelled("Total sales", "[[sell]]"),
                                                                     labelled("Total sell return", "[[sell_return]]"),
                                                                     labelled("Total purchase", "[[purchase]]"),
                                                                     labelled("Total expense", "[[expense]]"),
                                                                     labelled("Gross profit", "[[gross]]"),
                                                                     labelled("Net profit", "[[net]]")}}}}}}}},
    };
}

// The year asked for (this year when absent), with its location.
FigureRange yearRange(const Call& call)
{
    // Supplies the business and the location; both dates are overwritten below.
    FigureRange range = requestedRange(call, "start_date", "end_date", false);
    const long long year = call.intParam("year", QDate::currentDate().year());
    // Checked before the value is narrowed to int for QDate. It also keeps the year at four
    // digits, as the "yyyy-MM" text of the months expects.
    if (year < 1900 || year > 9999)
        throw HttpError::validation("year", "The year is not a year.");
    range.from = QDate(int(year), 1, 1);
    range.to = QDate(int(year), 12, 31);
    return range;
}

// Answers in the same shape as the profit and loss figures, so both panels can use the same dotted
// paths.
void monthlyYear(Call& call)
{
    call.json(200, figuresJson(businessFigures(call.ctx.db(), yearRange(call))));
}

// Gives twelve rows whatever was sold: a month without records, or still to come, has its own row
// too. The figures are computed once per month, not split from a yearly result.
void monthlyMonths(Call& call)
{
    const FigureRange year = yearRange(call);
    QJsonArray rows;
    for (int m = 1; m <= 12; ++m) {
        // A copy of the year's range keeps its business and location; only the dates are narrowed.
        FigureRange month = year;
        month.from = QDate(year.from.year(), m, 1);
        // The day before the next month's first, which gets the month's length and leap years
        // right: 2024-02-01 goes to 2024-03-01 and back to 2024-02-29.
        month.to = month.from.addMonths(1).addDays(-1);
        const BusinessFigures f = businessFigures(call.ctx.db(), month);
        SqlArgs args;
        const std::string where = countedSalesWhere(month, "t", args);
        // Counts with the same month and location as the amounts beside it. COUNT(*) always
        // returns a row, so the result can be read without a check.
        const long long sells = call.ctx.db().row("SELECT COUNT(*) AS n FROM transactions t WHERE " + where, args)->value("n").toInteger();
        rows.append(QJsonObject{{"month", month.from.toString(QStringLiteral("yyyy-MM"))}, {"sells", sells},
                                {"total_sell", f.totalSell}, {"total_sell_return", f.totalSellReturn},
                                {"total_purchase", f.totalPurchase}, {"total_expense", f.totalExpense},
                                {"gross_profit", f.grossProfit()}});
    }
    answerTable(call, kMonthlyTable, rows);
}

// ---- the registry

const std::vector<DescribedReport>& everyReport()
{
    // Built on the first call and kept for the life of the program. Building it late matters
    // because the families use tables defined as globals, such as kMonthlyTable, and the order in
    // which globals of different files are set up is not fixed.
    static const std::vector<DescribedReport> reports = [] {
        std::vector<DescribedReport> all;
        // The order of the families is the order of the list sent to the client. It also settles a
        // duplicate path, since the lookups below stop at the first match.
        for (auto family : {figureReports, contactReports, stockReports, productReports, paymentReports})
            for (DescribedReport& r : family())
                all.push_back(std::move(r));
        return all;
    }();
    return reports;
}

// One right out of the report's list is enough; the user need not hold them all.
bool mayOpen(const Call& call, const DescribedReport& report)
{
    static const char* const anyReport[] = {"profit_loss_report.view", "purchase_n_sell_report.view", "stock_report.view",
                                            "tax_report.view",         "contacts_report.view",        "register_report.view"};
    // An empty list does not mean open to everybody: the user must still hold at least one of the
    // rights above. The Z report goes this way.
    if (report.permissions.empty())
        return std::any_of(std::begin(anyReport), std::end(anyReport), [&](const char* p) { return holds(call, p); });
    return std::any_of(report.permissions.begin(), report.permissions.end(), [&](const char* p) { return holds(call, p); });
}

// Uses the same test as the list in webReport(), so a report that is listed for a user does not
// then answer 403.
void requireReport(const Call& call, const DescribedReport& report)
{
    if (!mayOpen(call, report))
        throw HttpError(403, "This action is unauthorized.");
}

void webReport(Call& call)
{
    const std::string path = call.param("path").value_or("");
    // A missing path and an empty one are treated alike: both ask for the list.
    if (path.empty()) {
        QJsonArray list;
        for (const DescribedReport& r : everyReport())
            if (mayOpen(call, r))
                list.append(QJsonObject{{"path", r.path}, {"title", r.title}});
        call.json(200, QJsonObject{{"data", list}});
        return;
    }
    for (const DescribedReport& r : everyReport())
        if (path == r.path) {
            // Must come before describe(), which for the tax and Z reports already reads the
            // figures and puts them in the answer.
            requireReport(call, r);
            call.json(200, QJsonObject{{"data", r.describe(call)}});
            return;
        }
    // Reached only when no report has this path; a known report without the right has already
    // ended in a 403.
    throw HttpError(404, "Report not found.");
}

void webReportData(Call& call)
{
    const std::string path = call.param("path").value_or("");
    // Searches the data routes of all reports, since the request names only the table or panel.
    // The outer loop is needed to know which report the route belongs to, and so which right
    // applies.
    for (const DescribedReport& r : everyReport())
        for (const DataRoute& d : r.data)
            if (path == d.path) {
                // The handlers in this file check no rights themselves, so this call is what
                // guards their figures.
                requireReport(call, r);
                d.answer(call);
                return;
            }
    // There is no list here: an empty path is looked up like any other.
    throw HttpError(404, "Report data not found.");
}

} // namespace

namespace web_reports {

std::vector<DescribedReport> figureReports()
{
    // Each entry gives the path, the title, the rights, the function that describes the report and
    // its data routes. Table paths come from their TableSpec, so description and route cannot
    // differ; panel paths are typed in both places and must be kept equal by hand. Reports with an
    // empty route list deliver everything in their description.
    return {
        {"/reports/profit-loss", "Profit / Loss Report", {"profit_loss_report.view"}, profitLossDescription,
         {{"/reports/profit-loss/figures", profitLossFigures}, {"/reports/profit-loss/locations", profitLossByLocation}}},
        {"/reports/purchase-sell", "Purchase & Sale", {"purchase_n_sell_report.view"}, purchaseSellDescription,
         {{kPurchaseSellPurchases.path, purchaseSellPurchases}, {kPurchaseSellSells.path, purchaseSellSells}}},
        {"/reports/z-report", "Z Report", {}, zReportDescription, {}},
        {"/reports/tax-report", "Tax Report", {"tax_report.view"}, taxDescription, {}},
        {"/reports/monthly-report", "Monthly Sales Report", {"purchase_n_sell_report.view"}, monthlyDescription,
         {{"/reports/monthly-report/year", monthlyYear}, {kMonthlyTable.path, monthlyMonths}}},
    };
}

} // namespace web_reports

void declareWebReports(Resource& r)
{
    // The report rights the other report routes do not grant already.
    r.onStart([](SandboxContext& ctx) {
        // Of these, contacts_report.view and register_report.view also count in mayOpen() for
        // reports that name no right of their own.
        grantModulePermissions(ctx.db(), {"contacts_report.view", "sales_representative.view", "register_report.view"});
    });
    // Two routes serve all reports. A new report is added to one of the families that
    // everyReport() gathers and needs no route here; its rights are checked by the handlers, as
    // Access::User does not tell one report from another.
    r.get("/web-report", Access::User, webReport);
    r.get("/web-report-data", Access::User, webReportData);
}

} // namespace sandbox
