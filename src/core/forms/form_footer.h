#pragma once

// The footer of a form dialog: Cancel and the primary button, right-aligned
// in a row at the end of the dialog's column. Cancel rejects the dialog; the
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

#include <QObject>
#include <QString>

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
    };

    FormFooter(QDialog* dialog, QBoxLayout* column, Look look);
    FormFooter(QDialog* dialog, QBoxLayout* column) : FormFooter(dialog, column, Look{}) {}

    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* submitButton() const { return submit_; }
    ProgressRing* ring() const { return ring_; }

    // The buttons' labels; the primary one's is kept for when busy ends.
    void setTexts(const QString& cancel, const QString& submit);
    void setBusy(bool busy);
    bool busy() const { return busy_; }
    // The focus goes to `widget` on the first show instead of the first field.
    void setFirstFocus(QWidget* widget) { firstFocus_ = widget; }

Q_SIGNALS:
    void submitPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeFocus();

    QDialog* dialog_;
    QPushButton* cancel_ = nullptr;
    QPushButton* submit_ = nullptr;
    ProgressRing* ring_ = nullptr;
    QWidget* firstFocus_ = nullptr;
    QString submitText_;
    bool selectFirst_ = false;
    bool busy_ = false;
    bool focusPlaced_ = false;
};
