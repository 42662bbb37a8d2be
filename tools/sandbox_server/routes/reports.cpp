// The reports the client draws itself, worked out from the sandbox's own records
// (business_figures.h), in the desktop API's camelCase:
//
//   GET "/profit-loss-report" ?start_date, end_date (required), location_id
//       (profit_loss_report.view) -> {"data": {the range's figures, "grossProfit", "netProfit",
//       "leftSideModuleData", "rightSideModuleData", "totalSellBySubtype"}}
//   GET "/reports/stock-adjustment-report-filters" (stock_report.view) -> {"success", "data":
//       {"business_locations": ["All" without an id, then each location]}}
//   GET "/reports/stock-adjustment-report" ?start_date, end_date, location_id (stock_report.view)
//       -> {"success", "data": {"totalAdjustmentAmount", "totalAmountRecovered",
//       "totalNormalAdjustment", "totalAbnormalAdjustment", "netAdjustmentAmount"}}
//   GET "/reports/trending-products" ?start_date, end_date, location_id, category_id, brand_id,
//       unit_id, limit (10, at most 100) (trending_product_report.view) -> {"success", "data":
//       [{"productNameToDisplay" ("name (SKU: sku)"), "totalUnitSold", "unitShortName",
//       "productId"}]}, most sold first, from the final sales' lines less what came back
//   GET "/reports/expense-report-filters" (expense_report.view) -> {"success", "data":
//       {"business_locations", "expense_categories": [{"id", "name", "parent_id"}]}}
//   GET "/reports/expense-report" ?start_date, end_date, location_id, category_id (a category
//       or sub-category), page, per_page (15) (expense_report.view) -> {"success", "data",
//       "links", "meta"}, newest first

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/business_figures.h"
#include "sandbox_server/routes/module_lists.h"
#include "sandbox_server/routes/presenters.h"

#include <QDateTime>

#include <algorithm>

namespace sandbox {

namespace {

// The range of a report: both days required.
FigureRange reportRange(const Call& call)
{
    // Shared by the four handlers that report figures, so they all read the days the same way. The
    // range also carries the business id and whatever locationClause needs, so callers pass it on
    // whole.
    return requestedRange(call, "start_date", "end_date", true);
}

// The plain envelope. profitLoss does not use it, because its answer has no success flag, and
// expenseReport adds the flag to a paginated body instead.
QJsonObject succeeded(const QJsonValue& data)
{
    return QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), data}};
}

// Every figure comes from a single businessFigures result, so the gross and net profit rest on the
// same range and records as the totals sent beside them.
void profitLoss(Call& call)
{
    // Comes before the parameters are read or the database is queried. No result is tested here,
    // so the handler relies on this call not returning when the permission is missing.
    call.requirePermission("profit_loss_report.view");
    const FigureRange range = reportRange(call);
    const BusinessFigures f = businessFigures(call.ctx.db(), range);
    // The round-off and reward amounts are fixed at 0 and the module and subtype lists are fixed
    // as empty. They are not worked out from the records, but the keys are always present in the
    // answer.
    call.json(200, QJsonObject{{QStringLiteral("data"),
                                QJsonObject{
                                    {QStringLiteral("totalPurchaseShippingCharge"), f.purchaseShipping},
                                    {QStringLiteral("totalSellShippingCharge"), f.sellShipping},
                                    {QStringLiteral("totalTransferShippingCharges"), f.transferShipping},
                                    {QStringLiteral("openingStock"), f.openingStock},
                                    {QStringLiteral("closingStock"), f.closingStock},
                                    {QStringLiteral("totalPurchase"), f.totalPurchase},
                                    {QStringLiteral("totalPurchaseDiscount"), f.purchaseDiscount},
                                    {QStringLiteral("totalPurchaseReturn"), f.totalPurchaseReturn},
                                    {QStringLiteral("totalSell"), f.totalSell},
                                    {QStringLiteral("totalSellDiscount"), f.sellDiscount},
                                    {QStringLiteral("totalSellReturn"), f.totalSellReturn},
                                    {QStringLiteral("totalSellRoundOff"), 0},
                                    {QStringLiteral("totalExpense"), f.totalExpense},
                                    {QStringLiteral("totalAdjustment"), f.totalAdjustment},
                                    {QStringLiteral("totalRecovered"), f.totalRecovered},
                                    {QStringLiteral("totalRewardAmount"), 0},
                                    {QStringLiteral("leftSideModuleData"), QJsonArray{}},
                                    {QStringLiteral("rightSideModuleData"), QJsonArray{}},
                                    {QStringLiteral("grossProfit"), f.grossProfit()},
                                    {QStringLiteral("netProfit"), f.netProfit()},
                                    {QStringLiteral("totalSellBySubtype"), QJsonArray{}},
                                }}});
}

