/*
 * Shows short-lived message bars over a window. showInfoBar builds an InfoBar without a parent;
 * showOver then gives it to the window, shows it and hands it to the InfoBarStack of that window
 * and anchor. The stack is a child of the window, made on first use and found again by its object
 * name. It lays its bars out again when one is added, when one is destroyed and when the window
 * resizes. A bar ends through deleteLater, from its close button or its timer, and its destroyed
 * signal then closes the gap it leaves.
 */
#include "core/widgets/info_bar.h"

#include "generated/l10n/s.h"

#include "core/widgets/widget_icons.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace {
struct SeverityLook {
    char16_t glyph;
    QColor icon;
    QColor lightBackground;
    QColor darkBackground;
};

// The info look sits after the switch, so a value outside the enumerators still gets a glyph and
// colours. With no default label, a compiler that checks enum switches can point out an enumerator
// left without a case.
SeverityLook lookOf(InfoBarSeverity s)
{
    switch (s) {
    case InfoBarSeverity::warning: return {glyphs::kWarning, QColor(0x9d, 0x5d, 0x00), QColor(0xff, 0xf4, 0xce), QColor(0x43, 0x35, 0x19)};
    case InfoBarSeverity::error: return {glyphs::kError, QColor(0xc4, 0x2b, 0x1c), QColor(0xfd, 0xe7, 0xe9), QColor(0x44, 0x27, 0x26)};
    case InfoBarSeverity::success: return {glyphs::kSuccess, QColor(0x0f, 0x7b, 0x0f), QColor(0xdf, 0xf6, 0xdd), QColor(0x39, 0x3d, 0x1b)};
    case InfoBarSeverity::info: break;
    }
    return {glyphs::kInfo, QColor(0x00, 0x5f, 0xb8), QColor(0xf4, 0xf4, 0xf4), QColor(0x2b, 0x2b, 0x2b)};
}

// Keeps the bars of one window corner stacked and in place as the window resizes.
class InfoBarStack : public QObject
{
public:
    InfoBarStack(QWidget* window, InfoBar::Anchor anchor) : QObject(window), window_(window), anchor_(anchor)
    {
        setObjectName(anchor == InfoBar::Anchor::TopRight ? QStringLiteral("infoBarStack_topRight")
                                                          : QStringLiteral("infoBarStack_bottom"));
        window->installEventFilter(this);
    }

    // The cast rests on the object name alone, so no other child of the window may use these two
    // names. They must also match the ones the constructor sets, or the search would fail and
    // another stack would start over the same corner.
    static InfoBarStack* of(QWidget* window, InfoBar::Anchor anchor)
    {
        const QString name = anchor == InfoBar::Anchor::TopRight ? QStringLiteral("infoBarStack_topRight")
                                                                 : QStringLiteral("infoBarStack_bottom");
        for (QObject* child : window->children())
            if (child->objectName() == name)
                return static_cast<InfoBarStack*>(child);
        return new InfoBarStack(window, anchor);
    }

    void add(InfoBar* bar)
    {
        bars_.append(bar);
        // Heard while the bar is inside QWidget's destructor, where it is an
        // InfoBar no more: it is told apart by its address only.
        connect(bar, &QObject::destroyed, this, [this](QObject* gone) {
            bars_.removeIf([gone](const QPointer<QWidget>& b) { return !b || b.data() == gone; });
            place();
        });
        place();
    }

    // Bars keep the order they were added in, the oldest nearest the edge. For two bars 60 high in
    // a window 600 high the offsets are 16 and 16 + 60 + 8 = 84: at the bottom they start at y 524
    // and 456, at the top at 16 and 84.
    void place()
    {
        bars_.removeAll(nullptr);
        const int margin = 16;
        const int available = qMax(120, window_->width() - 2 * margin);
        int offset = margin;
        for (const QPointer<QWidget>& bar : bars_) {
            if (!bar)
                continue;
            // A window 400 wide leaves 400 - 32 = 368 for the bar; one 1000 wide gives it the full
            // 420 or 640. Below a window width of 152 the floor of 120 wins over the margins.
            const int width = qMin(available, anchor_ == InfoBar::Anchor::TopRight ? 420 : 640);
            bar->setFixedWidth(width);
            // The message wraps, so the height follows from the width just set. A bar whose layout
            // has no such relation answers -1 and falls back to its size hint.
            const int height = bar->heightForWidth(width) > 0 ? bar->heightForWidth(width) : bar->sizeHint().height();
            int x = (window_->width() - width) / 2;
            int y = window_->height() - offset - height;
            if (anchor_ == InfoBar::Anchor::TopRight) {
                const bool rtl = window_->layoutDirection() == Qt::RightToLeft;
                // Mirrored in right-to-left layouts: the "right" anchor then means the left edge.
                x = rtl ? margin : window_->width() - margin - width;
                y = offset;
            }
            bar->setGeometry(x, y, width, height);
            bar->raise();
            offset += height + 8;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Resize)
            place();
        // False lets the window go on to handle the resize itself.
        return false;
    }

private:
    QWidget* window_;
    InfoBar::Anchor anchor_;
    QList<QPointer<QWidget>> bars_;
};
} // namespace

