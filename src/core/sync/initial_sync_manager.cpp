/*
 * Runs the initial sync after sign-in as a chain of steps and decides between a full download and
 * changes only. perform() resets the state of the previous run and calls runSteps(), where
 * permissions, business data and the mode come first because they decide what may follow. Steps go
 * through runSyncStep(), which reports progress and either aborts the run or queues the failure
 * for one retry, and awaitBounded() stops waiting for a step that stands still. The steps share
 * run_, each reading what earlier ones stored there. A quick run may leave catalogue changes in
 * catchUp_, which catchUpProducts() fetches later.
 */
#include "core/sync/initial_sync_manager.h"

#include "core/database/app_settings_dao.h"
#include "core/database/database_providers.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/config/config_service.h"
#include "core/sync/sync_errors.h"
#include "core/sync/sync_progress.h"
#include "core/utils/app_exception.h"
#include "core/database/core_dao_providers.h"
#include "core/utils/signal_wait.h"

#include <QCoroTimer>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// Age limit of the last full download, 86,400,000 ms; from there on a run is a full one.
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

// Zero or a negative time returns without suspending, so a delay set to 0 costs no trip through
// the event loop.
QCoro::Task<void> sleepMs(int ms)
{
    if (ms <= 0)
        co_return;
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

// Runs a step's task on by itself and records how it ended, so that a bounded
// wait can stop waiting for it.
QCoro::Task<void> runDetached(std::function<QCoro::Task<void>()> task, std::shared_ptr<StepCompletion> completion)
{
    // Nobody awaits this coroutine, so an exception leaving it would reach no caller. It is kept
    // in the completion instead, and awaitBounded() rethrows it if it is still waiting.
    try {
        co_await task();
    } catch (...) {
        completion->failure = std::current_exception();
    }
    // Set after the failure and before the signal: a waiter woken by finished() must find both
    // fields final. The flag also serves a task that ended without suspending, whose signal came
    // before anyone listened.
    completion->done = true;
    Q_EMIT completion->finished();
}

} // namespace

InitialSyncManager::InitialSyncManager(Ref& ref) : InitialSyncManager(ref, Options{}) {}

// Members are initialised in the order of their declaration, so options_ is ready when
// dataRefresher_ takes its clock. The clock must come from options_, because the parameter has
// been moved from by then. Both objects then tell the same time.
InitialSyncManager::InitialSyncManager(Ref& ref, Options options)
    : ref_(ref), options_(std::move(options)), dataRefresher_(ref, options_.clock)
{
}

QDateTime InitialSyncManager::now() const { return options_.clock ? options_.clock() : QDateTime::currentDateTime(); }

// Returns when the task ends, rethrows its exception, or throws AppException when it stands still.
// The key is held by reference across the wait, so the caller must keep it alive; both callers
// hold it in their own coroutine frame.
QCoro::Task<void> InitialSyncManager::awaitBounded(const QString& key, std::function<QCoro::Task<void>()> task)
{
    // Shared with the detached coroutine, which still writes its result here after this wait has
    // given up.
    auto completion = std::make_shared<StepCompletion>();
    // The bound is on a step that stands still, not on one that is slow: a
    // whole catalogue downloads for longer than any fixed time on a slow till,
    // and failing it then started a second download beside the first. Every
    // write the local database reports while the step runs counts as progress.
    auto writes = std::make_shared<quint64>(0);
    // The completion is the receiver, so the connection ends with it. The signal does not say who
    // wrote: while a batch runs, the writes of its other steps count as progress here too.
    QObject::connect(&ref_.read(localDatabaseProvider), &AppDatabase::tablesChanged, completion.get(),
                     [writes] { ++*writes; });
    // The coroutine starts at once and runs on although its task object is dropped here; from now
    // on the completion is the only link to it.
    runDetached(std::move(task), completion);
    while (!completion->done) {
        // The count is compared once per window, not timed from the last write. With 5 minute
        // windows, a step whose last write came at minute 1 passes the check at minute 5 and is
        // given up at minute 10.
        const quint64 before = *writes;
        co_await signal_wait::next(completion.get(), &StepCompletion::finished, options_.stepTimeout);
        if (completion->done || *writes == before)
            break;
    }
    // Checked again because the loop also ends on success, or is never entered when the task
    // finished before its first suspension.
    if (!completion->done)
        throw AppException(QStringLiteral("The step '%1' did not finish within %2 s.")
                               .arg(key)
                               .arg(std::chrono::duration_cast<std::chrono::seconds>(options_.stepTimeout).count()));
    if (completion->failure)
        std::rethrow_exception(completion->failure);
}

