#pragma once

// The footer of a form dialog: Cancel and the primary button, right-aligned
// in a row at the end of the dialog's column. Cancel rejects the dialog (a
// form that is a widget inside a dialog or a page says cancelPressed()); the
// primary button takes the focus away (which closes the on-screen keyboard)
// and then says submitPressed(). While busy both are off and a progress ring
// stands in place of the primary button's label. Enter presses the primary
// button (it is the default one), Escape presses Cancel: neither does
// anything while busy. When the dialog first shows, its fields lead the tab
// order (Cancel and the primary button end it, whatever was built first) and
// the first field that takes typing has the focus.
//
//   footer_ = new FormFooter(this, column);
//   connect(footer_, &FormFooter::submitPressed, this, [this] { save(); });
//   footer_->setTexts(s.common_cancel(), s.common_save());
//   footer_->setBusy(true); ... footer_->setBusy(false);
//
// A dialog with a button of its own in the footer (Print) hands it to
// addButton(): it stands at the row's start and keeps its own state.

#include <QObject>
#include <QString>

#include <vector>

class ProgressRing;
class QBoxLayout;
class QDialog;
class QPushButton;

class FormFooter : public QObject
{
    Q_OBJECT
public:
    struct Look {
        int ring = 20;           // the progress ring's size
        int submitMinWidth = 110;
        // The first field's text is selected as it takes the focus (typing replaces it).
        bool selectFirst = false;
        int gap = -1; // between the two buttons; the style's own when negative
    };

    // `form`: the dialog, or the widget that holds the form's fields.
    FormFooter(QWidget* form, QBoxLayout* column, Look look);
    FormFooter(QWidget* form, QBoxLayout* column) : FormFooter(form, column, Look{}) {}

    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* submitButton() const { return submit_; }
    ProgressRing* ring() const { return ring_; }

    // The buttons' labels; the primary one's is kept for when busy ends.
    void setTexts(const QString& cancel, const QString& submit);
    // While busy both buttons are off and the primary one shows the ring,
    // or `busyText` in its place when one is given ("Saving...").
    void setBusy(bool busy, const QString& busyText = QString());
    bool busy() const { return busy_; }
    // The focus goes to `widget` on the first show instead of the first field.
    void setFirstFocus(QWidget* widget) { firstFocus_ = widget; }
    // Puts `button` at the row's start, before the stretch; it never takes the first focus.
    void addButton(QPushButton* button);

Q_SIGNALS:
    void submitPressed();
    // Cancel was pressed (a dialog is also rejected).
    void cancelPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeFocus();

    QWidget* dialog_;
    QBoxLayout* row_ = nullptr;
    std::vector<QPushButton*> extras_;
    QPushButton* cancel_ = nullptr;
    QPushButton* submit_ = nullptr;
    ProgressRing* ring_ = nullptr;
    QWidget* firstFocus_ = nullptr;
    QString submitText_;
    bool selectFirst_ = false;
    bool busy_ = false;
    bool focusPlaced_ = false;
};
