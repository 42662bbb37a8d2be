#pragma once

#include <QStringList>

class ProviderContainer;
class QWidget;

// The process entry: prepares logging, table preferences and user activity,
// then runs either the customer display or the main application.
int runApplication(int argc, char** argv);

// The guarded part of the main application's start-up: configuration,
// connectivity, root view and window set-up. Never throws; returns the
// top-level widget it put up (the root view, or the start-up error screen).
QWidget* startMainApplication(ProviderContainer& container);

// The customer-display role: `arguments` are the command line after the
// program name ("multi_window", the window id, the JSON argument).
QWidget* startCustomerDisplay(const QStringList& arguments);
