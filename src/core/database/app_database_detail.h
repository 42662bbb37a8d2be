#pragma once

// The worker's units of work behind AppDatabase::run/transaction/runBlocking
// and the running side of query streams. Only app_database.h includes this.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class AppDatabase;
class Connection;

namespace database_detail {

// One unit of work of the worker. run() executes on the worker; finish()
// follows once the change announcements of run() are posted, and hands the
// result back (a job must not be touched after its finish()).
class Job
{
public:
    virtual ~Job() = default;
    virtual void run(Connection& connection) = 0;
    virtual void fail(std::exception_ptr error) = 0;
    virtual void finish() = 0;
};

template <class R>
struct Outcome {
    std::optional<R> value;
    std::exception_ptr error;
    template <class F>
    void compute(F& fn)
    {
        value.emplace(fn());
    }
    R take()
    {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};
template <>
struct Outcome<void> {
    std::exception_ptr error;
    template <class F>
    void compute(F& fn)
    {
        fn();
    }
    void take()
    {
        if (error)
            std::rethrow_exception(error);
    }
};

template <class F, class... Args>
using ResultOf = std::invoke_result_t<std::decay_t<F>&, Connection&, std::decay_t<Args>&...>;

// Binds the extra arguments of run() to the function, outside any co_await.
template <class F, class... Args>
auto bindArgs(F fn, Args&&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return fn;
    } else {
        return [fn = std::move(fn), ... bound = std::decay_t<Args>(std::forward<Args>(args))](Connection& c) mutable {
            return fn(c, bound...);
        };
    }
}

#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
inline constexpr bool kDoubleDestroysCoAwaitTemporaries = true;
#else
inline constexpr bool kDoubleDestroysCoAwaitTemporaries = false;
#endif

// Whether a function handed to run() is safe with GCC 12: a named object
// always is; a temporary (a lambda written in place) only when it has
// nothing to destroy.
template <class T>
inline constexpr bool kSafeInCoAwait =
    std::is_lvalue_reference_v<T> || std::is_trivially_destructible_v<std::remove_cvref_t<T>>;

// Arguments: named objects, and temporaries of classes with constructors of
// their own (QString, QList, ...), are safe; aggregate temporaries that own
// memory are not.
template <class T>
inline constexpr bool kSafeArgInCoAwait = std::is_lvalue_reference_v<T>
                                          || !std::is_aggregate_v<std::remove_cvref_t<T>>
                                          || std::is_trivially_destructible_v<std::remove_cvref_t<T>>;

template <class F, class... Args>
constexpr void checkCoAwaitSafe()
{
    if constexpr (kDoubleDestroysCoAwaitTemporaries) {
        static_assert(kSafeInCoAwait<F>,
                      "AppDatabase::run: this lambda owns memory; pass those values as arguments after the "
                      "function, or name the lambda first (GCC 12 destroys such lambdas twice in co_await)");
        static_assert((kSafeArgInCoAwait<Args> && ...),
                      "AppDatabase::run: pass this aggregate as a named variable, not a temporary "
                      "(GCC 12 destroys such temporaries twice in co_await)");
    }
}

// A QObject that lives in the calling thread, for resuming there.
QObject* threadContext();
void resumeOn(QObject* context, std::coroutine_handle<> handle);
std::exception_ptr closedError();
// Engine failures travel as DatabaseException; everything else as it was thrown.
std::exception_ptr translate(std::exception_ptr error);

// The function handed to run(), moved to the heap and called through plain
// function pointers: each new lambda then costs the two small functions below,
// while the coroutine, the job and the awaiter exist once per result type.
class ErasedCall
{
public:
    // Calls the function on `c`; its result, when it has one, is emplaced into
    // the std::optional<R> that `result` points at.
    using Invoke = void (*)(void* fn, Connection& c, void* result);
    using Destroy = void (*)(void* fn) noexcept;

    ErasedCall(void* fn, Invoke invoke, Destroy destroy) noexcept : fn_(fn), invoke_(invoke), destroy_(destroy) {}
    ErasedCall(ErasedCall&& other) noexcept
        : fn_(std::exchange(other.fn_, nullptr)), invoke_(other.invoke_), destroy_(other.destroy_)
    {
    }
    ErasedCall(const ErasedCall&) = delete;
    ErasedCall& operator=(const ErasedCall&) = delete;
    ErasedCall& operator=(ErasedCall&&) = delete;
    ~ErasedCall()
    {
        if (fn_)
            destroy_(fn_);
    }

