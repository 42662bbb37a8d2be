/*
 * Runs the database work on one worker thread and brings results and change notices back to the
 * callers' threads. A job passes through AppDatabase::submit() into the worker's queue; the worker
 * runs it on its connection, posts the tables it changed to announce(), and then finishes it,
 * which for a RunJob queues the resumption of the waiting coroutine. announce() triggers the
 * watchers of those tables, whose queries are submitted as jobs in turn. close() refuses new jobs,
 * lets the queued ones run and joins the thread.
 */
#include "core/database/app_database.h"

#include "core/database/app_settings_dao.h"
#include "core/database/connection.h"
#include "core/database/database_exception.h"
#include "core/database/database_log.h"
#include "core/database/queued_operation_dao.h"
#include "core/database/schema.h"
#include "core/providers/async_work.h"
#include "core/utils/private_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <SQLiteCpp/Exception.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

// The worker: one thread, one connection, one job at a time, in order.
class DatabaseWorker : public QThread
{
public:
    DatabaseWorker(AppDatabase* db, QString path, std::shared_ptr<const Schema> schema)
        : db_(db), path_(std::move(path)), schema_(std::move(schema))
    {
        setObjectName(QStringLiteral("DatabaseWorker"));
    }

    // A QThread must not be destroyed while it runs, so the destructor joins it first.
    ~DatabaseWorker() override { shutdown(); }

    // On true the job is queued by bare pointer and must live until it finishes; on false it was
    // not taken and stays with the caller.
    bool submit(database_detail::Job* job)
    {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return false;
            queue_.push_back(job);
        }
        wake_.notify_one();
        return true;
    }

    // Runs what is queued, then closes the connection and ends the thread.
    void shutdown()
    {
        {
            // The flag is set under the mutex that submit() takes, so no job can enter the queue
            // after the worker has found it empty and left.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (isRunning())
            wait();
    }

    // From now on results go nowhere: the thread they would be posted to has
    // no event loop any more. What is queued is still run and written.
    void stopDelivering() { deliver_ = false; }

protected:
    void run() override
    {
        for (;;) {
            database_detail::Job* job = nullptr;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                // stopping_ alone does not end the loop: with three jobs queued at shutdown, all
                // three run before the break.
                if (queue_.empty())
                    break;
                job = queue_.front();
                queue_.pop_front();
            }
            // Runs outside the lock, so a long query does not block submit().
            execute(job);
        }
        // The connection is closed on the thread that opened and used it.
        connection_.reset();
    }

private:
    void execute(database_detail::Job* job)
    {
        try {
            Connection& c = ensureOpen();
            job->run(c);
        } catch (...) {
            // Reached when opening fails, for one. connection_ is then still null, and the next
            // job tries to open again.
            job->fail(database_detail::translate(std::current_exception()));
        }
        if (!deliver_) {
            // The caller is not resumed (its frame stays as it is, the process
            // ends); the job is not finished, so nothing is posted.
            if (connection_)
                connection_->takeCommittedChanges();
            return;
        }
        if (connection_) {
            // Taken after a failed job as well, since whatever it committed before the error still
            // concerns the listeners.
            std::vector<QStringList> changes = connection_->takeCommittedChanges();
            if (!changes.empty()) {
                // The lambda holds the database and not the worker, which may be gone by the time
                // it runs. The notice is posted before finish(), so a caller on the database's own
                // thread resumes after the watchers were told.
                AppDatabase* db = db_;
                QMetaObject::invokeMethod(
                    db,
                    [db, changes = std::move(changes)] {
                        for (const QStringList& tables : changes)
                            db->announce(tables);
                    },
                    Qt::QueuedConnection);
            }
        }
        // The last use of the job: it may delete itself or be gone with its caller from here on.
        job->finish();
    }

    Connection& ensureOpen()
    {
        if (connection_)
            return *connection_;
        if (!schema_)
            throw DatabaseException(QStringLiteral("The local database has no schema."));
        if (path_.isEmpty())
            path_ = AppDatabase::defaultPath();
        if (path_.isEmpty())
            throw DatabaseException(QStringLiteral("The documents directory cannot be found."));
        private_files::makeDirectory(QFileInfo(path_).absolutePath());
        database_log::info(QStringLiteral("[DB Connection] path: ") + path_);
        auto connection = std::make_unique<Connection>(path_);
        connection->setDeleteFollowers(schema_->deleteFollowers());
        schema_->open(*connection);
        connection->takeCommittedChanges(); // the schema's own writes concern no listener
        // Kept only once the schema has opened; a throw above destroys the local connection and
        // leaves the member null.
        connection_ = std::move(connection);
        return *connection_;
    }

    AppDatabase* db_;
    QString path_;
    std::shared_ptr<const Schema> schema_;
    std::unique_ptr<Connection> connection_;

    // Guards queue_ and stopping_; the connection needs no lock because the worker thread alone
    // touches it.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<database_detail::Job*> queue_;
    bool stopping_ = false;
    // Atomic because the closing thread writes it while the worker reads it without the mutex.
    std::atomic<bool> deliver_{true};
};

