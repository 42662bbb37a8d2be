// The reports' repository against a stand-in server: the answer convention of each
// report as a table of answers, what each request carries, and the reading of
// the answers and filters.

#include "../../core/online_resource/fake_resource_server.h"

#include "features/reports/repositories/report_repository.h"
#include "features/reports/views/report_widgets.h"
#include "features/reports/views/trending_products_logic.h"
#include "test_support/await_task.h"

#include <QJsonArray>
#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

class ReportRepositoryTest : public ::testing::Test
{
protected:
    // The members depend on their declaration order. `server_` is set to null first, then filled
    // in by the call that builds `client_`, and `repository_` needs the finished client. With
    // `server_` declared after `client_`, its null initializer would run later and wipe the
    // pointer. Destruction runs backwards, so the repository goes before the client it was given.
    ReportRepositoryTest() : client_(fakeResourceClient(server_)), repository_(*client_) {}
    FakeResourceServer* server_ = nullptr;
    std::unique_ptr<ApiClient> client_;
    ReportRepository repository_;
};

// One answer and what the report makes of it: read (no message) or the failure's message.
struct AnswerCase {
    const char* name;
    int status;
    // Borrowed, like the other strings here: a case built from a std::string's c_str() needs that
    // string to live until runAnswers returns.
    const char* body;
    // Empty means that the answer must be read without an exception. A value is compared in full
    // with the exception's English text, so a changed word fails the case.
    std::optional<const char*> failure;
};

// Runs each case through `call` against the path answered.
void runAnswers(FakeResourceServer* server, const QString& path, const std::vector<AnswerCase>& cases,
                const std::function<void()>& call)
{
    // The path stays the same while the answer changes, so each case relies on its new
    // registration taking the place of the one before.
    for (const AnswerCase& c : cases) {
        server->on("GET", path, FakeAnswer{c.status, QByteArray(c.body)});
        try {
            // For a failing answer the exception leaves `call` at its awaitTask, so the
            // expectations inside the lambda run only for answers that were read.
            call();
            // Reached only when nothing was thrown. The streamed text is evaluated only if the
            // check fails, which is exactly when `failure` holds a value to dereference.
            EXPECT_FALSE(c.failure) << c.name << ": read, expected " << *c.failure;
        } catch (const AppException& e) {
            // Has to be an ASSERT, because the comparison below dereferences `failure`. It leaves
            // runAnswers only: the remaining cases of this table are skipped, but the calling test
            // goes on.
            ASSERT_TRUE(c.failure) << c.name << ": failed with " << e.message().toStdString();
            // The failure's English: the log's words, which name what could not be read.
            EXPECT_EQ(e.englishText().toStdString(), std::string(*c.failure)) << c.name;
        }
    }
}

// A fragment without outer braces, so that two bodies can be built from the same numbers and
// differ in nothing but the success flag.
const char* kSarData = R"("data":{"totalAdjustmentAmount":12,"totalAmountRecovered":2.5,"totalNormalAdjustment":8,
    "totalAbnormalAdjustment":4,"netAdjustmentAmount":9.5})";

