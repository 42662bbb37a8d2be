// The four report screens: against the sandbox, whose figures come from its
// own records; against a stand-in server for what the sandbox cannot stage
// (a slow answer overtaken by a newer one, a failed location list, many
// pages); and screenshots on request (MORQUENT_SCREENSHOT_DIR).

#include "../../core/online_resource/fake_resource_server.h"

#include "core/feature_registry/feature_registry.h"
#include "core/http/api_session.h"
#include "core/session/auth_provider.h"
#include "core/widgets/custom_date_picker.h"
#include "core/widgets/error_display_widget.h"
#include "core/widgets/page_size_box.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/discount_rules/providers/discount_providers.h"
#include "features/business_locations/database/business_locations_table.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/schema/app_schema.h"
#include "sandbox_server/fault_switches.h"
#include "features/reports/providers/report_providers.h"
#include "features/reports/views/expense_report_screen_desktop.h"
#include "features/reports/views/profit_loss_screen_desktop.h"
#include "features/reports/views/stock_adjustment_report_screen_desktop.h"
#include "features/reports/views/trending_filter_dialog.h"
#include "features/reports/views/trending_products_report_screen_desktop.h"
#include "test_support/list_screens.h"
#include "test_support/sandbox_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

// The feature's registrations (its offline reads among them), as the
// program's start-up runs them.
void posFeature_feature_reports(FeatureRegistry& features);

