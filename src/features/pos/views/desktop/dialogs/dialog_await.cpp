/*
 * Turns a dialog's finished() or destroyed() signal into one awaited result, whichever comes
 * first.
 */
#include "features/pos/views/desktop/dialogs/dialog_await.h"

#include <QCoroSignal>
#include <QPointer>

namespace {
class DialogOutcome : public QObject
{
    Q_OBJECT
public:
    explicit DialogOutcome(QDialog* dialog)
    {
        connect(dialog, &QDialog::finished, this, [this](int r) { settle(r); });
        connect(dialog, &QObject::destroyed, this, [this] { settle(QDialog::Rejected); });
    }
    bool settled = false;
    int value = QDialog::Rejected;

Q_SIGNALS:
    void done();

private:
    void settle(int v)
    {
        // The first outcome stands: a dialog destroyed after it was answered keeps its answer.
        if (settled)
            return;
        settled = true;
        value = v;
        Q_EMIT done();
    }
};
} // namespace

QCoro::Task<int> awaitDialog(QDialog* dialog)
{
    DialogOutcome outcome(dialog);
    dialog->open();
    // If the dialog settles inside open(), done() has already been emitted and waiting for it
    // would never end.
    if (!outcome.settled)
        co_await qCoro(&outcome, &DialogOutcome::done);
    co_return outcome.value;
}

#include "dialog_await.moc"
