/*
 * Decides whether a sale return may go ahead, asking for a password when the lock requires one.
 * confirmSellReturnPassword() fetches the lock and either answers at once, shows a notice, or runs
 * the dialog. In the dialog, submit() passes the throttle, lets check() judge the password, and
 * accepts or stays open for another try. Both work across awaits during which widgets can be
 * destroyed, so they watch them through QPointer.
 */
#include "features/sell_return/views/sell_return_password_dialog.h"

#include "core/connectivity/connectivity_service.h"
#include "core/providers/provider_container.h"
#include "core/theme/glyphs.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/progress_ring.h"
#include "features/sell_return/providers/sell_return_lock.h"
#include "features/sell_return/providers/sell_return_providers.h"
#include "features/sell_return/repositories/sell_return_repository.h"
#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

SellReturnPasswordDialog::SellReturnPasswordDialog(ProviderContainer& container, QJsonObject lock, QWidget* parent)
    : QDialog(parent), container_(container), lock_(std::move(lock))
{
    // The parent's translations are used when there is one; without a parent the dialog looks them
    // up for itself.
    const S& s = S::of(parent ? parent : this);
    setObjectName(QStringLiteral("sellReturnPasswordDialog"));
    setWindowTitle(s.sellReturnLock_title());
    setModal(true);
    setMinimumWidth(380);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    auto* titleRow = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(glyphs::iconByName(QStringLiteral("lock"), palette().color(QPalette::WindowText), 22).pixmap(22, 22));
    auto* title = new QLabel(s.sellReturnLock_title());
    title->setObjectName(QStringLiteral("dialogTitle"));
    QFont f = title->font();
    f = scaledFont(f, 1.3);
    f.setBold(true);
    title->setFont(f);
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);

    auto* prompt = new QLabel(s.sellReturnLock_prompt());
    prompt->setWordWrap(true);
    layout->addWidget(prompt);

    auto* label = new QLabel(s.sellReturnLock_password());
    layout->addWidget(label);
    auto* boxRow = new QHBoxLayout;
    password_ = new QLineEdit;
    password_->setObjectName(QStringLiteral("sellReturnPassword"));
    password_->setEchoMode(QLineEdit::Password);
    label->setBuddy(password_);
    reveal_ = new QToolButton;
    reveal_->setObjectName(QStringLiteral("revealPassword"));
    reveal_->setIcon(glyphs::iconByName(QStringLiteral("visibility"), palette().color(QPalette::WindowText), 18));
    // The text shows only while the button is held.
    connect(reveal_, &QToolButton::pressed, this, [this] { password_->setEchoMode(QLineEdit::Normal); });
    connect(reveal_, &QToolButton::released, this, [this] { password_->setEchoMode(QLineEdit::Password); });
    boxRow->addWidget(password_, 1);
    boxRow->addWidget(reveal_);
    layout->addLayout(boxRow);

    error_ = new QLabel;
    error_->setObjectName(QStringLiteral("sellReturnPasswordError"));
    error_->setProperty("role", QStringLiteral("error"));
    error_->setWordWrap(true);
    error_->hide();
    layout->addWidget(error_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(s.sellReturnLock_cancel());
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the password
    // box would then also click one of them. Enter is connected to submit() below, so both buttons
    // opt out.
    cancel_->setAutoDefault(false);
    continue_ = new QPushButton(s.sellReturnLock_continue());
    continue_->setObjectName(QStringLiteral("continueButton"));
    continue_->setProperty("accent", true);
    continue_->setAutoDefault(false);
    // The ring is a child of the button and in no layout, so setBusy() has to place it by hand.
    ring_ = new ProgressRing(continue_, 16);
    ring_->hide();
    buttons->addWidget(cancel_);
    buttons->addWidget(continue_);
    layout->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(continue_, &QPushButton::clicked, this, [this] { calls_.start(submit()); });
    connect(password_, &QLineEdit::returnPressed, this, [this] { calls_.start(submit()); });
    fitToScreen(this);
}

// Blanks the Continue label and centres the ring in its place: with a button 100 wide and a ring
// 16 wide, x is 42. The password box stays enabled, so Enter still reaches submit() and the busy_
// test there is what stops a second check.
void SellReturnPasswordDialog::setBusy(bool busy)
{
    busy_ = busy;
    cancel_->setEnabled(!busy);
    continue_->setEnabled(!busy);
    continue_->setText(busy ? QString() : S::of(this).sellReturnLock_continue());
    ring_->setVisible(busy);
    if (busy)
        ring_->move((continue_->width() - ring_->width()) / 2, (continue_->height() - ring_->height()) / 2);
}

