#pragma once

#include "core/providers/provider.h"

#include <QCoroTask>

#include <functional>

// What sign-in and sign-out ask of the sync engine. The default build calls
// SyncService; tests put their own functions in.
struct AuthSyncHooks {
    // After every successful sign-in; not awaited.
    std::function<void()> retryQueuedOperationsAfterLogin;
    // One forced queue pass, before a sign-out.
    std::function<QCoro::Task<void>()> forceSync;
};

extern const Provider<AuthSyncHooks> authSyncHooksProvider;
