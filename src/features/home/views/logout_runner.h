#pragma once

#include "core/providers/task_scope.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

class ProviderContainer;
class QWidget;

// Runs the logout flow once at a time for everything that offers it (the app
// bar's user menu, the sidebar's card and its menu).
class LogoutRunner : public QObject
{
    Q_OBJECT
public:
    LogoutRunner(ProviderContainer& container, QObject* parent = nullptr);
    bool running() const { return running_; }
    // Starts the flow with notices on `context`; ignored while one runs.
    void run(QWidget* context);

Q_SIGNALS:
    void runningChanged(bool running);

private:
    QCoro::Task<void> runFlow(QPointer<QWidget> context);
    ProviderContainer& container_;
    bool running_ = false;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
