// Every report definition of the pane against the sandbox, asked as the
// client asks (its query builder and its shared client): each is described,
// its panels fill, its tables' first pages answer with counts that agree with
// their rows, and per family one figure follows records made in the test.
// Each needs its report's right. Screenshots of a summary and of a table over
// the sandbox's records on request (MORQUENT_SCREENSHOT_DIR).

#include "core/navigation/models/web_report_def.h"
#include "core/widgets/table_prefs.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/schema/app_schema.h"
#include "features/web_reports/views/web_report_screen.h"
#include "features/web_reports/views/web_report_summary.h"
#include "features/web_reports/views/web_report_table.h"
#include "features/web_reports/service/web_report_fetch.h"
#include "features/web_reports/models/web_report_query.h"
#include "features/web_reports/models/web_report_text.h"
#include "test_support/await_task.h"
#include "test_support/list_screens.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/sandbox_client.h"

#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The helpers chain: describe reads a report's description, valuesFor turns its filters into
// values, page asks for one page of one table, rowsOf does all three, and figure picks one number
// from the rows. These go through container(), as the screens do; rawClient() makes the records
// and checks plain statuses.
class WebReportSandboxTest : public SandboxTest
{
protected:
    WebReportSandboxTest() { setup_.signIn = true; }
    void SetUp() override
    {
        SandboxTest::SetUp();
        setConnected(true);
        // Signs in rawClient(), which ringSale, the purchase and the status checks use. The rights
        // test signs it in a second time as a cashier.
        rawSignIn();
        // The sandbox makes its purchase tables, with their seeded rows, at their first use.
        ASSERT_EQ(rawClient().api("GET", "/purchases/latest", {}).status, 200);
    }

    // An answer without a "data" object ends as an empty object, since QJson's toObject gives one
    // for a value of another type. Callers must therefore check for emptiness; rowsOf notices it
    // by finding no table.
    QJsonObject describe(const QString& path)
    {
        WebReportParams q;
        q.set(QStringLiteral("path"), path);
        const WebReportAnswer a = awaitTask(web_report::fetch(container(), QStringLiteral("/web-report"), q));
        return a.body.toObject().value(QStringLiteral("data")).toObject();
    }

    // The filters' defaults, every date range widened to all time, then `chosen`.
    static WebReportFilterValues valuesFor(const QJsonObject& description, const WebReportFilterValues& chosen = {})
    {
        // The ranges go in before the defaults, and the tests count on applyDefaults leaving them
        // as they are. A default range ending up here instead would hide the older seeded records.
        WebReportFilterValues values;
        for (const QJsonValue& f : description.value(QStringLiteral("filters")).toArray())
            if (f.toObject().value(QStringLiteral("kind")) == QLatin1String("daterange"))
                values.insert(f.toObject().value(QStringLiteral("element")).toString(),
                              WebReportDateRange{QDate(2000, 1, 1), QDate(2100, 1, 1)});
        web_report::applyDefaults(description, values, QDate::currentDate());
        // Inserting under an existing key replaces its value, so a chosen filter wins over both
        // the wide range and the default.
        for (auto it = chosen.begin(); it != chosen.end(); ++it)
            values.insert(it.key(), it.value());
        return values;
    }

    // The query joins the table's own parameters, filled from the filter values, with the paging,
    // sorting and search of the request. A body that is no object comes back empty, so a count
    // read from it is missing rather than 0.
    QJsonObject page(const QJsonObject& table, const WebReportFilterValues& values, const WebReportPageRequest& request)
    {
        const WebReportAnswer a = awaitTask(web_report::fetch(container(), QStringLiteral("/web-report-data"),
                                                              web_report::tableQuery(table, web_report::paramsFor(table, values), request)));
        return a.body.toObject();
    }

