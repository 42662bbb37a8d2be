// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/tables/views/desktop/table_list_screen_desktop.h"

POS_FEATURE(feature_tables)
{
    features.addScreen(QStringLiteral("tables_settings"), [](ProviderContainer& c) { return new TableListScreenDesktop(c); });
}