namespace database_detail {

// A QObject belongs to the thread that created it, so a call queued to this one runs on the thread
// that asked for it.
QObject* threadContext()
{
    thread_local std::unique_ptr<QObject> context(new QObject);
    return context.get();
}

namespace {
// Callers whose job has finished and whose resumption is queued, in the whole
// process: after close() has run the last job, this reaches zero once every
// waiting caller of the database has resumed.
std::atomic<int> gQueuedResumptions{0};
} // namespace

void resumeOn(QObject* context, std::coroutine_handle<> handle)
{
    // Counted before posting, so there is no moment at which a finished job's caller is neither
    // resumed nor counted. Two finished jobs with neither caller resumed give 2.
    ++gQueuedResumptions;
    QMetaObject::invokeMethod(
        context,
        [handle] {
            --gQueuedResumptions;
            handle.resume();
        },
        Qt::QueuedConnection);
}

std::exception_ptr closedError()
{
    return std::make_exception_ptr(DatabaseException(QStringLiteral("The local database is closed.")));
}

// An SQLite error becomes a DatabaseException with both its codes; another exception is handed
// back as the same pointer.
std::exception_ptr translate(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SQLite::Exception& e) {
        return std::make_exception_ptr(
            DatabaseException(QString::fromUtf8(e.what()), e.getErrorCode(), e.getExtendedErrorCode()));
    } catch (...) {
        return error;
    }
}

void runInTransaction(Connection& c, const std::function<void()>& body) { c.transaction(body); }

// False means that the job was not queued: *error already holds the reason and no finish() will
// follow.
bool RunJob::start(std::coroutine_handle<> handle, void* result, std::exception_ptr* error)
{
    handle_ = handle;
    result_ = result;
    error_ = error;
    // Taken on the calling thread, so that finish(), which runs on the worker, can send the
    // resumption back here.
    context_ = threadContext();
    // All fields must be set before this call: the worker may run and finish the job before
    // submit() returns.
    if (db_->submit(this))
        return true;
    *error_ = closedError();
    return false;
}

void RunJob::run(Connection& c)
{
    // The error goes into the caller's slot and not up to the worker. In a transaction it passes
    // through Connection::transaction() before it is caught here.
    try {
        if (inTransaction_)
            runInTransaction(c, [this, &c] { call_(c, result_); });
        else
            call_(c, result_);
    } catch (...) {
        *error_ = translate(std::current_exception());
    }
}

void RunJob::finish() { resumeOn(context_, handle_); }

template QCoro::Task<void> runCall<void>(AppDatabase*, ErasedCall, bool);
template QCoro::Task<bool> runCall<bool>(AppDatabase*, ErasedCall, bool);
template QCoro::Task<int> runCall<int>(AppDatabase*, ErasedCall, bool);
template QCoro::Task<qint64> runCall<qint64>(AppDatabase*, ErasedCall, bool);

namespace {
struct DoneSignal {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
};
} // namespace

// The type is hidden behind void, yet the shared pointer still destroys a DoneSignal. signalDone()
// and waitDone() cast back unchecked, so they accept only pointers made here.
std::shared_ptr<void> newDoneSignal() { return std::make_shared<DoneSignal>(); }

void signalDone(const std::shared_ptr<void>& signal)
{
    auto* s = static_cast<DoneSignal*>(signal.get());
    {
        // Without the lock, a waiter that has just tested `done` but does not sleep yet would miss
        // the wake-up.
        std::lock_guard lock(s->mutex);
        s->done = true;
    }
    s->cv.notify_all();
}

void waitDone(const std::shared_ptr<void>& signal)
{
    auto* s = static_cast<DoneSignal*>(signal.get());
    std::unique_lock lock(s->mutex);
    // Returns at once when the signal came first. `done` is not set back, so a signal serves once.
    s->cv.wait(lock, [&] { return s->done; });
}

namespace {
// Holds a subscription for as long as its owner (its parent) lives.
class SubscriptionHolder : public QObject
{
public:
    SubscriptionHolder(QObject* owner, WatchSubscription subscription)
        : QObject(owner), subscription_(std::move(subscription))
    {
    }

private:
    WatchSubscription subscription_;
};
} // namespace

void attachToOwner(QObject* owner, WatchSubscription subscription)
{
    // Not leaked: the owner, as its parent, deletes the holder.
    new SubscriptionHolder(owner, std::move(subscription));
}

void WatcherBase::trigger()
{
    if (!active || !db)
        return;
    // Changes during a running query are merged: five triggers set the same flag, and completed()
    // then starts one more run, not five.
    if (running) {
        dirty = true;
        return;
    }
    running = true;
    // Cleared before the job is submitted, so that a change arriving while it runs marks the
    // watcher again.
    dirty = false;
    std::unique_ptr<Job> job = makeJob();
    if (db->submit(job.get())) {
        job.release(); // deletes itself when finished
    } else {
        running = false;
        // `dirty` is false at this point, so failed() reports the error without starting another
        // round on the closed database.
        failed(closedError());
    }
}

