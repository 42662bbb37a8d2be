#include "core/widgets/dialog_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

// Watches one dialog and keeps it inside its screen.
class ScreenFitter : public QObject
{
public:
    static constexpr const char* kName = "screenFitter";

    explicit ScreenFitter(QWidget* dialog) : QObject(dialog), dialog_(dialog)
    {
        setObjectName(QLatin1String(kName));
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != dialog_ || fitting_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // Before the dialog places itself over its parent: a size within
            // the screen lets that placement keep it on the screen.
            clampSize();
            schedule(false);
            break;
        case QEvent::Resize:
        case QEvent::Move:
            if (dialog_->isVisible())
                schedule(false);
            break;
        case QEvent::LayoutRequest:
            if (dialog_->isVisible())
                schedule(true);
            break;
        default:
            break;
        }
        return false;
    }

private:
    QMargins frame() const
    {
        const QWindow* w = dialog_->windowHandle();
        return w && dialog_->isVisible() ? w->frameMargins() : QMargins();
    }

    QSize room() const
    {
        const QRect area = availableAreaFor(dialog_);
        const QMargins m = frame();
        return QSize(std::max(1, area.width() - m.left() - m.right()), std::max(1, area.height() - m.top() - m.bottom()));
    }

    void clampSize()
    {
        const QSize bounded = dialog_->size().boundedTo(room()).expandedTo(dialog_->minimumSize());
        if (bounded != dialog_->size()) {
            fitting_ = true;
            dialog_->resize(bounded);
            fitting_ = false;
        }
    }

    // Later, once the event that asked for it (and the layout's own work) is done.
    void schedule(bool grow)
    {
        grow_ = grow_ || grow;
        if (pending_)
            return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            const bool grow = std::exchange(grow_, false);
            if (dialog_ && dialog_->isVisible())
                fit(grow);
        });
    }

    void fit(bool grow)
    {
        const QRect area = availableAreaFor(dialog_);
        const QMargins m = frame();
        const QSize before = dialog_->size();
        QSize size = before;
        // Content that arrived after the dialog opened may want more room.
        if (grow)
            size = size.expandedTo(dialog_->sizeHint());
        // Bounded by the dialog's own maximum too: it gets no more than that,
        // and placing it by a larger size would push it to the screen's edge.
        size = size.boundedTo(room()).boundedTo(dialog_->maximumSize()).expandedTo(dialog_->minimumSize());
        const QSize outer(size.width() + m.left() + m.right(), size.height() + m.top() + m.bottom());
        QPoint at = dialog_->pos(); // the frame's top-left corner
        at -= QPoint((size.width() - before.width()) / 2, (size.height() - before.height()) / 2);
        at.setX(std::max(area.left(), std::min(at.x(), area.left() + area.width() - outer.width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.top() + area.height() - outer.height())));
        fitting_ = true;
        if (size != before)
            dialog_->resize(size);
        if (at != dialog_->pos())
            dialog_->move(at);
        fitting_ = false;
    }

    QPointer<QWidget> dialog_;
    bool fitting_ = false;
    bool pending_ = false;
    bool grow_ = false;
};

} // namespace

void fitToScreen(QWidget* dialog)
{
    // Found by name: the fitter has no meta-object of its own, so looking for
    // it by type would find any child of the dialog.
    if (dialog && !dialog->findChild<QObject*>(QLatin1String(ScreenFitter::kName), Qt::FindDirectChildrenOnly))
        new ScreenFitter(dialog);
}

QRect availableAreaFor(const QWidget* window)
{
    const QWidget* anchor = window;
    // Not yet on a screen of its own: the screen of the window it opens over.
    if (!window->windowHandle() && window->parentWidget())
        anchor = window->parentWidget()->window();
    QScreen* screen = anchor->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
}

DialogScrollBody::DialogScrollBody(QWidget* content, QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("dialogScrollBody"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(content);
    content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize DialogScrollBody::sizeHint() const
{
    const int f = 2 * frameWidth();
    if (!widget())
        return QSize(f, f);
    const QSize content = widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
    return QSize(std::max(content.width() + f, minimumSizeHint().width()), content.height() + f);
}

QSize DialogScrollBody::minimumSizeHint() const
{
    const int f = 2 * frameWidth();
    if (!widget())
        return QSize(f, f);
    // The content's own width and room for the scroll bar beside it, so
    // scrolling never squeezes the content; a few lines of height.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    const QSize content = widget()->minimumSizeHint();
    const int lines = fontMetrics().lineSpacing() * 5;
    return QSize(content.width() + bar + f, std::min(std::max(content.height(), 0), lines) + f);
}

bool DialogScrollBody::eventFilter(QObject* watched, QEvent* event)
{
    // The content's layout changed: the dialog may want to grow (or shrink) with it.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

#include "moc_dialog_fit.cpp"
