#include "profile_override.h"

#include "features/permissions_profile/providers/user_auth_profile_provider.h"

void overrideUserAuthProfile(ProviderContainer& container, std::optional<QJsonObject> profile)
{
    container.overrideWithBuild(userAuthProfileProvider, [profile](Ref& ref) {
        auto n = std::make_unique<UserAuthProfileNotifier>(ref.read(userAuthProfileRepositoryProvider));
        if (profile)
            n->setData(*profile);
        return n;
    });
}

void overrideUserAuthProfile(ProviderContainer& container, std::function<std::optional<QJsonObject>()> profile)
{
    container.overrideWithBuild(userAuthProfileProvider, [profile = std::move(profile)](Ref& ref) {
        auto n = std::make_unique<UserAuthProfileNotifier>(ref.watch(userAuthProfileRepositoryProvider));
        if (const std::optional<QJsonObject> now = profile())
            n->setData(*now);
        return n;
    });
}
