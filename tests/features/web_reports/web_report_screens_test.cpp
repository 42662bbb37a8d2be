// A server-described report on screen over a stand-in server: the summary
// and the tables it opens on, the view kept through Refresh, the filters
// feeding the requests, a table's paging texts, page totals, export in
// chunks, an older answer that arrives last, the failures and the offline
// notices. Screenshots of a summary and a table on request
// (MORQUENT_SCREENSHOT_DIR).

#include "../../core/online_resource/fake_resource_server.h"

#include "core/export/widgets/export_buttons.h"
#include "core/feature_registry/feature_registry.h"
#include "core/http/api_client.h"
#include "core/l10n/interface_locale.h"
#include "core/l10n/language.h"
#include "core/widgets/app_data_table.h"
#include "core/widgets/page_size_box.h"
#include "core/widgets/table_prefs.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/schema/app_schema.h"
#include "features/web_reports/views/web_report_screen.h"
#include "features/web_reports/views/web_report_summary.h"
#include "features/web_reports/views/web_report_table.h"
#include "features/web_reports/service/web_report_warmup.h"
#include "test_support/await_task.h"
#include "test_support/list_screens.h"
#include "test_support/sandbox_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// The "action" column cannot be sorted and is not shown in the grid, yet it is part of the
// request; the paging test checks both.
const char* kColumns = R"([{"key":"date","name":"date","title":"Date"},
    {"key":"invoice","name":"invoice","title":"Invoice"},
    {"key":"total","name":"total","title":"Total"},
    {"key":"action","name":"action","title":"Action","orderable":false}])";

// An absent parameter reads as an empty text. Where the difference matters, the tests ask hasQuery
// instead.
QString queryOf(const ApiRequest& r, const QString& key) { return r.queryValue(key).value_or(QString()); }

// A described report: filters, two tables, and two panels unless `panels` is false.
QByteArray description(bool panels)
{
    // One date range feeds two parameters through its "start" and "end" parts. The "paid" checkbox
    // is in no parameter list, so it is a filter that reaches no request.
    const QByteArray rangeParams =
        R"([{"name":"start_date","kind":"daterange","element":"range","part":"start"},
            {"name":"end_date","kind":"daterange","element":"range","part":"end"},
            {"name":"location_id","kind":"select","element":"loc"},
            {"name":"invoice","kind":"text","element":"q"}])";
    // Two details are deliberate test cases: the location's default "9" is none of its options,
    // and the second table has no title, so its button must fall back to "Table 2".
    QByteArray json = R"({"data":{"title":"Sales Report","filters":[
        {"element":"range","kind":"daterange","label":"Date Range"},
        {"element":"loc","kind":"select","label":"Location","value":"9",
         "options":[{"value":"","label":"All locations"},{"value":"1","label":"Main"}]},
        {"element":"q","kind":"text","label":"Invoice"},
        {"element":"paid","kind":"checkbox","label":"Paid only"}],
      "tables":[{"id":"t1","title":"Sales","path":"/r/sales","order":{"column":0,"dir":"desc"},
                 "params":)" + rangeParams + R"(,"columns":)" + QByteArray(kColumns) + R"(},
                {"id":"t2","path":"/r/other","params":[],"columns":[{"key":"x","title":"X"}]}])";
    // The fill map covers a number, a plain text, a path that runs into a list ("sales.list.x")
    // and, with [[missing]], a placeholder that the map does not name.
    if (panels)
        json += R"(,"panels":[
          {"type":"fill","path":"/r/figures","params":)" + rangeParams + R"(,
           "fill":{"total":"sales.total","who":"who.name","nested":"sales.list.x","text":"who.note"},
           "sections":[{"title":"Totals","rows":[["Total sales","[[total]]"],["By","[[who]] [[missing]]"],
                                               ["Nested","[[nested]]"],["Note","[[text]]"],["Single"]]}]},
          {"type":"html","path":"/r/cards","params":[]}])";
    // The "data" object and the root are left open until here so that the panels can be appended
    // as a further key of "data".
    return json + "}}";
}

