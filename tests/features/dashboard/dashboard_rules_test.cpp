// The dashboard's layout and texts: the stat grid's columns, the charts'
// scale, grid and labels, the table cards, the greeting, the quick actions
// the rights allow, and the date-range dialog's Apply.

#include "generated/l10n/s.h"
#include "test_support/wait.h"
#include "features/dashboard/providers/dashboard_providers.h"
#include "features/dashboard/views/dashboard_cards.h"
#include "features/dashboard/views/dashboard_rules.h"
#include "features/dashboard/views/date_range_dialog.h"
#include "features/dashboard/views/sales_chart_card.h"
#include "features/dashboard/views/sales_chart_plot.h"
#include "core/theme/app_theme.h"
#include "core/widgets/custom_date_picker.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QToolTip>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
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

    // Only the series of all locations is renamed; a shop whose name holds the letters keeps it.
    for (const char* label : {"All Locations", "All locations", "ALL", "all", "all_locations"})
        EXPECT_EQ(seriesLabel(ChartDataset{label, {}}, "All locations"), "All locations") << label;
    for (const char* label : {"Airport Kiosk", "Mall Road", "Tallinn", "Wallace St", "Hall 2", "Ballroom"})
        EXPECT_EQ(seriesLabel(ChartDataset{label, {}}, "All locations"), label) << label;
    EXPECT_EQ(seriesColor(8), seriesColor(0));
    EXPECT_EQ(seriesColor(9), seriesColor(1));
    EXPECT_EQ(seriesColor(1), QColor(0x434348));

    // The axes of a chart: 0 to 550 in steps of 110, every label of 31 days;
    // a year of days labelled every 12th, from the first.
    QStringList days;
    QList<double> values;
    for (int i = 0; i < 31; ++i) {
        days.append(QString::number(i + 1));
        values.append(i == 10 ? 500 : 0);
    }
    const ChartData month = chartOf({{"Main", values}, {"all", values}}, days);
    const sales_chart::Axes axes = sales_chart::axesOf(month, en);
    EXPECT_DOUBLE_EQ(axes.top, 550);
    ASSERT_EQ(axes.values.size(), 6u);
    EXPECT_DOUBLE_EQ(axes.values[1].at, 110);
    EXPECT_EQ(axes.values[5].text, "550");
    EXPECT_EQ(axes.points, 31);
    EXPECT_DOUBLE_EQ(axes.xMax, 30);
    ASSERT_EQ(axes.xs.size(), 31u);
    EXPECT_EQ(axes.xs.back().text, "31");
    EXPECT_DOUBLE_EQ(axes.xs.back().at, 30);
    const sales_chart::Axes zeros = sales_chart::axesOf(chartOf({{"A", {0, 0}}}), en);
    EXPECT_EQ(zeros.values[1].text, "0.2");
    EXPECT_EQ(zeros.xs[1].text, "") << "no label without a label text";
    QList<double> year(365, 1.0);
    const sales_chart::Axes long_ = sales_chart::axesOf(chartOf({{"A", year}}), en);
    EXPECT_EQ(long_.xs.size(), 31u);
    EXPECT_DOUBLE_EQ(long_.xs[1].at, 12);
    // A single point still spans the axis.
    EXPECT_DOUBLE_EQ(sales_chart::axesOf(chartOf({{"A", {3}}}), en).xMax, 1);

    QWidget host;
    SalesChartCard card("Sales Last 30 Days", month, "EUR", plainMoney(), "All locations", true, &host);
    EXPECT_DOUBLE_EQ(card.top(), 550);
    SalesChartPlot* plot = card.plot();
    ASSERT_TRUE(plot);
    EXPECT_EQ(plot->axisTitle(), "Total Sales (EUR)");
    EXPECT_TRUE(plot->rotatesLabels());
    EXPECT_EQ(card.legendTexts(), (QStringList{"Main", "All locations"}));
    EXPECT_EQ(card.tooltipLines(10.2), (QStringList{"Main: $ 500.00", "All locations: $ 500.00"}));
    ASSERT_EQ(plot->series().size(), 2u);
    EXPECT_EQ(plot->series()[1].color, seriesColor(1));
    EXPECT_EQ(plot->series()[0].values[10], 500);

    // Laid out 600 wide: the value labels beside the plot area from 0 up, and
    // every turned day label below it, all inside the plot's own bounds.
    plot->resize(600, 320);
    const QRectF area = plot->plotArea();
    const QRectF bounds(plot->rect());
    EXPECT_FALSE(area.isEmpty());
    const QList<QRectF> drawn = plot->valueLabelRects();
    ASSERT_EQ(drawn.size(), 6);
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        EXPECT_GE(drawn[i].left(), 0) << i;
        EXPECT_LE(drawn[i].right(), area.left()) << i;
        EXPECT_NEAR(drawn[i].center().y(), area.bottom() - area.height() * double(i) / 5, 0.5) << i;
    }
    const QList<QRectF> dayLabels = plot->xLabelRects();
    ASSERT_EQ(dayLabels.size(), 31);
    for (qsizetype i = 0; i < dayLabels.size(); ++i) {
        EXPECT_TRUE(bounds.contains(dayLabels[i])) << i;
        EXPECT_GE(dayLabels[i].top(), area.bottom()) << i;
    }
    // So too under a font of a taller line, such as the program's own: the
    // test process's default font gives no turned label a corner to lose.
    QWidget tallHost;
    QFont tall = tallHost.font();
    tall.setPixelSize(28);
    tallHost.setFont(tall);
    SalesChartCard tallCard("Sales Last 30 Days", month, "EUR", plainMoney(), "All locations", true, &tallHost);
    ASSERT_TRUE(tallCard.plot());
    tallCard.plot()->resize(600, 420);
    const QRectF tallArea = tallCard.plot()->plotArea();
    const QList<QRectF> tallLabels = tallCard.plot()->xLabelRects();
    ASSERT_EQ(tallLabels.size(), 31);
    for (qsizetype i = 0; i < tallLabels.size(); ++i) {
        EXPECT_TRUE(QRectF(tallCard.plot()->rect()).contains(tallLabels[i])) << i;
        EXPECT_GE(tallLabels[i].top(), tallArea.bottom()) << i;
    }
    EXPECT_NEAR(plot->mapToPosition({30, 550}).x(), area.right(), 1e-9);
    EXPECT_NEAR(plot->mapToPosition({30, 550}).y(), area.top(), 1e-9);

    // The pointer picks the nearest whole x within 10 of it, over the plot.
    const double step = area.width() / 30;
    const QPointF at10 = plot->mapToPosition({10, 500});
    EXPECT_EQ(plot->pointAt(at10), 10);
    EXPECT_EQ(plot->pointAt(at10 + QPointF(std::min(9.0, step / 2 - 0.5), 40)), 10);
    EXPECT_EQ(plot->pointAt(QPointF(area.left() - 8, area.center().y())), 0);
    EXPECT_EQ(plot->pointAt(QPointF(area.right() + 8, area.center().y())), 30);
    EXPECT_EQ(plot->pointAt(QPointF(area.right() + 11, area.center().y())), std::nullopt);
    EXPECT_EQ(plot->pointAt(QPointF(at10.x(), area.bottom() + 11)), std::nullopt);

    // Level labels of long month names stay inside too, the last one at the right end.
    SalesChartCard fy("Sales Current Financial Year", chartOf({{"Main", {1, 2, 3}}}, {"September 2026", "October 2026",
                                                                                      "November 2026"}),
                      "EUR", plainMoney(), "All locations", false, &host);
    fy.plot()->resize(600, 320);
    EXPECT_FALSE(fy.plot()->rotatesLabels());
    for (const QRectF& r : fy.plot()->xLabelRects())
        EXPECT_TRUE(QRectF(fy.plot()->rect()).contains(r)) << r.x() << " " << r.right();

    SalesChartCard empty("Sales Current Financial Year", chartOf({}), "", plainMoney(), "All locations", false, &host);
    EXPECT_FALSE(empty.plot());
    EXPECT_TRUE(empty.legendTexts().isEmpty());
    EXPECT_EQ(empty.findChild<QLabel*>("chartEmpty")->text(), "No data available in table");
}