// This report is the strict one: without `success` even complete data is refused. The flag and the
// shape of `data` give one general message, while a bad number is reported by its key. In the case
// with one number present, the first key passes and the second, `totalAmountRecovered`, is the one
// named.
TEST_F(ReportRepositoryTest, StockAdjustmentReportAcceptsOnlyASuccessfulMapAnswer)
{
    const std::string ok = std::string("{\"success\":true,") + kSarData + "}";
    const std::string noFlag = std::string("{") + kSarData + "}";
    runAnswers(server_, "/reports/stock-adjustment-report",
               {
                   {"200 with success", 200, ok.c_str(), std::nullopt},
                   {"200 without success", 200, noFlag.c_str(), "Invalid stock adjustment report response."},
                   {"success false with a message", 200, R"({"success":false,"message":"No rights"})", "No rights"},
                   {"success false without one", 200, R"({"success":false})", "Invalid stock adjustment report response."},
                   {"data a list", 200, R"({"success":true,"data":[]})", "Invalid stock adjustment report response."},
                   {"a number missing", 200, R"({"success":true,"data":{"totalAdjustmentAmount":1}})",
                    "Failed to parse data from server: Error reading key 'totalAmountRecovered': expected a number, got Null"},
                   {"a number as text", 200,
                    R"({"success":true,"data":{"totalAdjustmentAmount":"12","totalAmountRecovered":0,"totalNormalAdjustment":0,
                        "totalAbnormalAdjustment":0,"netAdjustmentAmount":0}})",
                    "Failed to parse data from server: Error reading key 'totalAdjustmentAmount': expected a number, got String"},
                   {"5xx with a message", 500, R"({"message":"Server down"})", "Server down"},
                   {"5xx without one", 503, "", "The request returned an invalid status code of 503."},
                   {"HTML", 200, "<html><body>Login</body></html>", "Invalid stock adjustment report response."},
               },
               [&] {
                   const auto answer = awaitTask(repository_.getStockAdjustmentReport({"2026-12-01", "2026-12-19", 2}));
                   EXPECT_EQ(answer.data.totalAmountRecovered, 2.5);
                   EXPECT_EQ(answer.data.netAdjustmentAmount, 9.5);
               });
}

TEST_F(ReportRepositoryTest, TrendingProductsAcceptBothShapes)
{
    // Here a missing `success` is accepted and only an explicit false refuses the answer. The
    // first row uses the `R"j(` delimiter because its product name ends in `)"`, which would close
    // a plain raw string early.
    runAnswers(server_, "/reports/trending-products",
               {
                   {"success and rows", 200, R"j({"success":true,"data":[{"productNameToDisplay":"Tea (SKU: T-9)","totalUnitSold":12,
                       "unitShortName":"Pc","productId":4}]})j", std::nullopt},
                   {"rows without success", 200, R"({"data":[{"totalUnitSold":12}]})", std::nullopt},
                   {"success false with a message", 200, R"({"success":false,"data":[],"message":"Closed"})", "Closed"},
                   {"success false without one", 200, R"({"success":false,"data":[]})", "Invalid trending products response."},
                   {"data a map", 200, R"({"success":true,"data":{}})", "Invalid trending products response."},
                   {"quantity as text", 200, R"({"data":[{"totalUnitSold":"12"}]})",
                    "Failed to parse data from server: Error reading key 'totalUnitSold': expected a number, got String"},
                   {"5xx", 502, R"({"error":"Bad gateway"})", "Bad gateway"},
                   {"HTML", 200, "<!doctype html><p>maintenance</p>",
                    "Error processing data from server: TypeError"},
               },
               [&] {
                   const auto answer = awaitTask(repository_.getTrendingProducts({"2026-12-19", "2026-12-19"}));
                   // Stops the lambda before `data[0]` is touched on an empty list. Both readable
                   // cases hold one row, and the second has nothing but a quantity, so the other
                   // fields of a row may be absent.
                   ASSERT_EQ(answer.data.size(), 1);
                   EXPECT_EQ(answer.data[0].totalUnitSold, 12.0) << "a JSON integer reads as a real";
               });
}