// `count` rows from `start`, each total carrying its exact amount.
QJsonArray salesRows(int start, int count)
{
    // Row i has the amount 10.5 x (i + 1) and the day 1 + i % 28, which keeps each date within
    // March. Row 0 is 2026-03-01 with 10.50; row 50 is 2026-03-23 with 535.50. The invoice holds
    // an entity and a line break, so that stripping the markup is tested too.
    QJsonArray rows;
    for (int i = start; i < start + count; ++i)
        rows.append(QJsonObject{{"date", QStringLiteral("2026-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
                                {"invoice", QStringLiteral("INV &amp; %1<br>paid").arg(i)},
                                {"total", QStringLiteral("<b>%1</b><span data-orig-value=\"%2\"></span>")
                                              .arg(QString::number(10.5 * (i + 1), 'f', 2), QString::number(10.5 * (i + 1)))},
                                {"action", "<a href=\"#\">View</a>"}});
    return rows;
}

// The handlers read panels_, total_ and sales_ when a request arrives, so a test changes the
// server's next answer by setting a field and then reloading.
class WebReportScreensTest : public SandboxTest
{
protected:
    WebReportScreensTest() { setup_.schema = app_schema::schema(); }

    // Puts the fake server's client in place of the real one, so the screens' own request code
    // runs unchanged on top of it.
    void configure(ProviderContainer& container) override { container.overrideWith(dioProvider, fakeResourceClient(server_)); }
    void SetUp() override
    {
        SandboxTest::SetUp();
        setConnected(true);
        TablePrefs::resetForTesting(true);
        // server_ starts as null and is handed over only in configure, so the client is asked for
        // here, before the lines below use server_.
        client();
        // The business profile without the sign-in chain behind it.
        container().overrideWith(businessDetailsProvider, std::make_unique<BusinessDetailsNotifier>());
        server_->on("GET", "/web-report", [this](const ApiRequest&) { return FakeAnswer{200, description(panels_)}; });
        server_->on("GET", "/web-report-data", [this](const ApiRequest& r) { return data(r); });
    }

    // The fixed paths are answered first, so sales_ takes over the table "/r/sales" and leaves the
    // panels and the second table alone.
    FakeAnswer data(const ApiRequest& r)
    {
        const QString path = queryOf(r, "path");
        if (path == "/r/figures")
            return FakeAnswer{200, R"({"sales":{"total":"12.5","list":[{"x":1}]},"who":{"name":"Ann","note":"on leave"}})"};
        if (path == "/r/cards")
            return FakeAnswer{200, R"({"sections":[{"title":"Main","rows":[["Sales","1,000.00"]]},{"rows":[["Untitled"]]}]})"};
        // Leaves out "recordsFiltered", so this table has only the total count to go by.
        if (path == "/r/other")
            return FakeAnswer::json(QJsonObject{{"recordsTotal", 1}, {"data", QJsonArray{QJsonObject{{"x", "only"}}}}});
        if (sales_)
            return sales_(r);
        const int start = queryOf(r, "start").toInt(), length = queryOf(r, "length").toInt();
        // With 57 rows, a start of 50 and a length of 25 this gives min(25, 7) = 7. A start past
        // the end would give a negative number, which becomes 0 rows.
        const int count = std::max(0, std::min(length, total_ - start));
        return FakeAnswer::json(QJsonObject{{"draw", queryOf(r, "draw").toInt()}, {"recordsTotal", total_},
                                            {"recordsFiltered", total_}, {"data", salesRows(start, count)}});
    }

    std::unique_ptr<WebReportScreen> open(bool panels)
    {
        // Must be set before the screen exists, since the screen asks for its description without
        // a call to load().
        panels_ = panels;
        auto screen = std::make_unique<WebReportScreen>(container(), WebReportDef{"sales", "Sales", "/reports/sales", {}});
        screen->resize(1366, 768);
        screen->show();
        // Waits for the description only. The first view may still be reading its data, so tests
        // that need rows go on to wait for settled().
        EXPECT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
        return screen;
    }
    // Gives null while the current view is the summary or there is no view.
    static WebReportTable* tableOf(WebReportScreen& s) { return dynamic_cast<WebReportTable*>(s.currentView()); }
    // Takes null, so it can be polled while a view is being replaced. Both conditions are needed:
    // a view that has not started reading is not loading either, and one that is reloading has
    // already loaded once.
    static bool settled(WebReportTable* t) { return t && t->hasLoaded() && !t->isLoading(); }
    QList<FakeResourceServer::Sent> dataRequests(const QString& path) const
    {
        // Kept in the order they were sent, so last() is the newest request and first() the one
        // made on opening.
        QList<FakeResourceServer::Sent> out;
        for (const auto& s : server_->sent())
            if (s.path == "/web-report-data" && s.queryValue("path") == path)
                out.append(s);
        return out;
    }

    FakeResourceServer* server_ = nullptr;
    bool panels_ = true;
    int total_ = 57;
    // When set, answers the table requests in place of the generated rows; total_ then has no
    // effect on them.
    std::function<FakeAnswer(const ApiRequest&)> sales_;
};

// Follows one screen from its opening on the summary, through the summary's cards and export, to a
// picked table and Refresh.
TEST_F(WebReportScreensTest, OpensOnTheSummaryAndKeepsAPickedTableThroughRefresh)
{
    auto screen = open(true);
    EXPECT_EQ(screen->titleText(), QStringLiteral("Sales Report"));
    // The summary is view -1 and the tables count from 0.
    EXPECT_EQ(screen->view(), -1);
    QStringList captions;
    for (QPushButton* b : screen->viewButtons())
        captions << b->text();
    EXPECT_EQ(captions, (QStringList{"Summary", "Sales", "Table 2"}));
    EXPECT_TRUE(screen->filtersPanel()->isHidden()) << "the filters start collapsed";

    auto* summary = qobject_cast<WebReportSummary*>(screen->currentView());
    ASSERT_NE(summary, nullptr);
    // The text after the check is built by a lambda called on the spot, and only when the wait
    // fails. It lists the requests made so far.
    ASSERT_TRUE(waitUntil([&] { return !summary->isLoading(); })) << [&] {
        QStringList sent;
        for (const auto& s : server_->sent())
            sent << s.path + "?" + s.queryValue("path");
        return sent.join(", ").toStdString();
    }();
    // The panels one after another, in their order; "html" asks for sections.
    QStringList order;
    for (const auto& s : server_->sent())
        if (s.path == "/web-report-data")
            order << s.queryValue("path") + (s.hasQuery("as") ? "+" + s.queryValue("as") : QString());
    EXPECT_EQ(order, (QStringList{"/r/figures", "/r/cards+sections"}));
    // The expected amount goes through the same format as the screen, so the test does not depend
    // on the configured currency.
    const QString money = currentMoneyFormat(container()).format(12.5);
    const QJsonArray cards = summary->sections();
    ASSERT_EQ(cards.size(), 3);
    // The numeric text "12.5" is shown as money, while "on leave" stays as it is. An unknown
    // placeholder becomes empty, which leaves the space in "Ann ", and a path through a list finds
    // nothing. A row of one cell stays a row of one cell.
    EXPECT_EQ(cards.at(0)["rows"].toArray(),
              QJsonDocument::fromJson(QStringLiteral(R"([["Total sales","%1"],["By","Ann "],["Nested",""],["Note","on leave"],["Single"]])")
                                          .arg(money).toUtf8()).array());
    const TableExportData exported = summary->exportData();
    EXPECT_EQ(exported.title, QStringLiteral("Sales Report"));
    EXPECT_EQ(exported.rows.first(), (QVariantList{"Totals", ""}));
    // The export puts each card's title in a row before its lines: row 0 is "Totals", rows 1 to 5
    // its five lines, row 6 "Main" and row 7 its sales. Short rows are filled up to two cells.
    EXPECT_EQ(exported.rows.at(5), (QVariantList{"Single", ""}));
    EXPECT_EQ(exported.rows.last(), (QVariantList{"Untitled", ""})) << "a card without a title exports no title row";
    // Two to a line, each line's cards from its top edge, whatever their heights.
    const QList<QWidget*> shown = summary->cards();
    ASSERT_EQ(shown.size(), 3);
    // The cards get their width only once the layout has run, so the positions below are not read
    // before that.
    ASSERT_TRUE(waitUntil([&] { return shown.at(0)->width() == WebReportSummary::cardWidth(shown.at(0)->parentWidget()->width()); }));
    // The first card has five lines and the second one, so their heights differ. Only then does
    // the equal top edge in the next check prove anything.
    EXPECT_GT(shown.at(0)->height(), shown.at(1)->height());
    EXPECT_EQ(shown.at(0)->y(), shown.at(1)->y());
    EXPECT_GT(shown.at(2)->y(), shown.at(0)->y() + shown.at(0)->height());

    // Button 0 is the summary, so button 1 is the first table, which is view 0.
    screen->viewButtons().at(1)->click();
    EXPECT_EQ(screen->view(), 0);
    ASSERT_TRUE(waitUntil([&] { return settled(tableOf(*screen)); }));
    // Refresh reads the description again and may build new views, so tableOf is called anew
    // afterwards.
    screen->refreshButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    EXPECT_EQ(screen->view(), 0) << "a picked table stays through Refresh";
    ASSERT_NE(tableOf(*screen), nullptr);
}

TEST_F(WebReportScreensTest, FiltersFeedTheRequestsOnlyWhenStored)
{
    auto screen = open(false);
    // Without panels there is no summary, so the screen opens on the first table.
    EXPECT_EQ(screen->view(), 0);
    ASSERT_TRUE(waitUntil([&] { return settled(tableOf(*screen)); }));
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const auto first = dataRequests("/r/sales").last();
    EXPECT_EQ(first.queryValue("start_date"), today);
    EXPECT_EQ(first.queryValue("end_date"), today);
    EXPECT_EQ(first.queryValue("location_id"), "9") << "a default that matches no option is still sent";
    // An empty text filter leaves its parameter out altogether instead of sending an empty one.
    EXPECT_FALSE(first.hasQuery("invoice"));
    auto* choice = screen->findChild<QComboBox*>();
    ASSERT_NE(choice, nullptr);
    // The combo box selects nothing for a value that is not among its options, and shows its
    // placeholder instead.
    EXPECT_EQ(choice->currentIndex(), -1);
    EXPECT_EQ(choice->placeholderText(), QStringLiteral("All"));

    // Typing changes nothing until Enter.
    auto* text = screen->findChild<QLineEdit*>(QString(), Qt::FindChildrenRecursively);
    const qsizetype before = dataRequests("/r/sales").size();
    // Kept only to compare addresses: while nothing is stored, the view must not have been
    // rebuilt.
    WebReportTable* table = tableOf(*screen);
    QLineEdit* invoice = nullptr;
    // The screen has other line edits, such as a table's search box, so the filter is found by its
    // placeholder.
    for (QLineEdit* e : screen->findChildren<QLineEdit*>())
        if (e->placeholderText() == "Invoice")
            invoice = e;
    ASSERT_NE(invoice, nullptr) << (text ? text->placeholderText().toStdString() : "");
    QTest::keyClicks(invoice, "INV-7");
    // A condition that never holds makes this a plain pause of 100 ms, in which a request sent too
    // early would show up in the count.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(dataRequests("/r/sales").size(), before);
    EXPECT_EQ(tableOf(*screen), table);
    QTest::keyClick(invoice, Qt::Key_Return);
    // A new view (it may stand at the old one's address): known by its request.
    ASSERT_TRUE(waitUntil([&] {
        // The request is checked before settled(), because the old view is settled as well and
        // would end the wait at once.
        return dataRequests("/r/sales").last().queryValue("invoice") == "INV-7" && settled(tableOf(*screen));
    }));
    // Confirming an empty text takes the parameter away again.
    invoice->clear();
    QTest::keyClick(invoice, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !dataRequests("/r/sales").last().hasQuery("invoice") && settled(tableOf(*screen)); }));
    // Refresh keeps the changed values and fills only missing ones.
    screen->setFilterValue("loc", QStringLiteral("1"));
    screen->refreshButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && settled(tableOf(*screen)); }));
    // The description again offers "9" as the default, so "1" here shows that the stored value was
    // kept.
    EXPECT_EQ(dataRequests("/r/sales").last().queryValue("location_id"), "1");
}

