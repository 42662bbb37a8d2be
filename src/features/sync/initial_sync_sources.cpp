#include "features/sync/initial_sync_sources.h"

#include "core/providers/provider_container.h"
#include "core/sync/sync_registry.h"
#include "core/utils/app_exception.h"
#include "core/session/auth_provider.h"
#include "features/payments_methods/providers/payment_methods_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"

#include <QCoroSignal>

namespace {

// The profile once it has loaded; its failure as an exception.
QCoro::Task<QJsonObject> loadPermissionProfile(Ref& ref)
{
    ProviderContainer& container = ref.container();
    // Waited for in short slices: the notifier may be rebuilt (after a
    // sign-in) instead of changing, and then the one waited on never speaks.
    for (int waits = 0; container.read(userAuthProfileProvider).state().isLoading(); ++waits) {
        if (waits >= 120)
            throw AppException(QStringLiteral("The permission profile did not load."));
        NotifierBase* notifier = &container.read(userAuthProfileProvider);
        co_await qCoro(notifier, &NotifierBase::changed, std::chrono::milliseconds(500));
    }
    const auto& state = container.read(userAuthProfileProvider).state();
    if (state.hasError())
        throw AppException(state.error());
    co_return QJsonObject(state.value());
}

} // namespace

void registerSignInSyncSources(SyncRegistry& registry)
{
    registry.initialSync.loadPermissionProfile = &loadPermissionProfile;
    registry.initialSync.signedInUserId = [](Ref& ref) -> std::optional<qint64> {
        const auto* user = ref.container().read(loggedInUserProvider).state().valueOrNull();
        if (!user || !user->has_value())
            return std::nullopt;
        return (*user)->id;
    };
    registry.initialSync.loadPaymentMethods = [](Ref& ref) -> QCoro::Task<void> {
        co_await ref.container().read(paymentMethodsRepositoryProvider).getPaymentMethods();
    };
}
