#pragma once

#include "core/connectivity/connectivity_service.h"
#include "core/database/database_providers.h"
#include "core/http/base_service.h"
#include "features/users/database/user_dao.h"
#include "features/users/repositories/user_repository.h"
#include "features/users/service/user_service.h"

inline const MemberProvider<UserDao> userDaoProvider = databaseMemberProvider<UserDao>(QStringLiteral("userDao"));

inline const Provider<UserService> userServiceProvider{QStringLiteral("userService"),
                                                      [](Ref& ref) { return createService<UserService>(ref); }};

// The stored users as models, over the DAO, and the server's list while it can be reached.
inline const Provider<UserRepository> userRepositoryProvider{
    QStringLiteral("userRepository"), [](Ref& ref) {
        ProviderContainer& container = ref.container();
        return std::make_unique<UserRepository>(ref.watch(userDaoProvider), ref.watch(userServiceProvider), [&container] {
            const ConnectivityResult* result = container.read(connectivityProvider).state().valueOrNull();
            return result && *result != ConnectivityResult::none;
        });
    }};