TEST_F(WebReportScreensTest, PagingTextsTotalsAndExport)
{
    total_ = 57;
    auto screen = open(false);
    ASSERT_TRUE(waitUntil([&] { return settled(tableOf(*screen)); }));
    WebReportTable* table = tableOf(*screen);
    // The first page as the warm-up asks for it: 50 rows, the initial order, draw 1.
    const auto first = dataRequests("/r/sales").first();
    EXPECT_EQ(first.queryValue("draw"), "1");
    EXPECT_EQ(first.queryValue("length"), "50");
    EXPECT_EQ(first.queryValue("order[0][column]"), "0");
    EXPECT_EQ(first.queryValue("order[0][dir]"), "desc");
    EXPECT_EQ(first.queryValue("columns[3][data]"), "action") << "a hidden action column is still sent";
    // Three of the four described columns are shown; "action" is the one left out.
    EXPECT_EQ(table->table()->columns().size(), 3u);

    table->choosePageSize(25);
    // Waits for the size as well, since the old page still counts as settled until the new read
    // begins.
    ASSERT_TRUE(waitUntil([&] { return settled(table) && table->perPage() == 25; }));
    EXPECT_EQ(TablePrefs::pageSize(WebReportTable::kPrefsKey), 25) << "kept for every described table";
    table->goToPage(3);
    ASSERT_TRUE(waitUntil([&] { return settled(table) && table->page() == 3; }));
    // 57 rows at 25 a page make pages of 25, 25 and 7. Page 3 starts at offset 50, so it shows
    // entries 51 to 57, and there is no page after it.
    EXPECT_EQ(table->pagerLabel()->text(), QStringLiteral("Showing 51 to 57 of 57 entries"));
    EXPECT_EQ(table->pageCountLabel()->text(), QStringLiteral("3 / 3"));
    EXPECT_FALSE(table->nextButton()->isEnabled());
    EXPECT_TRUE(table->previousButton()->isEnabled());
    // Cells stripped; the page's totals from data-orig-value, "Total:" under the first column.
    EXPECT_EQ(table->table()->columns()[1].text(table->rows().front()), QStringLiteral("INV & 50 paid"));
    AppDataTableWidget* grid = table->tableWidget();
    ASSERT_TRUE(grid->hasFooter());
    double sum = 0;
    // The rows on page 3 are those with index 50 to 56, so the sum is 10.5 x (51 + ... + 57) =
    // 10.5 x 378 = 3969. It covers this page, not all 57 rows.
    for (int i = 50; i < 57; ++i)
        sum += 10.5 * (i + 1);
    EXPECT_EQ(grid->footerTextAt(0), QStringLiteral("Total:"));
    EXPECT_EQ(grid->footerTextAt(2), WebReportTable::totalText(sum));
    // Only the third column's cells carry data-orig-value, so it is the only one with a total.
    EXPECT_EQ(table->totalledColumns(), QList<int>{2});

    // "All" asks for 500 rows and the box says All.
    table->choosePageSize(-1);
    ASSERT_TRUE(waitUntil([&] { return settled(table) && table->perPage() == -1; }));
    // The choice is kept as -1 while the request carries a real number, so "All" is one page of at
    // most 500 rows.
    EXPECT_EQ(dataRequests("/r/sales").last().queryValue("length"), "500");
    EXPECT_EQ(table->pageSizeBox()->value(), -1);

    // Export: every row in chunks of 500, with the current sort and search.
    total_ = 1100;
    // Forgets the paging requests, so that the list below holds those of the export alone.
    server_->clearSent();
    const TableExportData all = awaitTask(table->exportData());
    QStringList starts;
    for (const auto& s : dataRequests("/r/sales"))
        starts << s.queryValue("start") + "/" + s.queryValue("length");
    // 1100 rows take chunks of 500, 500 and 100. The last starts at 1000 and still asks for 500;
    // no further request follows it.
    EXPECT_EQ(starts, (QStringList{"0/500", "500/500", "1000/500"}));
    ASSERT_EQ(all.rows.size(), 1100);
    EXPECT_EQ(all.headers, (QStringList{"Date", "Invoice", "Total"}));
    // The total is exported as the number 10.5 from data-orig-value, not as the shown text
    // "10.50", and the hidden action column is left out.
    EXPECT_EQ(all.rows.first(), (QVariantList{"2026-03-01", "INV & 0 paid", 10.5}));
}

