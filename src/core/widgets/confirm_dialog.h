#pragma once

#include <QDialog>
#include <QPixmap>

#include <QCoroTask>

class QLabel;
class QPushButton;
class QFrame;

// A confirmation in the Windows content-dialog manner: a card at most 368
// pixels wide over a dimmed window; a click beside the card, Escape or the
// cancel button answer no, Enter or the confirm button answer yes. The result
// is QDialog::Accepted only for confirm.
class ConfirmDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 368;

    ConfirmDialog(const QString& title, QWidget* content, const QString& confirmLabel, const QString& cancelLabel,
                  QWidget* parent = nullptr);

    // A red confirm button for destructive actions (showConfirmDialog's default).
    void setDestructive(bool destructive);
    bool isDestructive() const { return destructive_; }

    QFrame* card() const { return card_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void coverParent();

    QFrame* card_ = nullptr;
    // The window under the dialog as it was when the dialog came up.
    QPixmap backdrop_;
    QPushButton* confirm_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool destructive_ = false;
};

// Asks for confirmation over `context`'s window. Completes with true only when
// the user confirmed; false when cancelled, dismissed, or when `context` is
// gone or not on screen (then nothing is shown). An empty `cancelLabel` is the
// catalogue's common_cancel.
QCoro::Task<bool> showConfirmDialog(QWidget* context, const QString& title, const QString& message,
                                    const QString& confirmLabel, bool destructive = true,
                                    const QString& cancelLabel = QString());
