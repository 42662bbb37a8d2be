#pragma once

#include <QString>

class QWidget;

// The main window's frame: the root view registers its window here, and
// start-up and the point-of-sale header act on it.
namespace platform_helper {
void setMainWindow(QWidget* window);
QWidget* mainWindow();
}

// Once the native window is ready: maximise it, title it `appName`, show it.
// Never fails to its caller ("Window setup skipped: " goes to the log instead).
void setUpDesktopWindow(const QString& appName);

// Maximises the main window, or restores it when it is maximised.
void toggleMaximizeWindow();
