#include "core/widgets/custom_date_picker.h"

#include "core/l10n/interface_locale.h"

#include "generated/phrases.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/widget_icons.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QVBoxLayout>

// QCalendarWidget sizes itself from its font's height alone, while its table
// stretches every row to at least the least height of its hidden header
// (larger with a tall font such as Cairo) and the style sheet draws a frame
// around it: a dialog laid out from that hint cut the last week. The cells
// get one size the calendar's rows and columns are held to, and the table
// and calendar ask for what those cells and the frame really take.
void reserveAllCalendarRows(QCalendarWidget* calendar)
{
    auto* view = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    if (!view || !view->model() || !calendar->layout())
        return;
    calendar->ensurePolished();
    view->ensurePolished();
    const QAbstractItemModel* model = view->model();
    QFont bold = view->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    QStyleOption option;
    option.initFrom(view);
    const int marginH = (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, view) + 1) * 2;
    const int marginV = (view->style()->pixelMetric(QStyle::PM_FocusFrameVMargin, &option, view) + 1) * 2;
    int cellWidth = fm.horizontalAdvance(QStringLiteral("88"));
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
            cellWidth = qMax(cellWidth, fm.horizontalAdvance(model->index(row, column).data().toString()));
    cellWidth += marginH + 4;
    const int cellHeight = fm.height() + marginV;
    view->horizontalHeader()->setMinimumSectionSize(cellWidth);
    view->verticalHeader()->setMinimumSectionSize(cellHeight);
    const int frame = 2 * view->frameWidth();
    view->setMinimumSize(model->columnCount() * cellWidth + frame, model->rowCount() * cellHeight + frame);
    calendar->setMinimumSize(calendar->minimumSizeHint().expandedTo(calendar->layout()->minimumSize()));
}


CustomDatePicker::CustomDatePicker(const QString& label, const QDateTime& value, const QString& pattern,
                                   const std::optional<QDateTime>& firstDate, QWidget* parent)
    : QWidget(parent), label_(label), pattern_(pattern), firstDate_(firstDate)
{
    setObjectName(QStringLiteral("CustomDatePicker"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto* caption = new QLabel(label, this);
    caption->setObjectName(QStringLiteral("fieldLabel"));
    v->addWidget(caption);
    button_ = new QPushButton(this);
    button_->setObjectName(QStringLiteral("dateButton"));
    caption->setBuddy(button_);
    // The text at the start, the calendar icon at the end (mirrored in right to left).
    auto* inner = new QHBoxLayout(button_);
    inner->setContentsMargins(10, 0, 8, 0);
    auto* text = new QLabel(button_);
    text->setObjectName(QStringLiteral("dateText"));
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* icon = new QLabel(button_);
    icon->setPixmap(WidgetIcons::glyph(glyphs::kCalendar, QPalette::ButtonText).pixmap(16, 16));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(text, 1);
    inner->addWidget(icon);
    button_->setMinimumHeight(qMax(button_->sizeHint().height(), text->sizeHint().height() + 12));
    button_->setMinimumWidth(170);
    v->addWidget(button_);
    setFocusProxy(button_);
    connect(button_, &QPushButton::clicked, this, &CustomDatePicker::openCalendar);
    setValue(value);
}

void CustomDatePicker::setValue(const QDateTime& value)
{
    value_ = value;
    const QString shown = shownText();
    if (auto* text = button_->findChild<QLabel*>(QStringLiteral("dateText")))
        text->setText(shown);
    button_->setToolTip(shown);
    button_->setAccessibleName(shown);
}

void CustomDatePicker::setLabel(const QString& label)
{
    label_ = label;
    if (auto* caption = findChild<QLabel*>(QStringLiteral("fieldLabel"), Qt::FindDirectChildrenOnly))
        caption->setText(label);
}

// In the interface's locale: a pattern with a month's name reads in the
// user's language (Western digits in Arabic, as the rest of the program).
QString CustomDatePicker::shownText() const { return l10n::interfaceLocale(locale()).toString(value_, pattern_); }

std::optional<QDateTime> CustomDatePicker::pickResult(const QDateTime& value, const QDate& day)
{
    const QDateTime picked(day, QTime(0, 0), value.timeSpec() == Qt::UTC ? Qt::UTC : Qt::LocalTime);
    if (picked == value)
        return std::nullopt;
    return picked;
}

void CustomDatePicker::openCalendar()
{
    QDialog dialog(this);
    fitToScreen(&dialog);
    dialog_ = &dialog;
    dialog.setObjectName(QStringLiteral("calendarDialog"));
    // Named after the field it fills, not the program.
    dialog.setWindowTitle(label_);
    auto* v = new QVBoxLayout(&dialog);
    auto* cal = new QCalendarWidget(&dialog);
    calendar_ = cal;
    cal->setObjectName(QStringLiteral("calendar"));
    cal->setMinimumDate(firstDate_ ? firstDate_->date() : defaultFirstDate());
    cal->setMaximumDate(lastDate());
    cal->setSelectedDate(value_.date());
    cal->setGridVisible(false);
    v->addWidget(cal);
    reserveAllCalendarRows(cal);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // Plain texts in the interface's language, as on the other dialogs: Qt's
    // own are English and carry the platform's stock icons.
    for (QAbstractButton* b : buttons->buttons())
        b->setIcon(QIcon());
    buttons->button(QDialogButtonBox::Ok)->setText(l10n::tr(this, QStringLiteral("OK")));
    buttons->button(QDialogButtonBox::Cancel)->setText(l10n::tr(this, QStringLiteral("Cancel")));
    v->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(cal, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    const bool ok = dialog.exec() == QDialog::Accepted;
    const QDate day = cal->selectedDate();
    dialog_ = nullptr;
    calendar_ = nullptr;
    if (!ok)
        return;
    if (const auto picked = pickResult(value_, day)) {
        setValue(*picked);
        Q_EMIT changed(*picked);
    }
}

#include "moc_custom_date_picker.cpp"
