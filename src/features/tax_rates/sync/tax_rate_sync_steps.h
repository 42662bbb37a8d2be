#pragma once

class SyncRegistry;

// The tax-rate cache's part of the initial sync: filled from the server in
// the first group, the old rows replaced in the same transaction.
void registerTaxRateSyncSteps(SyncRegistry& registry);
