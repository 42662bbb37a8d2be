#pragma once

#include "core/database/database_providers.h"
#include "features/units/database/unit_dao.h"

inline const MemberProvider<UnitDao> unitDaoProvider = databaseMemberProvider<UnitDao>(QStringLiteral("unitDao"));
