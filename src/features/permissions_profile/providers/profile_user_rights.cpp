/*
 * Answers questions about rights from the current state of the profile provider, through one
 * static table whose functions receive the container on each call.
 */
#include "features/permissions_profile/providers/profile_user_rights.h"

#include "features/permissions_profile/providers/user_auth_profile_provider.h"

#include <algorithm>

const UserRights& profileUserRights()
{
    static const UserRights rights{
        .problem = [](ProviderContainer& c, bool* loading) -> std::optional<QString> {
            const auto& profile = c.read(userAuthProfileProvider).state();
            *loading = !profile.hasValue();
            // An error is reported only while there is no value. `*loading` is true in that case
            // too, so the returned text tells a failure from a wait.
            if (profile.hasError() && !profile.hasValue())
                return profile.error();
            return std::nullopt;
        },
        .holds = [](ProviderContainer& c, const QStringList& anyOf) {
            const UserAuthProfile* profile = c.read(userAuthProfileProvider).state().valueOrNull();
            // An empty `anyOf` gives false, as does a profile that is not there.
            return std::any_of(anyOf.cbegin(), anyOf.cend(),
                               [profile](const QString& p) { return user_auth_profile::grants(profile, p); });
        },
        .onChange = [](ProviderContainer& c, QObject* owner, std::function<void()> changed) {
            c.listen<UserAuthProfileNotifier>(userAuthProfileProvider, owner,
                                              [changed](UserAuthProfileNotifier&) { changed(); });
        },
    };
    return rights;
}
