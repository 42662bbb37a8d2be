#pragma once

// The one place where the subsystems plug into the sync engine, so that the
// engine never knows a feature's internals:
//
//   registry.addHandler(QStringLiteral("Sell"),
//       [](Ref& ref) { return std::make_unique<SellSyncHandler>(ref); });
//   registry.addInitialSyncStep({InitialSyncPhase::FirstGroup, "sync_step_fetching_units", 0.20,
//       {QStringLiteral("unit.view")}, [](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> { ... }});
//
// Each feature registers from its own folder into the registry the start-up
// builds and puts into the container (syncRegistryProvider), before the sync
// service is first read; a test fills it with what it needs.

#include "core/providers/provider.h"
#include "core/sync/sync_handler.h"
#include "core/sync/sync_status.h"
#include "core/sync/unsent_operations.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

// What the signed-in user may download, from the permission profile.
struct InitialSyncPermissions {
    // The role "Admin": every right.
    bool admin = false;
    // The profile's permission names.
    QStringList names;
    int permissionCount = 0;

    // Whether the user holds `right`: a permission name ("unit.view"), or a
    // prefix ending in ".*" that any permission under it grants ("expense.*"
    // for "expense.add"). Always true for an administrator.
    bool has(const QString& right) const;
    // Any of `rights`; an empty list needs none.
    bool anyOf(const QStringList& rights) const;

    // From a profile whose "permissions" and "roles" are lists of names; a
    // missing entry is an empty list.
    static InitialSyncPermissions fromProfile(const QJsonObject& profile);
};

// What one run of the initial sync knows, handed to every step.
struct InitialSyncRun {
    bool quickMode = false;
    InitialSyncPermissions permissions;
    // The business's locations and id, set by the business step.
    QJsonArray locations;
    std::optional<qint64> businessId;
    // Milliseconds since the epoch; both timestamps the run writes take it.
    qint64 startMs = 0;
    // Rows that clearing must keep (their change is still queued).
    UnsentOperations unsent;
    // Records the downloads left out because they could not be read, each
    // named; the rest of their pages was stored.
    QStringList skippedRecords;
};

// Where a step runs within the initial sync, in this order.
enum class InitialSyncPhase {
    Business,     // critical, after the permissions: sets locations and business id
    Register,     // after the business, for a user who may sell ("sell.create") where a location exists
    // Full mode only, first inside the critical "sync_step_initializing_local":
    // waits for work still under way that the clearing must not race, before
    // the queued rows to keep are read.
    BeforeClearing,
    Clearing,     // full mode only, inside the critical "sync_step_initializing_local"
    FirstGroup,   // master data, four at a time
    // One at a time: downloads of changes only in a quick run, else of
    // everything (`incremental` and `full` in place of `task`).
    Downloads,
    SecondGroup,  // recent records, four at a time (after the downloads)
};

// Each member has an initializer, so that a declaration names only the parts it sets.
struct InitialSyncStep {
    InitialSyncPhase phase = InitialSyncPhase::FirstGroup;
    QString key{};       // catalogue key shown while it runs
    double pct = 0.0;  // progress when it starts
    // The rights any one of which enables it (see InitialSyncPermissions::has);
    // empty: it always runs.
    QStringList rights{};
    std::function<QCoro::Task<void>(Ref&, InitialSyncRun&)> task{};
    // Order within the phase (smaller first); by default the percentage.
    std::optional<double> rank{};
    // Clearing only: retried while the database is locked.
    bool dbRetry = true;

    // Downloads only. A quick run fetches the changes (false: they could not
    // be had, and everything is downloaded instead); a full run everything.
    std::function<QCoro::Task<bool>(Ref&, InitialSyncRun&)> incremental{};
    std::function<QCoro::Task<void>(Ref&, InitialSyncRun&)> full{};
    // The catalogue the till sells from: a quick run leaves its changes for
    // once the till is open (InitialSyncManager::catchUpProducts), and its
    // full download is stamped (FullDataRefresher::kLastFullProductSyncKey).
    bool catalogue = false;

    bool enabledFor(const InitialSyncPermissions& permissions) const { return permissions.anyOf(rights); }
    double order() const { return rank.value_or(pct); }
};

// What one full data refresh knows, handed to every part.
struct FullRefreshRun {
    // Everything is downloaded, not the changes only.
    bool full = false;
    // Records the parts left out because they could not be read, each named.
    QStringList skippedRecords;
    // The local rows whose change is still queued, read when asked.
    std::function<QCoro::Task<UnsentOperations>()> readUnsent;
};

// One part of the full data refresh; the parts run in their order, each on
// its own: a failure is logged and recorded, and the next part runs.
struct FullRefreshPart {
    // In the log: "(Refresh): <name> sync process FAILED: ".
    QString name;
    double order = 0.0;
    // What the refresh is for, in its failure text ("products"): the refresh
    // fails when every such part failed, and is a full download only when
    // none did. Empty: the part's failure only counts as a failure of its own.
    QString essential;
    // Changes since the last download, when the refresh is not a full one
    // (false: a full download is needed). Unset: the full one runs every time.
    std::function<QCoro::Task<bool>(Ref&, FullRefreshRun&)> incremental;
    std::function<QCoro::Task<void>(Ref&, FullRefreshRun&)> full;
    // The catalogue: its full download renews the recent records in full
    // too, is stamped (FullDataRefresher::kLastFullProductSyncKey) and its end is logged.
    bool catalogue = false;
};