// The locations offered by a report's filters: an entry for all of them without an
// id, as the server sends it, then each location.
QJsonArray filterLocations(Call& call, const QString& allLabel)
{
    // The "all" entry goes in first, so the list has one entry even for a business with no
    // locations. The label is a parameter because the stock report says "All" and the expense
    // report "All locations".
    QJsonArray list{QJsonObject{{QStringLiteral("id"), QString()}, {QStringLiteral("name"), allLabel}}};
    // Only the caller's own business is listed, and locations marked as deleted are left out, so
    // they cannot be picked as a filter.
    for (const QJsonValue& v : call.ctx.db().rows(
             "SELECT * FROM business_locations WHERE business_id = ? AND deleted_at IS NULL ORDER BY id", {call.me().businessId}))
        list.append(locationCamelJson(call.ctx, v.toObject()));
    return list;
}

void stockAdjustmentFilters(Call& call)
{
    call.requirePermission("stock_report.view");
    call.json(200, succeeded(QJsonObject{{QStringLiteral("business_locations"), filterLocations(call, QStringLiteral("All"))}}));
}

// Takes its amounts from the same businessFigures as profitLoss, so both reports agree for the
// same range and location. The net is the total less what was recovered: 500 adjusted with 120
// recovered gives 380, and it goes below zero when more was recovered than adjusted.
void stockAdjustmentReport(Call& call)
{
    call.requirePermission("stock_report.view");
    const BusinessFigures f = businessFigures(call.ctx.db(), reportRange(call));
    call.json(200, succeeded(QJsonObject{{QStringLiteral("totalAdjustmentAmount"), f.totalAdjustment},
                                         {QStringLiteral("totalAmountRecovered"), f.totalRecovered},
                                         {QStringLiteral("totalNormalAdjustment"), f.normalAdjustment},
                                         {QStringLiteral("totalAbnormalAdjustment"), f.abnormalAdjustment},
                                         {QStringLiteral("netAdjustmentAmount"), f.totalAdjustment - f.totalRecovered}}));
}

