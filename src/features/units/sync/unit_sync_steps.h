#pragma once

class SyncRegistry;

// The "Unit" sync handler, the units' initial-sync download and their part of
// the full data refresh. The download replaces the synced rows only once the
// server's list has arrived; rows with unsent changes stay.
void registerUnitSyncSteps(SyncRegistry& registry);
