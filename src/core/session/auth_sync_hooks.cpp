/*
 * Builds the default hooks, which look up the sync service at each call. They keep a plain
 * container pointer, so the container must outlive them.
 */
#include "core/session/auth_sync_hooks.h"

#include "core/providers/provider_container.h"
#include "core/sync/sync_service.h"

namespace {
// The container is a parameter, so the running task doesn't depend on the lambda that started it.
QCoro::Task<void> forcedSync(ProviderContainer* container)
{
    co_await container->read(syncServiceProvider).startSync(true);
}
} // namespace

const Provider<AuthSyncHooks> authSyncHooksProvider{
    QStringLiteral("authSyncHooks"), [](Ref& ref) {
        ProviderContainer* container = &ref.container();
        auto hooks = std::make_unique<AuthSyncHooks>();
        hooks->retryQueuedOperationsAfterLogin = [container] {
            container->read(syncServiceProvider).retryQueuedOperationsAfterLogin();
        };
        hooks->forceSync = [container] { return forcedSync(container); };
        return hooks;
    }};
