#pragma once

#include "core/providers/provider.h"

#include <QString>

#include <optional>

// The state of background synchronisation shown by the app bar and screens.
enum class SyncStatus { idle, syncing, success, failed, offline };

// "idle", "syncing", ...: the name other features store.
QString syncStatusName(SyncStatus status);
// "SyncStatus.idle": the form of the log lines.
QString syncStatusText(SyncStatus status);
std::optional<SyncStatus> syncStatusFromName(const QString& name);

// Written by the sync service; starts as offline or idle after connectivity.
class SyncStatusNotifier : public ValueNotifier<SyncStatus>
{
public:
    using ValueNotifier<SyncStatus>::ValueNotifier;
    SyncStatus value() const { return state(); }
};

// Rebuilt whenever the connectivity result changes: offline when it is none,
// idle otherwise (also while it is still loading).
extern const Provider<SyncStatusNotifier> syncStatusProvider;
