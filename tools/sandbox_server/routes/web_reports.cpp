// Reports the server describes and the client draws (filters, tables paged and
// sorted here in the DataTables protocol, summary panels, an HTML report):
//
//   GET "/web-report" ?path -> {"data": {"title", "filters", "tables", "panels", "html"}} for
//       "/reports/profit-loss" (two panels: figures with placeholders, and cards per
//       location), "/reports/purchase-sell" (two tables: purchases and sales) and
//       "/reports/tax-report" (an HTML report); without "path", the list of these
//       [{"path", "title"}]; another path is a 404. Each needs its report's right.
//   GET "/web-report-data" ?path (a table's or a panel's), its filter parameters, and for a
//       table draw, start, length, search[value], columns[i][data|searchable|orderable],
//       order[0][column|dir] -> {"draw", "recordsTotal", "recordsFiltered", "data": [rows of
//       HTML cells, amounts carrying data-orig-value]}; for a panel the figures its "fill"
//       reads, or {"sections": [...]} for an "html" panel.
// Every figure comes from the sandbox's own records (business_figures.h).

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/business_figures.h"
#include "sandbox_server/routes/module_lists.h"
#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/route_values.h"

#include <QDateTime>

#include <algorithm>
#include <functional>

namespace sandbox {

namespace {

// ---- descriptions

QJsonArray rangeParams()
{
    return QJsonArray{
        QJsonObject{{"name", "start_date"}, {"kind", "daterange"}, {"element", "date_range"}, {"part", "start"}},
        QJsonObject{{"name", "end_date"}, {"kind", "daterange"}, {"element", "date_range"}, {"part", "end"}},
        QJsonObject{{"name", "location_id"}, {"kind", "select"}, {"element", "location_id"}},
    };
}

QJsonArray rangeFilters(Call& call)
{
    QJsonArray options{QJsonObject{{"value", ""}, {"label", "All locations"}}};
    for (const QJsonValue& v : call.ctx.db().rows("SELECT id, name FROM business_locations WHERE business_id = ? AND deleted_at IS NULL "
                                                  "ORDER BY id",
                                                  {call.me().businessId}))
        options.append(QJsonObject{{"value", QString::number(v.toObject().value("id").toInteger())},
                                   {"label", v.toObject().value("name")}});
    return QJsonArray{QJsonObject{{"element", "date_range"}, {"kind", "daterange"}, {"label", "Date Range"}},
                      QJsonObject{{"element", "location_id"}, {"kind", "select"}, {"label", "Business Location"}, {"value", ""},
                                  {"options", options}}};
}

QJsonObject column(const char* key, const char* title, bool orderable = true)
{
    return QJsonObject{{"key", key}, {"name", key}, {"title", title}, {"orderable", orderable}, {"searchable", orderable}};
}

QJsonObject profitLossDescription(Call& call)
{
    const auto row = [](const char* label, const char* placeholder) { return QJsonArray{label, placeholder}; };
    return QJsonObject{
        {"title", "Profit / Loss Report"},
        {"filters", rangeFilters(call)},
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
                                              {"recovered", "stock.recovered"}, {"gross", "profit.gross"}, {"net", "profit.net"}}},
                         {"sections",
                          QJsonArray{QJsonObject{{"title", "Purchases and stock"},
                                                 {"rows", QJsonArray{row("Opening stock", "[[opening]]"),
                                                                     row("Total purchase", "[[purchase]]"),
                                                                     row("Total purchase return", "[[purchase_return]]"),
                                                                     row("Purchase shipping charges", "[[purchase_shipping]]"),
                                                                     row("Total stock adjustment", "[[adjustment]]"),
                                                                     row("Total expense", "[[expense]]")}}},
                                     QJsonObject{{"title", "Sales and stock"},
                                                 {"rows", QJsonArray{row("Closing stock", "[[closing]]"),
                                                                     row("Total sales", "[[sell]]"),
                                                                     row("Total sell return", "[[sell_return]]"),
                                                                     row("Sell shipping charges", "[[sell_shipping]]"),
                                                                     row("Total stock recovered", "[[recovered]]")}}},
                                     QJsonObject{{"title", "Profit"},
                                                 {"rows", QJsonArray{row("Gross profit", "[[gross]]"),
                                                                     row("Net profit", "[[net]]")}}}}}},
             QJsonObject{{"type", "html"}, {"path", "/reports/profit-loss/locations"}, {"params", rangeParams()}},
         }},
    };
}