void InitialSyncManager::publish(const QString& key, double pct) { ref_.read(syncProgressProvider).update(key, pct); }

// Key and task are taken by value, since runInBatches() passes temporaries that would be gone once
// this coroutine suspends.
QCoro::Task<void> InitialSyncManager::runSyncStep(QString messageKey, double percentage,
                                                  std::function<QCoro::Task<void>()> task, bool isCritical)
{
    publish(messageKey, percentage);
    logger().info(QStringLiteral("[Initial Sync] Step: ") + messageKey);
    QString failure;
    bool failed = false;
    try {
        // The task is copied here, not moved, because the failure path below still needs it for
        // the retry. A timeout thrown by awaitBounded() is handled like an error of the step
        // itself.
        co_await awaitBounded(messageKey, task);
    } catch (const std::exception& e) {
        failed = true;
        failure = errorText(e);
    } catch (...) {
        failed = true;
        failure = QStringLiteral("Unknown error");
    }
    if (!failed) {
        logger().info(QStringLiteral("[Initial Sync] SUCCESS: ") + messageKey);
        co_return;
    }
    logger().error(QStringLiteral("[Initial Sync] FAILED: ") + messageKey, failure);
    // A critical failure leaves runSteps() through this exception and is not queued, so it gets no
    // second try in this run.
    if (isCritical)
        throw AppException(QStringLiteral("Critical sync step '%1' failed: %2").arg(messageKey, failure));
    failedTasks_.append({messageKey, std::move(task)});
}

// Steps the user has no right to are dropped before the groups are cut, so they take no place in
// one: ten enabled steps run as 4, 4 and 2.
QCoro::Task<void> InitialSyncManager::runInBatches(const QList<InitialSyncStep>& steps)
{
    QList<InitialSyncStep> enabled;
    for (const auto& step : steps)
        if (step.enabledFor(run_.permissions))
            enabled.append(step);

    for (qsizetype first = 0; first < enabled.size(); first += kBatchSize) {
        const qsizetype last = std::min<qsizetype>(first + kBatchSize, enabled.size());
        std::vector<QCoro::Task<void>> running;
        for (qsizetype i = first; i < last; ++i) {
            // The closure owns a copy of the step, and points to the member run_ rather than to a
            // local. A failed step stays in failedTasks_ until the retry, long after this
            // function's lists are gone.
            const InitialSyncStep step = enabled.at(i);
            InitialSyncRun* run = &run_;
            Ref* ref = &ref_;
            running.push_back(runSyncStep(step.key, step.pct, [step, ref, run]() { return step.task(*ref, *run); }));
        }
        // All four were started at once (each ran to its first suspension); wait for each.
        for (auto& task : running)
            co_await task;
    }
}

// The task starts from its beginning on each attempt, so it must bear being repeated. Two locked
// attempts are each followed by the delay; the third one's error goes to the caller, as does any
// other error at once.
QCoro::Task<void> InitialSyncManager::withDbRetry(std::function<QCoro::Task<void>()> task)
{
    for (int attempt = 1;; ++attempt) {
        // Only a locked database gets past the handler. The wait has to stand after it, because
        // C++ does not allow co_await inside a catch block.
        bool locked = false;
        try {
            co_await task();
            co_return;
        } catch (const std::exception& e) {
            const QString text = errorText(e);
            locked = text.contains(QLatin1String("database is locked")) || text.contains(QLatin1String("code 5"));
            if (!locked || attempt >= kDbAttempts)
                throw;
        }
        logger().warning(QStringLiteral("[Initial Sync] DB locked on attempt %1/%2. Retrying in %3ms...")
                             .arg(attempt)
                             .arg(kDbAttempts)
                             .arg(options_.dbRetryDelayMs));
        co_await sleepMs(options_.dbRetryDelayMs);
    }
}

// Clears what the last run left, including a catalogue catch-up that was never fetched. An
// exception from a critical step ends here as the error in the progress state, before the identity
// and the time of the full download are stored.
QCoro::Task<void> InitialSyncManager::perform()
{
    failedTasks_.clear();
    run_ = InitialSyncRun{};
    catchUp_.reset();
    ref_.read(syncProgressProvider).reset();
    try {
        co_await runSteps();
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("Exception: ") + errorText(e);
        logger().error(QStringLiteral("[Initial Sync] Initial sync failed"), text);
        ref_.read(syncProgressProvider).setError(text);
    }
}

