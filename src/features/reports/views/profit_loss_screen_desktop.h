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
class QPushButton;
struct BusinessDetails;

// The profit and loss report of the chosen location and range: four summary
// cards and four sections, with the location, the two dates and a refresh
// above them. The filter outlives the screen; the answer is fetched on every
// new filter, and an answer for an older filter never replaces a newer one.
class ProfitLossScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    explicit ProfitLossScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);
    ~ProfitLossScreenDesktop() override;

    QComboBox* locationBox() const { return location_; }
    CustomDatePicker* startPicker() const { return start_; }
    CustomDatePicker* endPicker() const { return end_; }
    QPushButton* refreshButton() const { return refresh_; }
    ExportButtons* exportButtons() const { return export_; }
    report_ui::ReportBody* body() const { return body_; }
    // The report on show, if any.
    const ProfitLossReportData* report() const;
    bool isLoading() const;

    // A picked day: applied unless the range would end before it starts (then
    // the filter stays and a warning says why). True when applied.
    bool pickStartDate(const QDateTime& day);
    bool pickEndDate(const QDateTime& day);
    void refresh();

    // What the export holds: each caption with its amount as shown.
    TableExportData exportData() const;

private:
    struct Data;
    void fetch();
    void renderCommands();
    void renderBody();
    QString amountText(std::optional<double> amount) const;
    QWidget* buildReport(const ProfitLossReportData& r);

    ProviderContainer& container_;
    std::unique_ptr<Data> data_;
    QLabel* title_ = nullptr;
    QComboBox* location_ = nullptr;
    CustomDatePicker* start_ = nullptr;
    CustomDatePicker* end_ = nullptr;
    QPushButton* refresh_ = nullptr;
    ExportButtons* export_ = nullptr;
    report_ui::ReportBody* body_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
