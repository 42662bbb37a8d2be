#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

#include <utility>

// Opens `dialog` window-modal and completes with its result once it has
// finished, or with QDialog::Rejected when it is destroyed unanswered (its
// parent went first). A dialog awaited here never frees itself on close
// (Qt::WA_DeleteOnClose is turned off): its answer is still there to be read
// when the caller resumes, and whoever opened it frees it afterwards.
QCoro::Task<int> awaitDialog(QDialog* dialog);

// A finished dialog and its result. It keeps the dialog until it goes itself,
// then frees it (later: the answer may come from inside one of the dialog's
// own handlers).
template <class D>
class DialogRun
{
public:
    DialogRun() = default;
    DialogRun(QPointer<D> dialog, int result) : dialog_(std::move(dialog)), result_(result) {}
    DialogRun(DialogRun&& other) noexcept : dialog_(std::exchange(other.dialog_, nullptr)), result_(other.result_) {}
    DialogRun& operator=(DialogRun&& other) noexcept
    {
        if (this != &other) {
            release();
            dialog_ = std::exchange(other.dialog_, nullptr);
            result_ = other.result_;
        }
        return *this;
    }
    DialogRun(const DialogRun&) = delete;
    DialogRun& operator=(const DialogRun&) = delete;
    ~DialogRun() { release(); }

    int result() const { return result_; }
    bool accepted() const { return result_ == QDialog::Accepted; }
    // The dialog; null once it went with its parent.
    D* dialog() const { return dialog_.data(); }
    // The dialog when it was accepted and is still there to be read, else null.
    D* answered() const { return accepted() ? dialog_.data() : nullptr; }

private:
    void release()
    {
        if (dialog_)
            dialog_->deleteLater();
        dialog_ = nullptr;
    }

    QPointer<D> dialog_;
    int result_ = QDialog::Rejected;
};

// Runs a dialog that belongs to this call: opens it, waits for it and hands it
// back, still alive, with its result; it is freed when the returned value goes.
template <class D>
QCoro::Task<DialogRun<D>> runDialog(D* dialog)
{
    QPointer<D> guard(dialog);
    const int result = co_await awaitDialog(dialog);
    co_return DialogRun<D>(guard, result);
}
