#pragma once

#include "core/database/database_providers.h"
#include "features/warranties/database/warranty_dao.h"

inline const MemberProvider<WarrantyDao> warrantyDaoProvider =
    databaseMemberProvider<WarrantyDao>(QStringLiteral("warrantyDao"));