namespace {

// Business shared by the providers override and by money(), so expected and shown amounts are
// formatted from the same settings. The precision of 3 is unusual for euros on purpose of the
// checks: 40.125 keeps its last digit, while a screen formatting with two decimals would show
// another text.
BusinessDetails reportBusiness()
{
    BusinessDetails b;
    b.name = QStringLiteral("Harbour Store");
    BusinessDetailsCurrency c;
    c.symbol = QStringLiteral("€");
    c.code = QStringLiteral("EUR");
    b.currency = c;
    b.currencyPrecision = 3;
    return b;
}

// Reads the display text from the model, not from what is painted, so a cell whose drawing is cut
// short still gives its whole text here.
QString cellText(const QTableView& table, int row, int column)
{
    return table.model()->index(row, column).data().toString();
}

// Joins the visible labels below w into one string for contains() checks and failure messages.
// isVisibleTo(w) leaves out labels on hidden pages even when the window itself is not on screen,
// and the bar after each text keeps two neighbouring labels from forming a match together.
QString labelsOf(const QWidget* w)
{
    QString out;
    for (const QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisibleTo(w))
            out += l->text() + QLatin1Char('|');
    return out;
}

// Fixture that starts each test on the sandbox. A test that wants scripted answers calls
// useFakeServer() first; until then server_ is null, and asked(), expectAskedAgainOnReturn() and
// any direct use of server_ would dereference a null pointer.
class ReportScreensTest : public SandboxTest
{
protected:
    ReportScreensTest()
    {
        // Set in the constructor because GoogleTest runs it before SetUp(), where the base class
        // brings up its side of the test.
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
    }
    // Runs once, before the first test of the suite. The registry is local and gone when this
    // returns, so the tests rely on what startProcess() leaves behind in the process, not on the
    // registry itself.
    static void SetUpTestSuite()
    {
        FeatureRegistry features;
        posFeature_feature_reports(features);
        features.startProcess();
    }
    // Sets the provider overrides of a container. useFakeServer() depends on this running again
    // during restartClient(), which is how a change of fake_ takes effect and how server_ gets its
    // value.
    void configure(ProviderContainer& container) override
    {
        // fakeResourceClient() fills in server_ while it makes the client. With fake_ false the
        // provider keeps its normal client, which talks to the sandbox.
        if (fake_)
            container.overrideWith(dioProvider, fakeResourceClient(server_));
        container.overrideWithBuild(businessDetailsProvider, [](Ref&) {
            // The notifier is built with its data already set, so the screens have a currency from
            // the start and no business request mixes with the ones the tests count.
            auto n = std::make_unique<BusinessDetailsNotifier>();
            n->setData(reportBusiness());
            return n;
        });
        container.overrideWith(userAuthProfileSourceProvider, std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                                                                  [this](ProviderContainer&) -> QCoro::Task<QJsonObject> {
                                                                      // profileWorks_ is read when the profile is asked
                                                                      // for, not when the override is made. The co_return
                                                                      // below makes the whole lambda a coroutine, so the
                                                                      // exception reaches whoever awaits the task rather
                                                                      // than the caller of the lambda.
                                                                      if (!profileWorks_)
                                                                          throw AppException(QStringLiteral("No profile"));
                                                                      co_return QJsonObject{{"isSuperadmin", true}};
                                                                  }}));
    }
    void SetUp() override
    {
        // The base set-up comes first because the lines after it use the client's connection state
        // and database.
        SandboxTest::SetUp();
        setConnected(true);
        // Two locations in the client's own database. Their ids 1 and 2 are the ones the tests
        // write into the sandbox's expenses and adjustments, so a filter on location 2 must leave
        // out records booked at location 1.
        db().runBlocking([](Connection& c) {
            for (const auto& [id, name] : {std::pair{1, QStringLiteral("Harbour Street")}, std::pair{2, QStringLiteral("Dock Road")}}) {
                BusinessLocationsTableCompanion l;
                l.id = id;
                l.businessId = std::optional<int>(1);
                l.name = std::optional<QString>(name);
                businessLocationsTable.insert(c, l);
            }
        });
    }
    // The stand-in server instead of the sandbox, for the rest of the test.
    void useFakeServer()
    {
        // Has to precede restartClient(): configure() looks at this flag, and without it the new
        // container would get the normal client and server_ would stay null for the lines below.
        fake_ = true;
        restartClient();
        // The restarted client needs the connected state set again, as SetUp() did for the first
        // one.
        setConnected(true);
        // Answers for the lists that fill the filters. They are in place before any screen opens;
        // each test adds the answer for the report it examines.
        server_->on("GET", "/business-locations", FakeAnswer{200, R"({"data":[{"id":1,"name":"Harbour Street"}]})"});
        server_->on("GET", "/reports/stock-adjustment-report-filters",
                    FakeAnswer{200, R"({"success":true,"data":{"business_locations":[]}})"});
        // The ids here come back in later checks: choosing the first category, Rent, must send
        // category_id 4.
        server_->on("GET", "/reports/expense-report-filters",
                    FakeAnswer{200, R"({"success":true,"data":{"business_locations":[{"id":1,"name":"Harbour Street"}],
                        "expense_categories":[{"id":4,"name":"Rent"},{"id":5,"name":"Power"}]}})"});
        // One brand with id 2 and no categories, so the trending filter dialog has a brand
        // selector to offer but nothing for a category selector.
        server_->on("GET", "/discounts/form-data",
                    FakeAnswer{200, R"({"success":true,"data":{"brands":[{"id":2,"name":"Acme"}]}})"});
    }
    template <class Screen>
    std::unique_ptr<Screen> open()
    {
        // The screen works on the container of this moment, so useFakeServer(), which restarts the
        // client, belongs before open() and not after it.
        auto screen = std::make_unique<Screen>(container());
        screen->resize(1366, 768);
        screen->show();
        settle(*screen);
        return screen;
    }
    // Waits until the screen's body names a state other than "loading". An error counts as settled
    // too, so callers check the state or the report themselves. If the old content is still in
    // view when this is called it returns at once, so an action must put the screen into loading
    // before settle() looks.
    template <class Screen>
    void settle(Screen& screen)
    {
        // A timeout is recorded with EXPECT and the test goes on, which lets the caller's own
        // assertion add the labels or state it finds.
        EXPECT_TRUE(waitUntil([&] {
            const QString state = screen.body()->stateName();
            return !state.isEmpty() && state != QStringLiteral("loading");
        }, 8000))
            << screen.objectName().toStdString();
    }
    // Formats through the same MoneyFormat and default locale the checks expect of the screens, so
    // the tests hold on machines with other decimal or grouping signs.
    QString money(double amount) const { return MoneyFormat::of(reportBusiness(), QLocale()).format(amount); }
    // Runs a query whose result column must be named s. No row gives 0, and so does a SUM over no
    // records, since a JSON null turns into 0; the location 2 check relies on that when nothing
    // was adjusted there.
    double serverSum(const std::string& sql, const sandbox::SqlArgs& args = {})
    {
        const std::optional<QJsonObject> row = serverRow(sql, args);
        return row ? row->value(QStringLiteral("s")).toDouble() : 0;
    }
    // ISO form, such as 2026-03-09, to equal what date(transaction_date) yields in the queries and
    // to serve as the front part of a timestamp.
    std::string today() const { return QDate::currentDate().toString(Qt::ISODate).toStdString(); }
    // Books a paid expense for today straight into the sandbox's database. The values are bound in
    // the order of the question marks, which differs from the order of the parameters: location,
    // reference, time, amount, category.
    long long addExpense(long long location, double amount, long long category, const char* ref)
    {
        return server().database().insert(
            "INSERT INTO expenses (business_id, location_id, ref_no, transaction_date, final_total, expense_category_id, "
            "additional_notes, payment_status, created_by, payment_json) VALUES (1, ?, ?, ?, ?, ?, 'Booked here', 'paid', 1, '[]')",
            {location, std::string(ref), today() + " 09:15:00", amount, category});
    }

    // The GET requests sent to `path` so far.
    qsizetype asked(const QString& path) const
    {
        qsizetype n = 0;
        // The whole path has to match, so a request for /reports/expense-report-filters does not
        // count towards /reports/expense-report.
        for (const auto& sent : server_->sent())
            n += sent.method == "GET" && sent.path == path ? 1 : 0;
        return n;
    }
    // The screen asks the server once more each time it is shown again, and
    // nothing while it is away.
    template <class Screen>
    void expectAskedAgainOnReturn(const QString& path)
    {
        // The screen is made once and then hidden and shown, never rebuilt, so each further
        // request can come only from its being shown again.
        auto screen = open<Screen>();
        // ASSERT leaves this helper but not the test that called it, so a failure on one screen
        // still lets the next ones be tried.
        ASSERT_EQ(screen->body()->stateName(), QStringLiteral("content")) << path.toStdString();
        // Taken as the base instead of assuming 1: the count of the first visit is not what is
        // tested, just that there was at least one request.
        const qsizetype first = asked(path);
        ASSERT_GE(first, 1) << path.toStdString();
        screen->hide();
        // Lets queued events run after hide(), so a request set off by hiding would already be in
        // the count below.
        QApplication::processEvents();
        EXPECT_EQ(asked(path), first) << path.toStdString();
        // With one request on the first visit, the counts awaited are 2 and then 3. A screen that
        // asks again on its first return but not on later ones fails in the second round.
        for (qsizetype visit = 1; visit <= 2; ++visit) {
            screen->show();
            // Waits for equality, so a screen that sends two requests together for one return
            // overshoots the number and times out.
            EXPECT_TRUE(waitUntil([&] { return asked(path) == first + visit; }, 8000)) << path.toStdString();
            settle(*screen);
            EXPECT_EQ(screen->body()->stateName(), QStringLiteral("content")) << path.toStdString();
            screen->hide();
        }
    }

    // Chooses the client in configure(); a change has no effect until the client is restarted.
    bool fake_ = false;
    // Set to false to make the user's profile fail, which the location list turns into its own
    // failure message.
    bool profileWorks_ = true;
    // Borrowed from the client that fakeResourceClient() made; the fixture does not delete it.
    // Null as long as the test runs against the sandbox.
    FakeResourceServer* server_ = nullptr;
};

