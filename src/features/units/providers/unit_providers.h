#pragma once

#include "core/database/database_providers.h"
#include "core/providers/notifier.h"
#include "features/units/database/unit_dao.h"
#include "features/units/models/unit.h"
#include "features/units/repositories/unit_repository.h"

#include <QList>

inline const MemberProvider<UnitDao> unitDaoProvider = databaseMemberProvider<UnitDao>(QStringLiteral("unitDao"));

// Kept for the run: the repository over the unit service, the DAO, the queue,
// the sync service and the signed-in user.
extern const Provider<UnitRepository> unitRepositoryProvider;

// The units with their base units, from the local table; dropped when no
// screen watches it. Invalidate it (or reload()) for a fresh read.
extern const Provider<FetchNotifier<QList<Unit>>> unitsProvider;