    // Every row of a report's table (by its id) for the filters, searched for `search`.
    QJsonArray rowsOf(const char* path, const char* tableId, const WebReportFilterValues& chosen = {}, const QString& search = {})
    {
        // The description is read again on each call, so readings taken before and after a sale
        // share nothing but the server's records.
        const QJsonObject description = describe(QString::fromLatin1(path));
        for (const QJsonValue& t : description.value(QStringLiteral("tables")).toArray())
            if (t.toObject().value(QStringLiteral("id")) == QLatin1String(tableId)) {
                WebReportPageRequest request;
                request.length = -1; // every row: the demo's seeded purchases alone are hundreds
                request.search = search;
                return page(t.toObject(), valuesFor(description, chosen), request).value(QStringLiteral("data")).toArray();
            }
        // A fatal assertion cannot be used in a function that returns a value, so a missing table
        // is recorded as a failure and the caller goes on with no rows.
        ADD_FAILURE() << path << " has no table " << tableId;
        return {};
    }

    // The amount or quantity of a column in the one row whose `keyColumn` reads `keyText`.
    static double figure(const QJsonArray& rows, const char* keyColumn, const QString& keyText, const char* column)
    {
        // The key cell is compared without its markup and must match whole, so a search that also
        // finds similar rows does no harm. No matching row reads as 0, the same as a row without
        // an amount; that suits differences, where a customer may have had no row before the sale.
        for (const QJsonValue& r : rows)
            if (web_report::stripHtml(r.toObject().value(QLatin1String(keyColumn))) == keyText)
                return web_report::origValue(r.toObject().value(QLatin1String(column))).value_or(0);
        return 0;
    }

    // A final sale of two espresso bags for 32.10 to Jamie Rivera at the Main Store,
    // `paid` of it in cash; its invoice number.
    QString ringSale(double paid)
    {
        // Two units at 15.00 plus 1.05 tax each come to 2 x 16.05 = 32.10, of which 2.10 is tax.
        // The figures expected after the sale are worked out from these numbers, so a change here
        // must be carried over there.
        const QJsonObject sale{{"location_id", 1}, {"contact_id", 2}, {"status", "final"}, {"final_total", "32.1000"},
                               {"products", QJsonArray{QJsonObject{{"product_id", 1}, {"variation_id", 1}, {"quantity", 2},
                                                                   {"unit_price", "15.0000"}, {"unit_price_inc_tax", "16.0500"},
                                                                   {"item_tax", "1.0500"}, {"tax_rate_id", 2}}}},
                               {"payments", QJsonArray{QJsonObject{{"amount", paid}, {"method", "cash"}}}}};
        // The endpoint takes a list of sales and answers with a list, so the single sale is
        // wrapped on the way in and taken from the first entry on the way out.
        const auto a = rawClient().api("POST", "/sell", QJsonDocument(QJsonObject{{"sells", QJsonArray{sale}}}).toJson().toStdString());
        EXPECT_EQ(a.status, 200) << a.body;
        return a.json().toArray().first().toObject().value("invoiceNo").toString();
    }
};

