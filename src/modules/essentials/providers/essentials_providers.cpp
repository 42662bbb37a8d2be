/*
 * Gives the module its repository, built with the module's own key types, and takes the rights its
 * lists check from the user's profile.
 */
#include "modules/essentials/providers/essentials_providers.h"

#include "core/online_resource/online_repository.h"
#include "features/permissions_profile/providers/profile_user_rights.h"
#include "modules/essentials/models/essentials_json_keys.h"

const Provider<OnlineRepository> essentialsRepositoryProvider{
    QStringLiteral("essentialsRepository"),
    [](Ref& ref) { return OnlineRepository::create(ref, essentialsKeyTypes()); }};

const OnlineAccess& essentialsAccess() { return profileUserRights(); }
