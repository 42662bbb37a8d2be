#pragma once

#include "features/permissions_profile/models/user_auth_profile.h"

#include <QCoroTask>

class AppSettingsDao;
class ProviderContainer;
class UserAuthProfileService;

// Chooses where the permission profile comes from: the server while
// connected (and then keeps a copy in the app settings), the kept copy
// otherwise or when the server call fails, the empty profile when there is
// no usable copy.
class UserAuthProfileRepository
{
public:
    UserAuthProfileRepository(UserAuthProfileService& service, ProviderContainer& container, AppSettingsDao& settings)
        : service_(service), container_(container), settings_(settings)
    {
    }

    // Fails only when the app settings themselves cannot be read.
    QCoro::Task<UserAuthProfile> getUserAuthProfile();

    // The kept copy with "roles", "permissions" and "active_modules" as lists
    // of texts; the empty profile when nothing usable is kept.
    QCoro::Task<UserAuthProfile> cachedProfile();
    // The same reading of a stored text; throws std::runtime_error when it is unusable.
    static UserAuthProfile decodeCached(const QString& text);

private:
    UserAuthProfileService& service_;
    ProviderContainer& container_;
    AppSettingsDao& settings_;
};
