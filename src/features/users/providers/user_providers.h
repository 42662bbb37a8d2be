#pragma once

#include "core/database/database_providers.h"
#include "features/users/database/user_dao.h"

inline const MemberProvider<UserDao> userDaoProvider = databaseMemberProvider<UserDao>(QStringLiteral("userDao"));
