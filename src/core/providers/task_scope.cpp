#include "core/providers/task_scope.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QThread>

#include <exception>

namespace {

int& unfinishedScopeCalls()
{
    static int count = 0;
    return count;
}

// Awaits `call` and counts it as ended, whatever becomes of the scope.
QCoro::Task<void> holdScopeCall(QCoro::Task<void> call, std::shared_ptr<int> running)
{
    try {
        co_await std::move(call);
    } catch (const std::exception& e) {
        qWarning().noquote() << "A call started in a task scope failed:" << QString::fromUtf8(e.what());
    } catch (...) {
        qWarning().noquote() << "A call started in a task scope failed.";
    }
    --*running;
    --unfinishedScopeCalls();
}

} // namespace

TaskScope::TaskScope() : running_(std::make_shared<int>(0)) {}

TaskScope::~TaskScope() = default;

void TaskScope::start(QCoro::Task<void> call)
{
    ++*running_;
    ++unfinishedScopeCalls();
    holdScopeCall(std::move(call), running_);
}

int TaskScope::running() const { return *running_; }

int task_scope::unfinished() { return unfinishedScopeCalls(); }

void task_scope::finishQueued()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->thread() != QThread::currentThread())
        return;
    // A resumed call may queue its next resumption: pass after pass while a
    // call has not ended, a few at most (a call still waiting then waits on
    // something that is not queued). Only queued calls to the application
    // object are delivered, where the waits queue their resumptions: nothing
    // else that could reach objects being torn down.
    constexpr int kMostPasses = 16;
    for (int pass = 0; pass < kMostPasses && (pass == 0 || unfinishedScopeCalls() > 0); ++pass)
        QCoreApplication::sendPostedEvents(app, QEvent::MetaCall);
}