QCoro::Task<void> InitialSyncManager::runSteps()
{
    // A copy kept in the coroutine frame; sources refers into it, so it has to live through all
    // the awaits below.
    const SyncRegistry registry = ref_.read(syncRegistryProvider);
    const SyncEngineSources& sources = registry.engine;
    Ref& ref = ref_;
    InitialSyncRun& run = run_;
    const auto runsHere = [&run](const InitialSyncStep& step) { return step.enabledFor(run.permissions); };

    // Permissions (critical).
    // Closures are named before they are awaited (GCC 12 mis-copies lambdas built
    // inside a co_await expression).
    const std::function<QCoro::Task<void>()> loadPermissions = [&]() -> QCoro::Task<void> {
        // Stays empty when no profile source is registered; the permissions are then derived from
        // an empty object.
        QJsonObject profile;
        if (sources.permissionProfile)
            profile = co_await sources.permissionProfile(ref);
        run.permissions = InitialSyncPermissions::fromProfile(profile);
    };
    // Has to be the first step: runsHere() and runInBatches() judge the later ones by these
    // permissions.
    co_await runSyncStep(QStringLiteral("sync_step_fetching_permissions"), 0.02, loadPermissions, true);
    logger().info(QStringLiteral("[Initial Sync] Permissions loaded. Is Admin: %1, Permissions count: %2")
                      .arg(run.permissions.admin ? QStringLiteral("true") : QStringLiteral("false"))
                      .arg(run.permissions.permissionCount));

    // Business profile and locations (critical).
    for (const InitialSyncStep& step : registry.steps(InitialSyncPhase::Business)) {
        if (!runsHere(step))
            continue;
        const std::function<QCoro::Task<void>()> task = [&ref, &run, step]() { return step.task(ref, run); };
        co_await runSyncStep(step.key, step.pct, task, true);
        logger().info(QStringLiteral("[Initial Sync] Business details and %1 locations fetched and cached.")
                          .arg(run.locations.size()));
    }

    // Open register check: only a user who may sell has a register to open,
    // and only a business with a location. Each step may ask for more.
    if (run.permissions.has(QStringLiteral("sell.create")) && !run.locations.isEmpty()) {
        // Not critical, unlike the business steps: a failure here is queued and the run goes on.
        for (const InitialSyncStep& step : registry.steps(InitialSyncPhase::Register)) {
            if (!runsHere(step))
                continue;
            const std::function<QCoro::Task<void>()> task = [&ref, &run, step]() { return step.task(ref, run); };
            co_await runSyncStep(step.key, step.pct, task);
        }
    }

    // Mode.
    AppSettingsDao& settings = ref.read(appSettingsDaoProvider);
    const std::optional<qint64> userId = sources.signedInUserId ? sources.signedInUserId(ref) : std::nullopt;
    // Server, business and user joined as "base|7|3"; a missing part leaves its place empty, as in
    // "base|7|". A change in any of them makes the stored identity differ, and the run a full one.
    // Read after the business steps, which are handed the run and can fill in its business id.
    const QString identity = QStringList{ref.read(configServiceProvider).value(ConfigService::kBaseUrl),
                                         run.businessId ? QString::number(*run.businessId) : QString(),
                                         userId ? QString::number(*userId) : QString()}
                                 .join(QLatin1Char('|'));
    const std::optional<QString> storedIdentity = co_await settings.getValue(kSyncIdentityKey);
    const std::optional<qint64> lastFull = co_await settings.getIntValue(FullDataRefresher::kLastFullDownloadKey);
    // All three must hold: same identity, a recorded full download, and an age strictly below the
    // limit. At 23 h 59 min the run can be quick, at exactly 24 h it is full.
    bool quick = storedIdentity && *storedIdentity == identity && lastFull &&
                 now().toMSecsSinceEpoch() - *lastFull < kDayMs;
    // A run of changes only needs what it works from stored here (the
    // catalogue to sell from); with nothing that says so, it is a full one.
    quick = quick && !registry.quickModeConditions().isEmpty();
    // Every condition has to agree; the first that says no ends the questions.
    for (const auto& condition : registry.quickModeConditions()) {
        if (!quick)
            break;
        quick = co_await condition(ref);
    }
    run.quickMode = quick;
    logger().info(QStringLiteral("[Initial Sync] Mode: ") +
                  (quick ? QStringLiteral("QUICK (changes only)") : QStringLiteral("FULL")));
    // Taken before anything is cleared or downloaded, so the timestamps stored from it below never
    // claim data newer than the start of the run.
    run.startMs = now().toMSecsSinceEpoch();

    // Clearing of the local caches (full mode, critical). Rows whose change is
    // still queued are handed to every clearing, which keeps them.
    if (!quick) {
        // The order matters: the preparing steps run first, then the unsent changes are read into
        // the run, and only then do the clearing steps, which receive that run, delete anything.
        // All of it is one critical step, so an error in any part stops the run before the
        // downloads begin.
        const std::function<QCoro::Task<void>()> clearCaches = [&]() -> QCoro::Task<void> {
                                 for (const InitialSyncStep& step : registry.steps(InitialSyncPhase::BeforeClearing)) {
                                     if (!runsHere(step))
                                         continue;
                                     co_await step.task(ref, run);
                                 }
                                 AppDatabase& db = ref.read(localDatabaseProvider);
                                 auto readUnsent = [](Connection& c) { return UnsentOperations::read(c); };
                                 run.unsent = co_await db.run(readUnsent);
                                 // The synced recent records are renewed by
                                 // their full download, which drops stale
                                 // copies only once it has arrived whole.
                                 co_await dataRefresher_.requestFullRecentDownloads();
                                 for (const InitialSyncStep& step : registry.steps(InitialSyncPhase::Clearing)) {
                                     if (!runsHere(step))
                                         continue;
                                     const std::function<QCoro::Task<void>()> task = [&ref, &run, step]() {
                                         return step.task(ref, run);
                                     };
                                     // The retry covers a locked database only and wraps this one
                                     // clearing, so the earlier ones are not repeated.
                                     if (step.dbRetry)
                                         co_await withDbRetry(task);
                                     else
                                         co_await task();
                                 }
        };
        co_await runSyncStep(QStringLiteral("sync_step_initializing_local"), 0.15, clearCaches, true);
    }

    // First group: the registered master data.
    co_await runInBatches(registry.steps(InitialSyncPhase::FirstGroup));

    // The downloads of changes only, else everything, one at a time. A run of
    // changes only has a catalogue to sell from: its changes come once the
    // till is open (a large or slow answer must not keep the cashier on this
    // page), see catchUpProducts().
    QList<InitialSyncStep> later;
    for (const InitialSyncStep& step : registry.steps(InitialSyncPhase::Downloads)) {
        if (!runsHere(step) || (!step.incremental && !step.full))
            continue;
        // A catalogue step that has no download of changes is not put off; it runs in full here,
        // even in a quick run.
        if (step.catalogue && run.quickMode && step.incremental) {
            later.append(step);
            continue;
        }
        const std::function<QCoro::Task<void>()> download = [&ref, &run, step]() -> QCoro::Task<void> {
            // Stays false in a full run, or when the download of changes reports that it did not
            // succeed; both lead to the full download. On the retry at the end the same closure
            // runs again and tries the changes first once more.
            bool done = false;
            if (run.quickMode && step.incremental)
                done = co_await step.incremental(ref, run);
            if (done)
                co_return;
            if (step.full)
                co_await step.full(ref, run);
            // Not reached after a successful download of changes, which leaves the time of the
            // last full catalogue as it was.
            if (step.catalogue)
                co_await ref.read(appSettingsDaoProvider).setIntValue(FullDataRefresher::kLastFullProductSyncKey, run.startMs);
        };
        co_await runSyncStep(step.key, step.pct, download);
    }

    // Second group: recent records.
    QList<InitialSyncStep> second = registry.steps(InitialSyncPhase::SecondGroup);
    FullDataRefresher* refresher = &dataRefresher_;
    for (const RecentRecordsDownload& recent : registry.recentRecordsDownloads()) {
        InitialSyncStep step;
        step.phase = InitialSyncPhase::SecondGroup;
        step.key = recent.key;
        step.pct = recent.pct;
        step.rights = recent.rights;
        step.task = [refresher, recent](Ref&, InitialSyncRun&) { return refresher->cacheRecentRecords(recent); };
        second.append(step);
    }
    // The groups of four are cut from this list, so the order also decides which steps run side by
    // side. A stable sort keeps registered steps ahead of recent downloads with an equal order.
    std::stable_sort(second.begin(), second.end(),
                     [](const InitialSyncStep& a, const InitialSyncStep& b) { return a.order() < b.order(); });
    co_await runInBatches(second);

    // One more try for what failed.
    QStringList stillFailed;
    if (!failedTasks_.isEmpty()) {
        logger().info(QStringLiteral("[Initial Sync] Retrying %1 failed tasks...").arg(failedTasks_.size()));
        publish(QStringLiteral("sync_step_retrying_failed"), 0.97);
        // The retries run one at a time and call awaitBounded() directly, so a second failure is
        // not queued again.
        const QList<FailedTask> retry = failedTasks_;
        for (const FailedTask& failed : retry) {
            logger().info(QStringLiteral("[Initial Sync] Retrying: ") + failed.key);
            try {
                co_await awaitBounded(failed.key, failed.task);
                logger().info(QStringLiteral("[Initial Sync] SUCCESS on retry: ") + failed.key);
            } catch (const std::exception& e) {
                logger().error(QStringLiteral("[Initial Sync] FAILED on retry: ") + failed.key, e);
                // Steps may share a key; it is reported once.
                if (!stillFailed.contains(failed.key))
                    stillFailed << failed.key;
            }
        }
    }
    // Downloads that failed twice make the run a failure: it is not reported as
    // complete, and the mode settings stay as they were, so the next run is full.
    if (!stillFailed.isEmpty()) {
        logger().error(QStringLiteral("[Initial Sync] Steps failed after their retry: ") + stillFailed.join(QStringLiteral(", ")));
        ref_.read(syncProgressProvider).setStepsFailed(stillFailed);
        co_return;
    }

    // Set only once no step is left failed, so a failed run leaves nothing pending. The run is
    // copied, which keeps the catch-up independent of run_.
    if (!later.isEmpty())
        catchUp_ = CatchUp{run, later};
    publish(QStringLiteral("sync_step_finalizing"), 0.98);
    co_await settings.setValue(kSyncIdentityKey, identity);
    // A quick run does not renew this time, so quick runs cannot follow each other endlessly.
    // After a full run at 08:00 and a quick one at 15:00, a run at 09:00 the next day is full, 25
    // hours after the last full one.
    if (!run.quickMode)
        co_await settings.setIntValue(FullDataRefresher::kLastFullDownloadKey, run.startMs);

    publish(QStringLiteral("sync_step_completed"), 1.0);
    if (!run.skippedRecords.isEmpty()) {
        logger().warning(QStringLiteral("[Initial Sync] %1 records could not be read and were left out: %2")
                             .arg(run.skippedRecords.size())
                             .arg(run.skippedRecords.join(QStringLiteral("; "))));
        ref_.read(syncProgressProvider).setSkippedRecords(run.skippedRecords);
    }
    // Holds perform() back for a moment, 800 ms by default, with the completed state already
    // published.
    co_await sleepMs(options_.completedPauseMs);
}

