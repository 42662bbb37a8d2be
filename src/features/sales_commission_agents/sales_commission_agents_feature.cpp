// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/sales_commission_agents/providers/sales_commission_agent_providers.h"
#include "features/sales_commission_agents/views/sales_commission_agent_list_screen_desktop.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_sales_commission_agents)
{
    features.addSync(registerSalesCommissionAgentSyncSteps);
    features.addScreen(QStringLiteral("sales_commission_agents"), [](ProviderContainer& c) { return new SalesCommissionAgentListScreenDesktop(c); });
    features.addPaneEntry({PaneSection::userManagement, 30, QStringLiteral("sales_commission_agents"),
                           &S::salesCommissionAgents, u'\uF067', {.anyPermission = {"user.create"}}});
    features.addOperationTexts({
        {QStringLiteral("createAgent"), &S::op_createAgent},
        {QStringLiteral("updateAgent"), &S::op_updateAgent},
        {QStringLiteral("deleteAgent"), &S::op_deleteAgent},
    });
}
