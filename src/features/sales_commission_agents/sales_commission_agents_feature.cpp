// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/sales_commission_agents/providers/sales_commission_agent_providers.h"
#include "features/sales_commission_agents/views/sales_commission_agents.h"

POS_FEATURE(feature_sales_commission_agents)
{
    // The function itself is handed over, not called here: it needs a SyncRegistry, which this
    // block does not have.
    features.addSync(registerSalesCommissionAgentSyncSteps);
    registerSalesCommissionAgents(features);
}