void SellReturnPasswordDialog::setError(const QString& text)
{
    error_->setText(text);
    error_->setVisible(!text.isEmpty());
}

QCoro::Task<void> SellReturnPasswordDialog::submit()
{
    if (busy_)
        co_return;
    const S& s = S::of(this);
    const QString password = password_->text(); // sent as typed; only the emptiness test trims
    if (password.trimmed().isEmpty()) {
        setError(s.sellReturnLock_required());
        co_return;
    }
    SellReturnLockThrottle& throttle = container_.read(sellReturnLockThrottleProvider);
    // Time left on the throttle ends the attempt before any check, and it is not counted as
    // another failure. Rounding up keeps the message from saying 0 seconds: 1200 ms shows 2, and 1
    // ms shows 1.
    if (const qint64 wait = throttle.remainingMs(); wait > 0) {
        setError(s.sellReturnLock_wait(QString::number(std::ceil(wait / 1000.0))));
        co_return;
    }
    setBusy(true);
    setError(QString());
    // The dialog can be destroyed while check() is awaited. After that no member may be touched,
    // so the guard is tested before anything else.
    QPointer<SellReturnPasswordDialog> self(this);
    const bool ok = co_await check(password);
    if (!self)
        co_return;
    if (ok) {
        throttle.recordSuccess();
        Q_EMIT checked(true);
        accept();
        co_return;
    }
    // Reached when check() answers false. Busy is lifted before the focus call, and the box is
    // emptied so the next try starts afresh.
    throttle.recordFailure();
    setBusy(false);
    setError(s.sellReturnLock_wrong());
    password_->clear();
    password_->setFocus();
    Q_EMIT checked(false);
}

// Asks the server when connected and falls back to the stored lock when there is no connection or
// the server gives no answer. The password is taken by value, so it lives in the coroutine across
// the await.
QCoro::Task<bool> SellReturnPasswordDialog::check(QString password)
{
    // The container reference and a copy of the lock are taken before the await, so the offline
    // comparison does not read members of a dialog that may be gone by then.
    ProviderContainer& container = container_;
    const QJsonObject lock = lock_;
    if (container.read(isConnectedProvider).value()) {
        const std::optional<bool> online =
            co_await container.read(sellReturnRepositoryProvider).checkSellReturnPasswordOnServer(password);
        // Tests whether an answer came, not what it was: a false from the server is final and is
        // not tried again offline.
        if (online)
            co_return *online;
    }
    co_return sell_return_lock::matchesOffline(password, lock);
}

QCoro::Task<bool> sellReturnDialogAnswer(QDialog* dialog)
{
    const DialogRun<QDialog> run = co_await runDialog(dialog);
    co_return run.accepted();
}

namespace {

// A notice with a single button: the cancel label is empty and its button hidden, and the dialog's
// answer is dropped because the caller refuses either way.
QCoro::Task<void> showUnavailable(QWidget* context)
{
    const S& s = S::of(context);
    auto* text = new QLabel(s.sellReturnLock_unavailable());
    text->setObjectName(QStringLiteral("dialogMessage"));
    text->setWordWrap(true);
    auto* dialog = new ConfirmDialog(s.sellReturnLock_title(), text, s.sellReturnLock_ok(), QString(), context->window());
    dialog->setObjectName(QStringLiteral("sellReturnLockUnavailable"));
    dialog->cancelButton()->hide();
    co_await sellReturnDialogAnswer(dialog);
}

} // namespace

// True means the return may proceed: there is no lock, the lock does not require a password, or
// the dialog was accepted. False covers a lock that could not be obtained, a cancelled dialog and
// a view that is gone or hidden when a password is needed.
QCoro::Task<bool> confirmSellReturnPassword(QWidget* context, ProviderContainer& container)
{
    QPointer<QWidget> view(context);
    const SellReturnLockAnswer answer = co_await container.read(sellReturnRepositoryProvider).getSellReturnLock();
    if (answer.noLock)
        co_return true;
    const std::optional<QJsonObject> lock = answer.lock;
    if (!lock) {
        // The view may have been closed during the fetch. The notice is then skipped, but the
        // answer is still false.
        if (view && view->isVisible())
            co_await showUnavailable(view);
        co_return false;
    }
    if (!sell_return_lock::isRequired(*lock))
        co_return true;
    // Tested after isRequired(), so a vanished view matters just when there is a password to ask
    // for.
    if (!view || !view->isVisible())
        co_return false;
    auto* dialog = new SellReturnPasswordDialog(container, *lock, view->window());
    co_return co_await sellReturnDialogAnswer(dialog);
}

#include "moc_sell_return_password_dialog.cpp"