QJsonObject purchaseSellDescription(Call& call)
{
    const QJsonObject newestFirst{{"column", 0}, {"dir", "desc"}};
    return QJsonObject{
        {"title", "Purchase & Sale"},
        {"filters", rangeFilters(call)},
        {"tables",
         QJsonArray{
             QJsonObject{{"id", "purchases"}, {"title", "Purchases"}, {"path", "/reports/purchase-sell/purchases"},
                         {"params", rangeParams()}, {"order", newestFirst},
                         {"columns", QJsonArray{column("transaction_date", "Date"), column("ref_no", "Reference No"),
                                                column("supplier", "Supplier"), column("location", "Location"),
                                                column("final_total", "Total amount"), column("payment_due", "Payment due"),
                                                column("action", "Action", false)}}},
             QJsonObject{{"id", "sells"}, {"title", "Sales"}, {"path", "/reports/purchase-sell/sells"},
                         {"params", rangeParams()}, {"order", newestFirst},
                         {"columns", QJsonArray{column("transaction_date", "Date"), column("invoice_no", "Invoice No."),
                                                column("customer", "Customer"), column("location", "Location"),
                                                column("final_total", "Total amount"), column("total_paid", "Total paid"),
                                                column("payment_due", "Sell due")}}},
         }},
    };
}

// Tax collected on this month's sales and paid on its purchases, per tax rate.
QJsonObject taxDescription(Call& call)
{
    const QDate today = QDate::currentDate();
    const QString month = today.toString(QStringLiteral("yyyy-MM"));
    SandboxDatabase& db = call.ctx.db();
    const long long business = call.me().businessId;
    QString html = QStringLiteral("<h3>Tax Report %1</h3><table class=\"table\"><thead><tr><th>Tax rate</th>"
                                  "<th>Output tax (sales)</th><th>Input tax (purchases)</th></tr></thead><tbody>")
                       .arg(htmlEscaped(month));
    double output = 0, input = 0;
    const bool purchasesThere =
        db.row("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'purchases'").has_value();
    for (const QJsonValue& v : db.rows("SELECT id, name, amount FROM tax_rates WHERE business_id = ? AND deleted_at IS NULL ORDER BY id",
                                       {business})) {
        const long long rate = v.toObject().value("id").toInteger();
        const double sold = db.row("SELECT COALESCE(SUM(tax_amount), 0) AS s FROM transactions WHERE business_id = ? AND type = 'sell' "
                                   "AND status = 'final' AND deleted_at IS NULL AND tax_id = ? AND substr(transaction_date, 1, 7) = ?",
                                   {business, rate, month.toStdString()})
                                ->value("s")
                                .toDouble();
        const double bought = purchasesThere ? db.row("SELECT COALESCE(SUM(tax_amount), 0) AS s FROM purchases WHERE business_id = ? "
                                                      "AND tax_id = ? AND substr(transaction_date, 1, 7) = ?",
                                                      {business, rate, month.toStdString()})
                                                   ->value("s")
                                                   .toDouble()
                                             : 0;
        output += sold;
        input += bought;
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                    .arg(htmlEscaped(v.toObject().value("name").toString()), QString::number(sold, 'f', 2),
                         QString::number(bought, 'f', 2));
    }
    html += QStringLiteral("</tbody><tfoot><tr><th>Total</th><th>%1</th><th>%2</th></tr></tfoot></table>"
                           "<p>Tax due: %3</p>")
                .arg(QString::number(output, 'f', 2), QString::number(input, 'f', 2), QString::number(output - input, 'f', 2));
    return QJsonObject{{"title", "Tax Report"}, {"filters", QJsonArray{}}, {"tables", QJsonArray{}}, {"html", html}};
}

struct Described
{
    const char* path;
    const char* title;
    const char* permission;
    QJsonObject (*describe)(Call&);
};

const Described kDescribed[] = {
    {"/reports/profit-loss", "Profit / Loss Report", "profit_loss_report.view", profitLossDescription},
    {"/reports/purchase-sell", "Purchase & Sale", "purchase_n_sell_report.view", purchaseSellDescription},
    {"/reports/tax-report", "Tax Report", "tax_report.view", taxDescription},
};

void webReport(Call& call)
{
    const std::string path = call.param("path").value_or("");
    if (path.empty()) {
        QJsonArray list;
        for (const Described& d : kDescribed)
            if (holds(call, d.permission))
                list.append(QJsonObject{{"path", d.path}, {"title", d.title}});
        call.json(200, QJsonObject{{"data", list}});
        return;
    }
    for (const Described& d : kDescribed)
        if (path == d.path) {
            call.requirePermission(d.permission);
            call.json(200, QJsonObject{{"data", d.describe(call)}});
            return;
        }
    throw HttpError(404, "Report not found.");
}

