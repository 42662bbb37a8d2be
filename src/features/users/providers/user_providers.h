#pragma once

#include "core/database/database_providers.h"
#include "features/users/database/user_dao.h"
#include "features/users/repositories/user_repository.h"

inline const MemberProvider<UserDao> userDaoProvider = databaseMemberProvider<UserDao>(QStringLiteral("userDao"));

// The stored users as models, over the DAO.
inline const Provider<UserRepository> userRepositoryProvider{
    QStringLiteral("userRepository"),
    [](Ref& ref) { return std::make_unique<UserRepository>(ref.watch(userDaoProvider)); }};