// Recent records kept for offline use: the last 30 days in full once a week
// (the synced copies replaced once every page has arrived), else the days
// since the last download, a page at a time. Run by the initial sync as a
// step of its second group and at the end of each full data refresh.
struct RecentRecordsDownload {
    // The initial sync's step.
    QString key;
    double pct = 0.0;
    QStringList rights;
    // In the log: "[Refresher] Caching <noun> since ...".
    QString noun;
    // Of the paged download, in its reasons ("the recent sales").
    QString title;
    // The settings keeping the end of the last download and the time of the
    // last full one.
    QString cachedUntilKey;
    QString fullCacheAtKey;
    // One page between the dates ("yyyy-MM-dd").
    std::function<QCoro::Task<QJsonObject>(Ref&, QString startDate, QString endDate, int page, int perPage)> fetchPage;
    // Stores records read from the server (a page of a recent download).
    std::function<QCoro::Task<void>(Ref&, QJsonArray records)> store;
    // A complete full download: stores it and drops, in the same
    // transaction, the synced records it no longer holds. Unset: stored as
    // the pages come.
    std::function<QCoro::Task<void>(Ref&, QJsonArray records)> replaceSynced;
};

// After a successful pass: the rows `findSynced` names (marked deleted
// locally, and synced) are removed through `deleteSynced` (rows deleted), in
// the order registered, each with its queued operations.
struct PermanentDeletion {
    QString entityType;
    std::function<QCoro::Task<QList<qint64>>(Ref&)> findSynced;
    std::function<QCoro::Task<int>(Ref&, qint64 localId)> deleteSynced;
};

// What the sync service and the queue processor tell the subsystems; each
// registers for what it follows. A listener that throws is logged and the
// others are told all the same.
class SyncEvents
{
public:
    using Listener = std::function<void(Ref&)>;
    using RecordListener = std::function<void(Ref&, qint64 localId)>;
    using StatusListener = std::function<void(Ref&, qint64 localId, SyncStatus status)>;

    // A queued operation of this entity type is being sent (syncing), went
    // through (success), failed, or was put back (idle).
    void onStatusChanged(const QString& entityType, StatusListener listener);
    // A record of this entity type no longer waits to be sent: shortly after
    // its operation went through, or at once when it was dropped unsent.
    void onUnsentRecordGone(const QString& entityType, RecordListener listener);
    // After a pass that left nothing failed.
    void onQueueSettled(Listener listener);
    // Every fifth watchdog tick while nothing runs: copies that follow the server.
    void onWatchdogRefresh(Listener listener);
    // After the data parts of a full refresh: lists that show them reload.
    void onDataRefreshed(Listener listener);

    bool hasUnsentRecordGone(const QString& entityType) const;
    void statusChanged(Ref& ref, const QString& entityType, qint64 localId, SyncStatus status) const;
    void unsentRecordGone(Ref& ref, const QString& entityType, qint64 localId) const;
    void queueSettled(Ref& ref) const;
    void watchdogRefresh(Ref& ref) const;
    void dataRefreshed(Ref& ref) const;

private:
    std::map<QString, QList<StatusListener>> status_;
    std::map<QString, QList<RecordListener>> gone_;
    QList<Listener> settled_;
    QList<Listener> watchdog_;
    QList<Listener> refreshed_;
};

// What the engine itself asks of the program, each from the subsystem that
// owns it. Unset: none (an empty profile, no user, the machine's time zone).
struct SyncEngineSources {
    // The current user's permission profile ({"permissions": [...], "roles": [...]}).
    std::function<QCoro::Task<QJsonObject>(Ref&)> permissionProfile;
    // The signed-in user's id, part of the sync identity.
    std::function<std::optional<qint64>(Ref&)> signedInUserId;
    // The business's time-zone name, for business hours.
    std::function<std::optional<QString>(Ref&)> businessTimeZone;
};

using SyncHandlerFactory = std::function<std::unique_ptr<ISyncHandler>(Ref&)>;

class SyncRegistry
{
public:
    // One handler per entity type; a second registration replaces the first.
    void addHandler(const QString& entityType, SyncHandlerFactory factory);
    void addInitialSyncStep(InitialSyncStep step);
    void addFullRefreshPart(FullRefreshPart part);
    void addRecentRecordsDownload(RecentRecordsDownload download);
    void addPermanentDeletion(PermanentDeletion deletion);
    // A run of changes only needs what it works from to be stored here: each
    // condition answers whether it is. With none, every run is a full one.
    void addQuickModeCondition(std::function<QCoro::Task<bool>(Ref&)> condition);

    const std::map<QString, SyncHandlerFactory>& handlerFactories() const { return handlers_; }
    // The steps of one phase, in their order.
    QList<InitialSyncStep> steps(InitialSyncPhase phase) const;
    // The refresh parts, in their order.
    QList<FullRefreshPart> fullRefreshParts() const;
    const QList<RecentRecordsDownload>& recentRecordsDownloads() const { return recent_; }
    const QList<PermanentDeletion>& permanentDeletions() const { return deletions_; }
    const QList<std::function<QCoro::Task<bool>(Ref&)>>& quickModeConditions() const { return quickConditions_; }

    // Every catalogue key the initial sync can show: the engine's own and
    // each registered step's.
    QStringList messageKeys() const;

    SyncEngineSources engine;
    SyncEvents events;

private:
    std::map<QString, SyncHandlerFactory> handlers_;
    QList<InitialSyncStep> steps_;
    QList<FullRefreshPart> parts_;
    QList<RecentRecordsDownload> recent_;
    QList<PermanentDeletion> deletions_;
    QList<std::function<QCoro::Task<bool>(Ref&)>> quickConditions_;
};

// Filled by the start-up (or the test); reading it unfilled throws
// UnfilledProviderError, so a forgotten registration never runs without handlers.
extern const Provider<SyncRegistry> syncRegistryProvider;
