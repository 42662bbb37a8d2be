#pragma once

#include "core/online_resource/online_form.h"
#include "core/providers/task_scope.h"
#include "modules/essentials/holidays/holiday.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

// Which holidays the list shows: a location (all first) and a date range.
// Apply closes it with the filter as chosen (a range with one end, or one
// reversed, as it stands); Cancel with none; "Clear All" empties the three
// values and stays open.
class HolidayFilterDialog : public QDialog
{
    Q_OBJECT
public:
    // `locations`: the business locations (id, name; an empty name for none).
    HolidayFilterDialog(ProviderContainer& container, HolidayFilter current, OnlineChoiceLoader locations,
                        QWidget* parent = nullptr);

    // The filter of the values as they stand.
    HolidayFilter chosen() const;
    // The answer once it closed: the filter applied, or none.
    std::optional<HolidayFilter> result() const { return result_; }

    QComboBox* locationBox() const { return location_; }
    QDateEdit* fromBox() const { return from_; }
    QDateEdit* toBox() const { return to_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* clearButton() const { return clear_; }
    bool locationsLoaded() const { return loaded_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    QCoro::Task<void> loadLocations(ProviderContainer& container, OnlineChoiceLoader locations);
    void showLocation(std::optional<int> id);
    static void setDay(QDateEdit* box, const std::optional<QDateTime>& at);
    static std::optional<QDateTime> dayOf(const QDateEdit* box);

    HolidayFilter start_;
    OnlineChoiceItems items_;
    bool loaded_ = false;
    bool failed_ = false;
    // The location given, returned as it was while the list has not come.
    std::optional<int> keptLocation_;
    std::optional<HolidayFilter> result_;
    QLabel* title_ = nullptr;
    QLabel* locationLabel_ = nullptr;
    QLabel* locationProblem_ = nullptr;
    QComboBox* location_ = nullptr;
    QLabel* fromLabel_ = nullptr;
    QLabel* toLabel_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* clear_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
