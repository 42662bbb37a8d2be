#pragma once

#include "core/export/table_export_data.h"
#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/reports/models/report_models.h"
#include "features/reports/views/report_widgets.h"
#include "features/reports/views/trending_filter_dialog.h"

#include <QPointer>
#include <QWidget>

class ExportButtons;
class QPushButton;

// The best-selling products of the chosen filters as ranked cards under a
// summary (pane "trending_products_report"). The filters outlive the screen;
// each new query fetches the list again.
class TrendingProductsReportScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    explicit TrendingProductsReportScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);
    ~TrendingProductsReportScreenDesktop() override;

    QPushButton* filterButton() const { return filter_; }
    ExportButtons* exportButtons() const { return export_; }
    report_ui::ReportBody* body() const { return body_; }
    TrendingFilterDialog* filterDialog() const { return dialog_; }
    const QList<TrendingProduct>* rows() const;
    std::optional<TrendingProductsQuery> shownQuery() const { return query_; }
    // Opens the filter dialog (not modal to the caller: it returns at once).
    void openFilters();
    void retry();
    TableExportData exportData() const;

private:
    struct Data;
    void fetch(bool force);
    void renderBody();
    QWidget* buildList(const QList<TrendingProduct>& rows);

    ProviderContainer& container_;
    std::unique_ptr<Data> data_;
    std::optional<TrendingProductsQuery> query_;
    QLabel* title_ = nullptr;
    QPushButton* filter_ = nullptr;
    ExportButtons* export_ = nullptr;
    report_ui::ReportBody* body_ = nullptr;
    QPointer<TrendingFilterDialog> dialog_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