// Far apart points: moving off a point by more than 10 shows nothing, even
// where it is still the nearest.
TEST(DashboardRules, ChartPicksOnlyPointsWithinReach)
{
    QWidget host;
    SalesChartCard card("Sales", chartOf({{"Main", {1, 2, 3}}}, {"a", "b", "c"}), "EUR", plainMoney(), "All locations", false,
                        &host);
    SalesChartPlot* plot = card.plot();
    plot->resize(600, 320);
    const QPointF middle = plot->mapToPosition({1, 2});
    EXPECT_EQ(plot->pointAt(middle + QPointF(10, 0)), 1);
    EXPECT_EQ(plot->pointAt(middle + QPointF(11, 0)), std::nullopt);
    EXPECT_EQ(plot->pointAt(middle - QPointF(11, 0)), std::nullopt);

    // The pointer over a point shows its values in the series' colour; away from it, nothing.
    // Under the program's style, whose tooltips show their text as it stands:
    // the values' markup is drawn, never shown as "<div ...>".
    const QString styleBefore = qApp->style()->name();
    const QPalette paletteBefore = qApp->palette();
    const QString sheetBefore = qApp->styleSheet();
    const std::shared_ptr<void> restore(nullptr, [&](void*) {
        qApp->setStyleSheet(sheetBefore);
        QApplication::setStyle(QStyleFactory::create(styleBefore));
        QApplication::setPalette(paletteBefore);
    });
    AppTheme::apply(*qApp, false);
    host.resize(700, 400);
    card.resize(650, 380);
    host.show();
    // In either reading direction the tip stands beside the pointer, never
    // under it: the pointer would leave the plot for the tip and hide it.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        host.setLayoutDirection(direction);
        const QPoint over = plot->mapToPosition({1, 2}).toPoint();
        QTest::mouseMove(plot, over);
        ASSERT_TRUE(waitUntil([plot] { return !plot->shownTip().isEmpty(); }));
        EXPECT_TRUE(plot->shownTip().contains("Main: $ 2.00")) << plot->shownTip().toStdString();
        EXPECT_TRUE(plot->shownTip().contains(seriesColor(0).name()));
        const auto* tip = plot->findChild<QLabel*>("chartTip");
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->textFormat(), Qt::RichText);
        EXPECT_FALSE(tip->frameGeometry().adjusted(-4, -4, 4, 4).contains(plot->mapToGlobal(over)));
        EXPECT_EQ(tip->x() < plot->mapToGlobal(over).x(), direction == Qt::RightToLeft);
        EXPECT_FALSE(QToolTip::isVisible());
        QTest::mouseMove(plot, (plot->mapToPosition({1, 2}) + QPointF(11, 0)).toPoint());
        EXPECT_TRUE(waitUntil([plot] { return plot->shownTip().isEmpty(); }));
    }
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
    // The axis's short numbers are the language's own, in Western digits.
    EXPECT_EQ(compactNumber(11100, arabic), QStringLiteral("11.1\u00A0ألف"));
    EXPECT_EQ(compactNumber(2400000, arabic), QStringLiteral("2.4\u00A0مليون"));
    EXPECT_EQ(money(DashboardData{}, arabic).format(1234.5), QStringLiteral("\u20681,234.50\u2069"));
    const std::unique_ptr<S> fr = lookupS(QLocale(QLocale::French));
    EXPECT_EQ(localeOf(*fr).decimalPoint(), ",");
    EXPECT_EQ(compactNumber(11100, localeOf(*fr)), QStringLiteral("11,1\u00A0k"));
    const std::unique_ptr<S> zh = lookupS(QLocale(QLocale::Chinese));
    EXPECT_EQ(compactNumber(11100, localeOf(*zh)), QStringLiteral("1.11万"));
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
    // The plot's labels follow the font too: a larger one leaves them more room.
    QWidget largeHost;
    font.setPixelSize(24);
    largeHost.setFont(font);
    SalesChartCard large("Sales Last 30 Days", chartOf({{"Main", {1, 2}}}, {"1", "2"}), "EUR", plainMoney(), "All locations",
                         false, &largeHost);
    chart.plot()->resize(600, 320);
    large.plot()->resize(600, 320);
    EXPECT_GT(large.plot()->plotArea().left(), chart.plot()->plotArea().left() + 10);
    EXPECT_GT(large.plot()->valueLabelRects()[0].height(), chart.plot()->valueLabelRects()[0].height());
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

