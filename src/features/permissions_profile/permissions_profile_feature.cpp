// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "core/feature_registry/hook_registration.h"
#include "core/providers/provider_container.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/permissions_profile/providers/profile_user_rights.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"

POS_FEATURE(feature_permissions_profile)
{
    // The signed-in user's profile (and with it the locations a user may
    // choose) is read from the server through the profile repository.
    features.addContainerSetup([](ProviderContainer& container) {
        auto profile = std::make_unique<UserAuthProfileSource>();
        profile->load = [](ProviderContainer& c) -> QCoro::Task<QJsonObject> {
            UserAuthProfileRepository& repository = c.read(userAuthProfileRepositoryProvider);
            co_return co_await repository.getUserAuthProfile();
        };
        container.overrideWith(userAuthProfileSourceProvider, std::move(profile));
    });

    // What the user may do, for the screens below this feature (the
    // catalogue lists).
    features.addHooks(userRightsProvider, [](UserRights& rights, ProviderContainer&) { rights = profileUserRights(); });
}
