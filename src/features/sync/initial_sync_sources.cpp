#include "features/sync/initial_sync_sources.h"

#include "core/providers/provider_container.h"
#include "core/sync/sync_registry.h"
#include "core/utils/app_exception.h"
#include "core/session/auth_provider.h"
#include "features/payment_methods/providers/payment_methods_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "core/utils/signal_wait.h"
#include "generated/failure_text.h"


namespace {

// Waits until the profile has loaded; throws when it does not.
QCoro::Task<void> profileLoaded(ProviderContainer& container)
{
    // Waited for in short slices: the notifier may be rebuilt (after a
    // sign-in) instead of changing, and then the one waited on never speaks.
    for (int waits = 0; container.read(userAuthProfileProvider).state().isLoading(); ++waits) {
        if (waits >= 120)
            throw AppException(QStringLiteral("The permission profile did not load."));
        NotifierBase* notifier = &container.read(userAuthProfileProvider);
        co_await signal_wait::next(notifier, &NotifierBase::changed, std::chrono::milliseconds(500));
    }
}

// The profile as the server answered it, now. The provider falls back to the
// kept copy (or to an empty profile) when the server fails; the initial sync
// decides from it which downloads run, so such a stand-in fails the step
// instead: an administrator whose profile did not load would otherwise get
// a window of Dashboard and Pending Sync. A profile the server really
// answered empty is used as it is.
QCoro::Task<QJsonObject> loadPermissionProfile(Ref& ref)
{
    ProviderContainer& container = ref.container();
    // A stand-in left by an earlier load (the one at sign-in, or that of the
    // run being retried) is fetched again; a load still running is awaited.
    const bool earlierLoad = !container.read(userAuthProfileProvider).state().isLoading();
    if (earlierLoad && !container.read(userAuthProfileRepositoryProvider).lastFromServer())
        container.invalidate(userAuthProfileProvider);
    co_await profileLoaded(container);
    const auto& state = container.read(userAuthProfileProvider).state();
    if (state.hasError())
        throw AppException(state.error());
    const UserAuthProfileRepository& repository = container.read(userAuthProfileRepositoryProvider);
    if (!repository.lastFromServer())
        throw l10n::failure([&](const S& s) {
            return s.sync_failure_permissions(repository.lastFailure().value_or(s.sync_failure_noAnswer()));
        });
    co_return QJsonObject(state.value());
}

} // namespace

void registerSignInSyncSources(SyncRegistry& registry)
{
    registry.engine.permissionProfile = &loadPermissionProfile;
    registry.engine.signedInUserId = [](Ref& ref) -> std::optional<qint64> {
        const auto* user = ref.container().read(loggedInUserProvider).state().valueOrNull();
        if (!user || !user->has_value())
            return std::nullopt;
        return (*user)->id;
    };
}

void registerPaymentMethodsSyncStep(SyncRegistry& registry)
{
    // Part of the local set-up the user sees, first in the first group.
    InitialSyncStep step;
    step.phase = InitialSyncPhase::FirstGroup;
    step.key = QStringLiteral("sync_step_initializing_local");
    step.pct = 0.18;
    step.task = [](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> {
        co_await ref.container().read(paymentMethodsRepositoryProvider).getPaymentMethods();
    };
    registry.addInitialSyncStep(std::move(step));
}