// ---- against the sandbox's own records --------------------------------------------

TEST_F(ReportScreensTest, ExpenseReportAgreesWithTheExpensesBooked)
{
    // Any category the sandbox already has will do; the expense needs a real id to refer to.
    const auto category = server().database().row("SELECT id FROM expense_categories WHERE business_id = 1 ORDER BY id LIMIT 1");
    ASSERT_TRUE(category);
    const long long categoryId = category->value(QStringLiteral("id")).toInteger();
    // The first amount has three decimals so that the text in the grid proves the business
    // precision; the second sits at location 2 for the filter check below.
    addExpense(1, 40.125, categoryId, "EXP-R1");
    addExpense(2, 9.5, categoryId, "EXP-R2");
    auto screen = open<ExpenseReportScreenDesktop>();
    ASSERT_EQ(screen->body()->stateName(), QStringLiteral("content")) << labelsOf(screen->body()).toStdString();
    // Counted in the sandbox instead of taken as 2, because its own records may include expenses
    // of today.
    const int bookedToday = int(serverSum("SELECT COUNT(*) AS s FROM expenses WHERE business_id = 1 AND date(transaction_date) = ?",
                                          {today()}));
    const QTableView& grid = *screen->table()->table()->view();
    // The report comes in pages of fifteen: 2 booked expenses give 2 rows, 20 would give 15.
    EXPECT_EQ(grid.model()->rowCount(), std::min(bookedToday, 15));
    QStringList refs, amounts;
    for (int r = 0; r < grid.model()->rowCount(); ++r) {
        // Column 1 is the reference and column 5 the amount. The order of rows is not assumed, so
        // the checks below look for the values anywhere on the page.
        refs << cellText(grid, r, 1);
        amounts << cellText(grid, r, 5);
    }
    ASSERT_TRUE(refs.contains(QStringLiteral("EXP-R1"))) << refs.join(',').toStdString();
    EXPECT_TRUE(amounts.contains(money(40.125))) << "in the business currency and precision: " << amounts.join(',').toStdString();

    // One location: only its expenses.
    BusinessLocation dock;
    dock.id = 2;
    // The location is changed through the provider rather than the screen's controls, so this also
    // shows that an open screen follows its filter.
    container().read(expenseReportFilterProvider).setSelectedLocation(dock);
    settle(*screen);
    for (int r = 0; r < grid.model()->rowCount(); ++r)
        EXPECT_NE(cellText(grid, r, 1), QStringLiteral("EXP-R1"));
    container().read(expenseReportFilterProvider).clearFilters();
}