void WatcherBase::completed()
{
    running = false;
    // The subscription may have been reset while the query ran; then no further run starts.
    if (dirty && active)
        trigger();
}

// An error does not end the watch: the watcher stays active, and the next change of its tables
// runs the query again.
void WatcherBase::failed(std::exception_ptr error)
{
    running = false;
    if (onError) {
        onError(error);
    } else {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            database_log::warning(QStringLiteral("[Database] A watched query failed."), QString::fromUtf8(e.what()));
        } catch (...) {
            database_log::warning(QStringLiteral("[Database] A watched query failed."));
        }
    }
    if (dirty && active)
        trigger();
}

} // namespace database_detail

void WatchSubscription::reset()
{
    if (!watcher_)
        return;
    // Cleared first, because a job under way may still hold the watcher: its end must not start
    // another run.
    watcher_->active = false;
    if (watcher_->db)
        watcher_->db->removeWatcher(watcher_.get());
    watcher_.reset();
}

AppDatabase::AppDatabase(DatabaseOptions options, QObject* parent) : QObject(parent), options_(std::move(options))
{
    if (!options_.schema)
        options_.schema = applicationSchema();
    // The end of the container that holds the database closes it first, and
    // lets the callers of the jobs that ran resume before anything goes.
    async_work::add(this, {[this] { close(); }, [] { return database_detail::gQueuedResumptions > 0; }});
}

// The callbacks registered in the constructor hold `this`, so they are withdrawn first. close()
// still runs the queued jobs, which is why the DAOs are dropped after it.
AppDatabase::~AppDatabase()
{
    async_work::remove(this);
    close();
    daos_.clear();
}

QString AppDatabase::defaultPath()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return {};
    return QDir(documents).filePath(kFileName);
}

QString AppDatabase::path() const { return options_.path.isEmpty() ? defaultPath() : options_.path; }

int AppDatabase::schemaVersion() const { return options_.schema ? options_.schema->version() : 0; }

bool AppDatabase::submit(database_detail::Job* job)
{
    if (closed_)
        return false;
    // The thread starts with the first job and the file is opened by that job on the worker, so a
    // database that is not used costs neither.
    if (!worker_) {
        worker_ = std::make_unique<DatabaseWorker>(this, options_.path, options_.schema);
        worker_->start();
    }
    return worker_->submit(job);
}

void AppDatabase::close()
{
    if (closed_)
        return;
    // Set before the worker is drained, so submit() refuses new work from here on and a second
    // close() returns at once.
    closed_ = true;
    if (worker_) {
        // Closed after the application object (in the exit handlers): posting
        // a result to the gone event loop would crash or never return, and
        // this thread would wait for the worker forever.
        if (!QCoreApplication::instance()) {
            database_log::warning(QStringLiteral("[Database] Closed after the application ended; the queued work is "
                                                 "written without reporting back."));
            // Must come before shutdown(), which is what runs the remaining queue.
            worker_->stopDelivering();
        }
        // Blocks the calling thread until the queued jobs have run and the connection is closed.
        worker_->shutdown();
        worker_.reset();
    }
}

bool AppDatabase::isClosed() const { return closed_; }

QueuedOperationDao& AppDatabase::queuedOperationDao() { return dao<QueuedOperationDao>(); }

AppSettingsDao& AppDatabase::appSettingsDao() { return dao<AppSettingsDao>(); }

void AppDatabase::addWatcher(const std::shared_ptr<database_detail::WatcherBase>& watcher)
{
    watchers_.push_back(watcher);
}

void AppDatabase::removeWatcher(database_detail::WatcherBase* watcher)
{
    // Entries whose watcher has already gone are swept out on the same pass.
    watchers_.erase(std::remove_if(watchers_.begin(), watchers_.end(),
                                   [&](const std::weak_ptr<database_detail::WatcherBase>& w) {
                                       auto locked = w.lock();
                                       return !locked || locked.get() == watcher;
                                   }),
                    watchers_.end());
}

void AppDatabase::announce(const QStringList& tables)
{
    Q_EMIT tablesChanged(tables);
    // Copy first: a listener may subscribe or unsubscribe while we go.
    const auto watchers = watchers_;
    for (const auto& weak : watchers) {
        auto watcher = weak.lock();
        // A watcher dropped by an earlier listener in this round is still in the copy; this test
        // skips it.
        if (!watcher || !watcher->active)
            continue;
        // One shared table is enough, and several still give one trigger: a commit to a and b
        // triggers a watcher of both once.
        const bool concerned = std::any_of(tables.begin(), tables.end(),
                                           [&](const QString& t) { return watcher->tables.contains(t); });
        if (concerned)
            watcher->trigger();
    }
}

#include "moc_app_database.cpp"
