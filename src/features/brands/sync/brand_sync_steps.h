#pragma once

class SyncRegistry;

// The "Brand" sync handler and the brands' initial-sync download, which
// replaces the synced rows only once the server's list has arrived.
void registerBrandSyncSteps(SyncRegistry& registry);
