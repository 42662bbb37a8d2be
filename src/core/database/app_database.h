#pragma once

// The one local database of the client. Every statement of the process runs
// on one worker thread that owns the only SQLite connection; callers await
// the result from coroutines and resume on their own thread:
//
//   const auto rows = co_await db.run([](Connection& c) { return sellsTable.select(c); });
//   co_await db.transaction([&](Connection& c) { table.insertAllRows(c, rows, InsertMode::Upsert); });
//
// The connection opens at the first statement (nothing touches the disk
// before); the schema (creation, upgrade steps, open hook) is brought up to
// date before any caller's statement runs. Statements run one at a time, so
// while a transaction runs, every other caller's statement waits for it.
//
// Change streams: the tables written by each committed transaction are
// announced on the thread that created the database (tablesChanged), and
// query streams made with stream() re-run when one of their tables is announced.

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
#include <typeindex>
#include <unordered_map>
#include <utility>

class AppDatabase;
class AppSettingsDao;
class Connection;
class DatabaseWorker;
class QueuedOperationDao;
class Schema;

struct DatabaseOptions {
    // The database file; empty: "morquent_offline_db_v1.sqlite" in the documents directory.
    QString path;
    // Creation, upgrades and open hook; null: the application schema (see schema.h).
    std::shared_ptr<const Schema> schema;
};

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

template <class F, class R>
class RunAwaiter final : public Job
{
public:
    RunAwaiter(AppDatabase* db, F& fn, bool inTransaction) : db_(db), fn_(fn), inTransaction_(inTransaction) {}

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> handle);
    R await_resume() { return outcome_.take(); }

    void run(Connection& c) override;
    void fail(std::exception_ptr error) override { outcome_.error = error; }
    void finish() override { resumeOn(context_, handle_); }

private:
    AppDatabase* db_;
    F& fn_;
    bool inTransaction_;
    Outcome<R> outcome_;
    std::coroutine_handle<> handle_;
    QObject* context_ = nullptr;
};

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

// Keeps a query stream's listener alive; the stream stops re-running for it
// when this is destroyed or reset(). Move-only.
class WatchSubscription
{
public:
    WatchSubscription() = default;
    explicit WatchSubscription(std::shared_ptr<database_detail::WatcherBase> watcher)
        : watcher_(std::move(watcher))
    {
    }
    WatchSubscription(WatchSubscription&&) noexcept = default;
    WatchSubscription& operator=(WatchSubscription&& other) noexcept
    {
        if (this != &other) {
            reset();
            watcher_ = std::move(other.watcher_);
        }
        return *this;
    }
    ~WatchSubscription() { reset(); }

    void reset();
    bool active() const { return watcher_ && watcher_->active; }

private:
    std::shared_ptr<database_detail::WatcherBase> watcher_;
};

// A query that re-runs whenever one of its tables changes: the current result
// when a listener subscribes, then a new result after every committed write to
// one of `tables`. Listeners are called on the thread that created the database.
template <class T>
class QueryStream
{
public:
    QueryStream(AppDatabase* db, QStringList tables, std::function<T(Connection&)> query)
        : db_(db), tables_(std::move(tables)), query_(std::move(query))
    {
    }

    [[nodiscard]] WatchSubscription listen(std::function<void(const T&)> onData,
                                           std::function<void(std::exception_ptr)> onError = {}) const;
    // The same, with the subscription tied to `owner`: it ends when owner is destroyed.
    void listen(QObject* owner, std::function<void(const T&)> onData,
                std::function<void(std::exception_ptr)> onError = {}) const;
    // One run of the query, without watching.
    QCoro::Task<T> first() const;

    const QStringList& tables() const { return tables_; }
    AppDatabase* database() const { return db_; }

private:
    AppDatabase* db_;
    QStringList tables_;
    std::function<T(Connection&)> query_;
};

class AppDatabase : public QObject
{
    Q_OBJECT

public:
    static inline const QString kFileName = QStringLiteral("morquent_offline_db_v1.sqlite");

    // Creates no file and no thread; both come with the first statement.
    explicit AppDatabase(DatabaseOptions options = {}, QObject* parent = nullptr);
    ~AppDatabase() override;

    // The documents directory joined with kFileName.
    static QString defaultPath();
    // The file this database opens (defaultPath() unless one was given).
    QString path() const;
    // The version the schema brings files to.
    int schemaVersion() const;