// In Arabic the pickers name the month in Arabic, the range's arrow points
// from the first day (at the right) to the last, and each date has a line.
TEST(DashboardRules, DateRangeDialogSpeaksTheLanguageOfTheScreen)
{
    // The program sets the language as the default locale; so does this test, for its length.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Arabic));
    const std::shared_ptr<void> restore(nullptr, [before](void*) { QLocale::setDefault(before); });
    QWidget host;
    host.setLayoutDirection(Qt::RightToLeft);
    host.resize(800, 600);
    host.show();
    DashboardFiltersNotifier filters([] { return QDateTime(QDate(2027, 1, 14), QTime(9, 0)); });
    DashboardDateRangeDialog dialog(filters, &host, [] { return QDateTime(QDate(2027, 1, 14), QTime(9, 0)); });
    dialog.pickEnd(QDate(2027, 1, 15));
    const QList<CustomDatePicker*> pickers = dialog.findChildren<CustomDatePicker*>();
    ASSERT_EQ(pickers.size(), 2);
    for (const CustomDatePicker* picker : pickers)
        EXPECT_TRUE(picker->shownText().contains(QStringLiteral("يناير"))) << picker->shownText().toStdString();
    const QStringList lines = dialog.summaryText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << dialog.summaryText().toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("14 يناير 2027")) && lines[1].contains(QChar(0x2190))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("15 يناير 2027"))) << lines[2].toStdString();
    EXPECT_FALSE(dialog.summaryText().contains(QChar(0x2192)));
}

TEST(DashboardRules, DateRangeDialogAppliesOnlyAValidRange)
{
    QWidget host;
    host.resize(800, 600);
    host.show();
    DashboardFiltersNotifier filters([] { return QDateTime(QDate(2027, 1, 14), QTime(9, 0)); });
    DashboardDateRangeDialog dialog(filters, &host, [] { return QDateTime(QDate(2027, 1, 14), QTime(9, 0)); });
    EXPECT_TRUE(dialog.summaryText().startsWith("Custom range\nThu,\u00A014\u00A0Jan\u00A02027"));
    EXPECT_TRUE(dialog.summaryText().endsWith("1 day"));
    dialog.choosePreset("This Month");
    // A range too long for the box wraps at its arrow only, never inside a date.
    EXPECT_EQ(dialog.summaryText(),
              "This Month\nFri,\u00A001\u00A0Jan\u00A02027  \u2192  Thu,\u00A014\u00A0Jan\u00A02027\n14 days");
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