TEST_F(ReportScreensTest, StockAdjustmentAndProfitLossAgreeWithTheRecordsOfTheRange)
{
    // An adjustment of today at the first location, worth 30 with 5 recovered.
    const long long adjustment = server().database().insert(
        "INSERT INTO stock_adjustments (business_id, location_id, ref_no, transaction_date, adjustment_type, final_total, "
        "total_amount_recovered, created_by) VALUES (1, 1, 'SA-R1', ?, 'abnormal', 30, 5, 1)",
        {today() + " 10:00:00"});
    ASSERT_GT(adjustment, 0);
    auto sar = open<StockAdjustmentReportScreenDesktop>();
    ASSERT_TRUE(sar->report()) << labelsOf(sar->body()).toStdString();
    // Both sums cover whatever else the sandbox holds for today, not just the row inserted above.
    // The report must equal the records, whatever their number.
    const double total = serverSum("SELECT SUM(final_total) AS s FROM stock_adjustments WHERE business_id = 1 AND "
                                   "date(transaction_date) = ?", {today()});
    const double recovered = serverSum("SELECT SUM(total_amount_recovered) AS s FROM stock_adjustments WHERE business_id = 1 "
                                       "AND date(transaction_date) = ?", {today()});
    EXPECT_DOUBLE_EQ(sar->report()->totalAdjustmentAmount, total);
    EXPECT_DOUBLE_EQ(sar->report()->totalAmountRecovered, recovered);
    // At least 30, since other abnormal adjustments of today may add to the one inserted.
    EXPECT_GE(sar->report()->totalAbnormalAdjustment, 30);
    EXPECT_TRUE(labelsOf(sar->body()).contains(money(total))) << labelsOf(sar->body()).toStdString();

    // The profit and loss of the same day carries the same adjustment and the day's expenses.
    container().read(profitLossFilterProvider).set({std::nullopt, QDateTime(QDate::currentDate(), QTime()),
                                                   QDateTime(QDate::currentDate(), QTime())});
    // The range just set starts and ends at midnight of the same day, yet the adjustment booked at
    // 10:00 must be in it: the dates stand for whole days. No location in the filter means all of
    // them.
    auto pl = open<ProfitLossScreenDesktop>();
    ASSERT_TRUE(pl->report()) << labelsOf(pl->body()).toStdString();
    // The amounts are optional. A missing one becomes -1, which no sum here equals, so it cannot
    // pass for a true zero.
    EXPECT_DOUBLE_EQ(pl->report()->totalAdjustment.value_or(-1), total);
    EXPECT_DOUBLE_EQ(pl->report()->totalExpense.value_or(-1),
                     serverSum("SELECT SUM(final_total) AS s FROM expenses WHERE business_id = 1 AND date(transaction_date) = ?",
                               {today()}));
    // For the second location alone the adjustment of the first is left out.
    pl->locationBox()->setCurrentIndex(pl->locationBox()->findData(2));
    settle(*pl);
    ASSERT_TRUE(pl->report());
    // With no adjustment at location 2 the expected sum is 0, and the report must then carry a 0
    // and not leave the amount out.
    EXPECT_DOUBLE_EQ(pl->report()->totalAdjustment.value_or(-1),
                     serverSum("SELECT SUM(final_total) AS s FROM stock_adjustments WHERE business_id = 1 AND location_id = 2 "
                               "AND date(transaction_date) = ?", {today()}));
}

TEST_F(ReportScreensTest, AReportSeenOnlineIsShownOfflineWithTheTimeOfItsCopyAndLiveAgainWhenTheConnectionReturns)
{
    // The cache gets its owner before the first visit, because that visit leaves the copy the
    // offline part reads back.
    container().read(apiSessionProvider).setCacheOwner(QStringLiteral("1"));
    {
        // This screen is destroyed at the end of the block, so the offline one below starts with
        // nothing in hand and must get its report from the kept copy.
        auto screen = open<StockAdjustmentReportScreenDesktop>();
        ASSERT_TRUE(screen->report());
        EXPECT_FALSE(screen->body()->offlineNotice()->isVisibleTo(screen.get()));
    }
    setConnected(false);
    auto screen = open<StockAdjustmentReportScreenDesktop>();
    ASSERT_TRUE(screen->report()) << labelsOf(screen->body()).toStdString();
    EXPECT_TRUE(screen->body()->offlineNotice()->isVisibleTo(screen.get()));
    EXPECT_TRUE(screen->body()->offlineNotice()->text().contains(QStringLiteral("Offline copy of")))
        << screen->body()->offlineNotice()->text().toStdString();

    // Back online, the live figures replace the copy without a press of Refresh.
    setConnected(true);
    // Both conditions are needed: while the live answer is on its way the screen may still show
    // the copy or be loading, and neither is the end state.
    EXPECT_TRUE(waitUntil([&] { return !screen->body()->showsCopy() && screen->body()->stateName() == QLatin1String("content"); }));
    EXPECT_FALSE(screen->body()->offlineNotice()->isVisibleTo(screen.get()));
}

// ---- against a stand-in server ---------------------------------------------------------

TEST_F(ReportScreensTest, AnOlderAnswerNeverReplacesTheAnswerForNewerFilters)
{
    useFakeServer();
    server_->on("GET", "/profit-loss-report", [](const ApiRequest& r) {
        // A request without location_id is the one for all locations; this decides which of the
        // two answers it gets.
        const bool all = std::none_of(r.query.cbegin(), r.query.cend(), [](const auto& p) { return p.first == "location_id"; });
        // The report of all locations comes late; the one of location 1 at once.
        return all ? FakeAnswer{200, R"({"data":{"totalSell":999}})"}.later(400) : FakeAnswer{200, R"({"data":{"totalSell":11}})"};
    });
    container().read(profitLossFilterProvider).set(ProfitLossFilter::currentMonth());
    // Not made with open(), which would wait until the slow answer had arrived and leave no race
    // to test. The location is chosen while the first request is still pending.
    ProfitLossScreenDesktop screen(container());
    screen.resize(1366, 768);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.locationBox()->findData(1) >= 0; }));
    screen.locationBox()->setCurrentIndex(screen.locationBox()->findData(1));
    // report() is null until an answer is taken, so the first report seen here is that of location
    // 1, with 11.
    ASSERT_TRUE(waitUntil([&] { return screen.report() != nullptr; }));
    EXPECT_EQ(screen.report()->totalSell, 11.0);
    // A condition that is never true makes this a plain wait that keeps events running. Its 600 ms
    // outlast the 400 ms delay, so the late answer with 999 has come in by the time of the check
    // below.
    waitUntil([] { return false; }, 600);
    ASSERT_TRUE(screen.report());
    EXPECT_EQ(screen.report()->totalSell, 11.0) << "the late answer for all locations is dropped";
}

