/*
 * Carries a caller's function to the database worker and brings its result back, in two ways. A
 * blocking call keeps its job on its own stack, submits it, sleeps until the job signals that it
 * is done, then takes the result or rethrows the error. A watched query has a watcher that makes a
 * new heap job for each run; that job copies the query, runs it on the worker, deletes itself and
 * posts the result to the database's thread. There the listener is called first and the watcher's
 * own bookkeeping follows.
 */
#pragma once

// The template definitions of AppDatabase and QueryStream; app_database.h
// includes this at its end, once both classes are complete.

#include "core/database/app_database.h"

namespace database_detail {

// Runs the caller's function on the worker, inside a transaction when asked.
void runInTransaction(Connection& c, const std::function<void()>& body);

// A one-shot signal between the worker and a blocked caller.
std::shared_ptr<void> newDoneSignal();
void signalDone(const std::shared_ptr<void>& signal);
void waitDone(const std::shared_ptr<void>& signal);

// Holds the function by reference, which works because runBlocking() owns both and does not return
// before wait() does.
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
            // The exception is kept here and leaves through Outcome::take() on the blocked thread,
            // not on the worker.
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
        // The job runs its own copy of the query and shares ownership of the watcher, so a
        // subscription dropped during the run does not free the watcher under it.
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
            // What the posted lambda needs is moved into locals before "delete this". The shared
            // pointer lets the lambda be copied without copying T.
            auto result = std::make_shared<std::optional<T>>(std::move(result_));
            auto error = error_;
            AppDatabase* db = db_;
            delete this;
            QMetaObject::invokeMethod(
                static_cast<QObject*>(db),
                [owner, result, error] {
                    // Checked at delivery, not when the query ran: a watcher that went inactive in
                    // between gets neither data nor error.
                    if (!owner->active)
                        return;
                    if (error) {
                        owner->failed(error);
                    } else {
                        // With no error the optional is filled, since run() sets one or the other.
                        // completed() comes after the listener, so a further run follows a result
                        // already delivered.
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
    // shared_from_this() needs a watcher already owned by a shared_ptr, as listen() makes it.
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
    // A refused job was never queued, so the stack object may be unwound at once.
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
    // Registered before the first run, so that a change announced during that run still reaches
    // the watcher. The database keeps only a weak pointer; the returned subscription is what holds
    // the watcher.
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
    // run() copies the query before it returns the task, so the task does not depend on this
    // stream staying alive.
    return db_->run(query_);
}
