#pragma once

#include "core/providers/provider.h"
#include "features/permissions_profile/models/user_auth_profile.h"
#include "features/permissions_profile/repositories/user_auth_profile_repository.h"

#include <QCoroTask>

// Over the watched service and the app settings; rebuilt with either.
extern const Provider<UserAuthProfileRepository> userAuthProfileRepositoryProvider;

// The permission profile as an asynchronous value: loading, then the
// profile. Computed once and kept until invalidated (after every sign-in,
// from "Refresh Permissions") or until the repository is rebuilt.
class UserAuthProfileNotifier : public AsyncNotifier<UserAuthProfile>
{
public:
    explicit UserAuthProfileNotifier(UserAuthProfileRepository& repository) : repository_(repository) {}

    QCoro::Task<void> start();

private:
    UserAuthProfileRepository& repository_;
};

extern const Provider<UserAuthProfileNotifier> userAuthProfileProvider;