TEST_F(ReportRepositoryTest, ExpenseReportAndFiltersFailWithTheirOwnTexts)
{
    // The paginator's parts are checked by type: `meta` as null is refused, while an empty map
    // passes, as the row without `finalTotal` shows by getting as far as the row error. That one
    // bad row fails the whole page.
    runAnswers(server_, "/reports/expense-report",
               {
                   {"a page", 200, R"({"success":true,"data":[{"id":1,"transactionDate":"2026-12-19T10:30:00","refNo":null,
                       "finalTotal":40,"expenseCategory":null}],"links":{},"meta":{"last_page":1}})", std::nullopt},
                   {"meta null", 200, R"({"success":true,"data":[],"links":{},"meta":null})",
                    "API response success=true, but paginator structure (expected 'data' as List, 'links' as Map, 'meta' as "
                    "Map) is invalid or missing within the main response body."},
                   {"success false without a message", 200, R"({"success":false})",
                    "API indicates failure but returned 200 OK without a clear success=false flag or message."},
                   {"success false with one", 200, R"({"success":false,"message":"Expired"})", "Expired"},
                   {"no finalTotal", 200, R"({"success":true,"data":[{"id":1,"transactionDate":"2026-12-19"}],"links":{},"meta":{}})",
                    "An unexpected error occurred in getExpenseReport: The data could not be read: it is not in the expected form."},
                   {"5xx", 500, "", "The request returned an invalid status code of 500."},
                   {"HTML", 200, "<html></html>", "API request failed with status 200 or invalid response data format."},
               },
               [&] {
                   const ExpenseReportPage page = awaitTask(repository_.getExpenseReport({std::nullopt, "2026-12-19", std::nullopt, 1,
                                                                                          "2026-12-01"}));
                   ASSERT_EQ(page.data.size(), 1);
                   // Null and absent read alike: `refNo` and `expenseCategory` are null in the
                   // answer, `location` has no key at all, and the three come out empty.
                   EXPECT_FALSE(page.data[0].refNo);
                   EXPECT_FALSE(page.data[0].expenseCategory);
                   EXPECT_FALSE(page.data[0].location);
               });
    // The flag is checked before the lists: the last case lacks both `success` and
    // `business_locations`, yet fails with the general message and not with the TypeError of a
    // missing list.
    runAnswers(server_, "/reports/expense-report-filters",
               {
                   {"choices", 200, R"({"success":true,"data":{"business_locations":[{"id":null,"name":"All locations"},
                       {"id":3,"name":"Main"},"junk"],"expense_categories":[{"id":1,"name":"Rent","parent_id":null}]}})",
                    std::nullopt},
                   {"no categories", 200, R"({"success":true,"data":{"business_locations":[]}})",
                    "Error processing data from server: TypeError"},
                   {"without success", 200, R"({"data":{"expense_categories":[]}})", "Invalid expense report filters response."},
               },
               [&] {
                   const auto answer = awaitTask(repository_.getExpenseReportFilters());
                   // Of three entries one remains: the null id is dropped, and so is "junk", which
                   // is not a map. Neither fails the read.
                   ASSERT_EQ(answer.data.businessLocations.size(), 1) << "the entry for all locations is left out";
                   EXPECT_EQ(answer.data.businessLocations[0].id, 3);
                   ASSERT_EQ(answer.data.expenseCategories.size(), 1);
                   EXPECT_EQ(answer.data.expenseCategories[0].name, QStringLiteral("Rent"));
               });
}

TEST_F(ReportRepositoryTest, ProfitAndLossReadsAnyStatusTheClientAcceptsAndFailsWhole)
{
    // The failures here hide their cause: a text number, a list as `data` and an HTML page share
    // one message. For a 5xx the server's own "boom" is not passed on, only the status, unlike in
    // the other reports.
    runAnswers(server_, "/profit-loss-report",
               {
                   {"data without success", 200, R"({"data":{"totalSell":120,"leftSideModuleData":[{"value":5,"label":"Tips",
                       "addToNetProfit":true},{"value":9,"label":"Hidden","addToNetProfit":false},{"value":1}]}})", std::nullopt},
                   {"a number as text", 200, R"({"data":{"totalSell":"120.50"}})",
                    "An unexpected error occurred while fetching the profit/loss report."},
                   {"no data map", 200, R"({"data":[]})", "An unexpected error occurred while fetching the profit/loss report."},
                   {"HTML", 200, "<html></html>", "An unexpected error occurred while fetching the profit/loss report."},
                   {"5xx", 500, R"({"message":"boom"})",
                    "Failed to load profit/loss report: The request returned an invalid status code of 500."},
               },
               [&] {
                   // A null QTime beside a valid date makes QDateTime use midnight, so these are
                   // whole days.
                   const auto answer = awaitTask(repository_.fetchProfitLossReport(QDateTime(QDate(2026, 12, 1), QTime()),
                                                                                   QDateTime(QDate(2026, 12, 31), QTime()), 1));
                   EXPECT_EQ(answer.data.totalSell, 120.0);
                   EXPECT_FALSE(answer.data.netProfit) << "an absent number stays absent";
                   // Three lines arrive: "Tips" is flagged true, "Hidden" false, and the third has
                   // neither label nor flag. A missing flag counts as not shown and doesn't fail
                   // the read.
                   ASSERT_EQ(answer.data.shownModuleLines().size(), 1) << "only the lines that take part in the net profit";
                   EXPECT_EQ(answer.data.shownModuleLines()[0].label, QStringLiteral("Tips"));
               });
}

