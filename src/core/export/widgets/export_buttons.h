#pragma once

#include "core/export/table_export_data.h"
#include "core/providers/task_scope.h"

#include <QCoroTask>
#include <QWidget>

class DensityToggle;
class ProgressRing;
class QPushButton;

// The row of export commands of a list: "Export CSV", "Export Excel", "Print",
// "Export PDF", optionally the table density toggle, and a small busy ring
// while an export runs. A press builds the export data through the screen's
// builder (at that moment, so it holds the rows as they are then), runs the
// export, and reports a saved file or a failure in an info bar. The four
// buttons are disabled while an export runs, so one row runs one at a time.
class ExportButtons : public QWidget
{
    Q_OBJECT
public:
    ExportButtons(TableExportBuilder buildExport, bool showDensityToggle = false, QWidget* parent = nullptr);

    bool isBusy() const { return busy_; }
    QPushButton* csvButton() const { return csv_; }
    QPushButton* excelButton() const { return excel_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* pdfButton() const { return pdf_; }
    DensityToggle* densityToggle() const { return density_; }
    ProgressRing* busyRing() const { return ring_; }

    // Runs the export of `kind`: "csv", "excel", "pdf", anything else prints.
    QCoro::Task<void> run(QString kind);

private:
    void setBusy(bool busy);
    void retranslate();

    TableExportBuilder buildExport_;
    bool busy_ = false;
    QPushButton* csv_ = nullptr;
    QPushButton* excel_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* pdf_ = nullptr;
    DensityToggle* density_ = nullptr;
    ProgressRing* ring_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
