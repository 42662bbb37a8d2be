#pragma once

// Awaiting the next emission of a signal, with an optional time-out.
//
// QCoro's qCoro(object, &Class::signal[, timeout]) resumes through a queued
// call that it disconnects once it has fired. Qt still delivers a queued call
// that was posted before the disconnect, so a signal emitted twice in one pass
// of the event loop, or a signal and the time-out falling in the same pass,
// ran the awaiter's slot after the awaiter had gone (a crash at sign-in, in
// QTimer::stop). Here every slot reaches the wait through a weak reference and
// a finished wait ignores whatever comes after; the coroutine is resumed once,
// from the event loop, never from inside the emission.
//
//     if (!co_await signal_wait::next(job, &Job::finished, 5s))
//         ... // timed out, or the object went away
//
// The object's destruction ends the wait (false) instead of leaving it hanging.
// Awaited on the thread of the application object; a signal emitted on another
// thread reaches the wait through that thread's event loop.

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <memory>
#include <utility>

namespace signal_wait {

namespace detail {

struct State {
    std::coroutine_handle<> handle;
    bool finished = false;
    bool fired = false;
    QMetaObject::Connection signal;
    QMetaObject::Connection destroyed;
    std::unique_ptr<QTimer> timer;

    void cut()
    {
        QObject::disconnect(signal);
        QObject::disconnect(destroyed);
        if (timer)
            timer->stop();
    }
};

// Ends the wait once: later emissions, a late time-out or a stale queued call
// find it finished and do nothing.
inline void finish(const std::weak_ptr<State>& weak, bool fired)
{
    const std::shared_ptr<State> state = weak.lock();
    if (!state || state->finished)
        return;
    state->finished = true;
    state->fired = fired;
    state->cut();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [state] {
            if (auto handle = std::exchange(state->handle, {}))
                handle.resume();
        },
        Qt::QueuedConnection);
}

} // namespace detail

template<typename T, typename Signal>
class [[nodiscard]] Awaiter {
public:
    Awaiter(T* object, Signal signal, std::chrono::milliseconds timeout)
        : object_(object), signal_(signal), timeout_(timeout), state_(std::make_shared<detail::State>())
    {
    }
    Awaiter(const Awaiter&) = delete;
    Awaiter& operator=(const Awaiter&) = delete;
    Awaiter(Awaiter&&) noexcept = default;
    Awaiter& operator=(Awaiter&&) noexcept = default;

    // A coroutine destroyed while it waits leaves nothing behind that could
    // resume it.
    ~Awaiter()
    {
        if (!state_)
            return;
        state_->handle = {};
        state_->finished = true;
        state_->cut();
    }

    bool await_ready() const noexcept { return object_.isNull(); }

    void await_suspend(std::coroutine_handle<> handle)
    {
        state_->handle = handle;
        const std::weak_ptr<detail::State> weak = state_;
        QObject* context = QCoreApplication::instance();
        state_->signal = QObject::connect(object_.data(), signal_, context,
                                          [weak](auto&&...) { detail::finish(weak, true); });
        state_->destroyed = QObject::connect(object_.data(), &QObject::destroyed, context,
                                             [weak] { detail::finish(weak, false); });
        if (timeout_.count() >= 0) {
            state_->timer = std::make_unique<QTimer>();
            state_->timer->setSingleShot(true);
            QObject::connect(state_->timer.get(), &QTimer::timeout, context,
                             [weak] { detail::finish(weak, false); });
            state_->timer->start(timeout_);
        }
    }

    // True when the signal came; false on the time-out or when the object went.
    bool await_resume() const noexcept { return state_->fired; }

private:
    QPointer<T> object_;
    Signal signal_;
    std::chrono::milliseconds timeout_;
    std::shared_ptr<detail::State> state_;
};

// The next emission of `signal` by `object`, or false after `timeout`
// (a negative time-out waits without limit).
template<typename T, typename Signal>
Awaiter<T, Signal> next(T* object, Signal signal, std::chrono::milliseconds timeout = std::chrono::milliseconds(-1))
{
    return Awaiter<T, Signal>(object, signal, timeout);
}

} // namespace signal_wait
