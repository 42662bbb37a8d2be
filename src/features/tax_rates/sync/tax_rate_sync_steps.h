#pragma once

class SyncRegistry;

// The tax-rate cache's part of the initial sync: emptied with the local
// caches in full mode, then filled from the server in the first group.
void registerTaxRateSyncSteps(SyncRegistry& registry);
