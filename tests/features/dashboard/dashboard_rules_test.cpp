// The dashboard's layout and texts: the stat grid's columns, the charts'
// scale, grid and labels, the table cards, the greeting, the quick actions
// the rights allow, and the date-range dialog's Apply.

#include "generated/l10n/s.h"
#include "features/dashboard/providers/dashboard_providers.h"
#include "features/dashboard/views/dashboard_cards.h"
#include "features/dashboard/views/dashboard_rules.h"
#include "features/dashboard/views/date_range_dialog.h"
#include "features/dashboard/views/sales_chart_card.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QJsonArray>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace dashboard_rules;

const S& english()
{
    static const std::unique_ptr<S> en = lookupS(QLocale(QLocale::English));
    return *en;
}

ChartData chartOf(std::vector<std::pair<QString, QList<double>>> series, QStringList labels = {})
{
    ChartData c;
    c.labels = labels;
    for (auto& [label, data] : series)
        c.datasets.append(ChartDataset{label, data});
    return c;
}

MoneyFormatter plainMoney()
{
    const MoneyFormat f{QStringLiteral("$"), 2, QLocale(QLocale::English)};
    return [f](std::optional<double> v) { return f.format(v.value_or(0)); };
}

TEST(DashboardRules, StatGridColumnsAndDuesFollowTheWidth)
{
    for (auto [width, columns] : {std::pair{1001, 4}, {1000, 2}, {561, 2}, {560, 1}, {300, 1}})
        EXPECT_EQ(statColumns(width), columns) << width;
    EXPECT_FALSE(duesSideBySide(1100));
    EXPECT_TRUE(duesSideBySide(1101));

    // The grid itself: eight cards, the expense one at 0.00 when absent.
    QWidget host;
    TotalsData totals;
    totals.totalSell = 1234.5;
    DashboardStatsGrid grid(totals, plainMoney(), &host);
    ASSERT_EQ(grid.cards().size(), 8u);
    EXPECT_EQ(grid.cards()[0]->title(), "TOTAL SALES");
    EXPECT_EQ(grid.cards()[0]->value(), "$ 1,234.50");
    EXPECT_EQ(grid.cards()[7]->value(), "$ 0.00");
    host.show();
    for (auto [width, columns] : {std::pair{1001, 4}, {1000, 2}, {560, 1}}) {
        grid.resize(width, 400);
        EXPECT_EQ(grid.columns(), columns) << width;
        // The cards stand in that many columns, and the grid is as tall as their rows.
        QSet<int> lefts;
        for (StatsCardDesktop* card : grid.cards())
            lefts.insert(card->x());
        EXPECT_EQ(lefts.size(), columns) << width;
        const int rows = 8 / columns;
        EXPECT_EQ(grid.heightForWidth(width), grid.cards()[7]->geometry().bottom() + 1) << width;
        EXPECT_EQ(grid.cards()[7]->y(), (rows - 1) * (grid.cards()[0]->height() + 12)) << width;
    }
    EXPECT_FALSE(grid.errorLabel());

    // A server error about the totals is shown on them, not drawn as zeros.
    TotalsData failed;
    failed.error = "Totals are being recalculated";
    failed.totalSell = 10;
    DashboardStatsGrid withError(failed, plainMoney(), &host);
    ASSERT_TRUE(withError.errorLabel());
    EXPECT_EQ(withError.errorLabel()->text(), "Totals are being recalculated");
    EXPECT_EQ(withError.cards()[0]->value(), "$ 10.00");
    EXPECT_EQ(withError.cards()[1]->value(), "\u2014");
}

