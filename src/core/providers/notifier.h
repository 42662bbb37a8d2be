#pragma once

#include "core/providers/async_value.h"
#include "core/providers/task_scope.h"

#include <QObject>
#include <QPointer>
#include <QCoroTask>

#include <concepts>
#include <exception>
#include <functional>
#include <utility>

// Base of every notifier: one signal, emitted whenever the state is replaced.
class NotifierBase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};

// A QObject holding one immutable State value. Subclasses replace the state with
// setState(); listeners and dependent providers hear of it through changed().
template <class State>
class Notifier : public NotifierBase
{
public:
    explicit Notifier(State initial = State{}) : state_(std::move(initial)) {}

    const State& state() const { return state_; }

protected:
    void setState(State next)
    {
        if constexpr (std::equality_comparable<State>) {
            if (next == state_)
                return;
        }
        state_ = std::move(next);
        Q_EMIT changed();
    }

private:
    State state_;
};

// A notifier whose state anyone may set: for plain selections and flags.
template <class State>
class ValueNotifier : public Notifier<State>
{
public:
    using Notifier<State>::Notifier;
    void set(State next) { this->setState(std::move(next)); }
};

// Text of an exception for a screen: AppException and std::exception alike.
inline QString messageOf(const std::exception& e) { return QString::fromUtf8(e.what()); }

// A notifier of an AsyncValue. load() runs a coroutine and records loading, then
// its value or its error; only the latest load may write its result, and a load
// that finishes after the notifier is gone writes nothing.
template <class T>
class AsyncNotifier : public Notifier<AsyncValue<T>>
{
public:
    AsyncNotifier() : Notifier<AsyncValue<T>>(AsyncValue<T>::loading()) {}

    QCoro::Task<void> load(std::function<QCoro::Task<T>()> fn)
    {
        const quint64 generation = ++generation_;
        QPointer<NotifierBase> self(this);
        this->setState(AsyncValue<T>::loading().withPrevious(this->state()));
        std::optional<T> result;
        QString failure;
        try {
            result = co_await fn();
        } catch (const std::exception& e) {
            failure = messageOf(e);
        } catch (...) {
            failure = QStringLiteral("Unknown error");
        }
        if (!self || generation != generation_)
            co_return;
        if (result)
            this->setState(AsyncValue<T>::data(std::move(*result)));
        else
            this->setState(AsyncValue<T>::error(failure).withPrevious(this->state()));
    }

    // load(fn) for a caller that does not await it (a provider starting the
    // first load as it builds the notifier): held until it ends, with this
    // notifier or after it.
    void startLoad(std::function<QCoro::Task<T>()> fn) { loads_.start(load(std::move(fn))); }

    void setData(T value) { this->setState(AsyncValue<T>::data(std::move(value))); }
    void setError(QString message) { this->setState(AsyncValue<T>::error(std::move(message)).withPrevious(this->state())); }

private:
    quint64 generation_ = 0;
    TaskScope loads_;
};

// An AsyncNotifier that loads from one function when it is made and again on
// reload(): the list providers that screens watch.
template <class T>
class FetchNotifier : public AsyncNotifier<T>
{
public:
    explicit FetchNotifier(std::function<QCoro::Task<T>()> fetch) : fetch_(std::move(fetch)) { this->startLoad(fetch_); }

    QCoro::Task<void> reload()
    {
        const std::function<QCoro::Task<T>()> fetch = fetch_;
        co_await this->load(fetch);
    }

private:
    std::function<QCoro::Task<T>()> fetch_;
};
