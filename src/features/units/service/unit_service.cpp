/*
 * Defines the provider through which the sync handler gets its unit service.
 */
#include "features/units/service/unit_service.h"

const Provider<UnitService> unitServiceProvider{QStringLiteral("unitService"), &createService<UnitService>};
