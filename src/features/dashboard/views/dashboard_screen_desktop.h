#pragma once

// The home page of the main window (pane entry "home_dashboard"): for the
// filters' location and range of dates, the hero with the greeting, the
// quick actions, the filter controls and the eight stat cards; below it the
// two sales charts and the table cards. A ring while it loads, the error
// view with Retry when it failed, and the time of the copy when it came from
// the offline read cache.

#include "features/dashboard/models/dashboard_data.h"
#include "features/dashboard/views/dashboard_cards.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class DashboardDataTableCardDesktop;
class DashboardStatsGrid;
class ProgressRing;
class ProviderContainer;
class QBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class SalesChartCard;

namespace dashboard_rules {
struct QuickAction;
}

// The sections of one answer, laid out by the width.
class DashboardBody : public QWidget
{
    Q_OBJECT
public:
    DashboardBody(ProviderContainer& container, const DashboardAnswer& answer, QWidget* parent);

    DashboardStatsGrid* statsGrid() const { return stats_; }
    std::vector<SalesChartCard*> charts() const { return charts_; }
    std::vector<DashboardDataTableCardDesktop*> tableCards() const { return tables_; }
    bool duesSideBySide() const;
    QComboBox* locationPicker() const { return location_; }
    QPushButton* dateButton() const { return dateButton_; }
    QPushButton* clearButton() const { return clearButton_; }
    std::vector<QPushButton*> actionChips() const { return chips_; }
    QLabel* greetingLabel() const { return greeting_; }
    QLabel* dateLabel() const { return date_; }
    QLabel* businessLabel() const { return business_; }
    QLabel* offlineNotice() const { return offline_; }
    MoneyFormatter money() const { return money_; }
    // Builds and shows every chart, in view or not, from now on (a picture of the whole page).
    void showAllCharts();
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Scrolling moves the body: the charts that come into view are shown.
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* hero(const DashboardData& data);
    void addActions(QWidget* host);
    void openAction(const dashboard_rules::QuickAction& action);
    // The payment-due cards side by side and the hero's line for a body `width` wide.
    void arrangeFor(int width);
    // Shows the charts that lie in the visible part of the body, hides the others.
    void followView();

    ProviderContainer& container_;
    MoneyFormatter money_;
    DashboardStatsGrid* stats_ = nullptr;
    std::vector<SalesChartCard*> charts_;
    std::vector<DashboardDataTableCardDesktop*> tables_;
    QBoxLayout* dues_ = nullptr;
    QBoxLayout* heroLine_ = nullptr;
    QComboBox* location_ = nullptr;
    QPushButton* dateButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    std::vector<QPushButton*> chips_;
    QLabel* greeting_ = nullptr;
    QLabel* date_ = nullptr;
    QLabel* business_ = nullptr;
    QLabel* offline_ = nullptr;
    bool allCharts_ = false;
};

class DashboardScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    explicit DashboardScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    enum class Shown { loading, error, body };
    Shown shown() const;
    DashboardBody* body() const { return body_; }
    QPushButton* retryButton() const { return retry_; }
    QString errorText() const;
    // Reads the dashboard again for the same filters; the error view stays meanwhile.
    void retry();

Q_SIGNALS:
    // The page shows another state (tests wait for it).
    void shownChanged();

protected:
    // Coming back to the dashboard reads it again.
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void showState(Shown shown);

    ProviderContainer& container_;
    QStackedWidget* pages_ = nullptr;
    ProgressRing* ring_ = nullptr;
    QWidget* errorView_ = nullptr;
    QLabel* errorTitle_ = nullptr;
    QLabel* errorMessage_ = nullptr;
    QLabel* errorDetail_ = nullptr;
    QPushButton* retry_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPointer<DashboardBody> body_;
    const void* shownAnswer_ = nullptr;
    bool retrying_ = false;
    bool shownBefore_ = false;
    Shown shown_ = Shown::loading;
};
