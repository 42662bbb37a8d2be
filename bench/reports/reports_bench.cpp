// The reports drawn by the client, from the answer to what is on screen: a
// profit and loss answer with 50 module lines read and laid out, an expense
// report page of 15 rows shown (the same page again, and the next page of
// four), and a trending list of 100 products shown.
// Each iteration asks the screen again and waits until it shows the answer,
// under the program's style sheet.
// Run: build/bench/reports/reports_bench

#include "../../tests/core/online_resource/fake_resource_server.h"
#include "bench_support/offline_bench.h"
#include "core/theme/app_theme.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/reports/views/expense_report_screen_desktop.h"
#include "features/reports/views/profit_loss_screen_desktop.h"
#include "features/reports/views/trending_products_report_screen_desktop.h"

#include <QApplication>
#include <QJsonArray>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

namespace {

// Measures how long desktop report screens take to ask for an answer and show it, with a fake
// server in place of the network. The first functions build the JSON answers, ReportBench supplies
// a container whose providers are overridden to use them, and settle() pumps the event loop until
// a screen reports its content. Most of the benchmarks go through showEachTime(), which repeats
// the same request; the paging one has its own loop because its answer depends on the page asked
// for. In both loops the first load happens before timing starts, and the result is checked once
// after the last iteration.
QByteArray profitLossAnswer(int moduleLines)
{
    QJsonArray lines;
    for (int i = 0; i < moduleLines; ++i)
        lines.append(QJsonObject{{"value", 10.5 * i - 100}, {"label", QStringLiteral("Module line %1").arg(i)},
                                 {"addToNetProfit", true}});
    QJsonObject data{{"leftSideModuleData", lines}, {"rightSideModuleData", lines}, {"totalSellBySubtype", QJsonArray{}}};
    // Every total gets the same amount, because only the presence of a number matters to the
    // measurement. A key added to the report has to be added here to be filled.
    for (const char* key : {"totalPurchaseShippingCharge", "totalSellShippingCharge", "totalTransferShippingCharges", "openingStock",
                            "closingStock", "totalPurchase", "totalPurchaseDiscount", "totalPurchaseReturn", "totalSell",
                            "totalSellDiscount", "totalSellReturn", "totalSellRoundOff", "totalExpense", "totalAdjustment",
                            "totalRecovered", "totalRewardAmount", "netProfit", "grossProfit"})
        data.insert(QString::fromLatin1(key), 1234.56);
    return QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact);
}

// Page `page` of an expense report of four pages: every page has texts of
// its own (references, amounts, notes), so that nothing laid out for one
// page serves another.
QByteArray expensePage(int rows, int page = 1)
{
    QJsonArray data;
    for (int i = 1; i <= rows; ++i) {
        // Numbering continues across pages: with 15 rows, page 1 holds 1 to 15, page 2 starts at
        // 16 and page 4 ends at 60.
        const int n = (page - 1) * rows + i;
        // The day stays within 01 to 28, so the date is valid whatever n is: 27 gives 28, and 28
        // wraps to 01. The hundredths in the amount come from the page number, so the first row of
        // page 2 shows 12.5 * 16 + 0.02 = 200.02.
        data.append(QJsonObject{{"id", n},
                                {"transactionDate", QStringLiteral("2026-12-%1T10:30:00").arg(1 + n % 28, 2, 10, QLatin1Char('0'))},
                                {"refNo", QStringLiteral("EXP-%1").arg(n)},
                                {"finalTotal", 12.5 * n + 0.01 * page},
                                {"expenseCategory", QJsonObject{{"id", 1}, {"name", page % 2 ? "Rent" : "Utilities"}, {"parentId", QJsonValue()}}},
                                {"location", QJsonObject{{"id", 1}, {"name", page % 2 ? "Harbour Street" : "Dock Road"}}},
                                {"additionalNotes", QStringLiteral("Paid in cash at the counter, slip %1").arg(n)}});
    }
    // Four pages and a total of 60 are fixed here and agree only with 15 rows per page; another
    // row count needs both numbers adjusted.
    return QJsonDocument(QJsonObject{{"success", true}, {"data", data}, {"links", QJsonObject{}},
                                     {"meta", QJsonObject{{"current_page", page}, {"last_page", 4}, {"total", 60}}}})
        .toJson(QJsonDocument::Compact);
}