TEST_F(WebReportScreensTest, EmptyCountsFailuresAndAnOlderAnswerArrivingLast)
{
    // Set before open(), because the first page is asked for as soon as the table is shown.
    sales_ = [](const ApiRequest&) {
        return FakeAnswer::json(QJsonObject{{"recordsTotal", 9}, {"recordsFiltered", 0}, {"data", QJsonArray{}}});
    };
    auto screen = open(false);
    ASSERT_TRUE(waitUntil([&] { return settled(tableOf(*screen)); }));
    WebReportTable* table = tableOf(*screen);
    EXPECT_EQ(table->total(), 0) << "a filtered count of 0 is no rows, whatever the total";
    EXPECT_EQ(table->pagerLabel()->text(), QStringLiteral("Showing 0 to 0 of 0 entries"));
    // No rows still count as one page, so the label never reads "1 / 0".
    EXPECT_EQ(table->pageCountLabel()->text(), QStringLiteral("1 / 1"));
    EXPECT_FALSE(table->nextButton()->isEnabled());
    EXPECT_FALSE(table->previousButton()->isEnabled());

    // An answer holding "html" is a table without rows.
    sales_ = [](const ApiRequest&) { return FakeAnswer{200, R"({"html":"<p>report</p>"})"}; };
    table->reload();
    ASSERT_TRUE(waitUntil([&] { return settled(table) && table->error().has_value(); }));
    EXPECT_EQ(*table->error(), QStringLiteral("This table has no rows."));
    EXPECT_EQ(table->stateName(), QStringLiteral("error"));
    // The server's "msg" first, then its "message".
    sales_ = [](const ApiRequest&) { return FakeAnswer{500, R"({"message":"m","msg":"Report failed"})"}; };
    table->reload();
    // An error from the answer before is already set, so the wait is for the new text; has_value()
    // could be true before the new answer came.
    ASSERT_TRUE(waitUntil([&] { return settled(table) && table->error() == QStringLiteral("Report failed"); }));

    // The first search answers late: the newer one stays on screen.
    sales_ = [](const ApiRequest& r) {
        // The answer repeats the search text in its date column, so the row on screen tells which
        // request it came from.
        const QString search = queryOf(r, "search[value]");
        QJsonArray rows{QJsonObject{{"date", search}, {"invoice", "x"}, {"total", "1"}}};
        const FakeAnswer a = FakeAnswer::json(QJsonObject{{"recordsFiltered", 1}, {"data", rows}});
        return search == "old" ? a.later(1000) : a;
    };
    table->searchBox()->setText("old");
    // The first search must be on its way before the second is typed. Otherwise the second could
    // replace it during the pause, and there would be no late answer to test.
    ASSERT_TRUE(waitUntil([&] { return table->readsInFlight() == 1; }));
    table->searchBox()->setText("new");
    // Both asked and both answered: the newer search's request may start only
    // after its pause, so no read in flight alone does not say it was answered.
    const auto asked = [&](const char* search) {
        for (const auto& s : dataRequests("/r/sales"))
            if (s.queryValue("search[value]") == QLatin1String(search))
                return true;
        return false;
    };
    // With "new" asked and no read in flight, the delayed "old" answer has come in too, so the row
    // checked below has outlived it.
    ASSERT_TRUE(waitUntil([&] { return asked("new") && table->readsInFlight() == 0; }, 8000));
    ASSERT_EQ(table->rows().size(), 1u);
    EXPECT_EQ(table->rows().front().value("date").toString(), QStringLiteral("new"));
    QStringList draws;
    for (const auto& s : dataRequests("/r/sales"))
        draws << s.queryValue("draw");
    // After duplicates are removed the count still equals the number of requests only if no draw
    // number was used twice.
    draws.removeDuplicates();
    EXPECT_EQ(draws.size(), dataRequests("/r/sales").size()) << "each request its own draw";
}

