#include "core/widgets/dialog_run.h"
#include "core/utils/signal_wait.h"


namespace {
// Settles once: with the dialog's result, or Rejected when the dialog went
// away unanswered. It is not the dialog: a resumption queued on a dialog that
// is being freed would be dropped with it, and its caller never resumed.
class DialogWatch : public QObject
{
    Q_OBJECT
public:
    explicit DialogWatch(QDialog* dialog)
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
    if (!dialog)
        co_return QDialog::Rejected;
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    DialogWatch watch(dialog);
    dialog->open();
    if (!watch.settled)
        co_await signal_wait::next(&watch, &DialogWatch::done);
    co_return watch.value;
}

#include "dialog_run.moc"
