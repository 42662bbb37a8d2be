#pragma once

#include "core/entity/entity_kit_fwd.h"
#include "features/sales_commission_agents/models/sales_commission_agent.h"

// The repository is kept for the run. The business's commission agents from
// the local table (salesCommissionAgentListProvider, downloaded first while
// connected), so the point of sale offers them offline too, are dropped when
// no screen watches them.
ENTITY_PROVIDERS_EXTERN(ServerFirstRepository, SalesCommissionAgent, salesCommissionAgentDaoProvider,
                        salesCommissionAgentServiceProvider, salesCommissionAgentRepositoryProvider,
                        salesCommissionAgentListProvider);

// The "SalesCommissionAgent" sync handler and the agents' initial-sync
// download ("sync_step_fetching_agents", for an administrator or "user.create").
void registerSalesCommissionAgentSyncSteps(SyncRegistry& registry);