// ---- data

FigureRange rangeOf(const Call& call)
{
    return requestedRange(call, "start_date", "end_date", false);
}

QJsonObject figuresJson(const BusinessFigures& f)
{
    return QJsonObject{
        {"stock", QJsonObject{{"opening", f.openingStock}, {"closing", f.closingStock}, {"adjustment", f.totalAdjustment},
                              {"recovered", f.totalRecovered}}},
        {"purchases", QJsonObject{{"total", f.totalPurchase}, {"returns", f.totalPurchaseReturn}, {"shipping", f.purchaseShipping}}},
        {"sales", QJsonObject{{"total", f.totalSell}, {"returns", f.totalSellReturn}, {"shipping", f.sellShipping}}},
        {"expenses", QJsonObject{{"total", f.totalExpense}}},
        {"profit", QJsonObject{{"gross", f.grossProfit()}, {"net", f.netProfit()}}},
    };
}

void profitLossFigures(Call& call)
{
    call.requirePermission("profit_loss_report.view");
    call.json(200, figuresJson(businessFigures(call.ctx.db(), rangeOf(call))));
}

void profitLossByLocation(Call& call)
{
    call.requirePermission("profit_loss_report.view");
    FigureRange range = rangeOf(call);
    QJsonArray sections;
    for (const QJsonValue& v : call.ctx.db().rows("SELECT id, name FROM business_locations WHERE business_id = ? AND deleted_at IS NULL "
                                                  "ORDER BY id",
                                                  {call.me().businessId})) {
        const long long id = v.toObject().value("id").toInteger();
        if (range.locationId && *range.locationId != id)
            continue;
        FigureRange one = range;
        one.locationId = id;
        const BusinessFigures f = businessFigures(call.ctx.db(), one);
        const auto row = [](const char* label, double amount) { return QJsonArray{label, QString::number(amount, 'f', 2)}; };
        sections.append(QJsonObject{{"title", v.toObject().value("name")},
                                    {"rows", QJsonArray{row("Total sales", f.totalSell), row("Total purchase", f.totalPurchase),
                                                        row("Total expense", f.totalExpense), row("Gross profit", f.grossProfit()),
                                                        row("Net profit", f.netProfit())}}});
    }
    call.json(200, QJsonObject{{"sections", sections}});
}

QString amountCell(double amount)
{
    return QStringLiteral("<span class=\"display_currency\" data-orig-value=\"%1\">%2</span>")
        .arg(money(amount), QString::number(amount, 'f', 2));
}

// One table of the DataTables protocol over `rows` (raw values by column key):
// searched over the searchable columns, sorted by the requested column's raw
// values, paged by start and length, each cell given by `cell`.
void dataTable(Call& call, const QJsonArray& rows, const std::function<QString(const QString&, const QJsonValue&)>& cell)
{
    std::vector<std::string> keys;
    std::vector<bool> searchable;
    for (int i = 0;; ++i) {
        const auto key = call.param("columns[" + std::to_string(i) + "][data]");
        if (!key)
            break;
        keys.push_back(*key);
        searchable.push_back(call.param("columns[" + std::to_string(i) + "][searchable]").value_or("true") != "false");
    }
    const QString search = QString::fromStdString(call.param("search[value]").value_or("")).trimmed();
    std::vector<QJsonObject> kept;
    for (const QJsonValue& v : rows) {
        const QJsonObject row = v.toObject();
        bool match = search.isEmpty();
        for (std::size_t i = 0; i < keys.size() && !match; ++i) {
            const QJsonValue value = row.value(QString::fromStdString(keys[i]));
            const QString text = value.isDouble() ? QString::number(value.toDouble(), 'f', 2) : value.toString();
            match = searchable[i] && text.contains(search, Qt::CaseInsensitive);
        }
        if (match)
            kept.push_back(row);
    }
    if (const auto index = call.param("order[0][column]")) {
        const long long i = call.intParam("order[0][column]", 0);
        if (i < 0 || i >= static_cast<long long>(keys.size()))
            throw HttpError::validation("order[0][column]", "The order column is not one of the columns.");
        const QString key = QString::fromStdString(keys[static_cast<std::size_t>(i)]);
        const bool ascending = call.param("order[0][dir]").value_or("asc") == "asc";
        std::stable_sort(kept.begin(), kept.end(), [&](const QJsonObject& a, const QJsonObject& b) {
            const QJsonValue x = a.value(key), y = b.value(key);
            const bool less = x.isDouble() && y.isDouble() ? x.toDouble() < y.toDouble() : x.toString() < y.toString();
            const bool more = x.isDouble() && y.isDouble() ? y.toDouble() < x.toDouble() : y.toString() < x.toString();
            return ascending ? less : more;
        });
    }
    const long long start = std::max(0LL, call.intParam("start", 0));
    const long long length = std::clamp(call.intParam("length", 25), 1LL, 1000LL);
    QJsonArray data;
    for (long long i = start; i < std::min<long long>(static_cast<long long>(kept.size()), start + length); ++i) {
        QJsonObject out;
        for (auto it = kept[static_cast<std::size_t>(i)].begin(); it != kept[static_cast<std::size_t>(i)].end(); ++it)
            out.insert(it.key(), cell(it.key(), it.value()));
        out.insert("action", QStringLiteral("<a href=\"#\" class=\"btn btn-xs\">View</a>"));
        data.append(out);
    }
    call.json(200, QJsonObject{{"draw", call.intParam("draw", 1)},
                               {"recordsTotal", rows.size()},
                               {"recordsFiltered", static_cast<qint64>(kept.size())},
                               {"data", data}});
}

