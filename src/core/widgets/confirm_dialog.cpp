/*
 * Builds a modal card with a heading, optional content and two buttons, and offers it as an
 * awaitable yes or no. With a parent, the dialog lies over the parent's window and paints a dimmed
 * picture of it behind the card, taken when shown and again when that window moves or resizes. The
 * buttons and a press beside the card end in accept() or reject(), which showConfirmDialog() turns
 * into a bool.
 */
#include "core/widgets/confirm_dialog.h"

#include "generated/l10n/s.h"

#include "core/widgets/dialog_fit.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/font_scale.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

ConfirmDialog::ConfirmDialog(const QString& title, QWidget* content, const QString& confirmLabel,
                             const QString& cancelLabel, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ConfirmDialog"));
    setModal(true);
    if (parent) {
        // Frameless over the whole window: the dimmed area around the card is
        // ours to click. The window is painted under the dim from a picture of
        // it, not seen through: without a compositing window manager (a
        // till's bare X session) a see-through window shows black.
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        // Qt then skips erasing the background, so paintEvent() has to fill the whole area.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    setWindowTitle(title);

    auto* outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("dialogCard"));
    card_->setFrameShape(QFrame::StyledPanel);
    card_->setAutoFillBackground(true);
    card_->setBackgroundRole(QPalette::Window);
    card_->setMaximumWidth(kMaxWidth);
    // This gives 320 while kMaxWidth is 368; qMin keeps the minimum from passing a lowered
    // maximum.
    card_->setMinimumWidth(qMin(320, kMaxWidth));
    outer->addWidget(card_, 0, Qt::AlignCenter);

    auto* v = new QVBoxLayout(card_);
    v->setContentsMargins(24, 20, 24, 20);
    v->setSpacing(12);
    auto* heading = new QLabel(title, card_);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    // Titles and messages carry names from the server ("Delete %1?"): shown
    // as they are, never read as markup.
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    QFont hf = heading->font();
    hf = scaledFont(hf, 1.3);
    hf.setWeight(QFont::DemiBold);
    heading->setFont(hf);
    v->addWidget(heading);
    if (content) {
        // The card becomes the content's owner, whatever parent it had before.
        content->setParent(card_);
        v->addWidget(content);
    }
    v->addSpacing(8);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    cancel_ = new QPushButton(cancelLabel.isEmpty() ? S::of(this).common_cancel() : cancelLabel, card_);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    // With auto-default on, a focused Cancel would become the default button and take Enter.
    cancel_->setAutoDefault(false);
    confirm_ = new QPushButton(confirmLabel, card_);
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    confirm_->setProperty("accent", true);
    confirm_->setDefault(true);
    buttons->addWidget(cancel_, 1);
    buttons->addWidget(confirm_, 1);
    v->addLayout(buttons);
    setTabOrder(cancel_, confirm_);

    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, &QDialog::accept);
    setDestructive(false);
    // The window's moves and resizes arrive in eventFilter(), which keeps the dialog over it.
    if (parent)
        parent->window()->installEventFilter(this);
    else
        fitToScreen(this); // over a window it covers that window, which is on its screen
}

void ConfirmDialog::setDestructive(bool destructive)
{
    destructive_ = destructive;
    confirm_->setProperty("severity", destructive ? QStringLiteral("danger") : QString());
    // The theme paints a destructive button red only by its "danger" property,
    // and "accent" would paint it blue over that.
    confirm_->setProperty("danger", destructive);
    confirm_->setProperty("accent", !destructive);
    // Style sheet rules that select by property are matched again only when the widget is polished
    // anew.
    confirm_->style()->unpolish(confirm_);
    confirm_->style()->polish(confirm_);
    QPalette p = confirm_->palette();
    // Read from the dialog, not the button, whose own palette may still hold the red of an earlier
    // call.
    const QPalette base = palette();
    p.setColor(QPalette::Button, destructive ? QColor(0xa8, 0x1f, 0x14) : base.color(QPalette::Highlight));
    p.setColor(QPalette::ButtonText, destructive ? QColor(Qt::white) : base.color(QPalette::HighlightedText));
    confirm_->setPalette(p);
}

void ConfirmDialog::coverParent()
{
    if (!parentWidget())
        return;
    QWidget* w = parentWidget()->window();
    // grab() renders the window's own widgets, not the screen, so this dialog, a separate window,
    // is not in the picture.
    backdrop_ = w->grab();
    setGeometry(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
    update();
}

void ConfirmDialog::showEvent(QShowEvent* event)
{
    // Done before the first paint, which needs the picture and the geometry.
    coverParent();
    QDialog::showEvent(event);
    confirm_->setFocus();
}

bool ConfirmDialog::eventFilter(QObject* watched, QEvent* event)
{
    // While hidden the dialog needs no new picture, as showEvent() takes one.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && isVisible())
        coverParent();
    return QDialog::eventFilter(watched, event);
}

void ConfirmDialog::mousePressEvent(QMouseEvent* event)
{
    // A press on the card that no child accepts also arrives here, with its position mapped to the
    // dialog, and must not cancel.
    if (parentWidget() && !card_->geometry().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

void ConfirmDialog::paintEvent(QPaintEvent* event)
{
    if (parentWidget()) {
        QPainter p(this);
        // The base coat covers whatever the picture leaves free, for instance when it is empty.
        p.fillRect(rect(), palette().color(QPalette::Window));
        p.drawPixmap(0, 0, backdrop_);
        // Black at alpha 90 of 255 covers about 35 %, so a white pixel of 255 drops to 165.
        p.fillRect(rect(), QColor(0, 0, 0, 90));
    }
    QDialog::paintEvent(event);
}

// The reference parameters are read only before the first co_await, because a caller's temporaries
// may be gone once the coroutine resumes.
QCoro::Task<bool> showConfirmDialog(QWidget* context, const QString& title, const QString& message,
                                    const QString& confirmLabel, bool destructive, const QString& cancelLabel)
{
    if (!context || !context->isVisible())
        co_return false;
    auto* text = new QLabel(message);
    text->setObjectName(QStringLiteral("dialogMessage"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    auto* dialog = new ConfirmDialog(title, text, confirmLabel, cancelLabel, context->window());
    dialog->setDestructive(destructive);
    const DialogRun<ConfirmDialog> run = co_await runDialog(dialog);
    co_return run.accepted();
}

#include "moc_confirm_dialog.cpp"