TEST_F(ReportRepositoryTest, RequestsCarryDaysInEnglishDigitsAndOnlyTheFiltersSet)
{
    // The default locale belongs to the whole process, so it is kept here and put back at the end,
    // or later tests would format with the Arabic one.
    const QLocale before;
    // This locale writes Arabic-Indic digits, so a date formatted through the default locale would
    // not match the queries expected below.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    server_->on("GET", "/profit-loss-report", FakeAnswer{200, R"({"data":{}})"});
    awaitTask(repository_.fetchProfitLossReport(QDateTime(QDate(2026, 2, 1), QTime(9, 0)), QDateTime(QDate(2026, 2, 28), QTime()),
                                           std::nullopt));
    // The whole query is compared, not single keys, so a stray `location_id` would fail here. The
    // 9:00 of the start must leave no trace either.
    EXPECT_EQ(server_->sent().back().query, (ApiQuery{{"start_date", "2026-02-01"}, {"end_date", "2026-02-28"}}))
        << "no location_id for all locations, Western digits whatever the language";
    awaitTask(repository_.fetchProfitLossReport(QDateTime(QDate(2026, 2, 1), QTime()), QDateTime(QDate(2026, 2, 28), QTime()), 4));
    EXPECT_EQ(server_->sent().back().queryValue("location_id"), QStringLiteral("4"));

    server_->on("GET", "/reports/expense-report", FakeAnswer{200, R"({"success":true,"data":[],"links":{},"meta":{}})"});
    ExpenseReportFilterState expense = ExpenseReportFilterState::initial(QDateTime(QDate(2026, 12, 19), QTime(15, 0)));
    // A fresh state covers just the day it was given, so 15:00 on the 19th gives the same start
    // and end. The page comes from the argument, and the size of 15 from the filter code.
    awaitTask(repository_.getExpenseReport(expense.pageKey(2)));
    EXPECT_EQ(server_->sent().back().query, (ApiQuery{{"start_date", "2026-12-19"}, {"end_date", "2026-12-19"},
                                                      {"page", "2"}, {"per_page", "15"}}));

    server_->on("GET", "/reports/trending-products", FakeAnswer{200, R"({"data":[]})"});
    TrendingProductsFilterState trending = TrendingProductsFilterState::initial(QDateTime(QDate(2026, 12, 19), QTime(15, 0)));
    awaitTask(repository_.getTrendingProducts(TrendingProductsQuery::of(trending)));
    EXPECT_EQ(server_->sent().back().query, (ApiQuery{{"start_date", "2026-12-19"}, {"end_date", "2026-12-19"}, {"limit", "10"}}));
    // The optional must hold a Brand before its id can be set through `->`.
    trending.selectedBrand = Brand{};
    trending.selectedBrand->id = 6;
    awaitTask(repository_.getTrendingProducts(TrendingProductsQuery::of(trending)));
    EXPECT_EQ(server_->sent().back().queryValue("brand_id"), QStringLiteral("6"));
    QLocale::setDefault(before);
}