QString documentCell(const QString& key, const QJsonValue& value)
{
    if (key == QLatin1String("final_total") || key == QLatin1String("payment_due") || key == QLatin1String("total_paid"))
        return amountCell(value.toDouble());
    if (key == QLatin1String("transaction_date")) {
        const QDateTime when = QDateTime::fromString(value.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return when.isValid() ? when.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : htmlEscaped(value.toString());
    }
    return htmlEscaped(value.toString());
}

void purchaseSellPurchases(Call& call)
{
    call.requirePermission("purchase_n_sell_report.view");
    const FigureRange range = rangeOf(call);
    QJsonArray rows;
    if (call.ctx.db().row("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'purchases'")) {
        SqlArgs args{range.businessId, range.from.toString(Qt::ISODate).toStdString(), range.to.toString(Qt::ISODate).toStdString()};
        const std::string where =
            "pu.business_id = ? AND date(pu.transaction_date) BETWEEN ? AND ?" + locationClause(range, "pu.location_id", args);
        rows = call.ctx.db().rows(
            "SELECT pu.transaction_date, pu.ref_no, COALESCE(NULLIF(c.supplier_business_name, ''), c.name) AS supplier, "
            "l.name AS location, pu.final_total, pu.final_total - COALESCE((SELECT SUM(amount) FROM purchase_payments p WHERE "
            "p.transaction_id = pu.id), 0) AS payment_due FROM purchases pu LEFT JOIN contacts c ON c.id = pu.contact_id LEFT JOIN "
            "business_locations l ON l.id = pu.location_id WHERE " + where + " ORDER BY pu.id",
            args);
    }
    dataTable(call, rows, documentCell);
}

void purchaseSellSells(Call& call)
{
    call.requirePermission("purchase_n_sell_report.view");
    SqlArgs args;
    const std::string where = countedSalesWhere(rangeOf(call), "t", args);
    const QJsonArray rows = call.ctx.db().rows(
        "SELECT t.transaction_date, t.invoice_no, c.name AS customer, l.name AS location, t.final_total, "
        "COALESCE((SELECT SUM(amount) FROM transaction_payments p WHERE p.transaction_id = t.id AND p.is_return = 0), 0) AS total_paid, "
        "t.final_total - COALESCE((SELECT SUM(amount) FROM transaction_payments p WHERE p.transaction_id = t.id AND p.is_return = 0), 0) "
        "AS payment_due FROM transactions t LEFT JOIN contacts c ON c.id = t.contact_id LEFT JOIN business_locations l ON "
        "l.id = t.location_id WHERE " + where + " ORDER BY t.id",
        args);
    dataTable(call, rows, documentCell);
}

void webReportData(Call& call)
{
    using Handler = void (*)(Call&);
    const std::pair<const char*, Handler> kData[] = {
        {"/reports/profit-loss/figures", profitLossFigures},
        {"/reports/profit-loss/locations", profitLossByLocation},
        {"/reports/purchase-sell/purchases", purchaseSellPurchases},
        {"/reports/purchase-sell/sells", purchaseSellSells},
    };
    const std::string path = call.param("path").value_or("");
    for (const auto& [known, handler] : kData)
        if (path == known) {
            handler(call);
            return;
        }
    throw HttpError(404, "Report data not found.");
}

} // namespace

void declareWebReports(Resource& r)
{
    r.get("/web-report", Access::User, webReport);
    r.get("/web-report-data", Access::User, webReportData);
}

} // namespace sandbox