// The condition text and its arguments grow side by side. Placeholders are matched by position, so
// each value must be pushed in the order its question mark appears in the final query.
void trendingProducts(Call& call)
{
    call.requirePermission("trending_product_report.view");
    const FigureRange range = reportRange(call);
    // A limit of 500 becomes 100, and 0 or a negative number becomes 1. The bounds are written as
    // long long because std::clamp needs all three values to be of one type.
    const long long limit = std::clamp(call.intParam("limit", 10), 1LL, 100LL);
    SqlArgs args;
    // Has to run first: it supplies the opening condition that the later " AND" pieces are joined
    // to, and its values come first in args. The "t" must stay the alias of transactions in the
    // query below.
    std::string where = countedSalesWhere(range, "t", args);
    // The column names come from this fixed list and only the id is taken from the request, as a
    // bound value. A filter that is not given adds neither text nor argument, and those given must
    // all match.
    for (const auto& [param, column] :
         {std::pair{"category_id", "p.category_id"}, {"brand_id", "p.brand_id"}, {"unit_id", "p.unit_id"}})
        if (const auto id = idParam(call, param)) {
            where += std::string(" AND ") + column + " = ?";
            args.push_back(*id);
        }
    // LIMIT holds the last placeholder, so this is pushed after every filter value.
    args.push_back(limit);
    QJsonArray rows;
    // Lines are summed per product over all counted sales: one line of 5 with 2 returned and
    // another of 3 with 3 returned give 3. HAVING drops products whose sales all came back, and
    // p.id settles ties. The LEFT JOIN keeps a product without a unit, whose unitShortName is then
    // null.
    for (const QJsonValue& v : call.ctx.db().rows(
             "SELECT p.id, p.name, p.sku, u.short_name, SUM(l.quantity - l.quantity_returned) AS sold FROM transaction_sell_lines l "
             "JOIN transactions t ON t.id = l.transaction_id JOIN products p ON p.id = l.product_id LEFT JOIN units u ON "
             "u.id = p.unit_id WHERE " + where + " GROUP BY p.id HAVING sold > 0 ORDER BY sold DESC, p.id LIMIT ?",
             args)) {
        const QJsonObject r = v.toObject();
        // A product without a SKU still gets the suffix, as "name (SKU: )", since toString gives
        // empty text for null.
        rows.append(QJsonObject{{QStringLiteral("productNameToDisplay"), r.value(QStringLiteral("name")).toString() +
                                                                              QStringLiteral(" (SKU: ") +
                                                                              r.value(QStringLiteral("sku")).toString() +
                                                                              QLatin1Char(')')},
                                {QStringLiteral("totalUnitSold"), r.value(QStringLiteral("sold")).toDouble()},
                                {QStringLiteral("unitShortName"), r.value(QStringLiteral("short_name"))},
                                {QStringLiteral("productId"), r.value(QStringLiteral("id"))}});
    }
    call.json(200, succeeded(rows));
}

void expenseReportFilters(Call& call)
{
    call.requirePermission("expense_report.view");
    QJsonArray categories;
    // Categories and sub-categories come in one flat list, tied together by parent_id. The rows go
    // out as read, so the keys keep their column names rather than turning into camelCase.
    for (const QJsonValue& v : call.ctx.db().rows(
             "SELECT id, name, parent_id FROM expense_categories WHERE business_id = ? ORDER BY id", {call.me().businessId}))
        categories.append(v);
    call.json(200, succeeded(QJsonObject{{QStringLiteral("business_locations"), filterLocations(call, QStringLiteral("All locations"))},
                                         {QStringLiteral("expense_categories"), categories}}));
}