TEST_F(ReportRepositoryTest, TheReportsLocationListIsEmptyRatherThanAFailure)
{
    // The second body holds one good row and one with a text id, and the result is still empty:
    // one bad row discards the list, where the expense filters drop only the bad entry.
    for (const char* body : {R"({"data":{}})", R"({"data":[{"id":1,"name":"Main"},{"id":"x"}]})", "<html>"}) {
        server_->on("GET", "/business-locations", FakeAnswer{200, body});
        EXPECT_TRUE(awaitTask(repository_.getBusinessLocations()).isEmpty()) << body;
    }
    server_->on("GET", "/business-locations", FakeAnswer{200, R"({"data":[{"id":1,"name":"Main"},{"id":2,"name":"Depot"}]})"});
    const QList<BusinessLocation> locations = awaitTask(repository_.getBusinessLocations());
    ASSERT_EQ(locations.size(), 2);
    EXPECT_EQ(locations[1].name, QStringLiteral("Depot"));
    EXPECT_EQ(server_->sent().back().path, QStringLiteral("/business-locations"));
}

// ---- values ---------------------------------------------------------------------

TEST(ReportFilters, KeysCompareDaysAndTheDefaultMonthEndsOnItsLastDay)
{
    // Equal keys matter wherever filters are compared: 8:00 and 20:30 on one day must not count as
    // different choices.
    ReportFilterState morning = ReportFilterState::initial(QDateTime(QDate(2026, 12, 19), QTime(8, 0)));
    ReportFilterState evening = ReportFilterState::initial(QDateTime(QDate(2026, 12, 19), QTime(20, 30)));
    EXPECT_EQ(morning.toApiFilters(), evening.toApiFilters()) << "the same days, whatever the time of day";
    EXPECT_FALSE(morning.toApiFilters().locationId);
    evening.selectedLocation = BusinessLocation{};
    evening.selectedLocation->id = 2;
    // The days are still equal, so the location alone makes the difference.
    EXPECT_NE(morning.toApiFilters(), evening.toApiFilters());

    EXPECT_EQ(ProfitLossFilter::currentMonth(QDate(2026, 12, 5)).endDate.date(), QDate(2026, 12, 31));
    // 2028 is a leap year, so the end must be worked out from the calendar: the 29th here, the
    // 31st for December.
    EXPECT_EQ(ProfitLossFilter::currentMonth(QDate(2028, 2, 10)).endDate.date(), QDate(2028, 2, 29));
    EXPECT_EQ(ProfitLossFilter::currentMonth(QDate(2027, 2, 10)).startDate, QDateTime(QDate(2027, 2, 1), QTime(0, 0)));
    // Two days of one month give equal filters, so nothing of the day passed in may survive in the
    // start or the end.
    EXPECT_EQ(ProfitLossFilter::currentMonth(QDate(2027, 2, 10)), ProfitLossFilter::currentMonth(QDate(2027, 2, 20)));

    // The limit is held within 1 to 100, both ends included: 150 comes down to 100, 0 goes up to
    // 1, and 37 is left alone.
    EXPECT_EQ(TrendingProductsFilterState::clampedLimit(150), 100);
    EXPECT_EQ(TrendingProductsFilterState::clampedLimit(0), 1);
    EXPECT_EQ(TrendingProductsFilterState::clampedLimit(37), 37);
}