// Units sold fall by 3 per row, from 997 to 700 for 100 rows, so the list is already in descending
// order. Both %1 marks in the name are replaced by the same number.
QByteArray trendingAnswer(int rows)
{
    QJsonArray data;
    for (int i = 1; i <= rows; ++i)
        data.append(QJsonObject{{"productNameToDisplay", QStringLiteral("Product %1 (SKU: P-%1)").arg(i)},
                                {"totalUnitSold", 1000 - i * 3},
                                {"unitShortName", "Pc"},
                                {"productId", i}});
    return QJsonDocument(QJsonObject{{"success", true}, {"data", data}}).toJson(QJsonDocument::Compact);
}

// The environment of one benchmark run: a temporary folder, a container and the fake server behind
// its HTTP client. The folder is declared before the container and is therefore destroyed after
// it, so the database path stays valid while the container is torn down. All overrides are in
// place when the constructor returns, before a screen reads anything from the container.
struct ReportBench {
    QTemporaryDir dir;
    ProviderContainer container;
    FakeResourceServer* server = nullptr;

    ReportBench()
    {
        // The program's style and style sheet, which every widget is polished with.
        AppTheme::apply(*qApp, false);
        offline_bench::prepareContainer(container, dir.filePath(QStringLiteral("bench.sqlite")));
        // This call also fills in the server pointer, which is null until then, so the answers
        // below can only be registered after it.
        container.overrideWith(dioProvider, fakeResourceClient(server));
        // Answers the profile question locally with a super administrator, so no request for
        // permissions is needed.
        container.overrideWith(userAuthProfileSourceProvider, std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                                                                  [](ProviderContainer&) -> QCoro::Task<QJsonObject> {
                                                                      co_return QJsonObject{{"isSuperadmin", true}};
                                                                  }}));
        // The business details are set directly on the notifier, which gives the amounts a
        // currency symbol and two decimals without a request.
        container.overrideWithBuild(businessDetailsProvider, [](Ref&) {
            BusinessDetails business;
            BusinessDetailsCurrency currency;
            currency.symbol = QStringLiteral("$");
            business.currency = currency;
            business.currencyPrecision = 2;
            auto n = std::make_unique<BusinessDetailsNotifier>();
            n->setData(business);
            return n;
        });
        // Side requests get empty but well-formed answers; the report's own path is registered by
        // each benchmark.
        server->on("GET", "/business-locations", FakeAnswer{200, R"({"data":[]})"});
        server->on("GET", "/reports/expense-report-filters",
                   FakeAnswer{200, R"({"success":true,"data":{"business_locations":[],"expense_categories":[]}})"});
        server->on("GET", "/discounts/form-data", FakeAnswer{200, R"({"success":true,"data":{}})"});
    }
};

// Waits on the state name alone and has no time limit, so the registered answers must be ones the
// screen can turn into content.
template <class Screen>
void settle(Screen& screen)
{
    while (screen.body()->stateName() != QStringLiteral("content"))
        QApplication::processEvents();
    // One more pass handles events queued by the change to content, so that work counts towards
    // the same iteration.
    QApplication::processEvents();
}

// Opens `Screen` over `path` answered with `answer`, then asks it again each
// iteration (`again`) until it shows the answer; `shown` tells it is all there.
template <class Screen>
void showEachTime(benchmark::State& state, const QString& path, const QByteArray& answer, void (Screen::*again)(),
                  const std::function<bool(const Screen&)>& shown, const char* failure)
{
    // Each call gets its own environment. The screen is created after it and so destroyed first,
    // while the container it refers to still exists.
    ReportBench b;
    b.server->on("GET", path, FakeAnswer{200, answer});
    Screen screen(b.container);
    screen.resize(1366, 768);
    screen.show();
    // The first load, including the creation of the widgets, ends here and stays outside the
    // timing.
    settle(screen);
    // The screen must have left "content" by the time `again` returns; otherwise settle() would
    // see the old state and stop after a single pass of events.
    for (auto _ : state) {
        (screen.*again)();
        settle(screen);
    }
    // Checked once after the loop, so the check costs no measured time, yet a screen with too few
    // rows is reported as an error and not as a fast result.
    if (!shown(screen))
        state.SkipWithError(failure);
}

