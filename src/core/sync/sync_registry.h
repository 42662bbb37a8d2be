#pragma once

// The one place where the subsystems plug into the sync engine, so that the
// engine never knows a feature's internals:
//
//   registry.addHandler(QStringLiteral("Sell"),
//       [](Ref& ref) { return std::make_unique<SellSyncHandler>(ref); });
//   registry.addInitialSyncStep({InitialSyncPhase::FirstGroup, "sync_step_fetching_units", 0.20,
//       &InitialSyncPermissions::unitsEnabled, [](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> { ... }});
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
    bool admin = false;
    bool products = false;
    bool customers = false;
    bool sells = false;
    bool purchases = false;
    bool expenses = false;
    bool users = false;
    bool units = false;
    bool categories = false;
    bool brands = false;
    bool agents = false;
    bool roles = false;
    bool taxes = false;
    bool adjustments = false;
    bool registerCheck = false;
    int permissionCount = 0;

    // From a profile whose "permissions" and "roles" are lists of names; a
    // missing entry is an empty list. Every flag is set for the role "Admin".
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
    Business,    // critical, after the permissions: sets locations and business id
    Register,    // after the business, when the register flag is set and a location exists
    Clearing,    // full mode only, inside the critical "sync_step_initializing_local"
    FirstGroup,  // master data, four at a time
    SecondGroup, // recent records, four at a time (after customers and products)
};

struct InitialSyncStep {
    InitialSyncPhase phase = InitialSyncPhase::FirstGroup;
    QString key;       // catalogue key shown while it runs
    double pct = 0.0;  // progress when it starts
    // Whether the user's permissions enable it; empty: always.
    std::function<bool(const InitialSyncPermissions&)> enabled;
    std::function<QCoro::Task<void>(Ref&, InitialSyncRun&)> task;
    // Order within the phase (smaller first); by default the percentage.
    std::optional<double> rank;
    // Clearing only: retried while the database is locked.
    bool dbRetry = true;

    double order() const { return rank.value_or(pct); }
};

// The data sources of the built-in steps. Unset ones are skipped (their
// subsystem is not part of this build).
struct InitialSyncSources {
    // The current user's permission profile ({"permissions": [...], "roles": [...]}).
    std::function<QCoro::Task<QJsonObject>(Ref&)> loadPermissionProfile;
    // The signed-in user's id, for the sync identity.
    std::function<std::optional<qint64>(Ref&)> signedInUserId;
    // Products in the local table over all locations (quick mode needs some).
    std::function<QCoro::Task<qint64>(Ref&)> localProductCount;
    // The payment methods of the business ("sync_step_initializing_local").
    std::function<QCoro::Task<void>(Ref&)> loadPaymentMethods;
    // Waits for a contact caching still running in the customer repository.
    std::function<QCoro::Task<void>(Ref&)> waitForCustomerCache;
    // Customers: changes only, or everything.
    std::function<QCoro::Task<void>(Ref&, InitialSyncRun&)> customersIncremental;
    std::function<QCoro::Task<void>(Ref&, InitialSyncRun&)> customersFull;
    // Products: changes only (false: a full download is needed), or everything.
    std::function<QCoro::Task<bool>(Ref&, InitialSyncRun&)> productsIncremental;
    std::function<QCoro::Task<void>(Ref&, InitialSyncRun&)> productsFull;
};

// The subsystems' parts of the full data refresh. Unset ones count as done.
struct FullRefreshHooks {
    // The business profile's time-zone name, for business hours.
    std::function<std::optional<QString>(Ref&)> businessTimeZone;
    // Products changed since the last download (false: a full download is
    // needed); records that could not be read are left out and named in `skipped`.
    std::function<QCoro::Task<bool>(Ref&, QStringList& skipped)> productsIncremental;
    // Every product of every location; rows in `keep` stay; unreadable
    // records as above.
    std::function<QCoro::Task<void>(Ref&, const UnsentOperations& keep, QStringList& skipped)> productsFull;
    std::function<QCoro::Task<void>(Ref&)> units;
    std::function<QCoro::Task<void>(Ref&)> customersIncremental;
    std::function<QCoro::Task<void>(Ref&, const UnsentOperations& keep)> customersFull;
    // Makes the product and customer lists reload.
    std::function<void(Ref&)> invalidateLists;
    // One page of "/sells" between the dates ("yyyy-MM-dd"), 100 per page.
    std::function<QCoro::Task<QJsonObject>(Ref&, QString startDate, QString endDate, int page, int perPage)>
        fetchSellsPage;
    // Stores sales read from the server (a page of a recent download).
    std::function<QCoro::Task<void>(Ref&, QJsonArray sells)> storeSells;
    // A complete 30-day download: stores it and drops, in the same
    // transaction, the synced sales it no longer holds (unsent ones stay).
    std::function<QCoro::Task<void>(Ref&, QJsonArray sells)> replaceSyncedSells;
    std::function<QCoro::Task<void>(Ref&)> cacheRecentPurchases;
    std::function<QCoro::Task<void>(Ref&)> cacheRecentExpenses;
};

// Hooks of the sync service and queue processor into other subsystems.
struct SyncHooks {
    // The unsynced-sales list of the point of sale.
    std::function<void(Ref&, qint64 localSellId, SyncStatus status)> sellSyncStatusChanged;
    std::function<void(Ref&, qint64 localSellId)> removeSellLocally;
    std::function<void(Ref&)> reloadUnsyncedSells;
    // The sales workflow copy's reload (not forced).
    std::function<void(Ref&)> refreshWorkflowCopy;

    // After a successful pass: the rows `findSynced` names (marked deleted
    // locally, and synced) are removed through `deleteSynced` (rows deleted),
    // in this order, each with its queued operations.
    struct PermanentDeletion {
        QString entityType; // "Customer", "Sell", "Product"
        std::function<QCoro::Task<QList<qint64>>(Ref&)> findSynced;
        std::function<QCoro::Task<int>(Ref&, qint64 localId)> deleteSynced;
    };
    QList<PermanentDeletion> permanentDeletions;
};

using SyncHandlerFactory = std::function<std::unique_ptr<ISyncHandler>(Ref&)>;

class SyncRegistry
{
public:
    // One handler per entity type; a second registration replaces the first.
    void addHandler(const QString& entityType, SyncHandlerFactory factory);
    void addInitialSyncStep(InitialSyncStep step);
    void addPermanentDeletion(SyncHooks::PermanentDeletion deletion);

    const std::map<QString, SyncHandlerFactory>& handlerFactories() const { return handlers_; }
    // The steps of one phase, in their order.
    QList<InitialSyncStep> steps(InitialSyncPhase phase) const;

    InitialSyncSources initialSync;
    FullRefreshHooks fullRefresh;
    SyncHooks hooks;

private:
    std::map<QString, SyncHandlerFactory> handlers_;
    QList<InitialSyncStep> steps_;
};

// Filled by the start-up (or the test); reading it unfilled throws
// UnfilledProviderError, so a forgotten registration never runs without handlers.
extern const Provider<SyncRegistry> syncRegistryProvider;
