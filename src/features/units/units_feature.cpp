// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/units/providers/unit_providers.h"
#include "features/units/views/unit_list_screen_desktop.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_units)
{
    features.addSync(registerUnitSyncSteps);
    features.addScreen(QStringLiteral("units_list"), [](ProviderContainer& c) { return new UnitListScreenDesktop(c); });
    features.addPaneEntry({PaneSection::inventory, 20, QStringLiteral("units_list"), &S::home_pane_units, u'\uEEFD',
                           {.anyPermission = {"unit.view", "unit.create"}}});
    features.addOperationTexts({
        {QStringLiteral("createUnit"), &S::op_createUnit},
        {QStringLiteral("updateUnit"), &S::op_updateUnit},
        {QStringLiteral("deleteUnit"), &S::op_deleteUnit},
    });
}
