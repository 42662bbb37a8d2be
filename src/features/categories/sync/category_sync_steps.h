#pragma once

class SyncRegistry;

// The "Category" sync handler and the categories' initial-sync download, which
// replaces the synced rows only once the server's list has arrived.
void registerCategorySyncSteps(SyncRegistry& registry);
