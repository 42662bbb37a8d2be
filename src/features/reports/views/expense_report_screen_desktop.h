#pragma once

#include "core/export/table_export_data.h"
#include "core/list_table/list_shell.h"
#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/reports/models/report_models.h"
#include "features/reports/views/report_widgets.h"

#include <QWidget>

class CustomDatePicker;
class ExportButtons;
class QComboBox;
class QPushButton;
class QToolButton;

// The rows of the expense report's page on show, fifteen as the server pages
// them: the list shell without its title row, search or page-size choice.
// Six columns: date, reference, category, location, notes and amount; the
// notes show two lines, the second cut with an ellipsis when they go on.
// Its pager asks the screen for another page (setOnPage); the screen hands
// each page it read to showReportPage.
class ExpenseReportList : public ListShell<ExpenseReportItem>
{
public:
    static constexpr int kPageSize = 15;
    static constexpr int kNotesColumn = 4;
    static constexpr int kAmountColumn = 5;
    using Cells = std::function<QStringList(const ExpenseReportItem&)>;

    ExpenseReportList(QString title, Cells cells, QWidget* parent = nullptr);

    void setOnPage(std::function<void(int page)> onPage) { onPage_ = std::move(onPage); }
    // The name its export goes under.
    using ListShellBase::setTitle;
    void setHeaders(const QStringList& headers);
    void showReportPage(int page, const QList<ExpenseReportItem>& rows, int total, int lastPage);
    // The lines the cell at `row` (of the page on show) and `column` shows at its width.
    QStringList shownLines(int row, int column) const;

private:
    Cells cells_;
    std::function<void(int)> onPage_;
};

// The expense report, fifteen to a page, under a collapsible panel of filters
// (pane "expense_report_main"). The filters outlive the screen; the page is 1
// whenever the screen opens and after every change of a filter.
class ExpenseReportScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    explicit ExpenseReportScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);
    ~ExpenseReportScreenDesktop() override;

    int currentPage() const { return page_; }
    // The last page of the page on show (1 while none is).
    int lastPage() const;
    void goToPage(int page);

    QToolButton* filtersToggle() const { return toggle_; }
    QWidget* filtersPanel() const { return panel_; }
    QLabel* filtersProblem() const { return filtersProblem_; }
    CustomDatePicker* startPicker() const { return start_; }
    CustomDatePicker* endPicker() const { return end_; }
    QComboBox* locationBox() const { return location_; }
    QComboBox* categoryBox() const { return category_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* refreshButton() const { return refresh_; }
    // The rows of the page on show, with the list's pager and export.
    ExpenseReportList* table() const { return table_; }
    ExportButtons* exportButtons() const;
    report_ui::ReportBody* body() const { return body_; }
    const ExpenseReportPage* page() const;
    std::optional<ExpenseReportPageKey> shownKey() const { return key_; }
    void retry();
    TableExportData exportData() const;

private:
    struct Data;
    void fetch(bool force);
    void onFilter();
    void renderFilters();
    void renderBody();
    void renderPager();
    void buildContent();
    void fillTable(const ExpenseReportPage& page);
    QStringList cellsOf(const ExpenseReportItem& item) const;

    ProviderContainer& container_;
    std::unique_ptr<Data> data_;
    int page_ = 1;
    std::optional<ExpenseReportPageKey> key_;
    QLabel* title_ = nullptr;
    QToolButton* toggle_ = nullptr;
    QWidget* panel_ = nullptr;
    QWidget* filtersLoading_ = nullptr;
    QLabel* filtersProblem_ = nullptr;
    QWidget* filtersRow_ = nullptr;
    CustomDatePicker* start_ = nullptr;
    CustomDatePicker* end_ = nullptr;
    QLabel* locationLabel_ = nullptr;
    QComboBox* location_ = nullptr;
    QLabel* categoryLabel_ = nullptr;
    QComboBox* category_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* refresh_ = nullptr;
    report_ui::ReportBody* body_ = nullptr;
    ExpenseReportList* table_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