// An answer that leaves its rows out (or null) is no rows with the server's
// counts; one that is no map of rows is an error kept over the rows shown
// before, never "no rows": a manager would read "no sales".
TEST_F(WebReportScreensTest, AnswersWithoutAListOfRows)
{
    const QJsonArray good{QJsonObject{{"date", "2026-03-01"}, {"invoice", "INV-1"}, {"total", "10"}}};
    const FakeAnswer goodAnswer = FakeAnswer::json(QJsonObject{{"recordsFiltered", 1}, {"data", good}});
    sales_ = [goodAnswer](const ApiRequest&) { return goodAnswer; };
    auto screen = open(false);
    ASSERT_TRUE(waitUntil([&] { return settled(tableOf(*screen)); }));
    WebReportTable* table = tableOf(*screen);
    ASSERT_EQ(table->rows().size(), 1u);
    // Each case replaces a good answer with one of these. The last field says whether it must
    // count as an empty table or as an error.
    const struct {
        const char* what;
        FakeAnswer answer;
        bool empty; // else an error
    } cases[] = {
        {"no data", FakeAnswer{200, R"({"recordsFiltered":12,"recordsTotal":100})"}, true},
        {"data null", FakeAnswer{200, R"({"recordsFiltered":12,"data":null})"}, true},
        {"data empty", FakeAnswer{200, R"({"recordsFiltered":12,"data":[]})"}, true},
        {"an HTML page", FakeAnswer{200, "<html><body>Bad gateway</body></html>"}, false},
        {"a text", FakeAnswer{200, R"({"recordsFiltered":3,"data":"none"})"}, false},
        {"rows of numbers", FakeAnswer{200, R"({"recordsFiltered":1,"data":[7]})"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts again from one good row and no error. Without this, an empty case
        // would pass on what the case before it left, and the error cases would have no earlier
        // row to keep.
        sales_ = [goodAnswer](const ApiRequest&) { return goodAnswer; };
        table->reload();
        ASSERT_TRUE(waitUntil([&] { return settled(table) && table->rows().size() == 1u && !table->error(); }));
        const FakeAnswer answer = c.answer;
        sales_ = [answer](const ApiRequest&) { return answer; };
        table->reload();
        if (c.empty) {
            ASSERT_TRUE(waitUntil([&] { return settled(table) && table->rows().empty(); }));
            EXPECT_FALSE(table->error().has_value());
            // The total is the filtered count of 12 even where "recordsTotal" says 100, and it is
            // not corrected to the number of rows received.
            EXPECT_EQ(table->total(), 12) << "the counts stand";
        } else {
            ASSERT_TRUE(waitUntil([&] { return settled(table) && table->error().has_value(); }));
            // The message is the same for all three broken answers, and the row read before is
            // still there beneath it.
            EXPECT_EQ(*table->error(), QStringLiteral("Could not load the data."));
            EXPECT_EQ(table->rows().size(), 1u) << "the rows read before stay";
        }
    }
}

TEST_F(WebReportScreensTest, DescriptionFailuresAndOfflineCopies)
{
    // Set again for the same path, the handler replaces the one from SetUp, here and in the two
    // steps further down.
    server_->on("GET", "/web-report", FakeAnswer{422, R"({"message":"No such report"})"});
    auto screen = std::make_unique<WebReportScreen>(container(), WebReportDef{"x", "X", "/reports/x", {}});
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    EXPECT_EQ(screen->error(), QStringLiteral("No such report"));
    // A list under "data" arrives with status 200, so the shape of the description has to be
    // checked apart from the status.
    server_->on("GET", "/web-report", FakeAnswer{200, R"({"data":[]})"});
    screen->load();
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    EXPECT_EQ(screen->error(), QStringLiteral("The report's description is not an object."));

    // From the offline read cache: the description says when it was saved, the table too.
    ApiHeaders saved{{"x-offline-cache", "2026-03-14T09:05:00.000"}};
    // Only the answer's header marks it as a copy; the body is an ordinary description.
    server_->on("GET", "/web-report", FakeAnswer{200, description(false), saved});
    sales_ = [](const ApiRequest&) {
        FakeAnswer a = FakeAnswer::json(QJsonObject{{"recordsFiltered", 1}, {"data", salesRows(0, 1)}});
        // The second header says that the copy was saved for other filters. It is what makes the
        // table show the longer notice checked at the end of this test.
        a.headers = ApiHeaders{{"x-offline-cache", "2026-03-14T09:05:00.000"}, {"x-offline-approx", "true"}};
        return a;
    };
    screen->load();
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && settled(tableOf(*screen)); }));
    EXPECT_FALSE(screen->error());
    // When it was saved, in the short form of the user's language, as every offline copy says it.
    const QString savedAt = l10n::copyTimeText(QDateTime(QDate(2026, 3, 14), QTime(9, 5)), l10n::localeAt(screen.get()));
    // Guards against a fixed day/month pattern being used in place of the language's own short
    // form.
    EXPECT_NE(savedAt, QStringLiteral("14/03 09:05"));
    EXPECT_EQ(screen->offlineNote()->text(), QStringLiteral("Offline copy from ") + savedAt);
    WebReportTable* table = tableOf(*screen);
    EXPECT_TRUE(table->isOffline());
    // The screen is never shown in this test, so isVisible() would be false in any case.
    // isVisibleTo asks whether the bar would show if the table did.
    EXPECT_TRUE(table->offlineBar()->isVisibleTo(table));
    const QList<QLabel*> labels = table->offlineBar()->findChildren<QLabel*>();
    QStringList texts;
    for (QLabel* l : labels)
        texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral(
        "Offline: these filters were not opened online. Showing the copy saved %1 for other filters.").arg(savedAt)))
        << texts.join(" | ").toStdString();
}

