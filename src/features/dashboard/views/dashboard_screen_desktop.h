#pragma once

// The home page of the main window (pane entry "home_dashboard"): for the
// filters' location and range of dates, the hero with the greeting, the
// quick actions, the filter controls and the eight stat cards; below it the
// two sales charts and the table cards. A ring while it loads, the error
// view with Retry when it failed, and the time of the copy when it came from
// the offline read cache.

#include "core/providers/task_scope.h"
#include "features/dashboard/models/dashboard_data.h"
#include "features/dashboard/views/dashboard_cards.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class DashboardDataTableCardDesktop;
class DashboardStatsGrid;
class PaintedText;
class QAbstractButton;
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
    QAbstractButton* dateButton() const { return dateButton_; }
    QAbstractButton* clearButton() const { return clearButton_; }
    std::vector<QAbstractButton*> actionChips() const { return chips_; }
    PaintedText* greetingLabel() const { return greeting_; }
    PaintedText* dateLabel() const { return date_; }
    PaintedText* businessLabel() const { return business_; }
    // What the figures are for: the range and the location applied.
    PaintedText* appliedFiltersLabel() const { return applied_; }
    PaintedText* offlineNotice() const { return offline_; }
    MoneyFormatter money() const { return money_; }
    // The hero banner, its filter controls, and where its decorative cross is
    // drawn (in the banner's coordinates; empty when it does not fit).
    QWidget* heroBanner() const { return banner_; }
    QWidget* heroFilters() const;
    QRect heroCross() const;
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* hero(const DashboardData& data);
    void addActions(QWidget* host);
    void openAction(const dashboard_rules::QuickAction& action);
    // The payment-due cards side by side and the hero's line for a body `width` wide.
    void arrangeFor(int width);

    ProviderContainer& container_;
    MoneyFormatter money_;
    DashboardStatsGrid* stats_ = nullptr;
    QWidget* banner_ = nullptr;
    std::vector<SalesChartCard*> charts_;
    std::vector<DashboardDataTableCardDesktop*> tables_;
    QBoxLayout* dues_ = nullptr;
    QBoxLayout* heroLine_ = nullptr;
    QComboBox* location_ = nullptr;
    QAbstractButton* dateButton_ = nullptr;
    QAbstractButton* clearButton_ = nullptr;
    std::vector<QAbstractButton*> chips_;
    PaintedText* greeting_ = nullptr;
    PaintedText* date_ = nullptr;
    PaintedText* business_ = nullptr;
    PaintedText* applied_ = nullptr;
    PaintedText* offline_ = nullptr;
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
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