// Errors thrown by the downloads go to the caller; unlike perform(), nothing is caught or retried
// here.
QCoro::Task<bool> InitialSyncManager::catchUpProducts()
{
    if (!catchUp_)
        co_return true;
    // Taken out before the first await, so a second call during the download finds nothing to do
    // and returns true. The work is not put back on failure, so a false result is given only once.
    CatchUp catchUp = std::move(*catchUp_);
    catchUp_.reset();
    InitialSyncRun& run = catchUp.run;
    Ref& ref = ref_;
    bool arrived = true;
    for (const InitialSyncStep& step : catchUp.steps) {
        // The full download follows when changes are not offered or report false, and its stored
        // time is the start of the quick run that left this work.
        if (step.incremental && co_await step.incremental(ref, run)) {
            logger().info(QStringLiteral("[Initial Sync] The catalogue's changes arrived after the till opened."));
        } else if (step.full) {
            logger().info(QStringLiteral("[Initial Sync] The catalogue's changes could not be fetched; downloading the whole "
                                         "catalogue while the till is in use."));
            co_await step.full(ref, run);
            co_await ref.read(appSettingsDaoProvider).setIntValue(FullDataRefresher::kLastFullProductSyncKey, run.startMs);
        } else {
            // Reached when the changes did not arrive and the step has no full download; the
            // remaining steps are still tried before false is returned.
            arrived = false;
        }
    }
    if (!arrived)
        co_return false;
    if (!run.skippedRecords.isEmpty())
        logger().warning(QStringLiteral("[Initial Sync] %1 records could not be read and were left out: %2")
                             .arg(run.skippedRecords.size())
                             .arg(run.skippedRecords.join(QStringLiteral("; "))));
    co_return true;
}

#include "moc_initial_sync_manager.cpp"