// With nothing to fill or page through, the screen offers a button for the HTML instead of view
// buttons, and hides the filters button as there are none to set.
TEST_F(WebReportScreensTest, AReportWithoutTablesOrPanelsOffersItsHtml)
{
    server_->on("GET", "/web-report", FakeAnswer{200, R"({"data":{"filters":[],"tables":[],"html":"<p>Tax</p>"}})"});
    auto screen = std::make_unique<WebReportScreen>(container(), WebReportDef{"tax", "Tax Report", "/reports/tax", {}});
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    ASSERT_NE(screen->openReportButton(), nullptr);
    EXPECT_EQ(screen->openReportButton()->text(), QStringLiteral("Open report"));
    EXPECT_TRUE(screen->viewButtons().isEmpty());
    EXPECT_TRUE(screen->filtersButton()->isHidden());
    // The description has no title, so the definition's title is used.
    EXPECT_EQ(screen->titleText(), QStringLiteral("Tax Report"));
}

TEST_F(WebReportScreensTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the report";
    // The same report is drawn twice: with panels it opens on its summary, without them on its
    // first table.
    for (const bool panels : {true, false}) {
        auto screen = open(panels);
        screen->filtersButton()->setChecked(true);
        if (!panels)
            ASSERT_TRUE(waitUntil([&] { return settled(tableOf(*screen)); }));
        else
            ASSERT_TRUE(waitUntil([&] {
                auto* s = qobject_cast<WebReportSummary*>(screen->currentView());
                return s && !s->isLoading();
            }));
        // The look is changed on the same screen, so the report is loaded once for all its
        // pictures.
        forEachLook([&](const QString& theme, const char* lang) {
            saveScreenshot(screen.get(), dir, panels ? "web_report_summary" : "web_report_table", theme, lang);
        });
    }
}

} // namespace

