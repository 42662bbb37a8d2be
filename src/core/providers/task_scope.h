#pragma once

// The calls an object starts and does not await itself: the check a screen
// starts as it opens, a notifier's first load. The object holds them in a
// scope, a member of its own:
//
//   TaskScope calls_;
//   ...
//   calls_.start(runRecentUpdateCheck(false));
//
// A call that outlives its owner goes on only to unwind: each of its waits
// ends when what it waits on goes (the server's answer, a database job, the
// notifier or the object it waits for), and it then finds its owner gone and
// returns. What resumes it then may be queued on the event loop when no loop
// runs any more: the end of a provider container delivers those resumptions
// (task_scope::finishQueued()) until every call started in a scope has ended,
// so that none is left waiting, its frame never freed, when the program ends.
//
// Everything here is used from the UI thread only, as the providers are.

#include <QCoroTask>

#include <memory>
#include <utility>

class TaskScope
{
public:
    TaskScope();
    ~TaskScope();
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;

    // Holds `call`, already started, until it ends; what it throws is logged.
    void start(QCoro::Task<void> call);
    // A call whose answer nobody waits for (the caller learns of it otherwise).
    template <class T>
    void start(QCoro::Task<T> call)
    {
        start(withoutAnswer(std::move(call)));
    }
    // The calls of this scope that have not ended.
    int running() const;

private:
    template <class T>
    static QCoro::Task<void> withoutAnswer(QCoro::Task<T> call)
    {
        co_await std::move(call);
    }

    // Shared with the calls, which may end after the scope.
    std::shared_ptr<int> running_;
};

namespace task_scope {

// The calls started in any scope, their owners gone or not, that have not ended.
int unfinished();
// Delivers the resumptions queued on the application object, again while a
// call started in a scope has not ended. Never waits for anything that is not
// queued already.
void finishQueued();

} // namespace task_scope
