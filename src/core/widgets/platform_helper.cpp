#include "core/widgets/platform_helper.h"

#include <QDebug>
#include <QPointer>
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
} // namespace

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
            w->showMaximized();
        });
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Window setup skipped: ") + QString::fromUtf8(e.what());
    }
}

void toggleMaximizeWindow()
{
    try {
        QWidget* w = window().data();
        if (!w)
            throw std::runtime_error("no main window registered");
        if (w->isMaximized())
            w->showNormal();
        else
            w->showMaximized();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Window resize skipped: ") + QString::fromUtf8(e.what());
    }
}
