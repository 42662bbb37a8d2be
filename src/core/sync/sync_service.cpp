/*
 * Runs queue passes and full refreshes as coroutines on the event loop, started by timers, by
 * connectivity changes or on request. Timer ticks and reconnects lead to startSync() or
 * performFullDataRefresh(), which publish their result through syncStatusProvider and emit
 * passFinished for whoever waits. isSyncing_ and isRefreshing_ are the shared claims that keep
 * runs apart; they are plain flags, so they have to be tested and set without a suspension in
 * between. cancelSync() and dispose() only clear these flags and stop timers: a coroutine already
 * under way goes on and finds its claim gone when it resumes.
 */
#include "core/sync/sync_service.h"
#include "generated/failure_text.h"

#include "core/database/app_settings_dao.h"
#include "core/database/connection.h"
#include "core/database/database_providers.h"
#include "core/database/queued_operation_dao.h"
#include "core/logging/logger.h"
#include "core/providers/running_work.h"
#include "core/http/api_session.h"
#include "core/connectivity/connectivity_service.h"
#include "core/http/connectivity_probe.h"
#include "core/sync/sync_errors.h"
#include "core/utils/app_exception.h"
#include "core/database/core_dao_providers.h"
#include "core/utils/signal_wait.h"

#include <QPointer>

