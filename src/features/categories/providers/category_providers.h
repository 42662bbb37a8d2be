#pragma once

#include "core/database/database_providers.h"
#include "features/categories/database/category_dao.h"

inline const MemberProvider<CategoryDao> categoryDaoProvider =
    databaseMemberProvider<CategoryDao>(QStringLiteral("categoryDao"));
