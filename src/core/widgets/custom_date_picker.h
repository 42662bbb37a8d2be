#pragma once

#include <QDateTime>
#include <QWidget>

#include <optional>

class QPushButton;
class QDialog;
class QCalendarWidget;

// Holds a calendar to the size its six weeks of cells really take, so that a
// tall font (Cairo) or the style sheet's frame never cuts its last week.
void reserveAllCalendarRows(QCalendarWidget* calendar);

// A labelled button showing a date in `pattern` ("yyyy-MM-dd" or
// "yyyy-MM-dd HH:mm") that opens a calendar. A picked day different from the
// value is reported at midnight; cancelling or picking the same moment reports nothing.
class CustomDatePicker : public QWidget
{
    Q_OBJECT
public:
    static QDate defaultFirstDate() { return QDate(2000, 1, 1); }
    static QDate lastDate() { return QDate(2101, 1, 1); }

    CustomDatePicker(const QString& label, const QDateTime& value, const QString& pattern,
                     const std::optional<QDateTime>& firstDate = std::nullopt, QWidget* parent = nullptr);

    QDateTime value() const { return value_; }
    void setValue(const QDateTime& value);
    // The caption above the button (a change of language).
    void setLabel(const QString& label);
    // The first day the calendar offers from its next opening.
    void setFirstDate(const std::optional<QDateTime>& firstDate) { firstDate_ = firstDate; }
    QString shownText() const;
    QPushButton* button() const { return button_; }
    // The calendar dialog while it is open.
    QDialog* calendarDialog() const { return dialog_; }
    QCalendarWidget* calendar() const { return calendar_; }

    // What picking `day` reports for `value`: nothing when it is the same moment.
    static std::optional<QDateTime> pickResult(const QDateTime& value, const QDate& day);

Q_SIGNALS:
    void changed(const QDateTime& value);

private:
    void openCalendar();

    QDateTime value_;
    QString label_;
    QString pattern_;
    std::optional<QDateTime> firstDate_;
    QPushButton* button_ = nullptr;
    QDialog* dialog_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
};
