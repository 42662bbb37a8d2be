/*
 * Shows a short notice as a small frameless window of its own, pinned to the top right corner of
 * the window it belongs to. The constructor and showNotice both set the texts, restart the single
 * timer and end in fit(), which sizes the bar before place() moves it. An event filter on the
 * window keeps the bar in its corner. The timer, the close button and the hiding of the window all
 * end in close(), which deletes the bar, and the destructor then emits closed().
 */
#include "features/pos/views/widgets/pos_info_bar.h"

#include "core/theme/glyphs.h"
#include "features/pos/views/widgets/pos_view_helpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QColor colorOf(PosSeverity s)
{
    switch (s) {
    case PosSeverity::success: return QColor(0x10, 0x7C, 0x10);
    case PosSeverity::warning: return QColor(0xC2, 0x7C, 0x0E);
    case PosSeverity::error: return QColor(0xC4, 0x2B, 0x1C);
    case PosSeverity::info: break;
    }
    // Info leaves the switch by break, so it shares this colour with a value outside the enum;
    // glyphOf works the same way.
    return QColor(0x00, 0x5F, 0xB8);
}
char16_t glyphOf(PosSeverity s)
{
    switch (s) {
    case PosSeverity::success: return u'\uE73E';
    case PosSeverity::warning: return u'\uE7BA';
    case PosSeverity::error: return u'\uEA39';
    case PosSeverity::info: break;
    }
    return u'\uE946';
}
} // namespace

PosInfoBar::PosInfoBar(QWidget* window, const QString& title, const QString& message, PosSeverity severity,
                       int durationMs)
    : QFrame(window, Qt::ToolTip | Qt::FramelessWindowHint), window_(window), severity_(severity)
{
    setObjectName(QStringLiteral("posInfoBar"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing deletes the object, so whoever keeps a pointer to the bar must drop it on closed().
    setAttribute(Qt::WA_DeleteOnClose);
    // Exactly 60 characters stay on one line; 61 wrap.
    long_ = message.size() > kLongAfter;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 8, 10);
    icon_ = new QLabel(this);
    row->addWidget(icon_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    title_ = new QLabel(title, this);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    message_ = new QLabel(message, this);
    message_->setObjectName(QStringLiteral("posInfoBarMessage"));
    message_->setWordWrap(long_);
    texts->addWidget(title_);
    texts->addWidget(message_);
    row->addLayout(texts, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("posInfoBarClose"));
    close->setAutoRaise(true);
    close->setIcon(posview::icon(u'\uE711', palette().color(QPalette::WindowText), 12));
    connect(close, &QToolButton::clicked, this, &QWidget::close);
    row->addWidget(close, 0, Qt::AlignTop);
    setMaximumWidth(kMaxWidth);

    applySeverity();
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &QWidget::close);
    timer_.start(durationMs);
    if (window)
        window->installEventFilter(this);
    fit();
}

void PosInfoBar::showNotice(const QString& title, const QString& message, PosSeverity severity, int durationMs)
{
    title_->setText(title);
    message_->setText(message);
    long_ = message.size() > kLongAfter;
    message_->setWordWrap(long_);
    if (severity != severity_) {
        severity_ = severity;
        applySeverity();
    }
    // Starting a running timer begins it anew, so what was left of the former notice's time does
    // not shorten this one.
    timer_.start(durationMs);
    fit();
}

void PosInfoBar::applySeverity()
{
    const QColor accent = colorOf(severity_);
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    setStyleSheet(QStringLiteral("#posInfoBar { background: %1; border: 1px solid %2; border-left: 4px solid %2;"
                                 " border-radius: 6px; } QLabel { background: transparent; color: %3; }")
                      .arg(dark ? QStringLiteral("#2b2b2b") : QStringLiteral("#ffffff"), accent.name(),
                           dark ? QStringLiteral("#f0f0f0") : QStringLiteral("#1b1b1b")));
    icon_->setPixmap(posview::icon(glyphOf(severity_), accent, 18).pixmap(18, 18));
}

void PosInfoBar::fit()
{
    // Size first, position second: place() works out the left edge from width(), so a bar moved
    // before its new text was measured would miss the corner.
    adjustSize();
    if (width() > kMaxWidth)
        resize(kMaxWidth, heightForWidth(kMaxWidth) > 0 ? heightForWidth(kMaxWidth) : height());
    place();
}

// Told from here: by the time QObject::destroyed is emitted the bar is a
// PosInfoBar no more.
PosInfoBar::~PosInfoBar() { Q_EMIT closed(); }

QString PosInfoBar::title() const { return title_->text(); }
QString PosInfoBar::message() const { return message_->text(); }

void PosInfoBar::place()
{
    if (!window_)
        return;
    // The bar is a top-level window, so it moves in global coordinates. With the window's right
    // edge at x 1900 and a bar 400 wide, its left edge lands at 1900 - 400 - 20 = 1480.
    const QPoint topRight = window_->mapToGlobal(QPoint(window_->width(), 0));
    move(topRight.x() - width() - kMargin, topRight.y() + kMargin);
}

bool PosInfoBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        place();
    // Being a separate window, the bar needs its own close here. The deletion is deferred to the
    // event loop, so the call below still runs on a live object.
    if (watched == window_ && event->type() == QEvent::Hide)
        close();
    return QFrame::eventFilter(watched, event);
}

#include "moc_pos_info_bar.cpp"
