#pragma once

#include "features/units/database/unit_entity.h"

// "/unit" on the server; only the repository's download and the sync handler call it.
class UnitService : public EntityService<UnitEntity>
{
public:
    using EntityService::EntityService;
};

inline const Provider<UnitService> unitServiceProvider{QStringLiteral("unitService"), &createService<UnitService>};
