#pragma once

#include "core/providers/provider.h"
#include "core/providers/provider_container.h"
#include "features/permissions_profile/models/user_auth_profile.h"
#include "features/permissions_profile/repositories/user_auth_profile_repository.h"

#include <QCoroTask>

// Over the watched service and the app settings; rebuilt with either.
extern const Provider<UserAuthProfileRepository> userAuthProfileRepositoryProvider;

// The permission profile as an asynchronous value: loading, then the
// profile. Computed once and kept until invalidated (after every sign-in,
// from "Refresh Permissions") or until the repository is rebuilt. A profile
// served from the kept copy is fetched again by itself when the server can
// be reached again, so rights changed meanwhile show without a manual refresh.
class UserAuthProfileNotifier : public AsyncNotifier<UserAuthProfile>
{
public:
    explicit UserAuthProfileNotifier(UserAuthProfileRepository& repository) : repository_(repository) {}

    QCoro::Task<void> start();
    // Follows the connectivity result of `container` from now on.
    void followConnectivity(ProviderContainer& container);

private:
    void onConnectivity(bool connected);

    UserAuthProfileRepository& repository_;
    ProviderSubscription connectivity_;
    bool connected_ = false;
    bool loading_ = false;
    bool recheck_ = false;
};

extern const Provider<UserAuthProfileNotifier> userAuthProfileProvider;