TEST_F(ReportScreensTest, ProfitLossRefusesARangeThatEndsBeforeItStarts)
{
    useFakeServer();
    server_->on("GET", "/profit-loss-report", FakeAnswer{200, R"({"data":{"netProfit":-5,"grossProfit":0}})"});
    // Fixed dates, 10 to 20 March, so the refused and accepted days below stand on either side of
    // known limits.
    container().read(profitLossFilterProvider).set({std::nullopt, QDateTime(QDate(2026, 3, 10), QTime()),
                                                   QDateTime(QDate(2026, 3, 20), QTime())});
    auto screen = open<ProfitLossScreenDesktop>();
    // Counted after the screen has settled, so the requests of its opening do not blur the
    // comparison.
    const qsizetype sentBefore = server_->sent().size();
    EXPECT_FALSE(screen->pickEndDate(QDateTime(QDate(2026, 3, 9), QTime())));
    EXPECT_FALSE(screen->pickStartDate(QDateTime(QDate(2026, 3, 21), QTime()))) << "nor a start after the end";
    // Gives a request that was merely put off time to go out before the count is compared.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(server_->sent().size(), sentBefore) << "nothing is sent for a refused range";
    // A refused date must leave both the filter and the picker at the 20th; otherwise the screen
    // would show a range the report was not made for.
    EXPECT_EQ(container().read(profitLossFilterProvider).state().endDate.date(), QDate(2026, 3, 20));
    EXPECT_EQ(screen->endPicker()->value().date(), QDate(2026, 3, 20));
    EXPECT_TRUE(screen->pickEndDate(QDateTime(QDate(2026, 3, 10), QTime()))) << "an end on the start day is accepted";
    settle(*screen);
    EXPECT_EQ(server_->sent().back().queryValue("end_date"), QStringLiteral("2026-03-10"));
    // Without a chosen location the parameter is left out altogether, not sent empty.
    EXPECT_FALSE(server_->sent().back().hasQuery("location_id"));

    // Negative net profit: the highlight's colour on the amount, a red trend badge.
    const QString shown = labelsOf(screen->body());
    EXPECT_TRUE(shown.contains(money(-5))) << shown.toStdString();
    std::vector<int> trends;
    // The badges are found by object name on the page in view. Gross profit 0 gives trend 0 and
    // net profit -5 gives -1; amounts absent from the answer add no entry to the list.
    for (const QLabel* badge : screen->body()->current()->findChildren<QLabel*>(QStringLiteral("trendBadge")))
        trends.push_back(badge->property("trend").toInt());
    EXPECT_EQ(trends, (std::vector<int>{0, -1})) << "badges only where an amount is present";
    const TableExportData exported = screen->exportData();
    ASSERT_EQ(exported.rows.size(), 20) << "four cards and sixteen lines of the sections";
    // Row 1 of the export is the second card, net profit, with its amount in column 1.
    EXPECT_EQ(exported.rows[1].at(1).toString(), money(-5));
}

TEST_F(ReportScreensTest, ProfitLossSaysInItsOwnWordsThatTheLocationsFailed)
{
    profileWorks_ = false;
    useFakeServer();
    server_->on("GET", "/profit-loss-report", FakeAnswer{200, R"({"data":{}})"});
    auto screen = open<ProfitLossScreenDesktop>();
    // Being disabled is not enough to end the wait, as the text for loading is ruled out as well;
    // what remains is the text shown after the failure.
    ASSERT_TRUE(waitUntil([&] { return !screen->locationBox()->isEnabled() &&
                                       screen->locationBox()->currentText() != QStringLiteral("Loading locations..."); }));
    EXPECT_EQ(screen->locationBox()->currentText(), QStringLiteral("Could not load the locations."));
    // An answer with empty data still makes a report, one without amounts, and the failed location
    // list must not hold it back.
    EXPECT_TRUE(screen->report()) << "the report still loads";
}

TEST_F(ReportScreensTest, AFailedReportShowsTheServersWordsAndRetryFetchesTheSameKeyAgain)
{
    useFakeServer();
    server_->on("GET", "/reports/stock-adjustment-report", FakeAnswer{500, R"({"message":"Report engine down"})"});
    auto screen = open<StockAdjustmentReportScreenDesktop>();
    ASSERT_EQ(screen->body()->stateName(), QStringLiteral("error"));
    // The cast gives null if the page in view is some other widget, and the assertion below stops
    // before the pointer is used.
    auto* panel = qobject_cast<ErrorDisplayWidget*>(screen->body()->current());
    ASSERT_TRUE(panel && panel->retryButton());
    EXPECT_EQ(panel->titleText(), QStringLiteral("Error Loading Report"));
    EXPECT_EQ(panel->messageText(), QStringLiteral("Report engine down"));
    // The good answer takes the place of the failing one before the click, so the retry meets it.
    server_->on("GET", "/reports/stock-adjustment-report", FakeAnswer{200, R"({"success":true,"data":{"totalAdjustmentAmount":3,
        "totalAmountRecovered":1,"totalNormalAdjustment":3,"totalAbnormalAdjustment":0,"netAdjustmentAmount":2}})"});
    // Exactly one more request is allowed after this count: a retry that also read the filter
    // lists again would raise it by two or more.
    const qsizetype sent = server_->sent().size();
    panel->retryButton()->click();
    settle(*screen);
    ASSERT_TRUE(screen->report());
    EXPECT_EQ(screen->report()->netAdjustmentAmount, 2.0);
    EXPECT_EQ(server_->sent().size(), sent + 1) << "the same key, fetched once more";
}