    void operator()(Connection& c, void* result) const { invoke_(fn_, c, result); }

private:
    void* fn_;
    Invoke invoke_;
    Destroy destroy_;
};

template <class R, class F>
ErasedCall eraseCall(F fn)
{
    return ErasedCall(
        new F(std::move(fn)),
        [](void* f, Connection& c, void* result) {
            if constexpr (std::is_void_v<R>)
                (*static_cast<F*>(f))(c);
            else
                static_cast<std::optional<R>*>(result)->emplace((*static_cast<F*>(f))(c));
        },
        [](void* f) noexcept { delete static_cast<F*>(f); });
}

// The job of one run()/transaction() call, the same for every function and
// result: it calls the function on the worker (inside a transaction when
// asked), keeps what it threw, and resumes the caller on its own thread.
class RunJob final : public Job
{
public:
    RunJob(AppDatabase* db, const ErasedCall& call, bool inTransaction) noexcept
        : db_(db), call_(call), inTransaction_(inTransaction)
    {
    }

    // Hands the job to the worker, the function's result to go into `result`
    // (a std::optional<R>, null for void) and its failure into `error`; false
    // (the error set) when the database is closed.
    bool start(std::coroutine_handle<> handle, void* result, std::exception_ptr* error);

    void run(Connection& c) override;
    void fail(std::exception_ptr error) override { *error_ = error; }
    void finish() override;

private:
    AppDatabase* db_;
    const ErasedCall& call_;
    bool inTransaction_;
    void* result_ = nullptr;
    std::exception_ptr* error_ = nullptr;
    std::coroutine_handle<> handle_;
    QObject* context_ = nullptr;
};

// The result's slots are handed to the job only when the caller suspends, so
// that they are those of the awaiter the result is taken from.
template <class R>
class RunAwaiter
{
public:
    RunAwaiter(AppDatabase* db, const ErasedCall& call, bool inTransaction) : job_(db, call, inTransaction) {}

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> handle) { return job_.start(handle, resultSlot(), &outcome_.error); }
    R await_resume() { return outcome_.take(); }

private:
    void* resultSlot()
    {
        if constexpr (std::is_void_v<R>)
            return nullptr;
        else
            return &outcome_.value;
    }

    Outcome<R> outcome_;
    RunJob job_;
};

// The coroutine behind run() and transaction(), one per result type: `call`
// lives in its frame until the result is back.
template <class R>
QCoro::Task<R> runCall(AppDatabase* db, ErasedCall call, bool inTransaction)
{
    RunAwaiter<R> awaiter(db, call, inTransaction);
    if constexpr (std::is_void_v<R>) {
        co_await awaiter;
        co_return;
    } else {
        co_return co_await awaiter;
    }
}

// The result types most calls have, compiled once in app_database.cpp.
extern template QCoro::Task<void> runCall<void>(AppDatabase*, ErasedCall, bool);
extern template QCoro::Task<bool> runCall<bool>(AppDatabase*, ErasedCall, bool);
extern template QCoro::Task<int> runCall<int>(AppDatabase*, ErasedCall, bool);
extern template QCoro::Task<qint64> runCall<qint64>(AppDatabase*, ErasedCall, bool);

// The running side of a query stream (see QueryStream, WatchSubscription).
class WatcherBase : public std::enable_shared_from_this<WatcherBase>
{
public:
    virtual ~WatcherBase() = default;
    QStringList tables;
    bool active = true;
    bool running = false;
    bool dirty = false;
    QPointer<AppDatabase> db;
    std::function<void(std::exception_ptr)> onError;

    // Runs the query now, or once more after the current run when one is on its way.
    void trigger();
    // After a run's result was delivered, or its failure reported.
    void completed();
    void failed(std::exception_ptr error);

protected:
    virtual std::unique_ptr<Job> makeJob() = 0;
};

template <class T>
class WatcherImpl;

} // namespace database_detail