void BM_ProfitLossWith50ModuleLines(benchmark::State& state)
{
    showEachTime<ProfitLossScreenDesktop>(state, QStringLiteral("/profit-loss-report"), profitLossAnswer(50),
                                          &ProfitLossScreenDesktop::refresh, [](const ProfitLossScreenDesktop& s) {
                                              // The report is tested for null before its lines are
                                              // counted, so a screen without one fails the check
                                              // instead of crashing.
                                              return s.report() && s.report()->shownModuleLines().size() == 50;
                                          }, "the report did not show 50 module lines");
}
// The macro registers the benchmark during static initialisation, which is why main() lists none.
BENCHMARK(BM_ProfitLossWith50ModuleLines)->Unit(benchmark::kMillisecond);

void BM_ExpenseReportPage(benchmark::State& state)
{
    showEachTime<ExpenseReportScreenDesktop>(state, QStringLiteral("/reports/expense-report"), expensePage(15),
                                             &ExpenseReportScreenDesktop::retry, [](const ExpenseReportScreenDesktop& s) {
                                                 return s.page() && s.page()->data.size() == 15;
                                             }, "the page did not show 15 rows");
}
BENCHMARK(BM_ExpenseReportPage)->Unit(benchmark::kMillisecond);

// Paging through the report: each iteration shows the next of four pages,
// whose texts differ from the page before.
void BM_ExpenseReportNextPage(benchmark::State& state)
{
    ReportBench b;
    // All four answers are built beforehand, so the handler only looks one up and the making of
    // JSON is not measured.
    QHash<int, QByteArray> pages;
    for (int page = 1; page <= 4; ++page)
        pages.insert(page, expensePage(15, page));
    b.server->on("GET", QStringLiteral("/reports/expense-report"), [pages](const ApiRequest& r) {
        // A request without a page counts as page 1. Text that is no number becomes 0 and is
        // raised to 1, and anything above 4 is lowered to 4, so the lookup always finds an answer.
        const int page = std::clamp(r.queryValue("page").value_or(QStringLiteral("1")).toInt(), 1, 4);
        return FakeAnswer{200, pages.value(page)};
    });
    ExpenseReportScreenDesktop screen(b.container);
    screen.resize(1366, 768);
    screen.show();
    settle(screen);
    for (auto _ : state) {
        // Cycles 1, 2, 3, 4 and back to 1, since 4 % 4 + 1 = 1; the page asked for always differs
        // from the one shown.
        screen.goToPage(screen.currentPage() % 4 + 1);
        settle(screen);
    }
    // The last page is checked too, because the cycle above relies on there being exactly four.
    if (!screen.page() || screen.page()->data.size() != 15 || screen.lastPage() != 4)
        state.SkipWithError("the pages did not show 15 rows of 4 pages");
}
BENCHMARK(BM_ExpenseReportNextPage)->Unit(benchmark::kMillisecond);

void BM_TrendingListOf100(benchmark::State& state)
{
    // Asks for the same 100 products each time, so this is the cost of showing an unchanged list
    // again.
    showEachTime<TrendingProductsReportScreenDesktop>(
        state, QStringLiteral("/reports/trending-products"), trendingAnswer(100), &TrendingProductsReportScreenDesktop::retry,
        [](const TrendingProductsReportScreenDesktop& s) { return s.rows() && s.rows()->size() == 100; },
        "the list did not show 100 products");
}
BENCHMARK(BM_TrendingListOf100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return offline_bench::run(argc, argv);
}