// The pane keeps a screen once made: a report seen again shows today's figures,
// not those of its first visit.
TEST_F(ReportScreensTest, EachReportShownAgainAsksTheServerAgain)
{
    useFakeServer();
    server_->on("GET", "/profit-loss-report", FakeAnswer{200, R"({"data":{"totalSell":12.5}})"});
    server_->on("GET", "/reports/stock-adjustment-report",
                FakeAnswer{200, R"({"success":true,"data":{"totalAdjustmentAmount":3,"totalAmountRecovered":1,
                    "totalNormalAdjustment":3,"totalAbnormalAdjustment":0,"netAdjustmentAmount":2}})"});
    // The raw string has the delimiter j because the text contains a closing bracket followed by a
    // quote, after T1, which would end a plain raw string in the middle of the JSON.
    server_->on("GET", "/reports/trending-products",
                FakeAnswer{200, R"j({"success":true,"data":[{"productNameToDisplay":"Tea (SKU: T1)","totalUnitSold":2}]})j"});
    server_->on("GET", "/reports/expense-report",
                FakeAnswer{200, R"({"success":true,"data":[{"id":1,"transactionDate":"2026-12-19","finalTotal":4.5,"refNo":"E1"}],
                    "links":{},"meta":{"current_page":1,"last_page":1,"total":1}})"});
    expectAskedAgainOnReturn<ProfitLossScreenDesktop>(QStringLiteral("/profit-loss-report"));
    expectAskedAgainOnReturn<StockAdjustmentReportScreenDesktop>(QStringLiteral("/reports/stock-adjustment-report"));
    expectAskedAgainOnReturn<TrendingProductsReportScreenDesktop>(QStringLiteral("/reports/trending-products"));
    expectAskedAgainOnReturn<ExpenseReportScreenDesktop>(QStringLiteral("/reports/expense-report"));
}

