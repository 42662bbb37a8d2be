#pragma once

#include "core/database/database_providers.h"
#include "core/providers/notifier.h"
#include "features/units/models/unit.h"

#include <QList>

class UnitDao;
class UnitRepository;

extern const MemberProvider<UnitDao> unitDaoProvider;

// Kept for the run: the repository over the unit service, the DAO, the queue,
// the sync service and the signed-in user.
extern const Provider<UnitRepository> unitRepositoryProvider;

// The units with their base units, from the local table; dropped when no
// screen watches it. Invalidate it (or reload()) for a fresh read.
extern const Provider<FetchNotifier<QList<Unit>>> unitsProvider;
