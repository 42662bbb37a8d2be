/*
 * Registers a factory that makes a UserSyncHandler for the Ref it is given, and a first-group step
 * that has the user repository fetch and cache the users.
 */
#include "features/users/sync/user_sync_steps.h"

#include "core/sync/sync_registry.h"
#include "features/users/providers/user_providers.h"
#include "features/users/sync/user_sync_handler.h"

void registerUserSyncSteps(SyncRegistry& registry)
{
    registry.addHandler(QStringLiteral("User"), [](Ref& ref) { return std::make_unique<UserSyncHandler>(ref); });
    InitialSyncStep step;
    step.phase = InitialSyncPhase::FirstGroup;
    step.key = QStringLiteral("sync_step_fetching_users");
    step.pct = 0.38;
    step.rights = {QStringLiteral("user.*")};
    step.task = [](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> { co_await ref.read(userRepositoryProvider).syncAndCacheAllUsers(); };
    // The step is moved into the registry and must not be used afterwards.
    registry.addInitialSyncStep(std::move(step));
}
