/*
 * Converts sync statuses to and from text and defines the provider that holds the current one,
 * starting as offline or idle according to connectivity.
 */
#include "core/sync/sync_status.h"

#include "core/providers/provider_container.h"
#include "core/connectivity/connectivity_service.h"

QString syncStatusName(SyncStatus status)
{
    switch (status) {
    case SyncStatus::idle: return QStringLiteral("idle");
    case SyncStatus::syncing: return QStringLiteral("syncing");
    case SyncStatus::success: return QStringLiteral("success");
    case SyncStatus::failed: return QStringLiteral("failed");
    case SyncStatus::offline: return QStringLiteral("offline");
    }
    // Reached only for a value outside the enumeration.
    return QStringLiteral("idle");
}

QString syncStatusText(SyncStatus status) { return QStringLiteral("SyncStatus.") + syncStatusName(status); }

// The match is exact and case-sensitive; an unknown name gives no value, not idle.
std::optional<SyncStatus> syncStatusFromName(const QString& name)
{
    for (SyncStatus s : {SyncStatus::idle, SyncStatus::syncing, SyncStatus::success, SyncStatus::failed,
                         SyncStatus::offline}) {
        if (syncStatusName(s) == name)
            return s;
    }
    return std::nullopt;
}

const Provider<SyncStatusNotifier> syncStatusProvider{QStringLiteral("syncStatus"), [](Ref& ref) {
    // Watching ties the notifier to connectivity: a change rebuilds it, which replaces the
    // previous status with a fresh start value.
    const auto& connectivity = ref.watch(connectivityProvider).state();
    const bool offline = connectivity.isData() && connectivity.value() == ConnectivityResult::none;
    return std::make_unique<SyncStatusNotifier>(offline ? SyncStatus::offline : SyncStatus::idle);
}};
