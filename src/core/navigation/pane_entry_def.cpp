/*
 * Tests a pane entry's rule against the current user and connection, stopping at the first unmet
 * condition; a default rule admits everyone.
 */
#include "core/navigation/pane_entry_def.h"

#include "core/navigation/models/navigation_config.h"

bool PaneEntryRule::shows(const NavigationConfig& config) const
{
    if (!anyPermission.isEmpty() && !config.hasAnyPermission(anyPermission))
        return false;
    if (!module.isEmpty() && !config.isModuleEnabled(module))
        return false;
    if (adminOnly && !config.isUserAdmin())
        return false;
    return !onlineOnly || config.isConnected();
}
