// The dashboard and the reports: their figures agree with the records booked in
// the sandbox (a sale rung here moves them by its own amounts), per location and
// range; the shapes the client reads; server-described reports with their
// tables paged, searched and sorted here; and the reports' rights.

#include "sandbox_module_test.h"

#include "sandbox_server/routes/products.h"

#include <QRegularExpression>

using namespace sandbox;
using namespace sandbox::testing;

namespace {

// Checks the dashboard and the reports against records the tests know, mostly by comparing figures
// taken before and after a sale or purchase booked through the API. Expected values come from
// those amounts, from SQL run directly on the sandbox database, or from a second report that must
// tell the same story. Because the demo data already holds sales, snapshots have to be read before
// the booking they are compared with. This range is wide enough to take in the demo's records and
// those booked today, so totals over it can be compared with SQL that has no date condition.
constexpr const char* kAllTime = "start_date=2000-01-01&end_date=2100-01-01";

// The two readers expect a 200 but return the data object whatever came back, so a failed call
// also shows up as zeros in later checks. The assertion in ringSale() ends that helper alone; the
// calling test goes on.
class SandboxReportsTest : public SandboxModuleTest
{
protected:
    // A final sale of two espresso bags (bought at 12.00 each) for 32.10 at a
    // location, and its shipping charge on top of that.
    void ringSale(int location, double paid, double shipping = 0)
    {
        // Two bags at 16.05 with tax make the 32.10, and shipping is added to the total as well as
        // sent on its own: a charge of 5 gives "37.1000". Whatever `paid` falls short of that
        // total stays due, so paying 10 of 32.10 leaves 22.10.
        const QJsonObject sale{{"location_id", location}, {"contact_id", 2}, {"status", "final"},
                               {"final_total", QString::number(32.1 + shipping, 'f', 4)}, {"shipping_charges", shipping},
                               {"products", QJsonArray{QJsonObject{{"product_id", 1}, {"variation_id", 1}, {"quantity", 2},
                                                                   {"unit_price", "15.0000"}, {"unit_price_inc_tax", "16.0500"}}}},
                               {"payments", QJsonArray{QJsonObject{{"amount", paid}, {"method", "cash"}}}}};
        const Answer a = call("POST", "/sell", {{"sells", QJsonArray{sale}}});
        ASSERT_EQ(a.status, 200) << a.body;
    }

    // Asks for today's totals. The query goes behind parameters already present, so it must start
    // with "&", as in "&location_id=2".
    QJsonObject dashboard(const std::string& query = {})
    {
        const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
        const Answer a = call("GET", "/dashboard?totals_start_date=" + today + "&totals_end_date=" + today + "&dues_days=7" + query);
        EXPECT_EQ(a.status, 200) << a.body;
        return a.data().toObject();
    }