// Reads all matching expenses, then cuts the requested page out of them in memory. That way the
// total for the paging data is simply the size of the full list.
void expenseReport(Call& call)
{
    call.requirePermission("expense_report.view");
    const FigureRange range = reportRange(call);
    const PageRequest page = pageRequest(call, 15);
    // These three values answer the first three placeholders of the condition below, in that
    // order.
    SqlArgs args{range.businessId, range.from.toString(Qt::ISODate).toStdString(), range.to.toString(Qt::ISODate).toStdString()};
    // date() drops the time of day, so an expense at 18:30 on the last day still counts; BETWEEN
    // includes both ends. locationClause is handed args for its own value, so it must run before
    // the category ids are pushed.
    std::string where = "e.business_id = ? AND date(e.transaction_date) BETWEEN ? AND ?" + locationClause(range, "e.location_id", args);
    // The brackets keep the OR inside the other conditions; without them a sub-category match
    // would bypass the business, date and location checks. The id is pushed twice, once for each
    // placeholder.
    if (const auto category = idParam(call, "category_id")) {
        where += " AND (e.expense_category_id = ? OR e.expense_sub_category_id = ?)";
        args.push_back(*category);
        args.push_back(*category);
    }
    // The id settles the order of expenses with the same time, so a row does not move between
    // pages from one request to the next.
    const QJsonArray all = call.ctx.db().rows("SELECT e.* FROM expenses e WHERE " + where +
                                                  " ORDER BY e.transaction_date DESC, e.id DESC",
                                              args);
    QJsonArray items;
    // Pages count from 1. With 40 expenses and 15 per page, page 2 covers indexes 15 to 29 and
    // page 3 stops at 39; page 4 would start at 45, so it yields no items.
    for (long long i = (page.page - 1) * page.perPage; i < std::min<long long>(all.size(), page.page * page.perPage); ++i) {
        const QJsonObject e = all.at(i).toObject();
        // Text that does not fit this pattern gives an invalid QDateTime, and transactionDate is
        // then sent as empty text.
        const QDateTime when =
            QDateTime::fromString(e.value(QStringLiteral("transaction_date")).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Looked up only for the rows of the page, not for the whole list. This is always the main
        // category, even when the expense was matched through its sub-category.
        const auto category = call.ctx.db().row("SELECT * FROM expense_categories WHERE id = ?",
                                                {e.value(QStringLiteral("expense_category_id")).toInteger()});
        // Deleted locations are not excluded here, unlike in filterLocations, so an old expense
        // still shows where it was made.
        const auto location = call.ctx.db().row("SELECT * FROM business_locations WHERE id = ?",
                                                {e.value(QStringLiteral("location_id")).toInteger()});
        items.append(QJsonObject{
            {QStringLiteral("id"), e.value(QStringLiteral("id"))},
            {QStringLiteral("transactionDate"), when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))},
            {QStringLiteral("refNo"), e.value(QStringLiteral("ref_no"))},
            {QStringLiteral("finalTotal"), e.value(QStringLiteral("final_total")).toDouble()},
            {QStringLiteral("expenseCategoryId"), e.value(QStringLiteral("expense_category_id"))},
            {QStringLiteral("expenseCategory"), category ? QJsonValue(camelKeys(*category)) : QJsonValue()},
            {QStringLiteral("locationId"), e.value(QStringLiteral("location_id"))},
            {QStringLiteral("location"), location ? QJsonValue(locationCamelJson(call.ctx, *location)) : QJsonValue()},
            {QStringLiteral("additionalNotes"), e.value(QStringLiteral("additional_notes"))},
            {QStringLiteral("paymentStatus"), e.value(QStringLiteral("payment_status"))},
        });
    }
    // The count passed is that of all matches, not of this page's items.
    QJsonObject body = paginated(items, int(page.page), int(page.perPage), int(all.size()),
                                 call.ctx.baseUrl() + "/desktopapi/api/reports/expense-report");
    // The flag is added to the paginated body directly; passing the body through succeeded would
    // nest its data one level deeper.
    body.insert(QStringLiteral("success"), true);
    call.json(200, body);
}

} // namespace

void declareReports(Resource& r)
{
    // The names must match those given to requirePermission letter for letter. The last two are
    // not asked for by the handlers here.
    r.onStart([](SandboxContext& ctx) {
        grantModulePermissions(ctx.db(), {"profit_loss_report.view", "stock_report.view", "trending_product_report.view",
                                          "expense_report.view", "purchase_n_sell_report.view", "tax_report.view"});
    });
    // All six routes ask for the same access level; what tells users apart is the permission each
    // handler checks itself.
    r.get("/profit-loss-report", Access::User, profitLoss);
    r.get("/reports/stock-adjustment-report-filters", Access::User, stockAdjustmentFilters);
    r.get("/reports/stock-adjustment-report", Access::User, stockAdjustmentReport);
    r.get("/reports/trending-products", Access::User, trendingProducts);
    r.get("/reports/expense-report-filters", Access::User, expenseReportFilters);
    // expenseReport spells this path out again for its page links, so the two must be changed
    // together.
    r.get("/reports/expense-report", Access::User, expenseReport);
}

} // namespace sandbox