// Walks all definitions with one generic check, so a report is covered as soon as it is in
// webReportDefinitions(). It checks shape and counts; the amounts themselves are left to the next
// test.
TEST_F(WebReportSandboxTest, EveryDefinitionIsDescribedAndItsFirstPagesAgreeWithTheirCounts)
{
    const QList<WebReportDef>& defs = webReportDefinitions();
    // The number is pinned: adding or removing a definition must change it here too.
    ASSERT_EQ(defs.size(), 19);
    for (const WebReportDef& def : defs) {
        SCOPED_TRACE(def.path.toStdString());
        const QJsonObject d = describe(def.path);
        // ASSERT ends the whole test at this report, while the EXPECT checks go on to the next
        // one. The fatal ones guard what the later lines read.
        ASSERT_FALSE(d.isEmpty()) << "not described";
        EXPECT_FALSE(d.value("title").toString().isEmpty());
        ASSERT_TRUE(d.value("filters").isArray());
        ASSERT_TRUE(d.value("tables").isArray());
        const QJsonArray tables = d.value("tables").toArray(), panels = d.value("panels").toArray();
        if (tables.isEmpty() && panels.isEmpty()) {
            EXPECT_TRUE(d.value("html").toString().contains("<table")) << "neither tables nor panels: an HTML report";
        }
        // One set of values serves all panels and tables of the report; paramsFor picks from it
        // what each of them declares.
        const WebReportFilterValues values = valuesFor(d);

        for (const QJsonValue& p : panels) {
            const QJsonObject panel = p.toObject();
            const WebReportAnswer a = awaitTask(web_report::fetch(container(), QStringLiteral("/web-report-data"),
                                                                  web_report::panelQuery(panel, web_report::paramsFor(panel, values))));
            // An "html" panel answers with ready sections and is not checked for a fill map, so
            // the rest of the loop is skipped for it.
            if (panel.value("type") == QLatin1String("html")) {
                EXPECT_FALSE(a.body.toObject().value("sections").toArray().isEmpty());
                continue;
            }
            // The map leads from a placeholder's name to a dotted path in the answer, such as
            // "sales.total". Only the presence of a value at that path is checked, not what it is.
            const QJsonObject fill = panel.value("fill").toObject();
            ASSERT_FALSE(fill.isEmpty());
            for (auto it = fill.begin(); it != fill.end(); ++it)
                EXPECT_TRUE(web_report::valueAt(a.body, it.value().toString()).has_value()) << it.key().toStdString();
        }

        for (const QJsonValue& t : tables) {
            const QJsonObject table = t.toObject();
            SCOPED_TRACE(table.value("id").toString().toStdString());
            const QJsonArray columns = table.value("columns").toArray();
            ASSERT_FALSE(columns.isEmpty());
            WebReportPageRequest first;
            // Two rows are enough to tell a page from the whole: with 5 matching records the page
            // holds 2, with 1 it holds 1, which is the std::min below.
            first.length = 2;
            first.sortColumn = web_report::initialSortColumn(table);
            first.ascending = web_report::initialSortAscending(table);
            const QJsonObject answer = page(table, values, first);
            // toInt gives 0 for a missing count, which would look like an empty table, so the type
            // is checked first and the answer printed when it is wrong.
            ASSERT_TRUE(answer.value("recordsFiltered").isDouble()) << QJsonDocument(answer).toJson().toStdString();
            const int filtered = answer.value("recordsFiltered").toInt();
            EXPECT_GE(filtered, 1) << "the seeded records of all time give each table rows";
            EXPECT_LE(filtered, answer.value("recordsTotal").toInt());
            const QJsonArray rows = answer.value("data").toArray();
            EXPECT_EQ(rows.size(), std::min(2, filtered));
            // A key that a row lacks reads as undefined and fails isString, so this also finds
            // columns that are described but not delivered.
            for (const QJsonValue& r : rows)
                for (const QJsonValue& c : columns)
                    EXPECT_TRUE(r.toObject().value(c.toObject().value("key").toString()).isString())
                        << c.toObject().value("key").toString().toStdString();
            // A search for what the first row shows finds it (dates and amounts as shown, not as stored).
            const QString firstKey = columns.at(web_report::visibleColumns(columns).first()).toObject().value("key").toString();
            // The check for at least one row above is not fatal, so rows may be empty here, and
            // first() must not be called on an empty array.
            const QString shown = rows.isEmpty() ? QString() : web_report::stripHtml(rows.first().toObject().value(firstKey));
            // A first cell holding nothing but markup strips to an empty text, and searching for
            // that would narrow nothing.
            if (!shown.isEmpty()) {
                WebReportPageRequest searched = first;
                searched.search = shown;
                const int found = page(table, values, searched).value("recordsFiltered").toInt();
                EXPECT_GE(found, 1) << shown.toStdString();
                // A search can only narrow the filtered rows, so it may not find more than the
                // same request without it.
                EXPECT_LE(found, filtered);
            }
            // The next page starts where the first ended.
            if (filtered > 2) {
                // Copying the first request keeps its sort, without which the second page would
                // not continue the first. With 3 matching records, start 2 leaves min(2, 3 - 2) =
                // 1 row.
                WebReportPageRequest second = first;
                second.start = 2;
                const QJsonObject next = page(table, values, second);
                EXPECT_EQ(next.value("recordsFiltered").toInt(), filtered);
                EXPECT_EQ(next.value("data").toArray().size(), std::min(2, filtered - 2));
            }
        }
    }
    // A path that no report has is refused with a status, not answered with an empty description.
    EXPECT_EQ(rawClient().api("GET", "/web-report?path=/reports/nothing", {}).status, 404);
}

