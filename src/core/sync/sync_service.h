#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "core/connectivity/network_status_source.h"
#include "core/sync/full_data_refresher.h"
#include "core/sync/initial_sync_manager.h"
#include "core/sync/queue_processor.h"
#include "core/sync/sync_registry.h"
#include "core/sync/sync_status.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

// The one orchestrator of background synchronisation: replays the operation
// queue, publishes the sync status, keeps local data fresh, runs the initial
// sync on request and follows connectivity. Created by the first read of
// syncServiceProvider; owns its timers.
class SyncService : public QObject
{
    Q_OBJECT
public:
    struct Options {
        std::chrono::milliseconds retryDelay{60000};
        std::chrono::milliseconds fullSyncInterval{3600000};
        std::chrono::milliseconds watchdogInterval{120000};
        std::chrono::milliseconds startupDelay{20000};
        // A reconnection refreshes everything when the last full product download is older than this.
        std::chrono::milliseconds productRefreshAge{3600000};
        std::function<QDateTime()> clock; // the machine's clock by default
        // How long the initial sync shows "completed" before it returns.
        int initialSyncCompletedPauseMs = 800;
    };

    explicit SyncService(Ref& ref);
    SyncService(Ref& ref, Options options);
    ~SyncService() override;

    // One queue pass. Skipped while a pass runs (even when forced) and, unless
    // forced, while a full refresh runs; also offline or when not signed in.
    QCoro::Task<void> startSync(bool force = false);
    // startSync() for whoever asks for a pass and does not wait for it (a
    // write kicking the queue): held until it ends.
    void requestSync(bool force = false) { calls_.start(startSync(force)); }
    void cancelSync();
    // The full data refresh now, for a user who waits for it. Throws "A sync
    // or update is already in progress.", offline "Full data update cannot be
    // performed while offline.", signed out "Full data update cannot be
    // performed while signed out.", and, when the refresh or a part of it
    // failed, the failures' text. The answer names the records left out.
    QCoro::Task<FullRefreshOutcome> forceFullDataRefresh();
    void retryQueuedOperationsAfterLogin();
    // Never throws.
    QCoro::Task<void> performInitialSync();
    void dispose();

    bool isSyncing() const { return isSyncing_; }
    bool isRefreshing() const { return isRefreshing_; }
    int watchdogTicks() const { return watchdogTicks_; }
    bool fullSyncTimerActive() const { return fullSyncTimer_.isActive(); }
    bool retryTimerActive() const { return retryTimer_.isActive(); }
    // When the queue is next tried by itself: the retry after a pass that
    // left operations waiting, else the watchdog's next look; none when
    // neither runs (offline: the connection's return starts a pass).
    std::optional<QDateTime> nextQueueTry() const;
    // The operations not yet booked (waiting, failed or being sent), as
    // counted when the last pass or refresh set the status.
    qint64 waiting() const { return waiting_; }
    // Sync now found nothing open: nothing waits, and the status says so.
    void nothingWaits();
    // When the watchdog next sets the failed operations back to pending.
    std::optional<QDateTime> nextFailedReset() const;
    ConnectivityResult lastConnectivity() const { return lastConnectivity_; }

    // wifi, else ethernet, else mobile, else the first that is not none, else none.
    static ConnectivityResult primaryResult(const QList<ConnectivityResult>& results);

    // Runs one watchdog tick now (the timer's work).
    QCoro::Task<void> watchdogTick();
    // Runs one tick of the hourly refresh now.
    QCoro::Task<void> hourlyRefreshTick();

Q_SIGNALS:
    // After each pass or refresh ends, for whoever waits for the queue.
    void passFinished();

private:
    QCoro::Task<void> initializeServiceLifecycle();
    void onConnectivity(ConnectivityResult current);
    QCoro::Task<void> handleReconnect();
    QCoro::Task<void> startupTask();
    // None when it did not run (busy, or signed out).
    QCoro::Task<std::optional<FullRefreshOutcome>> performFullDataRefresh();
    QCoro::Task<void> performPermanentLocalDeletions();
    // The catalogue's changes an initial run left for after the till opened;
    // waits for a pass or refresh under way, then runs as a refresh does.
    QCoro::Task<void> catchUpProducts();
    QCoro::Task<bool> isSignedIn();
    void scheduleRetry();
    // The log line of what a pass left waiting, and when it is tried next.
    void logWhatWaits();
    void startPeriodicFullSyncTimer();
    bool online() const;
    void setStatus(SyncStatus status);
    SyncStatus status() const;
    QDateTime now() const;

    Ref& ref_;
    Options options_;
    SyncRegistry registry_;
    SyncHandlerMap handlers_;
    std::unique_ptr<QueueProcessor> queueProcessor_;
    std::unique_ptr<FullDataRefresher> fullDataRefresher_;
    std::unique_ptr<InitialSyncManager> initialSyncManager_;

    bool isSyncing_ = false;
    bool isRefreshing_ = false;
    bool disposed_ = false;
    int watchdogTicks_ = 0;
    qint64 waiting_ = 0;
    ConnectivityResult lastConnectivity_ = ConnectivityResult::none;
    QTimer retryTimer_;
    QTimer fullSyncTimer_;
    QTimer watchdogTimer_;
    QTimer startupTimer_;
    ProviderSubscription connectivitySubscription_;
    // The passes, ticks and refreshes started here and by requestSync();
    // they end with the service.
    TaskScope calls_;
};

// Created on first read and kept; the container's end disposes it.
extern const Provider<SyncService> syncServiceProvider;
