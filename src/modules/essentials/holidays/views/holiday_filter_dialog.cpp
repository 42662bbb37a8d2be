/*
 * Lets the user pick a location and two days and turns them into a filter on Apply. keptLocation_,
 * not the combo box, holds the chosen location, so the choice outlives the asynchronous read of
 * the locations, its failure and each rebuilding of the rows. The days live in the date boxes,
 * with kNoFilterDay as the empty value. The constructor fills the dialog before the read starts;
 * when the read ends, retranslate() runs again to build the rows from items_.
 */
#include "modules/essentials/holidays/views/holiday_filter_dialog.h"

#include "core/logging/logger.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/form_frame.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The picker's minimum stands for "no date".
const QDate kNoFilterDay(1900, 1, 1);

QDateEdit* dayBox(QWidget* parent)
{
    auto* box = new QDateEdit(parent);
    box->setCalendarPopup(true);
    box->setMinimumDate(kNoFilterDay);
    // Qt shows this text in place of the minimum date, so "no date" looks blank. It is one space
    // because an empty text would turn the feature off and show 01/01/1900.
    box->setSpecialValueText(QStringLiteral(" "));
    box->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return box;
}
} // namespace

HolidayFilterDialog::HolidayFilterDialog(ProviderContainer& container, HolidayFilter current,
                                         OnlineChoiceLoader locations, QWidget* parent)
    : QDialog(parent), start_(current), keptLocation_(current.locationId)
{
    setObjectName(QStringLiteral("HolidayFilterDialog"));
    setMaximumWidth(450);
    setMinimumWidth(380);
    const FormTop top = addFormTop(this);
    QBoxLayout* column = top.column;
    title_ = top.title;

    locationLabel_ = new QLabel(this);
    locationLabel_->setObjectName(QStringLiteral("fieldLabel"));
    column->addWidget(locationLabel_);
    location_ = new QComboBox(this);
    location_->setObjectName(QStringLiteral("location"));
    column->addWidget(location_);
    locationProblem_ = new QLabel(this);
    locationProblem_->hide();
    column->addWidget(locationProblem_);

    auto* dates = new QGridLayout();
    dates->setHorizontalSpacing(12);
    fromLabel_ = new QLabel(this);
    toLabel_ = new QLabel(this);
    fromLabel_->setObjectName(QStringLiteral("fieldLabel"));
    toLabel_->setObjectName(QStringLiteral("fieldLabel"));
    from_ = dayBox(this);
    to_ = dayBox(this);
    from_->setObjectName(QStringLiteral("fromDate"));
    to_->setObjectName(QStringLiteral("toDate"));
    dates->addWidget(fromLabel_, 0, 0);
    dates->addWidget(toLabel_, 0, 1);
    dates->addWidget(from_, 1, 0);
    dates->addWidget(to_, 1, 1);
    dates->setColumnStretch(0, 1);
    dates->setColumnStretch(1, 1);
    column->addLayout(dates);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    apply_ = new QPushButton(this);
    apply_->setProperty("accent", true);
    apply_->setDefault(true);
    cancel_ = new QPushButton(this);
    clear_ = new QPushButton(this);
    clear_->setProperty("danger", true);
    buttons->addWidget(apply_);
    buttons->addWidget(cancel_);
    buttons->addWidget(clear_);
    column->addLayout(buttons);

    connect(apply_, &QPushButton::clicked, this, [this] {
        // Set before accept(), whose signals may lead a listener to read result() at once; Cancel
        // leaves it empty.
        result_ = chosen();
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(clear_, &QPushButton::clicked, this, [this] {
        // Reset by hand, since showLocation() moves only the combo box and chosen() reads
        // keptLocation_. result_ stays untouched until Apply.
        keptLocation_.reset();
        showLocation(std::nullopt);
        setDay(from_, std::nullopt);
        setDay(to_, std::nullopt);
    });
    // activated comes from a user's choice alone, so rows rebuilt or selected in code never
    // overwrite keptLocation_. The first row carries an invalid QVariant, which becomes no
    // location.
    connect(location_, &QComboBox::activated, this, [this] {
        const QVariant id = location_->currentData();
        keptLocation_ = id.isValid() ? std::optional<int>(id.toInt()) : std::nullopt;
    });

    setDay(from_, current.startDate);
    setDay(to_, current.endDate);
    retranslate();
    calls_.start(loadLocations(container, std::move(locations)));
    fitToScreen(this);
}

void HolidayFilterDialog::setDay(QDateEdit* box, const std::optional<QDateTime>& at)
{
    box->setDate(at && at->isValid() ? at->date() : kNoFilterDay);
}

std::optional<QDateTime> HolidayFilterDialog::dayOf(const QDateEdit* box)
{
    // The minimum is read back as no date, so 1 January 1900 itself cannot be a filter day.
    if (box->date() == kNoFilterDay)
        return std::nullopt;
    return QDateTime(box->date(), QTime(0, 0));
}

HolidayFilter HolidayFilterDialog::chosen() const
{
    HolidayFilter f;
    f.locationId = keptLocation_;
    // A day picked again keeps the time of the filter it came with, so an
    // unchanged dialog answers a filter equal to the one in force.
    const auto keep = [](std::optional<QDateTime> picked, const std::optional<QDateTime>& given) {
        // With a given start of 5 March 08:30, leaving the box on 5 March answers 08:30 again,
        // while picking 6 March answers 6 March 00:00.
        if (picked && given && given->date() == picked->date())
            return given;
        return picked;
    };
    f.startDate = keep(dayOf(from_), start_.startDate);
    f.endDate = keep(dayOf(to_), start_.endDate);
    return f;
}

QCoro::Task<void> HolidayFilterDialog::loadLocations(ProviderContainer& container, OnlineChoiceLoader locations)
{
    // The dialog may be destroyed while the read is awaited. Until self is checked, the outcome
    // stays in locals and no member is touched.
    QPointer<HolidayFilterDialog> self(this);
    OnlineChoiceItems items;
    bool failed = false;
    try {
        // Without a loader the items stay empty and this is no failure: the box then offers its
        // first row alone.
        if (locations)
            items = co_await locations(container);
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[HolidayFilter] The locations could not be read: ") + QString::fromUtf8(e.what()));
        failed = true;
    }
    if (!self)
        co_return;
    items_ = std::move(items);
    failed_ = failed;
    loaded_ = true;
    retranslate();
}

void HolidayFilterDialog::showLocation(std::optional<int> id)
{
    const QSignalBlocker block(location_);
    // Row 0 means all locations; -1 selects nothing and shows the placeholder, for an id whose row
    // is not there. With rows for all, 3 and 7, id 7 gives index 2 and id 9 gives -1.
    int found = id ? -1 : 0;
    for (int i = 1; id && i < location_->count(); ++i)
        if (location_->itemData(i).toInt() == *id)
            found = i;
    location_->setCurrentIndex(found);
}

void HolidayFilterDialog::retranslate()
{
    const S& s = S::of(this);
    setWindowTitle(s.holidayFilter_title());
    title_->setText(s.holidayFilter_title());
    locationLabel_->setText(s.hrScreens_locationLabel());
    fromLabel_->setText(s.hrScreens_fromDateLabel());
    toLabel_->setText(s.hrScreens_toDateLabel());
    apply_->setText(s.hrScreens_apply());
    cancel_->setText(s.common_cancel());
    clear_->setText(s.common_clearAllButton());
    {
        const QSignalBlocker block(location_);
        location_->clear();
        location_->setPlaceholderText(s.holidayFilter_allLocations());
        location_->addItem(s.holidayFilter_allLocations(), QVariant());
        for (const auto& [value, text] : items_)
            location_->addItem(text.isEmpty() ? s.common_notApplicable() : text, value.toVariant());
    }
    // clear() dropped the selection, so it is restored from keptLocation_ once the rows exist.
    showLocation(keptLocation_);
    // A failed read leaves the dates usable and the location as it was given.
    locationProblem_->setText(s.holidayFilter_errorLoadingLocations());
    locationProblem_->setVisible(failed_);
    location_->setVisible(!failed_);
}

// A language switch at run time also rebuilds the location rows, since the first row and the text
// shown for an empty name are translated.
void HolidayFilterDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
    QDialog::changeEvent(event);
}

#include "moc_holiday_filter_dialog.cpp"
