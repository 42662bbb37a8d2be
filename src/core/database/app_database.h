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

#include "core/database/app_database_detail.h"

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
        return database_detail::runCall<database_detail::ResultOf<F, Args...>>(
            this,
            database_detail::eraseCall<database_detail::ResultOf<F, Args...>>(
                database_detail::bindArgs(std::decay_t<F>(std::forward<F>(fn)), std::forward<Args>(args)...)),
            false);
    }

    // The same inside one transaction: committed when `fn` returns, rolled
    // back when it throws. No other statement runs in between.
    template <class F, class... Args>
    auto transaction(F&& fn, Args&&... args) -> QCoro::Task<database_detail::ResultOf<F, Args...>>
    {
        database_detail::checkCoAwaitSafe<F&&, Args&&...>();
        return database_detail::runCall<database_detail::ResultOf<F, Args...>>(
            this,
            database_detail::eraseCall<database_detail::ResultOf<F, Args...>>(
                database_detail::bindArgs(std::decay_t<F>(std::forward<F>(fn)), std::forward<Args>(args)...)),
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

    DatabaseOptions options_;
    std::unique_ptr<DatabaseWorker> worker_;
    bool closed_ = false;
    std::unordered_map<std::type_index, std::shared_ptr<void>> daos_;
    std::vector<std::weak_ptr<database_detail::WatcherBase>> watchers_;
};

#include "core/database/app_database_impl_detail.h"
