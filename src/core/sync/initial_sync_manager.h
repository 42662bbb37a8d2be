#pragma once

#include "core/sync/full_data_refresher.h"
#include "core/sync/sync_registry.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>

class Ref;

// How a step that is awaited with a bound ended (see InitialSyncManager::Options::stepTimeout).
class StepCompletion : public QObject
{
    Q_OBJECT
public:
    bool done = false;
    std::exception_ptr failure;

Q_SIGNALS:
    void finished();
};

// Downloads what the signed-in user may see after an online sign-in, in full
// (local caches cleared first) or changes only, and reports each step
// through syncProgressProvider. Steps come from the sync registry.
class InitialSyncManager
{
public:
    static inline const QString kSyncIdentityKey = QStringLiteral("sync_identity_v1");
    static constexpr int kDbAttempts = 3;
    static constexpr int kBatchSize = 4;

    struct Options {
        std::function<QDateTime()> clock;      // the machine's clock by default
        int dbRetryDelayMs = 500;
        int completedPauseMs = 800;             // shown "completed" before returning
        // The longest wait for one step while it stores nothing: a step that
        // has neither ended nor written to the local database for that long
        // counts as failed (it runs on by itself, unheard).
        std::chrono::milliseconds stepTimeout = std::chrono::minutes(5);
    };

    explicit InitialSyncManager(Ref& ref);
    InitialSyncManager(Ref& ref, Options options);

    // One run; never throws. Success or failure is in the progress state.
    QCoro::Task<void> perform();

    // A step through the progress: published, awaited, logged; a failure of a
    // critical step throws "Critical sync step '<key>' failed: <error>",
    // any other is recorded for the retry at the end.
    QCoro::Task<void> runSyncStep(QString messageKey, double percentage,
                                  std::function<QCoro::Task<void>()> task, bool isCritical = false);
    // The enabled steps, four at a time; each group finishes before the next starts.
    QCoro::Task<void> runInBatches(const QList<InitialSyncStep>& steps);
    // Retried while the error reads "database is locked" or "code 5" (3 attempts, 500 ms apart).
    QCoro::Task<void> withDbRetry(std::function<QCoro::Task<void>()> task);

    FullDataRefresher& dataRefresher() { return dataRefresher_; }

    // A run of changes only opens the till on the stored catalogue and leaves
    // the catalogue's changes for afterwards: true when the last run did so.
    bool productCatchUpPending() const { return catchUp_.has_value(); }
    // The catalogue's changes since the stored one, else (changes too many or
    // not answered) the whole catalogue; while the till is in use. False when
    // neither arrived. Does nothing when no run left it.
    QCoro::Task<bool> catchUpProducts();

private:
    struct FailedTask {
        QString key;
        std::function<QCoro::Task<void>()> task;
    };

    QCoro::Task<void> runSteps();
    QCoro::Task<void> awaitBounded(const QString& key, std::function<QCoro::Task<void>()> task);
    void publish(const QString& key, double pct);
    QDateTime now() const;

    Ref& ref_;
    Options options_;
    FullDataRefresher dataRefresher_;
    QList<FailedTask> failedTasks_;
    // What a quick run left for after the till opened: the run, and the
    // catalogue downloads whose changes are still to come.
    struct CatchUp {
        InitialSyncRun run;
        QList<InitialSyncStep> steps;
    };

    InitialSyncRun run_;
    std::optional<CatchUp> catchUp_;
};