TEST(DashboardRules, ChartScaleGridAndLabels)
{
    struct Case {
        ChartData chart;
        double top;
    };
    const Case cases[] = {
        {chartOf({{"All", {0, 0, 0}}}), 1},
        {chartOf({{"All", {-5, -1}}}), 1},
        {chartOf({{"A", {100, 500}}, {"B", {20}}}), 550},
        {chartOf({}), 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(chartTop(c.chart), c.top);

    const QStringList labels{"1 Dec", "2 Dec", "3 Dec"};
    EXPECT_EQ(xLabel(labels, 0), "1 Dec");
    EXPECT_EQ(xLabel(labels, 2), "3 Dec");
    EXPECT_EQ(xLabel(labels, 1.5), "");
    EXPECT_EQ(xLabel(labels, 3), "");
    EXPECT_EQ(xLabel(labels, -1), "");
    // A month of days has all its labels; a year of days about 31 of them.
    EXPECT_EQ(labelStep(31), 1);
    EXPECT_EQ(labelStep(365), 12);

    const QLocale en(QLocale::English);
    EXPECT_EQ(compactNumber(0, en), "0");
    EXPECT_EQ(compactNumber(110, en), "110");
    EXPECT_EQ(compactNumber(0.2, en), "0.2");
    EXPECT_EQ(compactNumber(1500, en), "1.5K");
    EXPECT_EQ(compactNumber(12300, en), "12.3K");
    EXPECT_EQ(compactNumber(2400000, en), "2.4M");

    for (const char* label : {"All Locations", "ALL", "Hall 2", "all"})
        EXPECT_EQ(seriesLabel(ChartDataset{label, {}}, "All locations"), "All locations") << label;
    EXPECT_EQ(seriesLabel(ChartDataset{"Airport Kiosk", {}}, "All locations"), "Airport Kiosk");
    EXPECT_EQ(seriesColor(8), seriesColor(0));
    EXPECT_EQ(seriesColor(9), seriesColor(1));
    EXPECT_EQ(seriesColor(1), QColor(0x434348));

    // The chart drawn: 0 to 550, a grid step of 110, every label of 31 days.
    QStringList days;
    QList<double> values;
    for (int i = 0; i < 31; ++i) {
        days.append(QString::number(i + 1));
        values.append(i == 10 ? 500 : 0);
    }
    QWidget host;
    SalesChartCard card("Sales Last 30 Days", chartOf({{"Main", values}, {"all", values}}, days), "EUR", plainMoney(),
                        "All locations", true, &host);
    EXPECT_DOUBLE_EQ(card.top(), 550);
    ASSERT_TRUE(card.valueAxis());
    EXPECT_EQ(card.valueAxis()->count(), 6);
    EXPECT_DOUBLE_EQ(card.valueAxis()->endValue(card.valueAxis()->categoriesLabels()[1]), 110);
    EXPECT_EQ(card.valueAxis()->titleText(), "Total Sales (EUR)");
    EXPECT_EQ(card.labelAxis()->count(), 31);
    EXPECT_EQ(card.labelAxis()->categoriesLabels().last(), "31");
    EXPECT_EQ(card.labelAxis()->labelsAngle(), -43);
    EXPECT_EQ(card.legendTexts(), (QStringList{"Main", "All locations"}));
    EXPECT_EQ(card.tooltipLines(10.2), (QStringList{"Main: $ 500.00", "All locations: $ 500.00"}));
    const auto series = card.chart()->series();
    ASSERT_EQ(series.size(), 2);
    EXPECT_EQ(static_cast<QLineSeries*>(series[1])->pen().color(), seriesColor(1));
    // The view draws the value labels beside the plot area, inside its own
    // bounds, one above the other from 0 up.
    card.chartView()->resize(600, 320);
    card.chart()->resize(600, 320);
    const QList<QRectF> drawn = card.valueLabelRects();
    ASSERT_EQ(drawn.size(), 6);
    const QRectF plot = card.chart()->plotArea();
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        EXPECT_GE(drawn[i].left(), 0) << i;
        EXPECT_LE(drawn[i].right(), plot.left()) << i;
        EXPECT_NEAR(drawn[i].center().y(), plot.bottom() - plot.height() * double(i) / 5, 0.5) << i;
    }

    SalesChartCard empty("Sales Current Financial Year", chartOf({}), "", plainMoney(), "All locations", false, &host);
    EXPECT_FALSE(empty.chart());
    EXPECT_TRUE(empty.legendTexts().isEmpty());
    EXPECT_EQ(empty.findChild<QLabel*>("chartEmpty")->text(), "No data available in table");
}

TEST(DashboardRules, TableCardsTexts)
{
    EXPECT_EQ(statusText(QString("ordered")), "Ordered");
    EXPECT_EQ(statusText(QString("partially_delivered")), "Partially Delivered");
    EXPECT_EQ(statusText(QString("out for delivery")), "Out For Delivery");
    EXPECT_EQ(statusText(QString("a__b")), "A  B");
    EXPECT_EQ(statusText(std::nullopt), "-");
    EXPECT_EQ(statusText(QString()), "-");
    EXPECT_EQ(columnFlex("Customer"), 5);
    EXPECT_EQ(columnFlex("Product"), 5);
    EXPECT_EQ(columnFlex("Invoice No."), 3);
    EXPECT_EQ(columnFlex("Due Amount"), 3);
    EXPECT_EQ(cellText(QString("  ")), "-");
    EXPECT_EQ(cellText(std::nullopt), "-");
    EXPECT_EQ(cellText(QString(" Jamie ")), "Jamie");
    const QLocale en(QLocale::English);
    EXPECT_EQ(stockText(1234.5, "kg", en), "1,234.5 kg");
    EXPECT_EQ(stockText(12, "Pc(s)", en), "12 Pc(s)");

    // 25 rows show the first 10; every second one shaded in the light theme;
    // the numeric column at the right.
    std::vector<DashboardTableRow> rows;
    for (int i = 0; i < 25; ++i)
        rows.push_back({{QString("Product %1").arg(i)}, {"Main"}, {"3 kg"}});
    QWidget host;
    DashboardDataTableCardDesktop card("Product Stock Alert", QStringLiteral("inventory_2"), Qt::red,
                                       {{"Product"}, {"Location"}, {"Current Stock", true}}, rows, 10, &host);
    EXPECT_EQ(card.shownRows(), 10);
    EXPECT_EQ(card.cellText(10, 0), "Product 9");
    EXPECT_FALSE(card.shaded(0));
    EXPECT_TRUE(card.shaded(1));
    EXPECT_FALSE(card.shaded(2));
    EXPECT_TRUE(card.shaded(3));
    EXPECT_TRUE(card.cellAtEnd(1, 2));
    EXPECT_FALSE(card.cellAtEnd(1, 0));
    DashboardDataTableCardDesktop empty("Product Stock Alert", QStringLiteral("inventory_2"), Qt::red, {{"Product"}}, {}, 10, &host);
    EXPECT_EQ(empty.shownRows(), 0);
    EXPECT_EQ(empty.findChild<QLabel*>("tableCardEmpty")->text(), "No data available in table");
}

// Arabic figures are written with the interface's own locale, Western digits
// as in every other list of the program; other languages keep theirs.
TEST(DashboardRules, FiguresFollowTheInterfaceLocale)
{
    const std::unique_ptr<S> ar = lookupS(QLocale(QLocale::Arabic));
    const QLocale arabic = localeOf(*ar);
    EXPECT_EQ(arabic.textDirection(), Qt::RightToLeft);
    EXPECT_EQ(compactNumber(1500, arabic), "1.5K");
    EXPECT_EQ(money(DashboardData{}, arabic).format(1234.5), "1,234.50");
    const std::unique_ptr<S> fr = lookupS(QLocale(QLocale::French));
    EXPECT_EQ(localeOf(*fr).decimalPoint(), ",");
}

// Under the program's font, sized in pixels, the titles still grow (a factor
// on its point size, which it has not, gave them none).
TEST(DashboardRules, TitlesGrowUnderPixelSizedFonts)
{
    QWidget host;
    QFont font = host.font();
    font.setPixelSize(14);
    host.setFont(font);
    SalesChartCard chart("Sales Last 30 Days", chartOf({{"Main", {1, 2}}}, {"1", "2"}), "EUR", plainMoney(), "All locations",
                         false, &host);
    DashboardDataTableCardDesktop table("Product Stock Alert", QStringLiteral("inventory_2"), Qt::red, {{"Product"}}, {}, 10,
                                        &host);
    for (const QWidget* title : {static_cast<QWidget*>(chart.findChild<QLabel*>("chartTitle")),
                                 table.findChild<QWidget*>("tableCardTitle")}) {
        ASSERT_TRUE(title);
        EXPECT_GT(title->font().pixelSize(), 14) << title->objectName().toStdString();
    }
}

TEST(DashboardRules, GreetingByTheHour)
{
    const S& en = english();
    for (auto [hour, text] : {std::pair{0, "Good morning, Ana"}, {11, "Good morning, Ana"}, {12, "Good afternoon, Ana"},
                              {16, "Good afternoon, Ana"}, {17, "Good evening, Ana"}, {23, "Good evening, Ana"}})
        EXPECT_EQ(greeting(en, hour, "Ana"), text) << hour;
}

TEST(DashboardRules, QuickActionsFollowTheRights)
{
    const auto labels = [](const QJsonObject* profile) {
        QStringList out;
        for (const QuickAction& a : quickActions(profile))
            out.append((english().*a.label)());
        return out;
    };
    const auto profile = [](QStringList roles, QStringList permissions) {
        return QJsonObject{{"roles", QJsonArray::fromStringList(roles)}, {"permissions", QJsonArray::fromStringList(permissions)}};
    };
    const QJsonObject admin = profile({"Admin"}, {});
    const QJsonObject admin2 = profile({"Admin#2"}, {"view_own_sell_only"});
    const QJsonObject direct = profile({}, {"direct_sell.access"});
    const QJsonObject none = profile({}, {});
    EXPECT_EQ(labels(&admin), (QStringList{"New sale", "Sales", "Add product", "New purchase", "Profit & loss"}));
    EXPECT_EQ(labels(&admin2), (QStringList{"Sales"}));
    EXPECT_EQ(labels(&direct), (QStringList{"New sale", "Sales"}));
    EXPECT_TRUE(labels(&none).isEmpty());
    EXPECT_TRUE(labels(nullptr).isEmpty());
    EXPECT_TRUE(quickActions(&admin)[0].primary);
    EXPECT_FALSE(quickActions(&admin)[1].primary);
}

TEST(DashboardRules, DateRangeDialogAppliesOnlyAValidRange)
{
    QWidget host;
    host.resize(800, 600);
    host.show();
    DashboardFiltersNotifier filters([] { return QDateTime(QDate(2027, 1, 14), QTime(9, 0)); });
    DashboardDateRangeDialog dialog(filters, &host, [] { return QDateTime(QDate(2027, 1, 14), QTime(9, 0)); });
    EXPECT_TRUE(dialog.summaryText().startsWith("Custom range\nThu, 14 Jan 2027"));
    EXPECT_TRUE(dialog.summaryText().endsWith("1 day"));
    dialog.choosePreset("This Month");
    EXPECT_EQ(dialog.summaryText(), "This Month\nFri, 01 Jan 2027  \u2192  Thu, 14 Jan 2027\n14 days");
    dialog.pickStart(QDate(2027, 1, 5));
    EXPECT_FALSE(dialog.chosenPreset());
    EXPECT_TRUE(dialog.summaryText().startsWith("Custom range"));
    dialog.pickEnd(QDate(2027, 1, 4));
    EXPECT_FALSE(dialog.applyButton()->isEnabled());
    EXPECT_EQ(dialog.summaryText(), "The end date must be after the start date.");
    dialog.pickEnd(QDate(2027, 1, 9));
    EXPECT_TRUE(dialog.applyButton()->isEnabled());
    dialog.apply();
    EXPECT_EQ(filters.state().totalsStartDate.date(), QDate(2027, 1, 5));
    EXPECT_EQ(filters.state().totalsEndDate.date(), QDate(2027, 1, 9));
}

} // namespace
