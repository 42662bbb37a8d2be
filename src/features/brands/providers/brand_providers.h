#pragma once

#include "core/database/database_providers.h"
#include "features/brands/database/brand_dao.h"

inline const MemberProvider<BrandDao> brandDaoProvider = databaseMemberProvider<BrandDao>(QStringLiteral("brandDao"));
