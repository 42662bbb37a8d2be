#pragma once

#include "features/sales_commission_agents/database/sales_commission_agent_dao.h"
#include "features/sales_commission_agents/service/sales_commission_agent_service.h"

extern template class EntitySyncHandler<SalesCommissionAgentEntity>; // compiled once, in sales_commission_agent_sync_steps.cpp

// Replays the queued "SalesCommissionAgent" operations (see EntitySyncHandler).
class SalesCommissionAgentSyncHandler : public EntitySyncHandler<SalesCommissionAgentEntity>
{
public:
    using EntitySyncHandler::EntitySyncHandler;
    explicit SalesCommissionAgentSyncHandler(Ref& ref);
};