// The seeded data answers something in each family, so that a figure that
// moves is seen moving: every table above is asked with its records in range.
TEST_F(WebReportSandboxTest, OneFigurePerFamilyFollowsTheRecordsMadeHere)
{
    const QString month = QDate::currentDate().toString("yyyy-MM");
    // The month is matched by its text in the table, so it is written in English whatever the
    // locale of the test machine.
    const QString monthShown = QLocale(QLocale::English).toString(QDate::currentDate(), "MMMM yyyy");
    // The lambdas ask the server each time they are called, so the same one gives the reading
    // before the sale and the reading after it.
    const auto monthSales = [&] { return figure(rowsOf("/reports/monthly-report", "months"), "month", monthShown, "total_sell"); };
    const auto jamie = [&](const char* column) {
        return figure(rowsOf("/reports/customer-supplier", "contacts", {}, "Jamie"), "contact", "Jamie Rivera", column);
    };
    const auto ageOfJamie = [&] { return figure(rowsOf("/reports/payment-by-age", "ages"), "contact", "Jamie Rivera", "days_30"); };
    const auto beansSold = [&] {
        // Location 1 is where ringSale sells, so the units must show under this filter.
        return figure(rowsOf("/reports/stock-report", "stock", {{"location_id", QStringLiteral("1")}}), "sku", "MH0001", "total_sold");
    };
    const auto beansGrouped = [&] { return figure(rowsOf("/reports/product-sell-report", "grouped"), "sku", "MH0001", "quantity"); };

    // The output tax of a rate this month, from the HTML report's row of it.
    const QString rate = serverRow("SELECT name FROM tax_rates WHERE id = 2")->value("name").toString();
    const auto outputTax = [&] {
        const QString html = describe(QStringLiteral("/reports/tax-report")).value("html").toString();
        // The name is escaped because a character such as a bracket or a point would otherwise act
        // as part of the pattern. The group captures the cell right after the name.
        const QRegularExpression row(QStringLiteral("<tr><td>%1</td><td>([-\\d.]+)</td>").arg(QRegularExpression::escape(rate)));
        const QRegularExpressionMatch m = row.match(html);
        // Without a match, captured(1) is empty and reads as 0, so the failure is reported here
        // with the page's text.
        EXPECT_TRUE(m.hasMatch()) << html.toStdString();
        return m.captured(1).toDouble();
    };
    // All readings must be taken before the sale is made. The checks below compare differences, so
    // the amounts already in the sandbox do not matter.
    const double taxBefore = outputTax();
    const double salesBefore = monthSales(), soldToJamie = jamie("total_sell"), jamieDue = jamie("sell_due"), agedBefore = ageOfJamie(),
                 beansBefore = beansSold(), groupedBefore = beansGrouped();
    const QString invoice = ringSale(10);
    ASSERT_FALSE(invoice.isEmpty());

    EXPECT_NEAR(monthSales() - salesBefore, 32.1, 1e-6) << "figures: the monthly report's " << month.toStdString();
    // Two units at 1.05 tax each give 2.10.
    EXPECT_NEAR(outputTax() - taxBefore, 2.1, 1e-6) << "figures: the tax of the sale's lines";
    EXPECT_NEAR(jamie("total_sell") - soldToJamie, 32.1, 1e-6) << "contacts: the customer's sales";
    // Of 32.10, 10 was paid in cash, which leaves 22.10. The same sum is expected under the
    // youngest age below, as the sale was just made.
    EXPECT_NEAR(jamie("sell_due") - jamieDue, 22.1, 1e-6) << "contacts: what is left to pay";
    EXPECT_NEAR(ageOfJamie() - agedBefore, 22.1, 1e-6) << "contacts: due within 30 days";
    EXPECT_NEAR(beansSold() - beansBefore, 2, 1e-9) << "stock: units sold at the Main Store";
    EXPECT_NEAR(beansGrouped() - groupedBefore, 2, 1e-9) << "products: units sold";

    QJsonArray payments;
    // The search may match the number in other rows too, so only rows whose invoice cell is
    // exactly this one are counted.
    for (const QJsonValue& r : rowsOf("/reports/sell-payment-report", "payments", {}, invoice))
        if (web_report::stripHtml(r.toObject().value("invoice_no")) == invoice)
            payments.append(r);
    ASSERT_EQ(payments.size(), 1) << "payments: the sale's one payment";
    // origValue gives an optional; an empty one is not equal to 10.0, so a missing amount fails as
    // well.
    EXPECT_EQ(web_report::origValue(payments.first().toObject().value("amount")), 10.0);
    EXPECT_EQ(web_report::stripHtml(payments.first().toObject().value("method")), "Cash");
    const QJsonArray logged = rowsOf("/reports/activity-log", "activities", {{"subject_type", QStringLiteral("Sale")}}, invoice);
    ASSERT_EQ(logged.size(), 1) << "the activity log: the sale";
    EXPECT_TRUE(web_report::stripHtml(logged.first().toObject().value("description")).contains("Jamie Rivera"));

    // A purchase with a lot and an expiry date within the month.
    const auto purchasedBeans = [&] {
        // Purchases are summed over their rows, where figure would stop at the first one; the
        // product may have been bought more than once.
        double units = 0;
        for (const QJsonValue& r : rowsOf("/reports/product-purchase-report", "purchases", {{"product", QStringLiteral("espresso")}}))
            units += web_report::origValue(r.toObject().value("quantity")).value_or(0);
        return units;
    };
    const double beansBought = purchasedBeans();
    // Twenty days ahead lies inside the 30-day filter and is not yet expired, so the lot must
    // appear under the one filter and not under the other.
    const QString expiry = QDate::currentDate().addDays(20).toString(Qt::ISODate);
    const QJsonObject purchase{
        {"contact_id", 4}, {"location_id", 1}, {"status", "received"},
        {"transaction_date", QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss")},
        {"purchases", QJsonArray{QJsonObject{{"product_id", 1}, {"variation_id", 1}, {"quantity", 5}, {"pp_without_discount", 12.0},
                                             {"purchase_price", 12.0}, {"purchase_price_inc_tax", 12.0}, {"lot_number", "LOT-TEST"},
                                             {"exp_date", expiry}}}}};
    const auto bought = rawClient().api("POST", "/purchases", QJsonDocument(purchase).toJson().toStdString());
    ASSERT_LT(bought.status, 300) << bought.body;
    const QJsonArray lots = rowsOf("/reports/lot-report", "lots", {}, "LOT-TEST");
    ASSERT_EQ(lots.size(), 1) << "stock: the lot";
    EXPECT_EQ(web_report::origValue(lots.first().toObject().value("purchased")), 5.0);
    EXPECT_EQ(rowsOf("/reports/stock-expiry", "expiry", {{"exp_date_filter", QStringLiteral("30")}}, "LOT-TEST").size(), 1);
    EXPECT_TRUE(rowsOf("/reports/stock-expiry", "expiry", {{"exp_date_filter", QStringLiteral("expired")}}, "LOT-TEST").isEmpty());
    EXPECT_NEAR(purchasedBeans() - beansBought, 5, 1e-9) << "products: units bought";
}

// Collects the paths while they can be described, then asks for each as a user without the rights.
// A refused description alone would not show that the data behind it is refused too.
TEST_F(WebReportSandboxTest, EachReportAndItsDataNeedTheirRight)
{
    // The paths of every table and panel, as the administrator sees them described.
    std::vector<std::pair<std::string, std::string>> paths; // report, data
    for (const WebReportDef& def : webReportDefinitions()) {
        const QJsonObject d = describe(def.path);
        // An empty data path stands for the report's description itself; the loop below builds the
        // other URL for it.
        paths.emplace_back(def.path.toStdString(), std::string());
        for (const char* list : {"tables", "panels"})
            for (const QJsonValue& v : d.value(QLatin1String(list)).toArray())
                paths.emplace_back(def.path.toStdString(), v.toObject().value("path").toString().toStdString());
    }
    rawSignIn("cashier", "cashier-demo");
    for (const auto& [report, data] : paths) {
        SCOPED_TRACE(report + " " + data);
        // The data is asked for with its path alone, without filters or paging, so the refusal may
        // not depend on those.
        const std::string url = data.empty() ? "/web-report?path=" + report : "/web-report-data?path=" + data;
        EXPECT_EQ(rawClient().api("GET", url, {}).status, 403);
    }
    // Without a path the request is not refused; the cashier gets an empty list of reports.
    EXPECT_TRUE(rawClient().api("GET", "/web-report", {}).data().toArray().isEmpty());
}

// The screens over the sandbox's records, as a user of the sandbox sees them.
class WebReportSandboxScreensTest : public WebReportSandboxTest
{
protected:
    // The base constructor has already asked for the sign-in; this only adds the schema.
    WebReportSandboxScreensTest() { setup_.schema = app_schema::schema(); }
    void SetUp() override
    {
        WebReportSandboxTest::SetUp();
        TablePrefs::resetForTesting(true);
        container().overrideWith(businessDetailsProvider, std::make_unique<BusinessDetailsNotifier>());
    }
};

TEST_F(WebReportSandboxScreensTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the reports";
    const std::pair<WebReportDef, const char*> shots[] = {
        {{"stock", "Stock Report", "/reports/stock-report", {}}, "sandbox_stock_summary"},
        {{"product_sell", "Product Sell Report", "/reports/product-sell-report", {}}, "sandbox_product_sell_table"},
    };
    // Each report gets a screen of its own, destroyed at the end of the round, so no filter or
    // view carries over to the next.
    for (const auto& [def, name] : shots) {
        WebReportScreen screen(container(), def);
        screen.resize(1366, 768);
        screen.show();
        ASSERT_TRUE(waitUntil([&] { return !screen.isLoading(); }, 8000));
        ASSERT_FALSE(screen.error()) << screen.error()->toStdString();
        screen.filtersButton()->setChecked(true);
        // Since the seeded records, picked as a user picks it.
        if (auto* start = screen.findChild<QDateEdit*>(QStringLiteral("webReportRangeStart")))
            start->setDate(QDate(2024, 1, 1));
        // Changing the date asks for new data and may replace the view, so the current view is
        // looked up at each check. A pointer taken before the wait could be left dangling.
        ASSERT_TRUE(waitUntil([&] {
            if (auto* t = dynamic_cast<WebReportTable*>(screen.currentView()))
                return t->hasLoaded() && !t->isLoading();
            auto* s = qobject_cast<WebReportSummary*>(screen.currentView());
            return s && !s->isLoading();
        }, 8000));
        forEachLook([&](const QString& theme, const char* lang) { saveScreenshot(&screen, dir, name, theme, lang); });
    }
}

} // namespace
