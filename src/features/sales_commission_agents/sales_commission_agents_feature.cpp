// What this feature brings to the program.

#include "core/catalogue/catalogue_feature.h"
#include "features/sales_commission_agents/providers/sales_commission_agent_providers.h"
#include "features/sales_commission_agents/views/sales_commission_agent_list_screen_desktop.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_sales_commission_agents)
{
    catalogue::addFeature<SalesCommissionAgentListScreenDesktop>(
        features, registerSalesCommissionAgentSyncSteps,
        {PaneSection::userManagement, 30, QStringLiteral("sales_commission_agents"), &S::salesCommissionAgents, u'\uF067',
         {.anyPermission = {"user.create"}}},
        {QStringLiteral("Agent"), &S::op_createAgent, &S::op_updateAgent, &S::op_deleteAgent});
}
