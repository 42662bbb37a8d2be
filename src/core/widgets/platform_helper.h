#pragma once

#include <QRect>
#include <QString>

class QWidget;

// The main window's frame: the root view registers its window here, and
// start-up and the point-of-sale header act on it.
namespace platform_helper {
void setMainWindow(QWidget* window);
QWidget* mainWindow();
// Whether a window's frame covers a screen's available area (as a maximised one does).
bool coversArea(const QRect& frame, const QRect& area);
}

// Once the native window is ready: maximise it, title it `appName`, show it.
// For the first seconds it is maximised again whenever it does not cover its
// screen (a window manager that started with the program may drop the first
// request), until the user restores it. Never fails to its caller ("Window
// setup skipped: " goes to the log instead).
void setUpDesktopWindow(const QString& appName);

// For a main window shown maximised already: for the first seconds it is
// maximised again whenever it does not cover its screen, as above.
void keepMaximisedAtStart(QWidget* window);

// Maximises the main window, or restores it when it is maximised.
void toggleMaximizeWindow();
