// The home page's figures: GET "/dashboard" ?totals_start_date, totals_end_date
// ("yyyy-MM-dd", today when absent), dues_days (7), location_id -> {"data": {"totals",
// "sellsLast30Days", "sellsCurrentFy", "stockAlerts", "purchasePaymentDues",
// "salesPaymentDues", "salesOrders", "pendingShipments", "locations", "currency"}}
// in the desktop API's camelCase, worked out from the sandbox's own records:
//   totals         the range's figures (business_figures.h); "netIncome" is sales less
//                  returns, purchases less their returns, and expenses
//   sellsLast30Days  the final sales of each of the last 30 days up to today, one series
//   sellsCurrentFy   those of each month of the financial year (from January), one series
//   stockAlerts    variations whose stock at a location is at or below the product's alert
//                  quantity, at most 10 (all a dashboard shows), lowest stock first
//   ...PaymentDues   sales and purchases with something left to pay, due (by their pay
//                  term) within dues_days or already, at most 10, oldest first
//   salesOrders    open sales orders; pendingShipments  sales with a shipping status
//                  other than delivered or cancelled

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/business_figures.h"
#include "sandbox_server/routes/module_lists.h"
#include "sandbox_server/routes/presenters.h"

#include <QDateTime>
#include <QLocale>

