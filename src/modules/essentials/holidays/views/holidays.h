#pragma once

#include "core/online_resource/online_list_screen.h"
#include "modules/essentials/holidays/views/holiday_filter_dialog.h"
#include "modules/essentials/holidays/holiday.h"

#include <memory>

class FeatureRegistry;
class FlowLayout;
class QFrame;
class QLabel;

// The official holidays (pane "ess_holidays"): the current year's at first,
// narrowed by the filter dialog and shown as chips over the table; added,
// edited and deleted by the holders of the right to manage them while the
// server can be reached; every server page of 500 reachable.

namespace holiday_form {
// The first rule the values break (name, both dates, the end not before the start); none: send.
std::optional<QString> refusal(const S& s, const QJsonObject& values);
// The request body: "name", "start_date", "end_date" always; "location_id"
// when one is chosen; "note" when not blank.
QJsonObject body(const QJsonObject& values);
} // namespace holiday_form

namespace holiday_text {
// The date cell: one day alone, else "start – end".
QString dateText(const Holiday& h);
// The chips of a filter that is not the default: location, then date ("..." for an open end).
QStringList chips(const S& s, const HolidayFilter& filter, const OnlineChoiceItems& locations, const QLocale& locale);
} // namespace holiday_text

// The business locations the user may work in, as choices (id, name).
QCoro::Task<OnlineChoiceItems> holidayLocationChoices(ProviderContainer& container);

// The list reading the holidays of `filter` as it stands at each read.
OnlineList<Holiday> holidayList(std::shared_ptr<HolidayFilter> filter, OnlineChoiceLoader locations);
extern template class OnlineListScreen<Holiday>;

class HolidayListScreen : public OnlineListScreen<Holiday>
{
public:
    explicit HolidayListScreen(ProviderContainer& container, OnlineChoiceLoader locations = holidayLocationChoices,
                               QWidget* parent = nullptr);

    const HolidayFilter& filter() const { return *filter_; }
    // A filter that differs from the one in force replaces it and reads the list again.
    void applyFilter(const HolidayFilter& filter);
    // Opens the filter dialog over the screen; its answer is applied when it closes.
    void openFilterDialog();

    QPushButton* filterButton() const { return filterButton_; }
    QWidget* chipsBar() const { return chipsBar_; }
    QStringList chipTexts() const;
    QPushButton* clearChipsButton() const { return clearChips_; }
    HolidayFilterDialog* filterDialog() const { return filterDialog_; }

private:
    HolidayListScreen(ProviderContainer& container, std::shared_ptr<HolidayFilter> filter, OnlineChoiceLoader locations,
                      QWidget* parent);
    void renderFilter();
    QCoro::Task<void> loadLocations();

    ProviderContainer& holidayContainer_;
    std::shared_ptr<HolidayFilter> filter_;
    OnlineChoiceLoader locations_;
    OnlineChoiceItems locationItems_;
    QPushButton* filterButton_ = nullptr;
    QFrame* chipsBar_ = nullptr;
    QLabel* chipsLabel_ = nullptr;
    FlowLayout* chipsFlow_ = nullptr;
    QList<QLabel*> chips_;
    QPushButton* clearChips_ = nullptr;
    QPointer<HolidayFilterDialog> filterDialog_;
};

void registerHolidays(FeatureRegistry& features);
