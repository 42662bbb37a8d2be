#pragma once

// The dashboard's date-range dialog: ten presets on the left, two date
// pickers on the right, the summary of the pending range, Cancel and Apply.
// Apply sets the dashboard's filters and shows "Date Range Applied".

#include "features/dashboard/models/dashboard_filters.h"

#include <QDialog>
#include <QPointer>

#include <optional>

#include <functional>

class CustomDatePicker;
class DashboardFiltersNotifier;
class ProviderContainer;
class QLabel;
class QPushButton;
class QFrame;
class QVBoxLayout;

class DashboardDateRangeDialog : public QDialog
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    DashboardDateRangeDialog(DashboardFiltersNotifier& filters, QWidget* parent, Clock clock = {});

    const QDateTime& start() const { return start_; }
    const QDateTime& end() const { return end_; }
    const std::optional<QString>& chosenPreset() const { return chosen_; }
    // Presses the preset row with this label.
    void choosePreset(const QString& label);
    // As when a date is picked.
    void pickStart(const QDate& day);
    void pickEnd(const QDate& day);
    QPushButton* applyButton() const { return apply_; }
    QPushButton* cancelButton() const { return cancel_; }
    QString summaryText() const;
    std::vector<QPushButton*> presetRows() const { return rows_; }
    // Sets the filters, closes and shows the info bar over `parent`.
    void apply();

private:
    std::vector<dashboard_dates::DatePreset> presets() const;
    void render();
    void retranslate();

    DashboardFiltersNotifier& filters_;
    Clock clock_;
    QDateTime start_;
    QDateTime end_;
    std::optional<QString> chosen_;
    std::vector<QPushButton*> rows_;
    CustomDatePicker* from_ = nullptr;
    CustomDatePicker* to_ = nullptr;
    QFrame* summary_ = nullptr;
    QLabel* summaryLines_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* instruction_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPointer<QWidget> host_;
};

// Opens the dialog over `context`, modal; the outcome shows in the filters.
void showDateRangeFilter(QWidget* context, DashboardFiltersNotifier& filters);