QString severityName(InfoBarSeverity severity)
{
    switch (severity) {
    case InfoBarSeverity::warning: return QStringLiteral("warning");
    case InfoBarSeverity::error: return QStringLiteral("error");
    case InfoBarSeverity::success: return QStringLiteral("success");
    case InfoBarSeverity::info: break;
    }
    return QStringLiteral("info");
}

InfoBar::InfoBar(const QString& title, const QString& message, InfoBarSeverity severity, bool longLayout, QWidget* parent)
    : QFrame(parent), severity_(severity), long_(longLayout)
{
    setObjectName(QStringLiteral("InfoBar"));
    setProperty("severity", severityName(severity));
    setProperty("longLayout", longLayout);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    const SeverityLook look = lookOf(severity);
    QPalette p = palette();
    // Read before Window is overwritten below; afterwards it would measure the bar's own tint.
    // Lightness runs from 0 to 255, so 128 splits dark themes from light ones.
    const bool dark = p.color(QPalette::Window).lightness() < 128;
    p.setColor(QPalette::Window, dark ? look.darkBackground : look.lightBackground);
    setPalette(p);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 10, 8, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("infoBarIcon"));
    icon->setPixmap(WidgetIcons::glyph(look.glyph, look.icon).pixmap(20, 20));
    icon->setFixedSize(20, 20);
    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("infoBarTitle"));
    QFont tf = title_->font();
    tf.setWeight(QFont::DemiBold);
    title_->setFont(tf);
    message_ = new QLabel(message, this);
    message_->setObjectName(QStringLiteral("infoBarMessage"));
    // The server's messages are shown as they came, never read as markup.
    title_->setTextFormat(Qt::PlainText);
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("infoBarClose"));
    close_->setAutoRaise(true);
    close_->setIcon(WidgetIcons::glyph(glyphs::kClose, QPalette::WindowText));
    close_->setToolTip(S::of(this).common_close());
    close_->setAccessibleName(S::of(this).common_close());

    grid->addWidget(icon, 0, 0, Qt::AlignTop);
    if (longLayout) {
        grid->addWidget(title_, 0, 1);
        grid->addWidget(message_, 1, 1);
    } else {
        auto* row = new QHBoxLayout();
        row->setSpacing(10);
        row->addWidget(title_, 0, Qt::AlignTop);
        row->addWidget(message_, 1);
        grid->addLayout(row, 0, 1);
    }
    grid->addWidget(close_, 0, 2, Qt::AlignTop);
    grid->setColumnStretch(1, 1);

    connect(close_, &QToolButton::clicked, this, &QObject::deleteLater);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &QObject::deleteLater);
    // The countdown starts at construction, not when the bar is shown.
    timer_->start(kDurationMs);
}

// Starting a running timer restarts it, so the full `ms` counts from this call and the time
// already spent is dropped.
void InfoBar::setDurationMs(int ms) { timer_->start(ms); }

QString InfoBar::title() const { return title_->text(); }
QString InfoBar::message() const { return message_->text(); }

// setParent hides a widget, so show has to come after it. The bar also needs its new parent before
// add, because the stack places it in the window's coordinates.
void InfoBar::showOver(QWidget* window, Anchor anchor)
{
    setParent(window);
    setProperty("anchor", anchor == Anchor::TopRight ? QStringLiteral("topRight") : QStringLiteral("bottom"));
    show();
    InfoBarStack::of(window, anchor)->add(this);
}

// The window owns the bar and the bar deletes itself, so a caller that keeps the pointer should
// hold it in a QPointer. A message of 100 characters still sits beside the title; one of 101 goes
// under it.
InfoBar* showInfoBar(QWidget* context, const QString& title, const QString& message, InfoBarSeverity severity)
{
    if (!context || !context->isVisible())
        return nullptr;
    auto* bar = new InfoBar(title, message, severity, message.size() > 100);
    bar->showOver(context->window(), InfoBar::Anchor::BottomCenter);
    return bar;
}

#include "moc_info_bar.cpp"
