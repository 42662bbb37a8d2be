/*
 * Keeps to one logout flow at a time: run() drops a request while running_ is set, and runFlow()
 * sets and clears that flag around the awaited flow, announcing both changes.
 */
#include "features/home/views/logout_runner.h"

#include "features/home/views/logout_flow.h"

#include <QWidget>

LogoutRunner::LogoutRunner(ProviderContainer& container, QObject* parent) : QObject(parent), container_(container) {}

void LogoutRunner::run(QWidget* context)
{
    if (running_)
        return;
    calls_.start(runFlow(QPointer<QWidget>(context)));
}

QCoro::Task<void> LogoutRunner::runFlow(QPointer<QWidget> context)
{
    QPointer<LogoutRunner> self(this);
    running_ = true;
    Q_EMIT runningChanged(true);
    ProviderContainer& container = container_;
    co_await runLogoutFlow(context.data(), container);
    // The runner may be destroyed during the await, so no member is touched before this check.
    if (!self)
        co_return;
    running_ = false;
    Q_EMIT runningChanged(false);
}

#include "moc_logout_runner.cpp"
