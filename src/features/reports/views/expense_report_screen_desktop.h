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
class ExpenseReportTable;
class QPushButton;
class QToolButton;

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
    // The pager, shown while the page on show has others (hidden otherwise).
    QWidget* pager() const { return pager_; }
    QPushButton* firstButton() const { return first_; }
    QPushButton* previousButton() const { return previous_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* lastButton() const { return last_; }
    QLabel* pageLabel() const { return pageLabel_; }
    ExpenseReportTable* table() const { return table_; }
    ExportButtons* exportButtons() const { return export_; }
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
    QList<QStringList> rowsOf(const ExpenseReportPage& page) const;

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
    ExportButtons* export_ = nullptr;
    report_ui::ReportBody* body_ = nullptr;
    QWidget* content_ = nullptr;
    ExpenseReportTable* table_ = nullptr;
    QWidget* pager_ = nullptr;
    QPushButton* first_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* last_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    std::optional<bool> pagerRtl_; // the direction the pager's arrows were chosen for
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