namespace {

// Runs `fn` on the next turn of the event loop, while `context` lives.
template <class F>
void soon(QObject* context, F fn)
{
    QTimer::singleShot(0, context, std::move(fn));
}

QString boolText(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

SyncService::SyncService(Ref& ref) : SyncService(ref, Options{}) {}

SyncService::SyncService(Ref& ref, Options options)
    : ref_(ref), options_(std::move(options)), registry_(ref.read(syncRegistryProvider))
{
    // One handler is built per entity type, and the map is filled before the queue processor is
    // constructed with it.
    for (const auto& [entityType, factory] : registry_.handlerFactories())
        handlers_.emplace(entityType, factory(ref_));
    // The predicate is false while a pass or refresh holds its flag and turns true once
    // cancelSync() or dispose() has cleared both, which is how a cancellation becomes visible to
    // the processor.
    queueProcessor_ = std::make_unique<QueueProcessor>(ref_, handlers_, registry_.events,
                                                       [this] { return !isSyncing_ && !isRefreshing_; });
    fullDataRefresher_ = std::make_unique<FullDataRefresher>(ref_, options_.clock);
    InitialSyncManager::Options initialOptions;
    initialOptions.clock = options_.clock;
    initialOptions.completedPauseMs = options_.initialSyncCompletedPauseMs;
    initialSyncManager_ = std::make_unique<InitialSyncManager>(ref_, initialOptions);

    // Retry and start-up fire once per start; the hourly and watchdog timers stay periodic.
    retryTimer_.setSingleShot(true);
    startupTimer_.setSingleShot(true);
    // The retry is forced, so startSync() may probe the server when the last known state is
    // offline. If something is already running the shot is dropped, since the end of that run arms
    // a new retry where one is needed.
    connect(&retryTimer_, &QTimer::timeout, this, [this] {
        if (!isSyncing_ && !isRefreshing_)
            requestSync(true);
    });
    connect(&fullSyncTimer_, &QTimer::timeout, this, [this] { calls_.start(hourlyRefreshTick()); });
    connect(&watchdogTimer_, &QTimer::timeout, this, [this] { calls_.start(watchdogTick()); });
    connect(&startupTimer_, &QTimer::timeout, this, [this] { calls_.start(startupTask()); });

    // Deferred by one turn of the event loop, so that construction is complete before the
    // lifecycle coroutine reads other providers and sets the status.
    soon(this, [this] { calls_.start(initializeServiceLifecycle()); });
}

SyncService::~SyncService() { dispose(); }

QDateTime SyncService::now() const { return options_.clock ? options_.clock() : QDateTime::currentDateTime(); }

// A device can report several adapters at once and the rest of the service works with one value.
// For example, {none, mobile, ethernet} gives ethernet whatever the list order, and an empty list
// gives none.
ConnectivityResult SyncService::primaryResult(const QList<ConnectivityResult>& results)
{
    for (ConnectivityResult preferred : {ConnectivityResult::wifi, ConnectivityResult::ethernet, ConnectivityResult::mobile})
        if (results.contains(preferred))
            return preferred;
    for (ConnectivityResult r : results)
        if (r != ConnectivityResult::none)
            return r;
    return ConnectivityResult::none;
}

// A connectivity state without data, such as one not known yet, counts as offline.
bool SyncService::online() const
{
    const auto& state = ref_.read(connectivityProvider).state();
    return state.isData() && state.value() != ConnectivityResult::none;
}

void SyncService::setStatus(SyncStatus status) { ref_.read(syncStatusProvider).set(status); }

void SyncService::nothingWaits()
{
    waiting_ = 0;
    setStatus(SyncStatus::success);
}

SyncStatus SyncService::status() const { return ref_.read(syncStatusProvider).value(); }

// Each call below that awaits and then goes on in this service holds it: a
// container that drops the service meanwhile (a sign-out, a restart of the
// service) keeps it, and what it was built from, until the call has ended,
// instead of the call resuming in a service that is gone.
QCoro::Task<void> SyncService::initializeServiceLifecycle()
{
    const running_work::Scope running = running_work::enter(this);
    QPointer<SyncService> self(this);
    try {
        NetworkStatusSource& source = ref_.read(connectivityInstanceProvider);
        const QList<ConnectivityResult> adapters = co_await source.checkConnectivity();
        // dispose() may have run during the wait while the object still exists, so both the
        // pointer and the flag are tested before any member is written.
        if (!self || disposed_)
            co_return;
        lastConnectivity_ = primaryResult(adapters);
        logger().info(QStringLiteral("SyncService: Initial connectivity: ") + connectivityResultName(lastConnectivity_));
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        logger().error(QStringLiteral("SyncService: Could not read the initial connectivity"), e);
        // A failed read is treated as offline. The first connected value reported later then
        // differs from none and takes the reconnect path.
        lastConnectivity_ = ConnectivityResult::none;
    }
    if (disposed_)
        co_return;

    // Set before the listener and the timers exist, so that nothing they trigger is overwritten by
    // this first status.
    setStatus(lastConnectivity_ == ConnectivityResult::none ? SyncStatus::offline : SyncStatus::idle);

    // Connectivity changes are handled on the next turn of the event loop, once
    // the status provider has been rebuilt for the new value.
    connectivitySubscription_ = ref_.container().listen<ConnectivityNotifier>(
        connectivityProvider,
        [this](ConnectivityNotifier& notifier) {
            const ConnectivityState state = notifier.state();
            if (!state.isData())
                return;
            const ConnectivityResult current = state.value();
            // The value is captured now, so the handler works with the state that was reported
            // even if the provider has changed again by the time it runs.
            soon(this, [this, current] { onConnectivity(current); });
        },
        true);

    // Offline, the hourly timer is left to onConnectivity(). The watchdog starts regardless, as
    // its tick returns early while there is no connection.
    if (lastConnectivity_ != ConnectivityResult::none)
        startPeriodicFullSyncTimer();
    watchdogTimer_.start(options_.watchdogInterval);
    startupTimer_.start(options_.startupDelay);
}

void SyncService::startPeriodicFullSyncTimer()
{
    fullSyncTimer_.stop();
    fullSyncTimer_.start(options_.fullSyncInterval);
}

void SyncService::onConnectivity(ConnectivityResult current)
{
    // Repeated reports of the same kind end here, so only a real change stops the retry timer or
    // starts work. A change from wifi to mobile is recorded but matches neither branch below, as
    // the connection was not lost.
    if (disposed_ || current == lastConnectivity_)
        return;
    logger().info(QStringLiteral("SyncService: Connectivity changed. Previous: %1, Current: %2")
                      .arg(connectivityResultName(lastConnectivity_), connectivityResultName(current)));
    retryTimer_.stop();
    const ConnectivityResult previous = lastConnectivity_;
    lastConnectivity_ = current;
    if (previous == ConnectivityResult::none && current != ConnectivityResult::none) {
        // Back online: the hourly refresh runs again (also when the program started offline).
        if (!fullSyncTimer_.isActive())
            startPeriodicFullSyncTimer();
        calls_.start(handleReconnect());
    } else if (current == ConnectivityResult::none) {
        cancelSync();
        // cancelSync() returns early when nothing is running, so the hourly timer has to be
        // stopped here as well.
        fullSyncTimer_.stop();
    }
}

// Sends the queue first and refreshes afterwards, and only when the pass ended in success. Failed
// operations are reset before the pass so that it can pick them up again.
QCoro::Task<void> SyncService::handleReconnect()
{
    const running_work::Scope running = running_work::enter(this);
    if (isSyncing_ || isRefreshing_)
        co_return;
    QPointer<SyncService> self(this);
    try {
        QueuedOperationDao& dao = ref_.read(queuedOperationDaoProvider);
        co_await dao.resetFailedOperations();
        if (!self)
            co_return;
        setStatus(SyncStatus::syncing);
        co_await startSync(true);
        if (!self)
            co_return;
        const std::optional<qint64> last =
            co_await ref_.read(appSettingsDaoProvider).getIntValue(FullDataRefresher::kLastFullProductSyncKey);
        if (!self)
            co_return;
        // With the default limit of 3600000 ms, a download 90 minutes ago (5400000 ms) asks for a
        // refresh and one 30 minutes ago does not. No stored time asks for one too.
        const bool needsRefresh = !last || now().toMSecsSinceEpoch() - *last > qint64(options_.productRefreshAge.count());
        if (status() == SyncStatus::success && needsRefresh) {
            co_await performFullDataRefresh();
        } else {
            logger().info(QStringLiteral("SyncService: Skipping full refresh on reconnect. Queue status: %1, Needs "
                                         "refresh: %2")
                              .arg(syncStatusText(status()), boolText(needsRefresh)));
        }
    } catch (const std::exception& e) {
        if (self)
            logger().error(QStringLiteral("SyncService: Reconnection handling failed"), e);
    }
}

// Runs once, after the start-up delay. Both resets come before the pending check, so that
// operations they release are counted by it and lead to a pass.
QCoro::Task<void> SyncService::startupTask()
{
    const running_work::Scope running = running_work::enter(this);
    QPointer<SyncService> self(this);
    try {
        QueuedOperationDao& dao = ref_.read(queuedOperationDaoProvider);
        co_await dao.resetFailedOperations();
        if (!self)
            co_return;
        // An operation the last process was sending when it ended is sent again.
        co_await queueProcessor_->resetAbandonedOperations();
        if (!self)
            co_return;
        // The await is evaluated first and the pointer after it, so the pointer reflects the state
        // after the suspension.
        if (co_await dao.hasPendingOperations() && self)
            co_await startSync();
    } catch (const std::exception& e) {
        if (self)
            logger().error(QStringLiteral("SyncService: Start-up retry of queued operations failed"), e);
    }
}

// An empty token counts as signed out. The retry timer is stopped in that case because a retry
// without a token would end here again; retryQueuedOperationsAfterLogin() takes the queue up
// later. The method enters no scope of its own and relies on the ones its two callers hold across
// the await.
QCoro::Task<bool> SyncService::isSignedIn()
{
    const std::optional<QString> token = co_await ref_.read(apiSessionProvider).tokens().getToken();
    if (token && !token->isEmpty())
        co_return true;
    logger().warning(QStringLiteral("SyncService: No access token; sync skipped."));
    retryTimer_.stop();
    co_return false;
}

// One pass goes through four stages: admission, claiming isSyncing_, processing the queue, and
// turning what is left into a status and perhaps a retry. The status is derived from the queue
// after processing, not from process() returning normally.
QCoro::Task<void> SyncService::startSync(bool force)
{
    const running_work::Scope running = running_work::enter(this);
    if (isSyncing_) {
        logger().warning(QStringLiteral("SyncService: Sync already in progress; request skipped."));
        co_return;
    }
    if (isRefreshing_ && !force) {
        logger().warning(QStringLiteral("SyncService: Full refresh in progress; unforced sync skipped."));
        co_return;
    }
    QPointer<SyncService> self(this);
    if (!online() && force && ref_.container().exists(connectivityServiceProvider)) {
        // Asked for now (the Sync button): the server is asked whether it can
        // be reached instead of waiting for the next probe or pass.
        co_await ref_.read(connectivityServiceProvider).probe();
        if (!self)
            co_return;
        // The probe suspended this call, so another pass may have claimed the flag since the first
        // test.
        if (isSyncing_) {
            logger().warning(QStringLiteral("SyncService: Sync already in progress; request skipped."));
            co_return;
        }
    }
    // Asked again rather than reusing the earlier answer, as the probe may have changed the
    // connectivity state.
    if (!online()) {
        setStatus(SyncStatus::offline);
        co_return;
    }
    // Claimed before the first suspension, so that no second pass starts meanwhile.
    isSyncing_ = true;
    const bool signedIn = co_await isSignedIn();
    if (!self)
        co_return;
    // The claim has to be released on this path, otherwise later passes and refreshes would be
    // turned away as busy.
    if (!signedIn) {
        isSyncing_ = false;
        co_return;
    }
    setStatus(SyncStatus::syncing);
    // This pass does the work the pending retry was armed for; the branches below arm it again if
    // something is left.
    retryTimer_.stop();

    bool failedWithError = false;
    QString failure;
    try {
        co_await queueProcessor_->process();
        if (!self)
            co_return;
        // Counted before the status is set: whoever shows the status reads
        // the count and the next try with it.
        QueuedOperationDao& dao = ref_.read(queuedOperationDaoProvider);
        const qint64 open = co_await dao.countOpenOperations();
        if (!self)
            co_return;
        waiting_ = open;
        if (queueProcessor_->waitingForConnection()) {
            // Armed before the status changes, so that a reader reacting to the status already
            // finds the new retry time. The same order is kept in the next branch.
            scheduleRetry();
            setStatus(SyncStatus::offline);
        } else if ((queueProcessor_->leftForLaterRun() || (open > 0 && queueProcessor_->left().failed == 0))
                   && isSyncing_) {
            // The rest went through; what waits is tried again by the next
            // pass. A record queued after the last look of this pass waits
            // for it too: nothing reads as synced while a record waits.
            const bool failed = co_await dao.hasFailedOperations();
            if (!self)
                co_return;
            scheduleRetry();
            setStatus(failed ? SyncStatus::failed : SyncStatus::idle);
        } else if (isSyncing_) {
            if (co_await dao.hasFailedOperations()) {
                logger().warning(QStringLiteral("SyncService: Some operations failed."));
                setStatus(SyncStatus::failed);
            } else {
                // Reached only when no failed operation is left. The clean-up that follows handles
                // records whose work is done, so the status does not wait for it.
                setStatus(SyncStatus::success);
                co_await dao.deleteAllCompletedOperations();
                co_await performPermanentLocalDeletions();
                registry_.events.queueSettled(ref_);
            }
        }
    } catch (const std::exception& e) {
        // Only noted here; the reaction comes after the block, once it is known that the service
        // still exists and the pass was not cancelled.
        failedWithError = true;
        failure = errorText(e);
    }
    if (!self)
        co_return;
    // A cancelled pass has lost isSyncing_ by now, so an error caused by the interruption is
    // neither logged as a failure nor retried.
    if (failedWithError && isSyncing_) {
        logger().error(QStringLiteral("SyncService: Sync process failed"), failure);
        setStatus(SyncStatus::failed);
        scheduleRetry();
    }
    // Cleared before passFinished is emitted, because catchUpProducts() wakes on that signal and
    // tests the flag again.
    isSyncing_ = false;
    logger().info(QStringLiteral("SyncService: Standard sync process finished (Final state: %1).")
                      .arg(syncStatusText(status())));
    logWhatWaits();
    Q_EMIT passFinished();
}

// Starts the full delay afresh, so several calls leave one pending retry, counted from the last of
// them.
void SyncService::scheduleRetry()
{
    retryTimer_.stop();
    retryTimer_.start(options_.retryDelay);
}

std::optional<QDateTime> SyncService::nextQueueTry() const
{
    // Offline no timer sends: the return of the connection does.
    if (!online())
        return std::nullopt;
    // The retry takes precedence because it is the queue's own appointment; the watchdog is the
    // fallback.
    const QTimer* timer = retryTimer_.isActive() ? &retryTimer_ : watchdogTimer_.isActive() ? &watchdogTimer_ : nullptr;
    if (!timer)
        return std::nullopt;
    // Uses the machine's clock and not now(), since QTimer measures real time whatever clock the
    // options supply. An overdue timer is clamped to zero and so reads as due now.
    return QDateTime::currentDateTime().addMSecs(std::max(0, timer->remainingTime()));
}

std::optional<QDateTime> SyncService::nextFailedReset() const
{
    if (!watchdogTimer_.isActive() || !online())
        return std::nullopt;
    // The watchdog resets them on every fifteenth tick.
    const int ticksLeft = 15 - (watchdogTicks_ % 15);
    const qint64 ms = qint64(std::max(0, watchdogTimer_.remainingTime()))
                      + qint64(ticksLeft - 1) * qint64(watchdogTimer_.interval());
    return QDateTime::currentDateTime().addMSecs(ms);
}

void SyncService::logWhatWaits()
{
    const QueueProcessor::Left& left = queueProcessor_->left();
    // A pass that left nothing writes no line.
    if (left.total() == 0)
        return;
    const auto at = [](const std::optional<QDateTime>& when, const QString& otherwise) {
        return when ? QStringLiteral("at %1").arg(when->toString(QStringLiteral("HH:mm:ss"))) : otherwise;
    };
    const QString back = QStringLiteral("when the connection returns");
    // The last placeholder stays empty unless something failed. With a failure the line ends like
    // "the next try is at 10:15:30, of the failed ones at 10:40:00 or with Retry."
    logger().info(QStringLiteral("SyncService: %1 operations wait (%2 for a later pass, %3 behind an earlier operation "
                                 "of their record, %4 failed); the next try is %5%6.")
                      .arg(left.total())
                      .arg(left.laterPass)
                      .arg(left.behind)
                      .arg(left.failed)
                      .arg(at(nextQueueTry(), back))
                      .arg(left.failed > 0 ? QStringLiteral(", of the failed ones %1 or with Retry")
                                                 .arg(at(nextFailedReset(), back))
                                           : QString()));
}

// With the default interval of two minutes, the refresh event is due every 10 minutes and failed
// operations are reset every 30. Abandoned operations are looked for on each tick that is not
// skipped.
QCoro::Task<void> SyncService::watchdogTick()
{
    const running_work::Scope running = running_work::enter(this);
    // Counted before the early return, so the number follows the timer even through skipped ticks,
    // which nextFailedReset() relies on for its forecast.
    ++watchdogTicks_;
    if (isSyncing_ || isRefreshing_ || !online())
        co_return;
    QPointer<SyncService> self(this);
    // Copied because the counter is a member that another tick can raise while this one is
    // suspended; both modulo tests must see the same number.
    const int tick = watchdogTicks_;
    try {
        QueuedOperationDao& dao = ref_.read(queuedOperationDaoProvider);
        if (tick % 15 == 0)
            co_await dao.resetFailedOperations();
        if (!self)
            co_return;
        if (tick % 5 == 0)
            registry_.events.watchdogRefresh(ref_);
        co_await queueProcessor_->resetAbandonedOperations();
        if (!self)
            co_return;
        if (co_await dao.hasPendingOperations() && self) {
            logger().info(QStringLiteral("SyncService: Watchdog found pending operations; starting a sync."));
            co_await startSync();
        }
    } catch (const std::exception& e) {
        if (self)
            logger().error(QStringLiteral("SyncService: Watchdog failed"), e);
    }
}

// A tick that finds the service busy or offline is dropped, and the periodic timer brings the next
// one an interval later. The outcome is not used here, as the status already carries it.
QCoro::Task<void> SyncService::hourlyRefreshTick()
{
    const running_work::Scope running = running_work::enter(this);
    if (!online() || isRefreshing_ || isSyncing_)
        co_return;
    logger().info(QStringLiteral("SyncService: Hourly full data refresh."));
    co_await performFullDataRefresh();
}

QCoro::Task<std::optional<FullRefreshOutcome>> SyncService::performFullDataRefresh()
{
    const running_work::Scope running = running_work::enter(this);
    if (isRefreshing_ || isSyncing_)
        co_return std::nullopt;
    QPointer<SyncService> self(this);
    // Claimed before the token is awaited, so that a second refresh or an unforced pass cannot
    // slip in during that wait.
    isRefreshing_ = true;
    const bool signedIn = co_await isSignedIn();
    if (!self)
        co_return std::nullopt;
    if (!signedIn) {
        isRefreshing_ = false;
        co_return std::nullopt;
    }
    setStatus(SyncStatus::syncing);
    FullRefreshOutcome outcome = co_await fullDataRefresher_->refreshAllData();
    if (!self)
        co_return outcome;
    isRefreshing_ = false;
    // A refresh that went through says nothing of the queue: records that
    // still wait keep the status from reading as synced.
    SyncStatus after = outcome.ok ? SyncStatus::success : SyncStatus::failed;
    try {
        QueuedOperationDao& dao = ref_.read(queuedOperationDaoProvider);
        const qint64 open = co_await dao.countOpenOperations();
        // The second query is skipped when nothing is open.
        const bool failed = open > 0 && co_await dao.hasFailedOperations();
        if (!self)
            co_return outcome;
        waiting_ = open;
        if (after == SyncStatus::success && open > 0)
            after = failed ? SyncStatus::failed : SyncStatus::idle;
        // A retry that came due during the refresh was skipped: what waits
        // keeps a next try of its own rather than the watchdog's.
        if (open > 0 && !retryTimer_.isActive() && online())
            scheduleRetry();
    } catch (const std::exception& e) {
        if (!self)
            co_return outcome;
        // If counting fails, the refresh's own verdict is published and waiting_ keeps its
        // previous value.
        logger().error(QStringLiteral("SyncService: The queue could not be counted after a refresh"), e);
    }
    setStatus(after);
    Q_EMIT passFinished();
    co_return outcome;
}

QCoro::Task<FullRefreshOutcome> SyncService::forceFullDataRefresh()
{
    const running_work::Scope running = running_work::enter(this);
    if (isSyncing_ || isRefreshing_)
        throw l10n::failure([](const S& s) { return s.sync_failure_busy(); });
    if (!online()) {
        setStatus(SyncStatus::offline);
        throw l10n::failure([](const S& s) { return s.sync_failure_refreshOffline(); });
    }
    logger().info(QStringLiteral("SyncService: Full data refresh requested."));
    // The busy test is repeated inside the call, but nothing suspends between the test above and
    // that one, so an empty result is reported as signed out.
    const std::optional<FullRefreshOutcome> outcome = co_await performFullDataRefresh();
    // The one caller that waits for the answer hears how it went: a refresh
    // that did not run, failed or failed in part is not a success.
    if (!outcome)
        throw l10n::failure([](const S& s) { return s.sync_failure_refreshSignedOut(); });
    const QString failure = outcome->failureText();
    if (!failure.isEmpty())
        throw AppException(failure);
    co_return *outcome;
}

void SyncService::retryQueuedOperationsAfterLogin()
{
    logger().info(QStringLiteral("SyncService: Retrying queued operations after sign-in."));
    soon(this, [this]() {
        // The service is passed as a parameter and not captured: a coroutine keeps its parameters
        // in its own frame, whereas the captures of a temporary lambda are gone after the first
        // suspension.
        calls_.start([](SyncService* self) -> QCoro::Task<void> {
            QPointer<SyncService> guard(self);
            if (self->isSyncing_ || self->isRefreshing_ || !self->online())
                co_return;
            try {
                QueuedOperationDao& dao = self->ref_.read(queuedOperationDaoProvider);
                co_await dao.resetFailedOperations();
                // The pointer is tested on both sides of the await, because each of the two
                // queries can outlast the service.
                if (guard && co_await dao.hasPendingOperations() && guard)
                    co_await self->startSync();
            } catch (const std::exception& e) {
                if (guard)
                    logger().error(QStringLiteral("SyncService: Retry after sign-in failed"), e);
            }
        }(this));
    });
}

void SyncService::cancelSync()
{
    if (!isSyncing_ && !isRefreshing_)
        return;
    logger().info(QStringLiteral("SyncService: Cancelling sync."));
    // Clearing the flags is the whole cancellation signal. The running pass sees it through the
    // processor's predicate and through its own isSyncing_ tests.
    isSyncing_ = false;
    isRefreshing_ = false;
    retryTimer_.stop();
    fullSyncTimer_.stop();
    // The closing status is set a turn later and read from the state at that moment. A failed
    // status is kept, so that cancelling does not hide an earlier failure while online.
    soon(this, [this] {
        if (!online())
            setStatus(SyncStatus::offline);
        else if (status() != SyncStatus::failed)
            setStatus(SyncStatus::idle);
        logger().info(QStringLiteral("SyncService: Sync Cancelled. Final Status: ") + syncStatusText(status()));
    });
}

QCoro::Task<void> SyncService::performInitialSync()
{
    const running_work::Scope running = running_work::enter(this);
    try {
        co_await initialSyncManager_->perform();
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("SyncService: Initial sync failed"), e);
    }
    // Outside the try block, so a catch-up still pending after a failed run is scheduled as well.
    // It is started separately, and the caller of the initial sync does not wait for it.
    if (initialSyncManager_->productCatchUpPending())
        soon(this, [this] { calls_.start(catchUpProducts()); });
}

QCoro::Task<void> SyncService::catchUpProducts()
{
    const running_work::Scope running = running_work::enter(this);
    QPointer<SyncService> self(this);
    // A loop and not a single wait, because another pass or refresh may have claimed its flag by
    // the time this coroutine resumes.
    while (self && (isSyncing_ || isRefreshing_))
        co_await signal_wait::next(this, &SyncService::passFinished);
    // Asked again after the wait, as the pending state may have changed meanwhile.
    if (!self || !initialSyncManager_->productCatchUpPending())
        co_return;
    isRefreshing_ = true;
    setStatus(SyncStatus::syncing);
    // Starts as false, so an exception below ends in the failed status.
    bool ok = false;
    try {
        ok = co_await initialSyncManager_->catchUpProducts();
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("SyncService: The catalogue could not be brought up to date"), e);
    }
    if (!self)
        co_return;
    isRefreshing_ = false;
    setStatus(ok ? SyncStatus::success : SyncStatus::failed);
    Q_EMIT passFinished();
}