TEST(TrendingSummary, TiesKeepTheFirstAndAbsentQuantitiesCountAsNone)
{
    QList<TrendingProduct> rows;
    for (const auto& [name, q] : std::vector<std::pair<const char*, std::optional<double>>>{
             {"Cola 1L (SKU: C-001)", 5}, {"First nine", 9}, {"Second nine", 9}, {"Two", 2}, {"Unknown", std::nullopt}}) {
        TrendingProduct p;
        p.productNameToDisplay = QString::fromUtf8(name);
        p.totalUnitSold = q;
        rows.append(p);
    }
    // Without the row that has no quantity, four remain: 5 + 9 + 9 + 2 = 25, and 25 / 4 = 6.25.
    rows.removeLast();
    trending::Summary s = trending::calculateSummary(rows);
    EXPECT_EQ(s.totalQuantitySold, 25);
    EXPECT_EQ(s.averageQuantity, 6.25);
    // 6.25 is exact in binary, so this is a true half: 62.5 rounds away from zero to 63, which
    // gives 6.3. The C locale keeps the decimal point whatever the default is.
    EXPECT_EQ(QLocale::c().toString(std::round(s.averageQuantity * 10) / 10, 'f', 1), QStringLiteral("6.3"));
    EXPECT_EQ(s.totalProducts, 4);
    // The second 9 doesn't displace the first, so a row must sell strictly more than the current
    // top to replace it.
    EXPECT_EQ(s.topProduct, QStringLiteral("First nine"));
    EXPECT_EQ(s.topQuantity, 9);

    // A row with no quantity adds 0 to the total and, not being above 0, can't become the top
    // product.
    TrendingProduct none;
    s = trending::calculateSummary({none});
    EXPECT_EQ(s.topProduct, QString()) << "nothing sold above 0 names no product";
    EXPECT_EQ(s.totalQuantitySold, 0);
}

TEST(TrendingSummary, SkuSplitIsCaseSensitive)
{
    struct Case {
        const char* name;
        const char* shown;
        const char* sku;
    };
    // The last case shows the edges: no space is needed after the colon, the code keeps its
    // trailing space ("B 2 "), and cutting the part out of the middle leaves a single space.
    // Lower-case "sku" is ordinary text, so the name stays whole and the code is empty.
    for (const Case& c : {Case{"Cola 1L (SKU: C-001)", "Cola 1L", "C-001"}, Case{"Tea (SKU: T-9)", "Tea", "T-9"},
                          Case{"Tea (sku: T-9)", "Tea (sku: T-9)", ""}, Case{"  Plain  ", "Plain", ""},
                          Case{"Box (SKU:B 2 ) large", "Box large", "B 2 "}}) {
        EXPECT_EQ(trending::nameWithoutSku(QString::fromUtf8(c.name)), QString::fromUtf8(c.shown)) << c.name;
        EXPECT_EQ(trending::extractSku(QString::fromUtf8(c.name)), QString::fromUtf8(c.sku)) << c.name;
    }
    const QColor text(Qt::black), card(Qt::white);
    // Ranks 1 and 3 get fixed colours, neither the black nor the white passed in, while rank 4
    // gets back the card colour it was given.
    EXPECT_EQ(trending::rankStyling(1, false, text, card).card, QColor(0xFE, 0xF3, 0xC7));
    EXPECT_EQ(trending::rankStyling(3, true, text, card).accent, QColor(0xF9, 0x73, 0x16));
    EXPECT_FALSE(trending::rankStyling(4, false, text, card).ranked) << "the fourth card is plain";
    EXPECT_EQ(trending::rankStyling(4, false, text, card).card, card);
}

TEST(ProfitLossColours, SignDecidesColourAndTrend)
{
    struct Case {
        std::optional<double> amount;
        std::optional<QColor> colour;
        int trend;
    };
    // NaN pins down the order of the tests: it is neither above, below nor equal to 0, so it ends
    // up red in the colour but 0 in the trend. A change in how either compares its amount can show
    // up here first.
    for (const Case& c : {Case{12.5, report_ui::kGreen, 1}, Case{-3, report_ui::kRed, -1}, Case{0, std::nullopt, 0},
                          Case{std::nullopt, std::nullopt, 0}, Case{std::nan(""), report_ui::kRed, 0}}) {
        EXPECT_EQ(report_ui::amountColour(c.amount), c.colour) << (c.amount ? *c.amount : -999);
        // The trend is taken from a plain number, so for an absent amount only the colour is
        // checked.
        if (c.amount) {
            EXPECT_EQ(report_ui::trendOf(*c.amount), c.trend) << *c.amount;
        }
    }
}

} // namespace
