// What the reports bring to the program: the four report screens, their pane
// entries and the reads they answer from the offline read cache.

#include "core/feature_registry/feature_registry.h"
#include "generated/l10n/s.h"
#include "features/reports/views/expense_report_screen_desktop.h"
#include "features/reports/views/profit_loss_screen_desktop.h"
#include "features/reports/views/stock_adjustment_report_screen_desktop.h"
#include "features/reports/views/trending_products_report_screen_desktop.h"

POS_FEATURE(feature_reports)
{
    // No pane entry of its own (the pane offers the server-described report):
    // the dashboard's quick action opens it by this key.
    features.addScreen(QStringLiteral("profit_loss_report"),
                       [](ProviderContainer& c) { return new ProfitLossScreenDesktop(c); });
    features.addScreen(QStringLiteral("stock_adjustment_report_main"),
                       [](ProviderContainer& c) { return new StockAdjustmentReportScreenDesktop(c); });
    features.addScreen(QStringLiteral("trending_products_report"),
                       [](ProviderContainer& c) { return new TrendingProductsReportScreenDesktop(c); });
    features.addScreen(QStringLiteral("expense_report_main"),
                       [](ProviderContainer& c) { return new ExpenseReportScreenDesktop(c); });

    features.addPaneEntry({PaneSection::reports, 90, QStringLiteral("stock_adjustment_report_main"),
                           &S::home_pane_stockAdjustmentReport, u'\uEB75',
                           {.anyPermission = {QStringLiteral("stock_report.view")}, .module = QStringLiteral("stock_adjustment")}});
    features.addPaneEntry({PaneSection::reports, 100, QStringLiteral("trending_products_report"), &S::trendingProductsReport,
                           u'\uF033', {.anyPermission = {QStringLiteral("trending_product_report.view")}}});
    features.addPaneEntry({PaneSection::reports, 180, QStringLiteral("expense_report_main"), &S::expenseReport, u'\uEB5C',
                           {.anyPermission = {QStringLiteral("expense_report.view")}, .module = QStringLiteral("expenses")}});

    // The reports and their location list are answered from the offline read
    // cache: a report seen online is answered from its saved copy while offline.
    features.addOfflineReads({QStringLiteral("reports"), QStringLiteral("profit-loss-report"), QStringLiteral("product-stock-report")});
    features.addOfflineReads({QStringLiteral("business-locations")});
}
