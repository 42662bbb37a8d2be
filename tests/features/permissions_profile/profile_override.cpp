/*
 * Swaps two providers of a test container: the rights provider gets a ready object, the profile
 * provider a builder that makes a notifier and hands it the test's profile. Both overloads install
 * the rights first; they differ in when the profile is taken.
 */
#include "profile_override.h"

#include "features/permissions_profile/providers/profile_user_rights.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"

namespace {
// The screens below the profile's feature read the rights through the
// container; a test container is not set up by the registrations.
void installProfileRights(ProviderContainer& container)
{
    container.overrideWith(userRightsProvider, std::make_unique<UserRights>(profileUserRights()));
}
} // namespace

void overrideUserAuthProfile(ProviderContainer& container, std::optional<QJsonObject> profile)
{
    installProfileRights(container);
    // The profile is captured by value, so a rebuild gets the same one again.
    container.overrideWithBuild(userAuthProfileProvider, [profile](Ref& ref) {
        auto n = std::make_unique<UserAuthProfileNotifier>(ref.read(userAuthProfileRepositoryProvider));
        // Without a profile setData is not called, which keeps "nothing yet" apart from an empty
        // object.
        if (profile)
            n->setData(*profile);
        return n;
    });
}

void overrideUserAuthProfile(ProviderContainer& container, std::function<std::optional<QJsonObject>()> profile)
{
    installProfileRights(container);
    container.overrideWithBuild(userAuthProfileProvider, [profile = std::move(profile)](Ref& ref) {
        auto n = std::make_unique<UserAuthProfileNotifier>(ref.watch(userAuthProfileRepositoryProvider));
        if (const std::optional<QJsonObject> now = profile())
            n->setData(*now);
        return n;
    });
}