TEST_F(ReportScreensTest, ExpensePagerStepsAndAFilterChangeGoesBackToPageOne)
{
    useFakeServer();
    // Serves three pages of 15, 15 and 1 rows, 31 in all. Reference and id carry the page number,
    // for example P2-0 with id 200, and just page 2 has notes, so the test can tell the pages
    // apart.
    server_->on("GET", "/reports/expense-report", [](const ApiRequest& r) {
        // A request that names no page is answered as page 1.
        int page = 1;
        for (const auto& [k, v] : r.query)
            if (k == "page")
                page = v.toInt();
        QJsonArray rows;
        for (int i = 0; i < (page == 3 ? 1 : 15); ++i)
            rows.append(QJsonObject{{"id", page * 100 + i}, {"transactionDate", "2026-12-19"}, {"finalTotal", 1.5},
                                    {"refNo", QStringLiteral("P%1-%2").arg(page).arg(i)},
                                    {"additionalNotes", page == 2 ? QJsonValue("Counted twice\nSent back\nRefunded") : QJsonValue()}});
        return FakeAnswer::json(QJsonObject{{"success", true}, {"data", rows}, {"links", QJsonObject{}},
                                            {"meta", QJsonObject{{"current_page", page}, {"last_page", 3}, {"total", 31}}}});
    });
    auto screen = open<ExpenseReportScreenDesktop>();
    ExpenseReportList* list = screen->table();
    const QTableView& grid = *list->table()->view();
    EXPECT_TRUE(list->pageCountLabel()->isVisibleTo(screen.get()));
    EXPECT_EQ(list->pageCountLabel()->text(), QStringLiteral("1 / 3"));
    // The totals come from the server's meta: page 1 of 3 with 31 entries holds 1 to 15, and page
    // 3 begins at 2 * 15 + 1 = 31.
    EXPECT_EQ(list->pagerLabel()->text(), QStringLiteral("Showing 1 to 15 of 31 entries"));
    EXPECT_FALSE(list->previousButton()->isEnabled());
    EXPECT_TRUE(list->nextButton()->isEnabled());
    EXPECT_FALSE(list->pageSizeBox()->isVisibleTo(screen.get())) << "the server's pages hold fifteen";
    EXPECT_FALSE(list->searchBox()->isVisibleTo(screen.get())) << "the report searches nothing";
    list->nextButton()->click();
    settle(*screen);
    EXPECT_EQ(screen->currentPage(), 2);
    EXPECT_EQ(server_->sent().back().queryValue("page"), QStringLiteral("2"));
    EXPECT_EQ(list->pageCountLabel()->text(), QStringLiteral("2 / 3"));
    // Notes of three lines show two, the second marked as cut; the tooltip
    // and a screen reader have them whole.
    const QString whole = QStringLiteral("Counted twice\nSent back\nRefunded");
    // shownLines() gives the lines as drawn, shortened, while the model below keeps the full note.
    // Shortening the model's text instead would cut it for the tooltip and screen readers too.
    EXPECT_EQ(list->shownLines(0, 4), (QStringList{QStringLiteral("Counted twice"), QStringLiteral("Sent back…")}));
    EXPECT_EQ(cellText(grid, 0, 4), whole);
    QWidget* viewport = grid.viewport();
    const QPoint at = grid.visualRect(grid.model()->index(0, 4)).center();
    // sendEvent() delivers the event before it returns, so the tooltip text can be read in the
    // next line with no hover delay to wait for.
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &help);
    EXPECT_EQ(QToolTip::text(), whole);
    QToolTip::hideText();
    // The last page's button, then the page before it.
    QPushButton* last = nullptr;
    // Matched by visible text instead of position, as the list may hold buttons that are hidden at
    // the moment.
    for (QPushButton* b : list->pageButtons())
        if (b->isVisibleTo(screen.get()) && b->text() == QStringLiteral("3"))
            last = b;
    ASSERT_TRUE(last);
    last->click();
    settle(*screen);
    EXPECT_EQ(list->pageCountLabel()->text(), QStringLiteral("3 / 3"));
    EXPECT_EQ(list->pagerLabel()->text(), QStringLiteral("Showing 31 to 31 of 31 entries"));
    EXPECT_EQ(grid.model()->rowCount(), 1);
    EXPECT_FALSE(list->nextButton()->isEnabled());
    EXPECT_TRUE(list->previousButton()->isEnabled());
    // Page 3 rows carry neither a category nor notes: the first shows a placeholder text, the
    // second an empty cell.
    EXPECT_EQ(cellText(grid, 0, 2), QStringLiteral("Not available")) << "no category";
    EXPECT_EQ(cellText(grid, 0, 4), QString()) << "no notes";
    const TableExportData exported = screen->exportData();
    ASSERT_EQ(exported.rows.size(), 1) << "the export holds the page on show";
    EXPECT_EQ(exported.headers.size(), 6);
    EXPECT_EQ(exported.rows[0].at(1).toString(), cellText(grid, 0, 1));
    EXPECT_EQ(exported.rows[0].at(5).toString(), money(1.5));
    list->previousButton()->click();
    settle(*screen);
    EXPECT_EQ(screen->currentPage(), 2);
    EXPECT_EQ(list->pageCountLabel()->text(), QStringLiteral("2 / 3"));

    // The category box sits in a filter area that must be opened first, and the wait lets it come
    // into view.
    screen->filtersToggle()->click();
    ASSERT_TRUE(waitUntil([&] { return screen->categoryBox()->isVisibleTo(screen.get()); }));
    // Entry 1 is Rent, which the request below confirms with category_id 4. The change is made on
    // page 2 on purpose: keeping that page number could point past the end of the shorter,
    // filtered list.
    screen->categoryBox()->setCurrentIndex(1);
    settle(*screen);
    EXPECT_EQ(screen->currentPage(), 1);
    EXPECT_EQ(server_->sent().back().queryValue("page"), QStringLiteral("1"));
    EXPECT_EQ(server_->sent().back().queryValue("category_id"), QStringLiteral("4"));
    container().read(expenseReportFilterProvider).clearFilters();
}

// The discount form's lists failed to load earlier: the trending filter's
// lists read them again, and wait for that read, instead of showing the failure.
TEST_F(ReportScreensTest, TheTrendingFilterReadsAFailedDiscountFormAgain)
{
    // One failing answer for this path; the read after it goes through to the sandbox.
    server().addFault(sandbox::FaultRule::fail(500, 1, "/discounts/form-data"));
    DiscountFormDataNotifier& form = container().read(discountFormDataProvider);
    // The form must already be in its failed state before the options are read, or the second read
    // would not be put to the test.
    ASSERT_TRUE(waitUntil([&] { return form.state().hasError(); }));
    auto& options = container().read(trendingProductsFilterOptionsProvider);
    ASSERT_TRUE(waitUntil([&] { return !options.state().isLoading(); }));
    ASSERT_TRUE(options.state().isData()) << options.state().error().toStdString();
    EXPECT_EQ(options.state().value().locations.size(), 2);
    // Exactly two requests: the failed one and the one repeat. The counter uses the full path,
    // while the fault above was given the part after the API prefix.
    EXPECT_EQ(server().stats().requestCount("/desktopapi/api/discounts/form-data"), 2);
}

