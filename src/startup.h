#pragma once

#include <QStringList>

class ProviderContainer;
class QWidget;

// The program's start-up once its first window shows (the program file puts
// that window up and loads the module that calls these).

// Logging, table preferences, user activity and the features' tables: what
// both roles need before anything is built. Once per process.
void prepareApplication();

// The main application inside `window` (the first window, already shown,
// with an empty layout): the provider container is made here and kept until
// finishApplication. Returns the root view, or the start-up error screen.
QWidget* startMainApplicationIn(QWidget* window);

// The windows (they read the container until they are gone), then the
// container. Called once the event loop has returned, while the application
// still exists.
void finishApplication();

// The guarded part of the main application's start-up: configuration,
// connectivity, root view and window set-up. Never throws; returns the
// top-level widget it put up (the root view, or the start-up error screen).
// With `window`, the root view is built inside that window, which is shown
// already; without, it is a window of its own, shown once the event loop runs.
QWidget* startMainApplication(ProviderContainer& container, QWidget* window = nullptr);

// The customer-display role: `arguments` are the command line after the
// program name ("multi_window", the window id, the JSON argument).
QWidget* startCustomerDisplay(const QStringList& arguments);