    // Runs `fn(Connection&, args...)` on the worker; the result (or the
    // exception) comes back to the awaiting coroutine on its own thread.
    //
    // GCC 12 destroys a lambda written inside a co_await expression twice, so
    // a lambda that owns memory (captures a QString, QList, ...) must not be
    // written there: pass such values in `args`, or name the lambda first.
    // Capturing references, pointers and numbers inline is fine. A static
    // assertion keeps the harmful form out.
    //
    //   co_await db.run([](Connection& c, const QString& key) { ... }, key);
    //   auto work = [key](Connection& c) { ... };
    //   co_await db.run(work);
    template <class F, class... Args>
    auto run(F&& fn, Args&&... args) -> QCoro::Task<database_detail::ResultOf<F, Args...>>
    {
        database_detail::checkCoAwaitSafe<F&&, Args&&...>();
        return runImpl(database_detail::bindArgs(std::decay_t<F>(std::forward<F>(fn)), std::forward<Args>(args)...),
                       false);
    }

    // The same inside one transaction: committed when `fn` returns, rolled
    // back when it throws. No other statement runs in between.
    template <class F, class... Args>
    auto transaction(F&& fn, Args&&... args) -> QCoro::Task<database_detail::ResultOf<F, Args...>>
    {
        database_detail::checkCoAwaitSafe<F&&, Args&&...>();
        return runImpl(database_detail::bindArgs(std::decay_t<F>(std::forward<F>(fn)), std::forward<Args>(args)...),
                       true);
    }

    // Runs `fn` on the worker and blocks the calling thread until it is done.
    // For tools, benchmarks and tests; screens and services use run().
    template <class F>
    auto runBlocking(F fn) -> std::invoke_result_t<F&, Connection&>;

    // A query stream over `tables` (see QueryStream).
    template <class T>
    QueryStream<T> stream(QStringList tables, std::function<T(Connection&)> query)
    {
        return QueryStream<T>(this, std::move(tables), std::move(query));
    }

    // Finishes the queued statements, then closes the connection and stops the
    // worker. Statements issued afterwards fail. Also done by the destructor.
    void close();
    bool isClosed() const;

    // The DAO members, created on first access and then kept.
    QueuedOperationDao& queuedOperationDao();
    AppSettingsDao& appSettingsDao();
    // Any DAO constructed from the database alone, as a member: the same object on every call.
    template <class Dao>
    Dao& dao()
    {
        const std::type_index key(typeid(Dao));
        auto it = daos_.find(key);
        if (it == daos_.end())
            it = daos_.emplace(key, std::shared_ptr<void>(std::make_shared<Dao>(*this))).first;
        return *static_cast<Dao*>(it->second.get());
    }

    // Internal: hands a job to the worker; false when the database is closed.
    bool submit(database_detail::Job* job);
    // Internal: for query streams.
    void addWatcher(const std::shared_ptr<database_detail::WatcherBase>& watcher);
    void removeWatcher(database_detail::WatcherBase* watcher);

Q_SIGNALS:
    // One emission per committed transaction that wrote to tables, on the
    // database's own thread; with the child tables that a delete concerns.
    void tablesChanged(const QStringList& tables);

private:
    friend class DatabaseWorker;
    void announce(const QStringList& tables);

    template <class F>
    auto runImpl(F fn, bool inTransaction) -> QCoro::Task<std::invoke_result_t<F&, Connection&>>
    {
        using R = std::invoke_result_t<F&, Connection&>;
        database_detail::RunAwaiter<F, R> awaiter(this, fn, inTransaction);
        if constexpr (std::is_void_v<R>) {
            co_await awaiter;
            co_return;
        } else {
            co_return co_await awaiter;
        }
    }

    DatabaseOptions options_;
    std::unique_ptr<DatabaseWorker> worker_;
    bool closed_ = false;
    std::unordered_map<std::type_index, std::shared_ptr<void>> daos_;
    std::vector<std::weak_ptr<database_detail::WatcherBase>> watchers_;
};

// --- templates --------------------------------------------------------------

