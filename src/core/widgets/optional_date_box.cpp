/*
 * Keeps a typed text and an optional date in step. Typing goes through read, the calendar and
 * outside callers through setDate, and both end in change, which alone stores date_ and emits
 * dateChanged. Text that cannot be read leaves the date empty but stays in the box, which is what
 * unreadable reports.
 */
#include "core/widgets/optional_date_box.h"

#include "core/widgets/custom_date_picker.h"
#include "core/widgets/widget_icons.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The date of a text typed in `format`, also with its day and month in one
// digit ("3/4/2026" for "dd/MM/yyyy").
std::optional<QDate> typedDate(const QString& text, const QString& format)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    QDate d = QDate::fromString(t, format);
    // Second try with one-letter day and month: "dd/MM/yyyy" becomes "d/M/yyyy", which reads
    // "3/4/2026" as 3 April 2026.
    if (!d.isValid()) {
        QString loose = format;
        loose.replace(QStringLiteral("dd"), QStringLiteral("d")).replace(QStringLiteral("MM"), QStringLiteral("M"));
        d = QDate::fromString(t, loose);
    }
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}
} // namespace

OptionalDateBox::OptionalDateBox(QString format, std::optional<QDate> date, QWidget* parent)
    : QWidget(parent), format_(std::move(format))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("optionalDateText"));
    // Digits and separators only; a date reads left to right in every language.
    edit_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9./-]{0,10}")), edit_));
    edit_->setLayoutDirection(Qt::LeftToRight);
    edit_->setClearButtonEnabled(true);
    row->addWidget(edit_, 1);
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("optionalDateCalendar"));
    button_->setIcon(WidgetIcons::glyph(glyphs::kCalendar));
    row->addWidget(button_);
    setFocusProxy(edit_);
    // textEdited fires for the user's edits and not for setText, so text written by the box itself
    // is not parsed again.
    connect(edit_, &QLineEdit::textEdited, this, &OptionalDateBox::read);
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            change(std::nullopt);
    });
    // Left with a date typed: written back in the box's own form.
    connect(edit_, &QLineEdit::editingFinished, this, [this] {
        // Compared with date_ first, so a text that does not stand for the stored date is left
        // alone. With "dd/MM/yyyy", "3/4/2026" turns into "03/04/2026".
        if (date_ && typedDate(edit_->text(), format_) == date_)
            edit_->setText(date_->toString(format_));
    });
    connect(button_, &QToolButton::clicked, this, &OptionalDateBox::openCalendar);
    setDate(date);
}

void OptionalDateBox::setDate(std::optional<QDate> date)
{
    // An invalid QDate counts as no date, so date_ holds either nothing or a valid date.
    if (date && !date->isValid())
        date.reset();
    edit_->setText(date ? date->toString(format_) : QString());
    // Needed besides setText: the textChanged handler acts on empty text alone, and setText emits
    // nothing when the text stays the same.
    change(date);
}

bool OptionalDateBox::unreadable() const { return !edit_->text().trimmed().isEmpty() && !date_; }

QCalendarWidget* OptionalDateBox::calendar() const
{
    return popup_ && popup_->isVisible() ? popup_->findChild<QCalendarWidget*>() : nullptr;
}

void OptionalDateBox::openCalendar()
{
    // Built on first use and kept hidden afterwards, which is why calendar() also checks that the
    // popup is visible.
    if (!popup_) {
        popup_ = new QWidget(this, Qt::Popup);
        auto* column = new QVBoxLayout(popup_);
        column->setContentsMargins(0, 0, 0, 0);
        auto* calendar = new QCalendarWidget(popup_);
        calendar->setGridVisible(true);
        column->addWidget(calendar);
        reserveAllCalendarRows(calendar);
        connect(calendar, &QCalendarWidget::clicked, this, [this](const QDate& day) {
            // Hidden before setDate, so a listener to dateChanged already finds the calendar
            // closed.
            popup_->hide();
            setDate(day);
            edit_->setFocus();
        });
    }
    auto* calendar = popup_->findChild<QCalendarWidget*>();
    // The day set, or this month when none is.
    const QDate shown = date_.value_or(QDate::currentDate());
    if (date_)
        calendar->setSelectedDate(*date_);
    calendar->setCurrentPage(shown.year(), shown.month());
    // Sized before it is placed, as the position below depends on the popup's width and height.
    popup_->adjustSize();
    // Opens under the box with the starting edges lined up; in right-to-left layouts a popup of
    // 260 under a box of 200 starts at x -60, so the right edges meet.
    QPoint at = mapToGlobal(QPoint(layoutDirection() == Qt::RightToLeft ? width() - popup_->width() : 0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one when the popup is
        // wider than the screen; std::clamp is undefined for such bounds.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - popup_->width())));
        // No room below: the popup goes above the box. With the box's top at 900 and a popup 220
        // high, it starts at 680.
        if (at.y() + popup_->height() > room.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - popup_->height());
    }
    popup_->move(at);
    popup_->show();
}

void OptionalDateBox::read(const QString& text) { change(typedDate(text, format_)); }

void OptionalDateBox::change(std::optional<QDate> date)
{
    // An equal date ends here, so setting the same date twice, or clearing an empty box, sends no
    // signal.
    if (date == date_)
        return;
    date_ = date;
    Q_EMIT dateChanged(date_);
}

#include "moc_optional_date_box.cpp"
