// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/tables/views/table_list_screen_desktop.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_tables)
{
    features.addScreen(QStringLiteral("tables_settings"), [](ProviderContainer& c) { return new TableListScreenDesktop(c); });
    // The entry refers to the screen by the id registered above, so both strings must change
    // together. It also carries the permission, module and online-only conditions for the entry.
    features.addPaneEntry({PaneSection::settings, 80, QStringLiteral("tables_settings"), &S::home_pane_tables,
                           u'\uEEFB', {.anyPermission = {"access_tables"}, .module = QStringLiteral("tables"),
                                       .onlineOnly = true}});
}