// The feature's registrations (its offline reads among them), as the
// program's start-up runs them.
void posFeature_feature_web_reports(FeatureRegistry& features);

namespace {

// The warm-up against the sandbox, then the same reports with the server out
// of reach: the screens find the warm-up's copies with their time.
class WebReportOfflineTest : public SandboxTest
{
protected:
    // Runs once, before the first fixture of this suite is built, so the offline reads are
    // registered before a container makes its first request.
    static void SetUpTestSuite()
    {
        FeatureRegistry features;
        posFeature_feature_web_reports(features);
        features.startProcess();
    }
    WebReportOfflineTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
        setup_.testOwnsSession = true; // the offline read cache keeps copies for user "1"
    }
    void SetUp() override
    {
        SandboxTest::SetUp();
        TablePrefs::resetForTesting(true);
        container().overrideWith(businessDetailsProvider, std::make_unique<BusinessDetailsNotifier>());
        setConnected(true);
    }
};

// One report has tables and the other panels, so both kinds of view are read from copies, and then
// both must return to live data.
TEST_F(WebReportOfflineTest, TheWarmedReportsOpenFromTheirOfflineCopies)
{
    // Must run while connected, and with the same date the screens will use for their defaults: a
    // copy is found again only by a matching request.
    for (const char* path : {"/reports/purchase-sell", "/reports/profit-loss"})
        awaitTask(web_report::warmUp(container(), QString::fromLatin1(path), QDate::currentDate()));
    setConnected(false);

    // The screen is never shown; its loading does not wait for that.
    WebReportScreen tables(container(), WebReportDef{"purchase_sell", "Purchase & Sale", "/reports/purchase-sell", {}});
    ASSERT_TRUE(waitUntil([&] { return !tables.isLoading(); }, 8000));
    ASSERT_FALSE(tables.error()) << tables.error()->toStdString();
    EXPECT_TRUE(tables.offlineNote()->text().startsWith(QStringLiteral("Offline copy from "))) << tables.offlineNote()->text().toStdString();
    auto* table = dynamic_cast<WebReportTable*>(tables.currentView());
    ASSERT_NE(table, nullptr);
    // The description and the table's first page are separate reads, each with its own copy, so
    // each is waited for and checked on its own.
    ASSERT_TRUE(waitUntil([&] { return table->hasLoaded() && !table->isLoading(); }, 8000));
    EXPECT_FALSE(table->error()) << table->error()->toStdString();
    // This fails if the warm-up's request and the screen's first request drift apart, for instance
    // in page size or order.
    EXPECT_TRUE(table->isOffline()) << "the first page comes from the warm-up's copy";

    WebReportScreen panels(container(), WebReportDef{"profit_loss", "Profit / Loss Report", "/reports/profit-loss", {}});
    ASSERT_TRUE(waitUntil([&] { return !panels.isLoading(); }, 8000));
    auto* summary = qobject_cast<WebReportSummary*>(panels.currentView());
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !summary->isLoading(); }, 8000));
    EXPECT_FALSE(summary->error()) << summary->error()->toStdString();
    EXPECT_FALSE(summary->sections().isEmpty());
    // The summary tracks for itself that its figures are copies, apart from the note about the
    // description.
    EXPECT_TRUE(summary->showsCopy());

    // Back online, both read the server again by themselves, without a press of Refresh.
    setConnected(true);
    ASSERT_TRUE(waitUntil([&] { return !tables.isLoading() && tables.offlineNote()->isHidden(); }, 8000));
    // The new description may bring a new view, so the table is looked up again at each check and
    // the pointer taken while offline is not used.
    ASSERT_TRUE(waitUntil([&] {
        const auto* live = dynamic_cast<WebReportTable*>(tables.currentView());
        return live && live->hasLoaded() && !live->isLoading() && !live->isOffline();
    }, 8000));
    ASSERT_TRUE(waitUntil([&] {
        const auto* live = qobject_cast<WebReportSummary*>(panels.currentView());
        // The description's note must be gone and the summary must have fresh figures; either one
        // alone could come from a reload that is only half done.
        return !panels.isLoading() && panels.offlineNote()->isHidden() && live && !live->isLoading() && !live->showsCopy();
    }, 8000));
    EXPECT_FALSE(qobject_cast<WebReportSummary*>(panels.currentView())->sections().isEmpty());
}

} // namespace
