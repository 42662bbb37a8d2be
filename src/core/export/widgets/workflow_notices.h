#pragma once

#include <QString>

#include <exception>

class InfoBar;
class QWidget;

// The outcome of a workflow action (an export, a print, a list action) as an
// info bar at the bottom centre of `context`'s window, for 3 seconds, with a
// close button. Nothing is shown (nullptr) when `context` is gone or hidden.

// Title "Success", the message as content.
InfoBar* showWorkflowSuccess(QWidget* context, const QString& message);

// Title "Error", the error's text below it with its first "Exception: " removed.
InfoBar* showWorkflowError(QWidget* context, const QString& error);
InfoBar* showWorkflowError(QWidget* context, const std::exception& error);