TEST_F(ReportScreensTest, TrendingFilterDialogAppliesEachChangeAtOnce)
{
    useFakeServer();
    server_->on("GET", "/reports/trending-products", FakeAnswer{200, R"j({"data":[{"productNameToDisplay":"Tea (SKU: T-9)",
        "totalUnitSold":9,"unitShortName":"Pc"},{"productNameToDisplay":"Milk","totalUnitSold":4}]})j"});
    auto screen = open<TrendingProductsReportScreenDesktop>();
    ASSERT_TRUE(screen->rows());
    const QWidget* list = screen->body()->current()->findChild<QWidget*>(QStringLiteral("trendingRows"));
    ASSERT_TRUE(list);
    // Names and SKUs are lists of equal length matched by position: "Tea (SKU: T-9)" becomes Tea
    // and T-9, and Milk gets an empty SKU so that the places stay in step.
    EXPECT_EQ(list->property("names").toStringList(), (QStringList{QStringLiteral("Tea"), QStringLiteral("Milk")}));
    EXPECT_EQ(list->property("skus").toStringList(), (QStringList{QStringLiteral("T-9"), QString()}))
        << "the SKU split off the name, none for a plain name";
    screen->openFilters();
    TrendingFilterDialog* dialog = screen->filterDialog();
    ASSERT_TRUE(dialog);
    // The dialog opens before its choices have loaded, so its boxes are of use only from this
    // state on.
    ASSERT_TRUE(waitUntil([&] { return dialog->stateName() == QStringLiteral("options"); }));
    EXPECT_FALSE(dialog->categoryBox()->isVisibleTo(dialog)) << "no categories offered: no selector";
    ASSERT_TRUE(dialog->brandBox()->isVisibleTo(dialog));
    // Entry 1 is the single brand, id 2. The request must go out without a press of the confirm
    // button.
    dialog->brandBox()->setCurrentIndex(1);
    settle(*screen);
    EXPECT_EQ(server_->sent().back().queryValue("brand_id"), QStringLiteral("2"));

    // Keys are typed into the box's inner line edit because setValue() would skip the handling of
    // typed text, which is what has to bring 150 down to the limit of 100.
    QLineEdit* limitText = dialog->limitBox()->findChild<QLineEdit*>();
    ASSERT_TRUE(limitText);
    limitText->selectAll();
    QTest::keyClicks(limitText, QStringLiteral("150"));
    EXPECT_EQ(dialog->limitBox()->value(), 100);
    EXPECT_EQ(container().read(trendingProductsFilterProvider).state().limit, 100);
    settle(*screen);
    EXPECT_EQ(server_->sent().back().queryValue("limit"), QStringLiteral("100"));

    dialog->clearButton()->click();
    // Clearing puts the limit back to 10 and the brand to entry 0, which stands for no brand: the
    // next request carries no brand_id.
    EXPECT_EQ(dialog->limitBox()->value(), 10);
    EXPECT_EQ(dialog->brandBox()->currentIndex(), 0);
    EXPECT_EQ(container().read(trendingProductsFilterProvider).state().availableBrands.size(), 1) << "the choices are kept";
    settle(*screen);
    EXPECT_FALSE(server_->sent().back().hasQuery("brand_id"));
    // In Arabic the box shows Arabic-Indic digits: the limit stays what it is.
    dialog->setLocale(QLocale(QLocale::Arabic, QLocale::Egypt));
    dialog->limitBox()->setValue(25);
    // Writes 25 in the box's own digits, and Return makes the box read that text back. A box that
    // could parse Latin digits alone would lose the value here.
    limitText->setText(dialog->limitBox()->locale().toString(25));
    QTest::keyClick(limitText, Qt::Key_Return);
    EXPECT_EQ(dialog->limitBox()->value(), 25) << limitText->text().toStdString();
    EXPECT_EQ(container().read(trendingProductsFilterProvider).state().limit, 25);
    dialog->confirmButton()->click();
    // The dialog goes away some time after the click, so its end is awaited; the dialog pointer
    // must not be used from here on.
    EXPECT_TRUE(waitUntil([&] { return screen->filterDialog() == nullptr; }));
}

TEST_F(ReportScreensTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to draw the report screens";
    const long long category = server().database().row("SELECT id FROM expense_categories ORDER BY id LIMIT 1")->value("id").toInteger();
    // Eighteen expenses, spread in turn over locations 1 and 2 and worth 12.5 to 225, are more
    // than one page of fifteen, so the picture shows the pager in use. The temporary bytes of the
    // reference live until the call ends, and addExpense() copies them.
    for (int i = 0; i < 18; ++i)
        addExpense(1 + i % 2, 12.5 * (i + 1), category, QStringLiteral("EXP-%1").arg(i).toUtf8().constData());
    container().read(profitLossFilterProvider).set(ProfitLossFilter::currentMonth());
    // The demo sales lie in the past: the trending list covers them.
    container().read(trendingProductsFilterProvider).setDateRange(QDateTime(QDate(2020, 1, 1), QTime()), QDateTime::currentDateTime());
    // All screens are opened once and stay alive through every look, so each theme and language is
    // drawn from the same data.
    auto pl = open<ProfitLossScreenDesktop>();
    auto sar = open<StockAdjustmentReportScreenDesktop>();
    auto trending = open<TrendingProductsReportScreenDesktop>();
    auto expense = open<ExpenseReportScreenDesktop>();
    expense->filtersToggle()->click();
    trending->openFilters();
    // The dialog is drawn as well, so its choices should have loaded before the first picture is
    // taken.
    waitUntil([&] { return trending->filterDialog() && trending->filterDialog()->stateName() == QStringLiteral("options"); });
    forEachLook([&](const QString& theme, const char* lang) {
        saveScreenshot(pl.get(), dir, QStringLiteral("profit_loss"), theme, lang);
        saveScreenshot(sar.get(), dir, QStringLiteral("stock_adjustment_report"), theme, lang);
        saveScreenshot(trending.get(), dir, QStringLiteral("trending_products"), theme, lang);
        saveScreenshot(expense.get(), dir, QStringLiteral("expense_report"), theme, lang);
        saveScreenshot(trending->filterDialog(), dir, QStringLiteral("trending_filter_dialog"), theme, lang);
    });
}

} // namespace
