#pragma once

class SyncRegistry;

// The "Warranty" sync handler and the warranties' initial-sync download, which
// replaces the synced rows only once the server's list has arrived.
void registerWarrantySyncSteps(SyncRegistry& registry);
