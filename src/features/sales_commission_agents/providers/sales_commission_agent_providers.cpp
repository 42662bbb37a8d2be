/*
 * Compiles the kit's classes for the agents, defines their providers and registers their sync
 * steps. The steps are given the same service, DAO and repository providers that are defined here,
 * so the sync and the screens reach the agents through one set of objects.
 */
#include "features/sales_commission_agents/providers/sales_commission_agent_providers.h"

#include "core/entity/entity_providers.h"
#include "core/entity/entity_sync_steps.h"
#include "features/sales_commission_agents/repositories/sales_commission_agent_repository.h"

// The kit's classes for this entity, compiled here once.
ENTITY_KIT_SERVER_FIRST_INSTANTIATION(SalesCommissionAgentEntity)

ENTITY_PROVIDERS(serverFirst, salesCommissionAgentDaoProvider, salesCommissionAgentServiceProvider,
                 salesCommissionAgentRepositoryProvider, salesCommissionAgentListProvider);

void registerSalesCommissionAgentSyncSteps(SyncRegistry& registry)
{
    // The step's key, share and right are passed by name.
    registerEntitySyncSteps<SalesCommissionAgentEntity>(
        registry, salesCommissionAgentServiceProvider, salesCommissionAgentDaoProvider, salesCommissionAgentRepositoryProvider,
        {.key = QStringLiteral("sync_step_fetching_agents"), .pct = 0.38, .rights = {QStringLiteral("user.create")}});
}
