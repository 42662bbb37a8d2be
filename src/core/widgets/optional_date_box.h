#pragma once

#include <QDate>
#include <QWidget>

#include <optional>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

// A date that may be left empty: a box the date is typed into in `format`
// ("dd/MM/yyyy") and a button that opens a calendar. A date typed in full is
// taken as it is typed and kept when the focus leaves (written back in the
// box's own form); a text that is no date stays as typed and sets no date.
// The calendar opens on the date's month, or on the current month when
// none is set.
class OptionalDateBox : public QWidget
{
    Q_OBJECT
public:
    explicit OptionalDateBox(QString format, std::optional<QDate> date = std::nullopt, QWidget* parent = nullptr);

    std::optional<QDate> date() const { return date_; }
    void setDate(std::optional<QDate> date);
    // Whether the box holds text that is no date.
    bool unreadable() const;

    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* calendarButton() const { return button_; }
    // The calendar while it is open, else null.
    QCalendarWidget* calendar() const;
    void openCalendar();

Q_SIGNALS:
    void dateChanged(std::optional<QDate> date);

private:
    void read(const QString& text);
    void change(std::optional<QDate> date);

    QString format_;
    std::optional<QDate> date_;
    QLineEdit* edit_ = nullptr;
    QToolButton* button_ = nullptr;
    QWidget* popup_ = nullptr;
};