namespace sandbox {

namespace {

// The rows of each list: what a dashboard shows. A large catalogue has its
// stock alerts by the ten thousand; listing them all made the answer megabytes
// long and seconds slow.
constexpr int kDashboardListRows = 10;

// Runs one query per bucket, so the result has the length and order of the buckets, which is what
// lines it up with the chart's labels. Each bucket starts as a copy of the range and changes only
// the dates, so the business and location still apply.
QJsonArray seriesOf(SandboxDatabase& db, const FigureRange& range, const std::vector<std::pair<QDate, QDate>>& buckets)
{
    QJsonArray data;
    for (const auto& [from, to] : buckets) {
        FigureRange bucket = range;
        bucket.from = from;
        bucket.to = to;
        SqlArgs args;
        // The clause is built for the alias t, which has to match the one in the FROM part below.
        const std::string where = countedSalesWhere(bucket, "t", args);
        // A SUM without GROUP BY gives one row even when no sale matches, so the row can be read
        // without a check, and COALESCE turns the NULL sum of no sales into 0.
        data.append(db.row("SELECT COALESCE(SUM(final_total), 0) AS s FROM transactions t WHERE " + where, args)
                        ->value(QStringLiteral("s"))
                        .toDouble());
    }
    return data;
}

// Labels and data are matched by position, so both arrays need the same length.
QJsonObject chart(const QJsonArray& labels, const QString& series, const QJsonArray& data)
{
    return QJsonObject{{QStringLiteral("labels"), labels},
                       {QStringLiteral("datasets"),
                        QJsonArray{QJsonObject{{QStringLiteral("label"), series}, {QStringLiteral("data"), data}}}}};
}

// The day a document falls due by its pay term, or none without a term.
QJsonValue dueDateOf(const QJsonObject& row)
{
    // Text in another form than this one leaves the date invalid, and the document then has no due
    // date.
    const QDateTime date = QDateTime::fromString(row.value(QStringLiteral("transaction_date")).toString(),
                                                 QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QJsonValue number = row.value(QStringLiteral("pay_term_number"));
    if (!date.isValid() || !number.isDouble())
        return QJsonValue::Null;
    const int n = number.toInt();
    // A type other than "months" counts as days. Qt keeps a month step inside the target month:
    // 2024-01-31 plus 1 month is 2024-02-29.
    const QDateTime due = row.value(QStringLiteral("pay_term_type")).toString() == QLatin1String("months") ? date.addMonths(n)
                                                                                                         : date.addDays(n);
    return due.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// The query has to supply id, ref_no, invoice_no, transaction_date, pay_term_number,
// pay_term_type, party and due, already limited to unpaid documents and in the wanted order. The
// row limit is applied here and not in the SQL because the due date is worked out in C++: a LIMIT
// there could be used up by rows that the horizon then drops. partyKey is the JSON key the party's
// name goes under.
QJsonArray duesOf(SandboxDatabase& db, const std::string& sql, const SqlArgs& args, const char* partyKey, int duesDays)
{
    QJsonArray dues;
    // The horizon keeps the time of day: with 7 days, at 10:00 on 1 March it is 10:00 on 8 March.
    // Documents already overdue lie before it and stay in.
    const QDateTime horizon = QDateTime::currentDateTime().addDays(duesDays);
    for (const QJsonValue& v : db.rows(sql, args)) {
        const QJsonObject row = v.toObject();
        const QJsonValue due = dueDateOf(row);
        // A row without a due date skips this test and is listed.
        if (due.isString() && QDateTime::fromString(due.toString(), Qt::ISODate) > horizon)
            continue;
        QJsonObject o{{QStringLiteral("transactionId"), row.value(QStringLiteral("id"))},
                      {QStringLiteral("dueDate"), due},
                      {QLatin1String(partyKey), row.value(QStringLiteral("party"))},
                      {QStringLiteral("dueAmount"), row.value(QStringLiteral("due")).toDouble()}};
        o.insert(QStringLiteral("refNo"), row.value(QStringLiteral("ref_no")));
        o.insert(QStringLiteral("invoiceNo"), row.value(QStringLiteral("invoice_no")));
        dues.append(o);
        // Only rows that were kept count towards the limit, so the loop reads on past the dropped
        // ones until ten are found or the rows run out.
        if (dues.size() == kDashboardListRows)
            break;
    }
    return dues;
}

void dashboard(Call& call)
{
    SandboxDatabase& db = call.ctx.db();
    const FigureRange range = requestedRange(call, "totals_start_date", "totals_end_date", false);
    const int duesDays = static_cast<int>(call.intParam("dues_days", 7));

    // None of the totals below needs a stock value, so these are asked for as skipped.
    const BusinessFigures f = businessFigures(db, range, StockValues::skipped);
    // With sales of 1000, sales returns of 100, purchases of 500, purchase returns of 50 and
    // expenses of 80, netIncome is 1000 - 100 - (500 - 50) - 80 = 370.
    const QJsonObject totals{
        {QStringLiteral("totalPurchase"), f.totalPurchase},
        {QStringLiteral("purchaseDue"), f.purchaseDue},
        {QStringLiteral("totalSell"), f.totalSell},
        {QStringLiteral("invoiceDue"), f.sellDue},
        {QStringLiteral("totalPurchaseReturn"), f.totalPurchaseReturn},
        {QStringLiteral("totalSellReturn"), f.totalSellReturn},
        {QStringLiteral("totalExpense"), f.totalExpense},
        {QStringLiteral("netIncome"),
         f.totalSell - f.totalSellReturn - (f.totalPurchase - f.totalPurchaseReturn) - f.totalExpense},
    };

    // Names the single dataset of both charts; a range limited to one location puts that
    // location's name here.
    QString series = QStringLiteral("All locations");
    if (range.locationId)
        series = db.row("SELECT name FROM business_locations WHERE id = ?", {*range.locationId})->value(QStringLiteral("name")).toString();
    // A fixed English locale keeps the day and month labels the same whatever locale the machine
    // runs in.
    const QLocale english(QLocale::English);
    const QDate today = QDate::currentDate();
    QJsonArray dayLabels, monthLabels;
    std::vector<std::pair<QDate, QDate>> days, months;
    // Counting down puts the oldest day first and ends with today at 0, which makes 30 buckets. On
    // 2024-03-30 the first one is 2024-03-01. A bucket of one day has the same date at both ends.
    for (int back = 29; back >= 0; --back) {
        const QDate d = today.addDays(-back);
        dayLabels.append(english.toString(d, QStringLiteral("d MMM")));
        days.emplace_back(d, d);
    }
    // The months follow the current year and not the requested dates, and include those still to
    // come.
    for (int m = 1; m <= 12; ++m) {
        const QDate first(today.year(), m, 1);
        monthLabels.append(english.toString(first, QStringLiteral("MMM yyyy")));
        // The first of the next month less one day is the last day of this one, whatever its
        // length: 2024-02-01 goes to 2024-03-01 and back to 2024-02-29.
        months.emplace_back(first, first.addMonths(1).addDays(-1));
    }

    QJsonArray alerts;
    {
        // The business id goes in first because its mark is the first in the text; locationClause
        // is handed args after that, so a value it adds falls in behind.
        SqlArgs args{range.businessId};
        // Stock equal to the alert quantity counts too: with an alert at 5, a stock of 5 is listed
        // and 5.5 is not. A product without an alert quantity gives no alert.
        const std::string where = "p.business_id = ? AND p.enable_stock = 1 AND p.alert_quantity IS NOT NULL AND "
                                  "d.qty_available <= p.alert_quantity" +
                                  locationClause(range, "d.location_id", args);
        // Sorting by qty_available first is what lets SQLite use the index made at start, and d.id
        // settles equal stocks so that the same ten come back for the same data. The LEFT JOIN
        // keeps products that have no unit, whose unit is then an empty text.
        for (const QJsonValue& v : db.rows(
                 "SELECT p.name AS product, v.name AS variation, p.type, l.name AS location, d.qty_available, p.alert_quantity, "
                 "COALESCE(u.short_name, '') AS unit, d.variation_id, d.location_id FROM variation_location_details d "
                 "JOIN products p ON p.id = d.product_id JOIN variations v ON v.id = d.variation_id "
                 "JOIN business_locations l ON l.id = d.location_id LEFT JOIN units u ON u.id = p.unit_id WHERE " + where +
                     " ORDER BY d.qty_available, d.id LIMIT " + std::to_string(kDashboardListRows),
                 args)) {
            const QJsonObject r = v.toObject();
            // Only a "variable" product needs its variation named, as in "T-Shirt - S"; other
            // types show the product's name alone.
            const QString name = r.value(QStringLiteral("type")).toString() == QLatin1String("variable")
                                     ? r.value(QStringLiteral("product")).toString() + QStringLiteral(" - ") +
                                           r.value(QStringLiteral("variation")).toString()
                                     : r.value(QStringLiteral("product")).toString();
            alerts.append(QJsonObject{{QStringLiteral("productDisplayName"), name},
                                      {QStringLiteral("location"), r.value(QStringLiteral("location"))},
                                      {QStringLiteral("currentStock"), r.value(QStringLiteral("qty_available")).toDouble()},
                                      {QStringLiteral("alertQuantity"), r.value(QStringLiteral("alert_quantity")).toDouble()},
                                      {QStringLiteral("unit"), r.value(QStringLiteral("unit"))},
                                      {QStringLiteral("variationId"), r.value(QStringLiteral("variation_id"))},
                                      {QStringLiteral("locationId"), r.value(QStringLiteral("location_id"))}});
        }
    }

    QJsonArray purchaseDues;
    // A query on a table that does not exist would fail the whole answer, so the table is looked
    // up first. Without it the list stays empty.
    if (db.row("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'purchases'")) {
        SqlArgs args{range.businessId};
        const std::string where = "pu.business_id = ?" + locationClause(range, "pu.location_id", args);
        // NULLIF makes an empty business name count as missing, so the contact's own name takes
        // its place. SQLite lets WHERE use the alias due. The 0.005 limit drops the small
        // remainders that floating-point sums can leave: 0.004 counts as paid, 0.01 is still due.
        purchaseDues = duesOf(db,
                              "SELECT pu.id, pu.ref_no, NULL AS invoice_no, pu.transaction_date, pu.pay_term_number, "
                              "pu.pay_term_type, COALESCE(NULLIF(c.supplier_business_name, ''), c.name) AS party, "
                              "pu.final_total - COALESCE((SELECT SUM(amount) FROM purchase_payments p WHERE p.transaction_id = pu.id), 0) "
                              "AS due FROM purchases pu LEFT JOIN contacts c ON c.id = pu.contact_id WHERE " + where +
                                  " AND due > 0.005 ORDER BY pu.transaction_date, pu.id",
                              args, "supplier", duesDays);
    }
    QJsonArray salesDues;
    {
        SqlArgs args{range.businessId};
        // Only final sales that are neither quotations nor deleted can have something due.
        const std::string where = "t.business_id = ? AND t.type = 'sell' AND t.status = 'final' AND t.is_quotation = 0 AND "
                                  "t.deleted_at IS NULL" + locationClause(range, "t.location_id", args);
        // The NULL columns give this query the shape duesOf reads. With no pay term number
        // dueDateOf returns null, so the horizon drops no sale and the ten oldest unpaid ones are
        // listed. Payments marked is_return are left out of the paid sum.
        salesDues = duesOf(db,
                           "SELECT t.id, NULL AS ref_no, t.invoice_no, t.transaction_date, NULL AS pay_term_number, NULL AS "
                           "pay_term_type, c.name AS party, t.final_total - COALESCE((SELECT SUM(amount) FROM transaction_payments p "
                           "WHERE p.transaction_id = t.id AND p.is_return = 0), 0) AS due FROM transactions t LEFT JOIN contacts c "
                           "ON c.id = t.contact_id WHERE " + where + " AND due > 0.005 ORDER BY t.transaction_date, t.id",
                           args, "customer", duesDays);
    }

    // The condition becomes part of the SQL text, so it must be a literal, as in both calls below,
    // and not come from the request. It can hold no marks of its own, since args carries values
    // only for the business and the location. withStatus adds the status key, which the sales
    // orders ask for and the shipments do not.
    const auto orders = [&](const std::string& condition, bool withStatus) {
        SqlArgs args{range.businessId};
        const std::string where = "t.business_id = ? AND t.deleted_at IS NULL AND " + condition +
                                  locationClause(range, "t.location_id", args);
        QJsonArray list;
        // Newest first, where the dues run oldest first. The limit can sit in the SQL here because
        // no row is dropped afterwards.
        for (const QJsonValue& v : db.rows("SELECT t.id, t.invoice_no, t.transaction_date, c.name AS customer, l.name AS location, "
                                           "t.status, t.shipping_status FROM transactions t LEFT JOIN contacts c ON c.id = "
                                           "t.contact_id LEFT JOIN business_locations l ON l.id = t.location_id WHERE " + where +
                                               " ORDER BY t.transaction_date DESC, t.id DESC LIMIT " + std::to_string(kDashboardListRows),
                                           args)) {
            const QJsonObject r = v.toObject();
            // Reads the stored form with a space so that it can go out with a T: "2024-03-01
            // 09:30:00" becomes "2024-03-01T09:30:00". Text that does not parse goes out as null.
            const QDateTime when = QDateTime::fromString(r.value(QStringLiteral("transaction_date")).toString(),
                                                         QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            QJsonObject o{{QStringLiteral("id"), r.value(QStringLiteral("id"))},
                          {QStringLiteral("invoiceNo"), r.value(QStringLiteral("invoice_no"))},
                          {QStringLiteral("transactionDate"),
                           when.isValid() ? QJsonValue(when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))) : QJsonValue()},
                          {QStringLiteral("customerName"), r.value(QStringLiteral("customer"))},
                          {QStringLiteral("locationName"), r.value(QStringLiteral("location"))},
                          {QStringLiteral("shippingStatus"), r.value(QStringLiteral("shipping_status"))}};
            if (withStatus)
                o.insert(QStringLiteral("status"), r.value(QStringLiteral("status")));
            list.append(o);
        }
        return list;
    };

    // The requested location does not narrow this list: it holds the business's locations that are
    // not deleted.
    QJsonArray locations;
    for (const QJsonValue& v : db.rows("SELECT * FROM business_locations WHERE business_id = ? AND deleted_at IS NULL ORDER BY id",
                                       {range.businessId}))
        locations.append(locationCamelJson(call.ctx, v.toObject()));
    // The join gives no row when the business has no matching currency, and the answer then
    // carries null.
    const auto currency = db.row("SELECT c.* FROM currencies c JOIN business b ON b.currency_id = c.id WHERE b.id = ?",
                                 {range.businessId});

    // Building this object still runs queries: seriesOf makes 30 for the days and 12 for the
    // months, and orders makes one for each of its two lists.
    call.json(200, QJsonObject{{QStringLiteral("data"),
                                QJsonObject{
                                    {QStringLiteral("totals"), totals},
                                    {QStringLiteral("sellsLast30Days"), chart(dayLabels, series, seriesOf(db, range, days))},
                                    {QStringLiteral("sellsCurrentFy"), chart(monthLabels, series, seriesOf(db, range, months))},
                                    {QStringLiteral("stockAlerts"), alerts},
                                    {QStringLiteral("purchasePaymentDues"), purchaseDues},
                                    {QStringLiteral("salesPaymentDues"), salesDues},
                                    {QStringLiteral("salesOrders"), orders("t.type = 'sales_order' AND t.status != 'completed'", true)},
                                    {QStringLiteral("pendingShipments"),
                                     orders("t.type = 'sell' AND t.shipping_status IS NOT NULL AND t.shipping_status != '' AND "
                                            "t.shipping_status NOT IN ('delivered', 'cancelled')",
                                            false)},
                                    {QStringLiteral("locations"), locations},
                                    {QStringLiteral("currency"), currency ? QJsonValue(camelKeys(*currency)) : QJsonValue()},
                                }}});
}

} // namespace

// No table is declared here. The indexes are put on tables that must exist by the time the start
// hook runs, or the statements fail.
void declareDashboard(Resource& r)
{
    // The stock alerts are read lowest stock first and only the first few are
    // wanted: in this order they come without sorting every stock row. What
    // each sale has been paid is summed sale by sale for the dues.
    r.onStart([](SandboxContext& ctx) {
        // IF NOT EXISTS lets the hook run again on a database that already has the index.
        ctx.db().exec("CREATE INDEX IF NOT EXISTS variation_location_details_stock ON variation_location_details (qty_available)");
        ctx.db().exec("CREATE INDEX IF NOT EXISTS transaction_payments_sale ON transaction_payments (transaction_id)");
    });
    r.get("/dashboard", Access::User, dashboard);
}

} // namespace sandbox
