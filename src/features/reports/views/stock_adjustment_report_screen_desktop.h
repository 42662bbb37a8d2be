#pragma once

#include "core/export/table_export_data.h"
#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/reports/models/report_models.h"
#include "features/reports/views/report_widgets.h"

#include <QWidget>

class CustomDatePicker;
class ExportButtons;
class QComboBox;

// The five totals of the stock adjustments of a range, for all locations or
// one (pane "stock_adjustment_report_main"). A new range (as days) or
// location fetches the report again; the same key fetches nothing.
class StockAdjustmentReportScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    explicit StockAdjustmentReportScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);
    ~StockAdjustmentReportScreenDesktop() override;

    CustomDatePicker* startPicker() const { return start_; }
    CustomDatePicker* endPicker() const { return end_; }
    QComboBox* locationBox() const { return location_; }
    QLabel* filterProblem() const { return filterProblem_; }
    ExportButtons* exportButtons() const { return export_; }
    report_ui::ReportBody* body() const { return body_; }
    const StockAdjustmentReportData* report() const;
    // The key of the report on show or being fetched.
    std::optional<ReportApiFilters> shownKey() const { return key_; }
    // Fetches the current key again.
    void retry();
    TableExportData exportData() const;

private:
    struct Data;
    void onFilter();
    void fetch(bool force);
    void renderFilters();
    void renderBody();
    QList<BusinessLocation> pickerLocations() const;

    ProviderContainer& container_;
    std::unique_ptr<Data> data_;
    std::optional<ReportApiFilters> key_;
    QLabel* title_ = nullptr;
    QWidget* filterRow_ = nullptr;
    QLabel* filterProblem_ = nullptr;
    QWidget* filterLoading_ = nullptr;
    CustomDatePicker* start_ = nullptr;
    CustomDatePicker* end_ = nullptr;
    QLabel* locationLabel_ = nullptr;
    QComboBox* location_ = nullptr;
    ExportButtons* export_ = nullptr;
    report_ui::ReportBody* body_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
