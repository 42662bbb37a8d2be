// What this feature brings to the program.

#include "core/catalogue/catalogue_feature.h"
#include "features/units/providers/unit_providers.h"
#include "features/units/views/unit_list_screen_desktop.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_units)
{
    catalogue::addFeature<UnitListScreenDesktop>(features, registerUnitSyncSteps,
                                                 {PaneSection::inventory, 20, QStringLiteral("units_list"), &S::home_pane_units,
                                                  u'\uEEFD', {.anyPermission = {"unit.view", "unit.create"}}},
                                                 {QStringLiteral("Unit"), &S::op_createUnit, &S::op_updateUnit, &S::op_deleteUnit});
}
