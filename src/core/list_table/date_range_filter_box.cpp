/*
 * Lets the user choose a preset date range or two days of their own, and turns the choice into a
 * range of moments. A user's choice reaches chosen, which goes through setPreset or, after the
 * dialog, setCustom; both end in one rangeChanged signal. The key in preset_ is the truth and the
 * box's shown item follows it, so a cancelled dialog can put the old item back.
 */
#include "core/list_table/date_range_filter_box.h"

#include "generated/phrases.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSignalBlocker>

CustomDateRangeDialog::CustomDateRangeDialog(QDate from, QDate to, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(l10n::tr(this, QStringLiteral("Custom range")));
    auto* form = new QFormLayout(this);
    from_ = new QDateEdit(from, this);
    to_ = new QDateEdit(to, this);
    for (QDateEdit* e : {from_, to_}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    form->addRow(l10n::tr(this, QStringLiteral("From")), from_);
    form->addRow(l10n::tr(this, QStringLiteral("To")), to_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(l10n::tr(this, QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    QPushButton* apply = buttons->addButton(l10n::tr(this, QStringLiteral("Apply")), QDialogButtonBox::AcceptRole);
    apply->setProperty("accent", true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

QDate CustomDateRangeDialog::from() const { return from_->date(); }
QDate CustomDateRangeDialog::to() const { return to_->date(); }

DateRangeFilterBox::DateRangeFilterBox(QString initial, QWidget* parent) : QComboBox(parent), preset_(std::move(initial))
{
    // The default picker blocks in exec until the dialog closes. The dialog lives on the stack, so
    // its days must be read before returning.
    picker_ = [this](QDate from, QDate to) -> std::optional<std::pair<QDate, QDate>> {
        CustomDateRangeDialog dialog(from, to, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return std::pair{dialog.from(), dialog.to()};
    };
    retranslate();
    // activated comes from the user's choice alone, even of the item already shown, so choosing
    // the custom item again reopens the dialog.
    connect(this, &QComboBox::activated, this, &DateRangeFilterBox::chosen);
}

void DateRangeFilterBox::retranslate()
{
    // clear and addItem move the current index; blocked signals keep listeners from taking that
    // for a choice.
    const QSignalBlocker block(this);
    clear();
    for (const QString& key : date_range_preset::keys())
        addItem(l10n::tr(this, date_range_preset::label(key)), key);
    showPreset();
}

void DateRangeFilterBox::showPreset()
{
    const QSignalBlocker block(this);
    // findData gives -1 for a key not in the box; the first item is then shown instead of a blank.
    setCurrentIndex(std::max(0, findData(preset_)));
}

std::optional<date_range_preset::Range> DateRangeFilterBox::range(const QDateTime& now) const
{
    return date_range_preset::rangeOf(preset_, now, from_, to_);
}

void DateRangeFilterBox::setPreset(const QString& key)
{
    preset_ = key;
    showPreset();
    emit rangeChanged();
}

void DateRangeFilterBox::setCustom(QDate from, QDate to)
{
    from_ = from;
    to_ = to;
    // The days are stored first, since a listener of rangeChanged may call range at once.
    setPreset(QStringLiteral("custom"));
}

QString DateRangeFilterBox::customText() const
{
    if (preset_ != QLatin1String("custom") || !from_ || !to_)
        return {};
    return from_->toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" – ") + to_->toString(QStringLiteral("dd/MM/yyyy"));
}

void DateRangeFilterBox::chosen(int index)
{
    const QString key = itemData(index).toString();
    if (key != QLatin1String("custom")) {
        setPreset(key);
        return;
    }
    const QDate today = QDate::currentDate();
    // Days not chosen before start as today; an empty picker counts as cancelled.
    const std::optional<std::pair<QDate, QDate>> picked = picker_ ? picker_(from_.value_or(today), to_.value_or(today)) : std::nullopt;
    if (!picked) {
        showPreset(); // cancelled: the previous choice stays
        return;
    }
    setCustom(picked->first, picked->second);
}

#include "moc_date_range_filter_box.cpp"
