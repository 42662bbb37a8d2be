#pragma once

class SyncRegistry;

// Plugs the sign-in into the initial sync: the permission profile that
// decides which downloads run and the signed-in user's id of the sync
// identity. Called once at start-up, before the sync service is first read.
void registerSignInSyncSources(SyncRegistry& registry);
// The payment methods, loaded with the local set-up.
void registerPaymentMethodsSyncStep(SyncRegistry& registry);
