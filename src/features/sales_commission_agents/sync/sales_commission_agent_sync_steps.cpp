#include "features/sales_commission_agents/sync/sales_commission_agent_sync_steps.h"

#include "core/entity/entity_sync_steps.h"
#include "features/sales_commission_agents/providers/sales_commission_agent_providers.h"
#include "features/sales_commission_agents/repositories/sales_commission_agent_repository.h"
#include "features/sales_commission_agents/sync/sales_commission_agent_sync_handler.h"

SalesCommissionAgentSyncHandler::SalesCommissionAgentSyncHandler(Ref& ref)
    : SalesCommissionAgentSyncHandler(ref.read(salesCommissionAgentServiceProvider), ref.read(salesCommissionAgentDaoProvider))
{
}

void registerSalesCommissionAgentSyncSteps(SyncRegistry& registry)
{
    InitialSyncStep step;
    step.phase = InitialSyncPhase::FirstGroup;
    step.key = QStringLiteral("sync_step_fetching_agents");
    step.pct = 0.38;
    step.rights = {QStringLiteral("user.create")};
    registerEntitySyncSteps<SalesCommissionAgentSyncHandler>(registry, QStringLiteral("SalesCommissionAgent"),
                                                             salesCommissionAgentRepositoryProvider, std::move(step));
}