namespace database_detail {

// Runs the caller's function on the worker, inside a transaction when asked.
void runInTransaction(Connection& c, const std::function<void()>& body);

// A one-shot signal between the worker and a blocked caller.
std::shared_ptr<void> newDoneSignal();
void signalDone(const std::shared_ptr<void>& signal);
void waitDone(const std::shared_ptr<void>& signal);

template <class F, class R>
bool RunAwaiter<F, R>::await_suspend(std::coroutine_handle<> handle)
{
    handle_ = handle;
    context_ = threadContext();
    if (db_->submit(this))
        return true;
    outcome_.error = closedError();
    return false;
}

template <class F, class R>
void RunAwaiter<F, R>::run(Connection& c)
{
    auto call = [&] { return fn_(c); };
    try {
        if (inTransaction_)
            runInTransaction(c, [&] { outcome_.compute(call); });
        else
            outcome_.compute(call);
    } catch (...) {
        outcome_.error = translate(std::current_exception());
    }
}

template <class F, class R>
class BlockingJob final : public Job
{
public:
    explicit BlockingJob(F& fn) : fn_(fn) {}
    void run(Connection& c) override
    {
        auto call = [&] { return fn_(c); };
        try {
            outcome.compute(call);
        } catch (...) {
            outcome.error = translate(std::current_exception());
        }
    }
    void fail(std::exception_ptr error) override { outcome.error = error; }
    void finish() override;
    void wait();

    Outcome<R> outcome;

private:
    F& fn_;
    std::shared_ptr<void> signal_ = newDoneSignal();
};

template <class F, class R>
void BlockingJob<F, R>::finish()
{
    auto signal = signal_; // the job may be gone once the waiter wakes
    signalDone(signal);
}
template <class F, class R>
void BlockingJob<F, R>::wait()
{
    waitDone(signal_);
}

template <class T>
class WatcherImpl final : public WatcherBase
{
public:
    WatcherImpl(std::function<T(Connection&)> query, std::function<void(const T&)> onData)
        : query_(std::move(query)), onData_(std::move(onData))
    {
    }

protected:
    std::unique_ptr<Job> makeJob() override;

private:
    std::function<T(Connection&)> query_;
    std::function<void(const T&)> onData_;

    // One run of the watched query; delivers on the database's thread.
    class StreamJob final : public Job
    {
    public:
        StreamJob(std::shared_ptr<WatcherImpl> owner) : owner_(owner), query_(owner->query_) {}
        void run(Connection& c) override
        {
            try {
                result_.emplace(query_(c));
            } catch (...) {
                error_ = translate(std::current_exception());
            }
        }
        void fail(std::exception_ptr error) override { error_ = error; }
        void finish() override
        {
            // The watcher travels with the result, so that it (and whatever its
            // callbacks hold) is released on the database's thread, not here.
            auto owner = std::move(owner_);
            auto result = std::make_shared<std::optional<T>>(std::move(result_));
            auto error = error_;
            AppDatabase* db = db_;
            delete this;
            QMetaObject::invokeMethod(
                static_cast<QObject*>(db),
                [owner, result, error] {
                    if (!owner->active)
                        return;
                    if (error) {
                        owner->failed(error);
                    } else {
                        owner->onData_(**result);
                        owner->completed();
                    }
                },
                Qt::QueuedConnection);
        }
        AppDatabase* db_ = nullptr;

    private:
        std::shared_ptr<WatcherImpl> owner_;
        std::function<T(Connection&)> query_;
        std::optional<T> result_;
        std::exception_ptr error_;
    };
};

template <class T>
std::unique_ptr<Job> WatcherImpl<T>::makeJob()
{
    auto job = std::make_unique<StreamJob>(std::static_pointer_cast<WatcherImpl>(shared_from_this()));
    job->db_ = db.data();
    return job;
}

} // namespace database_detail

template <class F>
auto AppDatabase::runBlocking(F fn) -> std::invoke_result_t<F&, Connection&>
{
    using R = std::invoke_result_t<F&, Connection&>;
    database_detail::BlockingJob<F, R> job(fn);
    if (!submit(&job))
        std::rethrow_exception(database_detail::closedError());
    job.wait();
    return job.outcome.take();
}

template <class T>
WatchSubscription QueryStream<T>::listen(std::function<void(const T&)> onData,
                                         std::function<void(std::exception_ptr)> onError) const
{
    auto watcher = std::make_shared<database_detail::WatcherImpl<T>>(query_, std::move(onData));
    watcher->tables = tables_;
    watcher->db = db_;
    watcher->onError = std::move(onError);
    db_->addWatcher(watcher);
    watcher->trigger();
    return WatchSubscription(watcher);
}

namespace database_detail {
void attachToOwner(QObject* owner, WatchSubscription subscription);
}

template <class T>
void QueryStream<T>::listen(QObject* owner, std::function<void(const T&)> onData,
                            std::function<void(std::exception_ptr)> onError) const
{
    database_detail::attachToOwner(owner, listen(std::move(onData), std::move(onError)));
}

template <class T>
QCoro::Task<T> QueryStream<T>::first() const
{
    return db_->run(query_);
}
