#pragma once

// A report whose layout the server describes (GET "/web-report"): a bar of
// filters built from the description with its defaults, then a summary of
// cards, one or more server-paged tables, or, for a report with neither, a
// button that opens its HTML. A report with panels opens on its summary; a
// table the user picked stays picked through Refresh. The filter values live
// as long as the screen: a reload only fills the ones still missing. A
// description from the offline read cache says when it was saved.

#include "core/navigation/models/web_report_def.h"
#include "core/providers/task_scope.h"
#include "features/web_reports/views/report_state_pages.h"
#include "features/web_reports/models/web_report_query.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class FlowLayout;
class ProviderContainer;
class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class ReceiptHtmlDialog;

class WebReportScreen : public QWidget
{
    Q_OBJECT
public:
    WebReportScreen(ProviderContainer& container, WebReportDef def, QWidget* parent = nullptr);
    ~WebReportScreen() override;

    QCoro::Task<void> load();

    bool isLoading() const { return loading_; }
    std::optional<QString> error() const { return error_; }
    const std::optional<QJsonObject>& report() const { return report_; }
    const WebReportFilterValues& filterValues() const { return values_; }
    // Stores a filter's value as its input would, and shows what it feeds.
    void setFilterValue(const QString& element, WebReportFilterValue value);
    // -1: the summary; else the index of the table on show.
    int view() const { return view_; }
    // Picks a view as the switcher does.
    void pickView(int view);
    // The parameters of a table or a panel from the current filter values.
    WebReportParams paramsFor(const QJsonObject& tableOrPanel) const;

    QString titleText() const;
    QLabel* offlineNote() const { return offlineNote_; }
    QPushButton* refreshButton() const { return refresh_; }
    QToolButton* filtersButton() const { return filtersToggle_; }
    QFrame* filtersPanel() const { return filterCard_; }
    // The switcher's buttons in order ("Summary" first when there are panels); empty when hidden.
    QList<QPushButton*> viewButtons() const;
    // The view on show: a WebReportTable, a WebReportSummary, or the HTML report's button.
    QWidget* currentView() const { return current_; }
    QPushButton* openReportButton() const { return openReport_; }
    // The HTML report's dialog while it is open.
    ReceiptHtmlDialog* htmlDialog() const;
    QCoro::Task<void> openHtmlReport();

Q_SIGNALS:
    void loaded();

private:
    void redraw();
    void rebuildFilters();
    QWidget* filterInput(const QJsonObject& filter, QWidget* parent);
    void updateView();
    void retranslate();
    // The description, the cards or the rows on show came from the offline
    // copy, or could not be read.
    bool showsCopyOrFailure() const;

    ProviderContainer& container_;
    WebReportDef def_;
    std::optional<QJsonObject> report_;
    std::optional<QString> error_;
    bool loading_ = true;
    std::optional<QDateTime> offlineCopy_;
    WebReportFilterValues values_;
    int view_ = 0;
    bool viewPicked_ = false;
    QString currentKey_;
    QList<std::pair<QString, int>> shownViews_; // the switcher's captions and views

    QLabel* title_ = nullptr;
    QLabel* offlineNote_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    ReportStatePages states_; // the ring, and the failure with Retry
    QWidget* readyPage_ = nullptr;
    QToolButton* filtersToggle_ = nullptr;
    QFrame* filterCard_ = nullptr;
    FlowLayout* filterFlow_ = nullptr;
    QWidget* switcher_ = nullptr;
    QButtonGroup* switcherGroup_ = nullptr;
    QVBoxLayout* viewLayout_ = nullptr;
    QWidget* current_ = nullptr;
    QPushButton* openReport_ = nullptr;
    QPointer<ReceiptHtmlDialog> htmlDialog_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
