#include "features/sales_commission_agents/sync/sales_commission_agent_sync_steps.h"

#include "core/entity/entity_sync_steps.h"
#include "features/sales_commission_agents/providers/sales_commission_agent_providers.h"
#include "features/sales_commission_agents/repositories/sales_commission_agent_repository.h"

// The kit's classes for this entity, compiled here once: the headers that
// derive from them declare them extern, so the other units that include them
// do not compile them again.
template class EntityDao<SalesCommissionAgentEntity>;
template class ServerFirstRepository<SalesCommissionAgentEntity>;
template class EntityService<SalesCommissionAgentEntity>;
template class EntitySyncHandler<SalesCommissionAgentEntity>;

void registerSalesCommissionAgentSyncSteps(SyncRegistry& registry)
{
    registerEntitySyncSteps<SalesCommissionAgentEntity>(
        registry, salesCommissionAgentServiceProvider, salesCommissionAgentDaoProvider, salesCommissionAgentRepositoryProvider,
        {.key = QStringLiteral("sync_step_fetching_agents"), .pct = 0.38, .rights = {QStringLiteral("user.create")}});
}