    QJsonObject profitLoss(const std::string& query)
    {
        const Answer a = call("GET", "/profit-loss-report?" + query);
        EXPECT_EQ(a.status, 200) << a.body;
        return a.data().toObject();
    }
};

// The newest point of a chart's first line, which is where a sale rung today has to show. A
// missing chart or an empty line reads as 0.
double lastOf(const QJsonObject& chart)
{
    return chart.value("datasets").toArray().first().toObject().value("data").toArray().last().toDouble();
}

TEST_F(SandboxReportsTest, DashboardCarriesEveryListAndFollowsASaleRungToday)
{
    // Taken before the sale, so that the checks further down measure what the sale changed and do
    // not depend on what the demo sold today.
    const QJsonObject before = dashboard();
    for (const char* key : {"sellsLast30Days", "sellsCurrentFy", "totals", "currency"})
        EXPECT_TRUE(before.value(QLatin1String(key)).isObject()) << key;
    for (const char* key : {"stockAlerts", "purchasePaymentDues", "salesPaymentDues", "salesOrders", "pendingShipments", "locations"})
        EXPECT_TRUE(before.value(QLatin1String(key)).isArray()) << key;
    EXPECT_EQ(before.value("locations").toArray().size(), 2);
    EXPECT_EQ(before.value("sellsLast30Days").toObject().value("labels").toArray().size(), 30);
    EXPECT_EQ(before.value("sellsCurrentFy").toObject().value("labels").toArray().size(), 12);
    EXPECT_EQ(before.value("sellsLast30Days").toObject().value("datasets").toArray().first().toObject().value("label"),
              "All locations");
    // The T-shirt's third size stands at 0 against an alert quantity of 2.
    const QJsonArray alerts = before.value("stockAlerts").toArray();
    // Stops here on an empty list, since the first alert is read next.
    ASSERT_FALSE(alerts.isEmpty());
    const QJsonObject alert = alerts.first().toObject();
    EXPECT_EQ(alert.value("variationId"), 4);
    EXPECT_EQ(alert.value("currentStock"), 0);
    EXPECT_EQ(alert.value("alertQuantity"), 2);
    EXPECT_EQ(alert.value("location"), "Main Store");
    EXPECT_TRUE(alert.value("productDisplayName").toString().startsWith("Harbour T-Shirt - "));

    ringSale(1, 10);
    const QJsonObject after = dashboard();
    const QJsonObject t0 = before.value("totals").toObject(), t1 = after.value("totals").toObject();
    // The sale is 32.10 with 10 paid. Sales and net income both move by the full 32.10, as this
    // figure takes off neither the cost nor the unpaid part, while the amount due moves by 32.10 -
    // 10 = 22.10. The small tolerance absorbs the rounding of doubles.
    EXPECT_NEAR(t1.value("totalSell").toDouble() - t0.value("totalSell").toDouble(), 32.1, 1e-9);
    EXPECT_NEAR(t1.value("invoiceDue").toDouble() - t0.value("invoiceDue").toDouble(), 22.1, 1e-9);
    EXPECT_NEAR(t1.value("netIncome").toDouble() - t0.value("netIncome").toDouble(), 32.1, 1e-9);
    EXPECT_NEAR(lastOf(after.value("sellsLast30Days").toObject()) - lastOf(before.value("sellsLast30Days").toObject()), 32.1, 1e-9);
    // The list may hold other dues, so the sale is looked for by customer and open amount and not
    // by its position.
    bool listed = false;
    for (const QJsonValue& v : after.value("salesPaymentDues").toArray())
        listed = listed || (v.toObject().value("customer") == "Jamie Rivera" && std::abs(v.toObject().value("dueAmount").toDouble() - 22.1) < 1e-9);
    EXPECT_TRUE(listed);

    // The other location saw none of it.
    const QJsonObject kiosk = dashboard("&location_id=2");
    EXPECT_EQ(kiosk.value("sellsLast30Days").toObject().value("datasets").toArray().first().toObject().value("label"), "Airport Kiosk");
    // The sale was rung at location 1, so the kiosk's total for today has to be exactly 0.
    EXPECT_EQ(kiosk.value("totals").toObject().value("totalSell"), 0);
    for (const QJsonValue& v : kiosk.value("stockAlerts").toArray())
        EXPECT_EQ(v.toObject().value("locationId"), 2);
    EXPECT_EQ(call("GET", "/dashboard?location_id=3").status, 422) << "another business's location";
}

// A large catalogue has its stock alerts by the hundred: the dashboard lists
// the few it shows, lowest stock first, each at the location asked for.
TEST_F(SandboxReportsTest, DashboardListsTheLowestStockAlertsOfALargeCatalogue)
{
    generateProductCatalogue(server().database(), 1, 600, {1, 2});
    for (const std::string& location : {std::string(), std::string("&location_id=2")}) {
        SCOPED_TRACE(location);
        const QJsonArray alerts = dashboard(location).value("stockAlerts").toArray();
        ASSERT_EQ(alerts.size(), 10);
        // Starting below zero lets a first row with stock 0 pass the order check. Each later row
        // must be at least as high as the one before it, which makes the list ascending.
        double last = -1;
        for (const QJsonValue& v : alerts) {
            const QJsonObject alert = v.toObject();
            const double stock = alert.value("currentStock").toDouble();
            EXPECT_GE(stock, last);
            EXPECT_LE(stock, alert.value("alertQuantity").toDouble());
            last = stock;
            if (!location.empty()) {
                EXPECT_EQ(alert.value("locationId"), 2);
            }
        }
        // Hundreds of rows stand at 0: the ten listed are among them.
        EXPECT_EQ(last, 0);
    }
}

TEST_F(SandboxReportsTest, ReportFiguresAgreeWithTheBookedRecords)
{
    // The value is read from a column called s, so the SQL must use that alias. The row is used
    // without a check, which works because a SUM with no GROUP BY yields one row even when nothing
    // matches.
    const auto sum = [this](const std::string& sql, const sandbox::SqlArgs& args) {
        return server().database().row(sql, args)->value("s").toDouble();
    };
    struct Case
    {
        std::string query;
        // Doubles as the bound arguments of the SQL: one id for the single placeholder, or no
        // arguments when the location clause is left out.
        sandbox::SqlArgs location; // the location's id, or none for all
        // Marks a range with no records, where the expected figures are 0 without asking the
        // database.
        bool empty;
    };
    const Case cases[] = {
        {kAllTime, {}, false},
        {std::string(kAllTime) + "&location_id=2", {2LL}, false},
        {"start_date=2001-01-01&end_date=2001-12-31", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        // Starts with AND, so each `from` text passed to total() has to end inside a WHERE clause.
        const std::string at = c.location.empty() ? std::string() : " AND location_id = ?";
        // The SQL has no date condition. That is right for the all-time cases, whose range covers
        // the records, and is why the 2001 case has to skip the query and expect 0. COALESCE turns
        // the NULL that SUM gives for no rows into 0.
        const auto total = [&](const std::string& column, const std::string& from) {
            return c.empty ? 0.0 : sum("SELECT COALESCE(SUM(" + column + "), 0) AS s FROM " + from + at, c.location);
        };
        // Drafts, quotations and deleted sales must not count as sales, so the expected sum leaves
        // them out.
        const double sell = total("final_total", "transactions WHERE business_id = 1 AND type = 'sell' AND status = 'final' AND "
                                                 "is_quotation = 0 AND deleted_at IS NULL");
        const double expense = total("final_total", "expenses WHERE business_id = 1");
        const double purchase = total("final_total", "purchases WHERE business_id = 1");
        const double adjustment = total("final_total", "stock_adjustments WHERE business_id = 1");
        const double recovered = total("total_amount_recovered", "stock_adjustments WHERE business_id = 1");
        const QJsonObject pl = profitLoss(c.query);
        EXPECT_NEAR(pl.value("totalSell").toDouble(), sell, 1e-6);
        EXPECT_NEAR(pl.value("totalExpense").toDouble(), expense, 1e-6);
        EXPECT_NEAR(pl.value("totalPurchase").toDouble(), purchase, 1e-6);
        EXPECT_NEAR(pl.value("totalAdjustment").toDouble(), adjustment, 1e-9);
        EXPECT_NEAR(pl.value("totalRecovered").toDouble(), recovered, 1e-9);
        // These have no SQL counterpart here, so the loop checks just that each is sent as a JSON
        // number and not as a string or null.
        for (const char* key : {"openingStock", "closingStock", "grossProfit", "netProfit", "totalSellReturn"})
            EXPECT_TRUE(pl.value(QLatin1String(key)).isDouble()) << key;
        const Answer sar = call("GET", "/reports/stock-adjustment-report?" + c.query);
        ASSERT_EQ(sar.status, 200) << sar.body;
        EXPECT_EQ(sar.object().value("success"), true);
        const QJsonObject s = sar.data().toObject();
        EXPECT_NEAR(s.value("totalAdjustmentAmount").toDouble(), adjustment, 1e-9);
        // What was recovered reduces the loss: the net is the adjusted amount less the recovered
        // amount. The normal and abnormal parts checked next must split the adjusted amount
        // without a remainder.
        EXPECT_NEAR(s.value("netAdjustmentAmount").toDouble(), adjustment - recovered, 1e-9);
        EXPECT_NEAR(s.value("totalNormalAdjustment").toDouble() + s.value("totalAbnormalAdjustment").toDouble(), adjustment, 1e-9);
    }

    // A sale rung now adds its total to the sales and what it earned over its cost to the profit.
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    const std::string day = "start_date=" + today + "&end_date=" + today;
    // Both snapshots have to be read before the sale. One covers all time and the other today
    // alone, so the stock figures are checked for a range that opens long before the sale and for
    // one that opens on the same day.
    const QJsonObject before = profitLoss(kAllTime);
    const QJsonObject dayBefore = profitLoss(day);
    ringSale(1, 32.1);
    const QJsonObject after = profitLoss(kAllTime);
    // Its two bags leave the stock: the closing stock falls by their cost, the
    // stock the range opened with stays what it was.
    for (const auto& [was, now] : {std::pair{before, after}, std::pair{dayBefore, profitLoss(day)}}) {
        EXPECT_NEAR(now.value("openingStock").toDouble(), was.value("openingStock").toDouble(), 1e-6);
        // Two bags bought at 12.00 each: stock is valued at cost, so it drops by 24.00 and not by
        // the 32.10 they sold for.
        EXPECT_NEAR(now.value("closingStock").toDouble() - was.value("closingStock").toDouble(), -24.0, 1e-6);
    }
    EXPECT_NEAR(after.value("totalSell").toDouble() - before.value("totalSell").toDouble(), 32.1, 1e-9);
    // Gross and net rise alike, by 32.10 - 24.00 = 8.10, because this sale carries no shipping.
    EXPECT_NEAR(after.value("grossProfit").toDouble() - before.value("grossProfit").toDouble(), 32.1 - 24.0, 1e-9);
    EXPECT_NEAR(after.value("netProfit").toDouble() - before.value("netProfit").toDouble(), 32.1 - 24.0, 1e-9);
    // A range with a start but no end is refused, not completed with a default.
    EXPECT_EQ(call("GET", "/profit-loss-report?start_date=2026-01-01").status, 422);

    // Its shipping is in the sale's total and in the shipping line, and the net counts it once.
    ringSale(1, 37.1, 5.0);
    // Compared with `after`, which already holds the first sale, so the differences belong to the
    // second sale alone.
    const QJsonObject shipped = profitLoss(kAllTime);
    EXPECT_NEAR(shipped.value("totalSell").toDouble() - after.value("totalSell").toDouble(), 37.1, 1e-9);
    EXPECT_NEAR(shipped.value("totalSellShippingCharge").toDouble() - after.value("totalSellShippingCharge").toDouble(), 5.0, 1e-9);
    // The gross leaves shipping out and rises by 8.10 again. The net adds the 5.00 once and rises
    // by 13.10; counting it both in the total and on its own line would give 18.10.
    EXPECT_NEAR(shipped.value("grossProfit").toDouble() - after.value("grossProfit").toDouble(), 32.1 - 24.0, 1e-9);
    EXPECT_NEAR(shipped.value("netProfit").toDouble() - after.value("netProfit").toDouble(), 37.1 - 24.0, 1e-9);
}

// The demo business agrees with itself: what the Expenses list holds for a day
// is what the dashboard, the expense report and profit and loss count; every
// table and row is there from the start, so opening a list changes no figure;
// and no stock figure is below nothing.
TEST_F(SandboxReportsTest, TheDemoBusinessAgreesWithItself)
{
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    const std::string day = "start_date=" + today + "&end_date=" + today;
    const auto tables = [this] { return server().database().rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"); };
    // Read ahead of the test's first report call, so that a table created by any of the requests
    // below would show up in the comparison.
    const QJsonArray tablesAtStart = tables();
    const QJsonObject totalsAtStart = dashboard().value("totals").toObject();
    const QJsonObject plAtStart = profitLoss(day);

    const Answer list = call("GET", "/purchases-list?list=expense&per_page=500&" + day);
    ASSERT_EQ(list.status, 200) << list.body;
    const QJsonObject meta = list.object().value("meta").toObject();
    // The sum over the whole list as the server gives it, so the comparison does not rest on how
    // many rows fit on the page.
    const double listed = meta.value("grand_total").toDouble();
    // Without an expense today the comparisons below would hold as 0 against 0 and prove nothing.
    EXPECT_GT(meta.value("total").toInt(), 0) << "the demo has expenses today";
    EXPECT_NEAR(listed, totalsAtStart.value("totalExpense").toDouble(), 1e-6);
    EXPECT_NEAR(listed, plAtStart.value("totalExpense").toDouble(), 1e-6);
    double reported = 0;
    // `last` starts at 1 so that the first page is always asked for, and is then replaced by the
    // page count each answer reports. Adding up the rows of each page shows that paging neither
    // drops nor repeats an expense.
    for (int page = 1, last = 1; page <= last; ++page) {
        const Answer a = call("GET", "/reports/expense-report?" + day + "&per_page=15&page=" + std::to_string(page));
        ASSERT_EQ(a.status, 200) << a.body;
        last = a.object().value("meta").toObject().value("lastPage").toInt();
        for (const QJsonValue& v : a.data().toArray())
            reported += v.toObject().value("finalTotal").toDouble();
    }
    EXPECT_NEAR(listed, reported, 1e-6);

    // Opening the purchase and expense screens' lists made nothing.
    for (const char* path : {"/purchases-list?list=purchase", "/purchases-list?list=expense", "/expense", "/purchases",
                             "/expense-categories", "/stock-transfers", "/stock-adjustments"})
        ASSERT_EQ(call("GET", path).status, 200) << path;
    // Same table names in the same order, so none of the screens above created a table on first
    // use. The totals compared next show that none of them booked a record dated today either.
    EXPECT_EQ(tables(), tablesAtStart);
    EXPECT_EQ(dashboard().value("totals").toObject(), totalsAtStart);

    const QDate now = QDate::currentDate();
    // Today, all time, the month so far and the last thirty days. Opening and closing stock are
    // worked out for the range, so ranges that open on different days test different opening
    // figures.
    for (const std::string& range : {day, std::string(kAllTime),
                                     "start_date=" + QDate(now.year(), now.month(), 1).toString(Qt::ISODate).toStdString() +
                                         "&end_date=" + today,
                                     "start_date=" + now.addDays(-30).toString(Qt::ISODate).toStdString() + "&end_date=" + today}) {
        const QJsonObject pl = profitLoss(range);
        EXPECT_GE(pl.value("openingStock").toDouble(), 0) << range;
        EXPECT_GE(pl.value("closingStock").toDouble(), 0) << range;
        // The net is the gross less and plus what the screen lists beside it.
        const double listedNet = pl.value("grossProfit").toDouble() + pl.value("totalSellShippingCharge").toDouble() -
                                 pl.value("totalPurchaseShippingCharge").toDouble() -
                                 pl.value("totalTransferShippingCharges").toDouble() - pl.value("totalExpense").toDouble() -
                                 pl.value("totalAdjustment").toDouble() + pl.value("totalRecovered").toDouble() +
                                 pl.value("totalRewardAmount").toDouble();
        EXPECT_NEAR(pl.value("netProfit").toDouble(), listedNet, 1e-6) << range;
    }
}

TEST_F(SandboxReportsTest, AFreshSandboxReportsItsPurchasesBeforeAnyPurchaseScreenAsks)
{
    // Nothing here asks for a purchase list or form: the report alone sees the
    // seeded purchases, then one booked through the purchase route.
    const std::string table = std::string("/web-report-data?path=/reports/purchase-sell/purchases&") + kAllTime +
                              "&draw=1&start=0&length=-1";
    // Fetches the table anew on each call, so a later call sees purchases booked in between. The
    // length of -1 is the DataTables way to ask for all rows on one page.
    const auto refs = [&] {
        const Answer a = call("GET", table);
        EXPECT_EQ(a.status, 200) << a.body;
        QStringList out;
        for (const QJsonValue& row : a.data().toArray())
            out << row.toObject().value("ref_no").toString();
        return out;
    };
    const QStringList seeded = refs();
    EXPECT_TRUE(seeded.contains("PO2024/0001") && seeded.contains("PO2024/0002"));
    // Equal counts mean the table leaves no purchase out and repeats none.
    EXPECT_EQ(seeded.size(), server().database().row("SELECT COUNT(*) AS c FROM purchases")->value("c").toInt())
        << "the demo's purchases, the lists' own among them, are there from the start";
    const double purchased = profitLoss(kAllTime).value("totalPurchase").toDouble();
    EXPECT_NEAR(purchased, server().database().row("SELECT SUM(final_total) AS s FROM purchases")->value("s").toDouble(), 1e-6);

    // Two units at 12.00 without tax come to 24.00, the amount by which the purchase total must
    // grow at the end. The date is the present moment, which the all-time range includes.
    const QJsonObject purchase{{"location_id", 1}, {"contact_id", 4}, {"status", "received"}, {"ref_no", "PO-FRESH-1"},
                               {"transaction_date", QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss")},
                               {"purchases", QJsonArray{QJsonObject{{"product_id", 1}, {"variation_id", 1}, {"quantity", 2},
                                                                    {"purchase_price", 12.0}, {"purchase_price_inc_tax", 12.0}}}}};
    const Answer booked = call("POST", "/purchases", purchase);
    ASSERT_EQ(booked.status, 201) << booked.body;
    // One row more than the seeded list: the booking is added once and displaces nothing.
    EXPECT_EQ(refs().size(), seeded.size() + 1);
    EXPECT_TRUE(refs().contains("PO-FRESH-1"));
    EXPECT_NEAR(profitLoss(kAllTime).value("totalPurchase").toDouble(), purchased + 24.0, 1e-6);
}

TEST_F(SandboxReportsTest, TrendingProductsRankWhatSoldAndHonourTheirFilters)
{
    struct Case
    {
        std::string query;
        QStringList names; // in rank order
    };
    // Gives the kiosk a sale of its own, so that the location filter has something to find. It
    // also brings the beans' all-time count to the 5 units checked at the end.
    ringSale(2, 32.1);
    // The expected names are in rank order and compared as whole lists, so a wrong order fails
    // just as a wrong product does. The brand filter must give an empty list and still answer 200,
    // and a limit far above the number of products sold simply returns what there is.
    const Case cases[] = {
        {kAllTime, {"Espresso Beans 1kg (SKU: MH0001)", "Butter Croissant (SKU: MH0003)"}},
        {std::string(kAllTime) + "&limit=1", {"Espresso Beans 1kg (SKU: MH0001)"}},
        {std::string(kAllTime) + "&category_id=2", {"Butter Croissant (SKU: MH0003)"}},
        {std::string(kAllTime) + "&location_id=2", {"Espresso Beans 1kg (SKU: MH0001)"}},
        {std::string(kAllTime) + "&brand_id=2", {}},
        {std::string(kAllTime) + "&limit=150", {"Espresso Beans 1kg (SKU: MH0001)", "Butter Croissant (SKU: MH0003)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const Answer a = call("GET", "/reports/trending-products?" + c.query);
        ASSERT_EQ(a.status, 200) << a.body;
        QStringList names;
        for (const QJsonValue& v : a.data().toArray())
            names << v.toObject().value("productNameToDisplay").toString();
        EXPECT_EQ(names, c.names);
    }
    const QJsonObject top = call("GET", std::string("/reports/trending-products?") + kAllTime).data().toArray().first().toObject();
    EXPECT_EQ(top.value("totalUnitSold"), 5); // 2 and 1 seeded, 2 just now
    EXPECT_EQ(top.value("productId"), 1);
    EXPECT_TRUE(top.value("unitShortName").isString());
}

TEST_F(SandboxReportsTest, ExpenseReportPagesItsRowsByLocationAndCategory)
{
    const Answer filters = call("GET", "/reports/expense-report-filters");
    ASSERT_EQ(filters.status, 200);
    const QJsonObject data = filters.data().toObject();
    const QJsonArray locations = data.value("business_locations").toArray();
    // The entry for all locations comes first and the two real ones follow, which is why Main
    // Store is looked up at index 1.
    ASSERT_EQ(locations.size(), 3);
    EXPECT_EQ(locations.first().toObject().value("id"), "") << "the entry for all locations has no id";
    EXPECT_EQ(locations.at(1).toObject().value("name"), "Main Store");
    EXPECT_EQ(data.value("expense_categories").toArray().at(1).toObject().value("parent_id"), 1);

    struct Case
    {
        std::string query;
        int total;
    };
    // The year of the three fixed expenses (the demo's running ones are recent).
    const std::string year = "start_date=2024-01-01&end_date=2024-12-31";
    // The filters narrow the same three expenses, and the last range covers three days in February
    // that hold one of them.
    const Case cases[] = {{year, 3}, {year + "&location_id=2", 2}, {year + "&category_id=1", 2},
                          {year + "&category_id=3", 1}, {"start_date=2024-02-02&end_date=2024-02-04", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const Answer a = call("GET", "/reports/expense-report?" + c.query + "&page=1&per_page=2");
        ASSERT_EQ(a.status, 200) << a.body;
        EXPECT_EQ(a.object().value("success"), true);
        const QJsonObject meta = a.object().value("meta").toObject();
        EXPECT_EQ(meta.value("total").toInt(), c.total);
        // Two rows to a page, rounded up by integer division: 3 expenses give (3 + 1) / 2 = 2
        // pages, 2 give 1 and 1 gives 1. The lower bound of 1 stands for an empty list, which
        // would still have one page.
        EXPECT_EQ(meta.value("lastPage").toInt(), std::max(1, (c.total + 1) / 2));
        EXPECT_TRUE(a.object().value("links").isObject());
        // The first page is full when there are at least two matches: 3 expenses show 2 rows, 1
        // shows 1.
        EXPECT_EQ(a.data().toArray().size(), std::min(2, c.total));
    }
    // No order is asked for, so this also fixes the default one: the expense of 5 February leads,
    // ahead of the one found between 2 and 4 February.
    const QJsonObject row = call("GET", "/reports/expense-report?" + year).data().toArray().first().toObject();
    EXPECT_EQ(row.value("refNo"), "EP2024/0003");
    EXPECT_EQ(row.value("transactionDate"), "2024-02-05T11:30:00");
    EXPECT_EQ(row.value("finalTotal"), 30);
    EXPECT_EQ(row.value("expenseCategory").toObject().value("name"), "Utilities");
    EXPECT_EQ(row.value("location").toObject().value("name"), "Airport Kiosk");
}

TEST_F(SandboxReportsTest, DescribedReportsServeTheirTablesPanelsAndHtml)
{
    // Adds a third sale to the seeded ones, which the record counts of the sales table below rely
    // on.
    ringSale(1, 32.1);
    // Reads a report's description: the tables, panels, filters or ready HTML a client needs to
    // draw it. The three reports below each use a different one of these forms.
    const auto described = [this](const char* path) {
        const Answer a = call("GET", std::string("/web-report?path=") + path);
        EXPECT_EQ(a.status, 200) << path << a.body;
        return a.data().toObject();
    };
    const QJsonObject profit = described("/reports/profit-loss");
    EXPECT_TRUE(profit.value("tables").toArray().isEmpty());
    ASSERT_EQ(profit.value("panels").toArray().size(), 2);
    EXPECT_EQ(profit.value("filters").toArray().first().toObject().value("kind"), "daterange");
    const QJsonObject sales = described("/reports/purchase-sell");
    ASSERT_EQ(sales.value("tables").toArray().size(), 2);
    const QJsonObject tax = described("/reports/tax-report");
    EXPECT_TRUE(tax.value("tables").toArray().isEmpty());
    EXPECT_TRUE(tax.value("html").toString().contains("<table"));
    EXPECT_EQ(call("GET", "/web-report?path=/reports/nothing").status, 404);
    // Without a path the route answers with the list of reports, here for the user the fixture
    // signs in at the start.
    EXPECT_EQ(call("GET", "/web-report").data().toArray().size(), 19);

    // The sales table, in the DataTables protocol, over the columns the description names.
    std::string columns;
    const QJsonArray sellColumns = sales.value("tables").toArray().at(1).toObject().value("columns").toArray();
    // Each column adds a pair such as "&columns[0][data]=<key>&columns[0][searchable]=true". The
    // position matters, because the sort order names a column by its index here, and a search
    // looks through the columns marked as searchable.
    for (qsizetype i = 0; i < sellColumns.size(); ++i)
        columns += "&columns[" + std::to_string(i) + "][data]=" + sellColumns.at(i).toObject().value("key").toString().toStdString() +
                   "&columns[" + std::to_string(i) + "][searchable]=true";
    const std::string table = std::string("/web-report-data?path=/reports/purchase-sell/sells&") + kAllTime + "&draw=1" + columns;
    struct Case
    {
        std::string query;
        // `filtered` counts the matches of the search across all pages, while `rows` is what the
        // asked page holds. With a length of 1 and no search these are 3 and 1.
        int filtered, rows;
        const char* firstInvoice;
    };
    // Sorting by column 4 puts the sale of 16.05 first when ascending and invoice 0001 first when
    // descending, so both directions are seen to work. The search finds the customer's name in
    // lower case and drops one of the three sales.
    const Case cases[] = {
        {"&start=0&length=10&order[0][column]=4&order[0][dir]=asc", 3, 3, "0002"},
        {"&start=0&length=1&order[0][column]=4&order[0][dir]=desc", 3, 1, "0001"},
        {"&start=0&length=10&search[value]=jamie&order[0][column]=0&order[0][dir]=asc", 2, 2, "0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const Answer a = call("GET", table + c.query);
        ASSERT_EQ(a.status, 200) << a.body;
        // The total stays at 3 even when a search is on; it counts the records before filtering.
        EXPECT_EQ(a.object().value("recordsTotal").toInt(), 3);
        EXPECT_EQ(a.object().value("recordsFiltered").toInt(), c.filtered);
        const QJsonArray rows = a.data().toArray();
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows.first().toObject().value("invoice_no"), c.firstInvoice);
    }
    const QJsonObject first = call("GET", table + "&start=0&length=1&order[0][column]=4&order[0][dir]=asc").data().toArray().first().toObject();
    // The amount arrives as a piece of HTML, with the plain number kept in an attribute next to
    // the formatted text.
    EXPECT_TRUE(first.value("final_total").toString().contains("data-orig-value=\"16.0500\""));

    // The figures panel holds what the profit and loss report says for the same filters.
    const Answer figures = call("GET", std::string("/web-report-data?path=/reports/profit-loss/figures&") + kAllTime);
    ASSERT_EQ(figures.status, 200);
    EXPECT_NEAR(figures.object().value("sales").toObject().value("total").toDouble(),
                profitLoss(kAllTime).value("totalSell").toDouble(), 1e-9);
    // Each value is a dotted path into the figures: "sales.total" would lead to the total inside
    // the sales object. Walking every path shows that no placeholder of the panel points at
    // something missing or at a non-number.
    for (const QJsonValue& path : profit.value("panels").toArray().first().toObject().value("fill").toObject()) {
        QJsonValue at = figures.object();
        for (const QString& part : path.toString().split('.'))
            at = at.toObject().value(part);
        EXPECT_TRUE(at.isDouble()) << path.toString().toStdString();
    }
    // Whatever the net counts stands on a line of the report: the screen adds up.
    const QJsonObject panel = profit.value("panels").toArray().first().toObject();
    // Finds a figure as the screen does, through the panel's own name-to-path map and not through
    // a path written here. An unknown name ends at a missing value, which fails the check.
    const auto figure = [&](const char* name) {
        QJsonValue at = figures.object();
        for (const QString& part : panel.value("fill").toObject().value(name).toString().split('.'))
            at = at.toObject().value(part);
        EXPECT_TRUE(at.isDouble()) << name;
        return at.toDouble();
    };
    // Collects the second cell of each row, where a name in double square brackets marks the place
    // a figure is put.
    QStringList listed;
    for (const QJsonValue& section : panel.value("sections").toArray())
        for (const QJsonValue& row : section.toObject().value("rows").toArray())
            listed << row.toArray().at(1).toString();
    for (const char* name : {"sell_shipping", "purchase_shipping", "transfer_shipping", "expense", "adjustment", "recovered"})
        EXPECT_TRUE(listed.contains(QStringLiteral("[[%1]]").arg(QLatin1String(name)))) << name;
    // A transfer charge of 0 would let the sum below hold even if the net forgot to subtract it.
    EXPECT_GT(figure("transfer_shipping"), 0) << "the demo's transfer charged its shipping";
    EXPECT_NEAR(figure("net"),
                figure("gross") + figure("sell_shipping") - figure("purchase_shipping") - figure("transfer_shipping") -
                    figure("expense") - figure("adjustment") + figure("recovered"),
                1e-6);
    const Answer cards = call("GET", std::string("/web-report-data?path=/reports/profit-loss/locations&as=sections&") + kAllTime);
    ASSERT_EQ(cards.status, 200);
    const QJsonArray sections = cards.object().value("sections").toArray();
    // One card for each location, with Main Store first.
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections.first().toObject().value("title"), "Main Store");
    // A finished card writes its money as the business does: its symbol, the digits grouped.
    const QJsonArray mainSales = sections.first().toObject().value("rows").toArray().first().toArray();
    EXPECT_EQ(mainSales.at(0), "Total sales");
    // "€ 1,234.50" matches and "€ 1234.50" does not, since at most three digits may stand before
    // the first comma. Two decimals are required.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^€ \\d{1,3}(,\\d{3})*\\.\\d{2}$")).match(mainSales.at(1).toString()).hasMatch())
        << mainSales.at(1).toString().toStdString();
    EXPECT_EQ(call("GET", "/web-report-data?path=/reports/nothing").status, 404);
}

TEST_F(SandboxReportsTest, ALedgerCarriesTheSalesAndPaymentsBookedForTheContact)
{
    // The query is joined straight to the path, so it starts with "?" or is empty for the whole
    // ledger.
    const auto ledger = [this](const std::string& query) {
        const Answer a = call("GET", "/contacts/2/ledger" + query);
        EXPECT_EQ(a.status, 200) << a.body;
        return a.data().toObject();
    };
    // Returns the first line with this type and reference, or an empty object when there is none,
    // so it serves to check both that a line is there and that it is not.
    const auto lineOf = [](const QJsonArray& lines, const QString& type, const QString& ref) {
        for (const QJsonValue& v : lines)
            if (v.toObject().value("type") == type && v.toObject().value("refNo") == ref)
                return v.toObject();
        return QJsonObject{};
    };
    const QJsonObject before = ledger("");
    // The seeded sale of yesterday, paid in full.
    EXPECT_EQ(lineOf(before.value("ledger").toArray(), "Sell", "0001").value("debit"), 36.93);
    EXPECT_EQ(lineOf(before.value("ledger").toArray(), "Payment", "SP2024/0003").value("credit"), 36.93);

    ringSale(1, 10);
    const QJsonObject after = ledger("");
    // Of the 32.10 sold 10 is paid, so the contact owes 22.10 more than before.
    EXPECT_NEAR(after.value("balanceDue").toDouble() - before.value("balanceDue").toDouble(), 22.1, 1e-9);
    const QJsonArray lines = after.value("ledger").toArray();
    // Makes sure that the two lines taken from the end exist.
    ASSERT_GE(lines.size(), 2);
    // The newest entries stand last, with a sale directly before its own payment.
    const QJsonObject sale = lines.at(lines.size() - 2).toObject(), payment = lines.last().toObject();
    EXPECT_EQ(sale.value("type"), "Sell");
    EXPECT_EQ(sale.value("debit"), 32.1);
    EXPECT_EQ(sale.value("location"), "Main Store");
    EXPECT_EQ(payment.value("type"), "Payment");
    EXPECT_EQ(payment.value("credit"), 10);
    EXPECT_EQ(payment.value("paymentMethod"), "cash");
    // The balance runs from line to line, so the one on the last line has to equal the balance due
    // of the whole ledger.
    EXPECT_EQ(payment.value("balance"), after.value("balanceDue"));

    // Yesterday alone holds the seeded sale and not today's.
    const std::string yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate).toStdString();
    // Start and end are the same day, so the range has to include both of its ends to hold the
    // seeded sale.
    const QJsonArray dayLines = ledger("?start_date=" + yesterday + "&end_date=" + yesterday).value("ledger").toArray();
    EXPECT_FALSE(lineOf(dayLines, "Sell", "0001").isEmpty());
    // Uses the reference read from the full ledger above, as the number of today's sale is given
    // by the server.
    EXPECT_TRUE(lineOf(dayLines, "Sell", sale.value("refNo").toString()).isEmpty());
}

TEST_F(SandboxReportsTest, ReportsNeedTheirRights)
{
    // Replaces the user signed in by SetUp() for all calls that follow.
    rawSignIn("cashier", "cashier-demo");
    // The paths carry the dates and report names they need, so that a refusal can be put down to
    // the missing right and not to a 422 for a missing date or a 404 for an unknown report.
    for (const std::string& path :
         {std::string("/profit-loss-report?") + kAllTime, std::string("/reports/stock-adjustment-report?") + kAllTime,
          std::string("/reports/stock-adjustment-report-filters"), std::string("/reports/trending-products?") + kAllTime,
          std::string("/reports/expense-report-filters"), std::string("/reports/expense-report?") + kAllTime,
          std::string("/web-report?path=/reports/profit-loss"),
          std::string("/web-report-data?path=/reports/purchase-sell/sells&") + kAllTime}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(call("GET", path).status, 403);
    }
    // The dashboard stays open to the cashier, unlike the reports above.
    EXPECT_EQ(call("GET", "/dashboard").status, 200);
    // The list follows the user's rights: nothing for the cashier, where the fixture's first user
    // is offered 19 reports.
    EXPECT_TRUE(call("GET", "/web-report").data().toArray().isEmpty());
}

} // namespace
