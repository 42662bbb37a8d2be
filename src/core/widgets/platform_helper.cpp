#include "core/widgets/platform_helper.h"

#include <QDebug>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <stdexcept>

namespace {
QPointer<QWidget>& window()
{
    static QPointer<QWidget> w;
    return w;
}

// A window manager that starts with the program (a kiosk's session, a cold
// boot) can miss the first request to maximise: the window then opens at
// its natural size wherever it was put. For a while after start-up the
// main window is checked and asked again until it covers its screen; a
// window the user restores is left as they made it.
class MaximisedStart : public QObject
{
public:
    static constexpr int kCheckMs = 300;
    static constexpr int kChecks = 50;

    explicit MaximisedStart(QWidget* w) : QObject(w), window_(w)
    {
        connect(&timer_, &QTimer::timeout, this, &MaximisedStart::check);
        timer_.start(kCheckMs);
    }

    static void stopFor(QWidget* w)
    {
        if (auto* guard = w ? w->findChild<MaximisedStart*>(QString(), Qt::FindDirectChildrenOnly) : nullptr)
            guard->deleteLater();
    }

private:
    void check()
    {
        if (++checks_ > kChecks || !window_) {
            deleteLater();
            return;
        }
        if (!window_->isVisible() || window_->isMinimized() || window_->isFullScreen())
            return;
        const QRect area = window_->screen() ? window_->screen()->availableGeometry() : QRect();
        if (area.isEmpty() || platform_helper::coversArea(window_->frameGeometry(), area))
            return;
        // Asked again, and meanwhile the window takes the whole area, so
        // that even a window system that never maximises shows it all.
        window_->setWindowState(window_->windowState() & ~Qt::WindowMaximized);
        window_->setGeometry(area);
        window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
    }

    QPointer<QWidget> window_;
    QTimer timer_;
    int checks_ = 0;
};
} // namespace

bool platform_helper::coversArea(const QRect& frame, const QRect& area)
{
    // A few pixels either way: window managers round frames differently.
    constexpr int kSlack = 4;
    return frame.width() >= area.width() - kSlack && frame.height() >= area.height() - kSlack
           && area.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(frame);
}

void platform_helper::setMainWindow(QWidget* w) { window() = w; }
QWidget* platform_helper::mainWindow() { return window().data(); }

void setUpDesktopWindow(const QString& appName)
{
    try {
        QWidget* w = window().data();
        if (!w)
            throw std::runtime_error("no main window registered");
        // Runs once the event loop has started, when the native window can be made.
        QTimer::singleShot(0, w, [w, appName] {
            w->setWindowTitle(appName);
            // Its normal place is well inside the screen: a window system
            // that shows it before it can maximise it shows it whole.
            if (QScreen* screen = w->screen()) {
                const QRect area = screen->availableGeometry();
                QRect normal(QPoint(0, 0), area.size() * 0.8);
                normal.moveCenter(area.center());
                w->setGeometry(normal);
            }
            w->showMaximized();
            new MaximisedStart(w);
        });
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Window setup skipped: ") + QString::fromUtf8(e.what());
    }
}

void keepMaximisedAtStart(QWidget* window) { new MaximisedStart(window); }

void toggleMaximizeWindow()
{
    try {
        QWidget* w = window().data();
        if (!w)
            throw std::runtime_error("no main window registered");
        // The user's own choice from here on.
        MaximisedStart::stopFor(w);
        if (w->isMaximized())
            w->showNormal();
        else
            w->showMaximized();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Window resize skipped: ") + QString::fromUtf8(e.what());
    }
}
