#pragma once

#include "core/http/base_service.h"
#include "features/permissions_profile/models/user_auth_profile.h"

#include <QCoroTask>

// The server side of the permission profile: GET "/permissions/current-permissions".
class UserAuthProfileService : public BaseService
{
public:
    using BaseService::BaseService;

    static inline const QString kPath = QStringLiteral("/permissions/current-permissions");

    // The answer's "data" object when the status is 200, "success" is the JSON
    // value true and "data" is an object. Throws AppException otherwise, with
    // "Failed to load user auth profile: ..." for a rejected or failed request
    // and "An unexpected error occurred fetching user auth profile: ..." for
    // an answer that cannot be read.
    QCoro::Task<UserAuthProfile> fetchUserAuthProfile();
};

extern const Provider<UserAuthProfileService> userAuthProfileServiceProvider;