// Removes local records whose deletion has been synced, one entity type after another. An
// exception ends the whole run; what remains is found again after a later successful pass.
QCoro::Task<void> SyncService::performPermanentLocalDeletions()
{
    const running_work::Scope running = running_work::enter(this);
    QPointer<SyncService> self(this);
    try {
        QueuedOperationDao& dao = ref_.read(queuedOperationDaoProvider);
        for (const PermanentDeletion& deletion : registry_.permanentDeletions()) {
            if (!deletion.findSynced)
                continue;
            const QList<qint64> ids = co_await deletion.findSynced(ref_);
            if (!self)
                co_return;
            for (qint64 localId : ids) {
                logger().info(QStringLiteral("Permanently deleting synced deleted %1: Local ID %2")
                                  .arg(deletion.entityType)
                                  .arg(localId));
                // Without a delete function the count is 0, so the queue entry stays. It is
                // removed only after the local record is really gone, which keeps the two from
                // drifting apart.
                const int deleted = deletion.deleteSynced ? co_await deletion.deleteSynced(ref_, localId) : 0;
                if (deleted > 0)
                    co_await dao.deleteOperationByLocalEntity(deletion.entityType, localId);
                if (!self)
                    co_return;
            }
        }
    } catch (const std::exception& e) {
        if (self)
            logger().error(QStringLiteral("SyncService: Permanent local deletions failed"), e);
    }
}

void SyncService::dispose()
{
    if (disposed_)
        return;
    // Set before anything is torn down, so that a second call, such as the destructor's after an
    // explicit dispose(), does nothing, and a connectivity change already queued is ignored by
    // onConnectivity().
    disposed_ = true;
    logger().info(QStringLiteral("SyncService: Disposing."));
    retryTimer_.stop();
    fullSyncTimer_.stop();
    watchdogTimer_.stop();
    startupTimer_.stop();
    connectivitySubscription_.reset();
    isSyncing_ = false;
    isRefreshing_ = false;
    logger().info(QStringLiteral("SyncService: Disposed."));
}

const Provider<SyncService> syncServiceProvider{QStringLiteral("syncService"),
                                                [](Ref& ref) { return std::make_unique<SyncService>(ref); }};

#include "moc_sync_service.cpp"
